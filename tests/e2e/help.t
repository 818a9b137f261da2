# The help of the real program: F1 opens the manual in a window of its
# own, once; its Exit button hides it and F1 brings it back; the program
# still ends cleanly with the help window open.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use Time::HiRes qw(time sleep);
use POSIX ();
use QuarlTest;

my $build = e2e_build();
my $program = "$build/stage/main/quarlgui";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => 'no manual in the build') unless -f "$build/stage/help/index.smhtml" && -x "$build/stage/main/quarl";
plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $shots = e2e_shots();

my $dir = tempdir(CLEANUP => 1);
my $hook = hook_new();
my $pid = program_start(argv => [$program], env => {VQXAPPBASE => e2e_base(), QUARL_TEST_HOOK => $hook},
                        out => "$dir/out", err => "$dir/err");

sub windows {
    my ($name, @opt) = @_;
    return grep { /^\d+$/ } split /\n/, x_run('xdotool', 'search', @opt, '--name', "^$name\$");
}

sub wait_for {
    my ($cond) = @_;
    my $deadline = time + $QuarlTest::PATIENCE;
    while (time < $deadline) {
        my @r = $cond->();
        return @r if @r && $r[0];
        sleep 0.05;
    }
    return;
}

my $main = x_window_wait('^QuarlCheck$');
sub press_f1 { keys_to($main, 'F1') }
ok($main, 'the program is up');
press_f1();
my ($help) = x_window_wait('^QuarlCheck Help$');
ok($help, 'F1 opens a window titled QuarlCheck Help');
x_run('import', '-window', 'root', "$shots/help.png");
my ($w, $h) = x_run('xdotool', 'getwindowgeometry', $help) =~ /Geometry: (\d+)x(\d+)/;
my ($sw, $sh) = x_run('xdotool', 'getdisplaygeometry') =~ /(\d+) (\d+)/;
is("$w x $h", int($sw * 0.64) . ' x ' . int($sh * 0.5), 'at 0.64 by 0.50 of the screen');

press_f1();
is(hook_ask($hook, 'sync'), 'ok', 'the program has handled F1 again');
my @made = sort(windows('QuarlCheck Help'));
is(scalar(windows('QuarlCheck Help', '--onlyvisible')), 1, 'F1 again makes no second window');

ok(hook_click($hook, 'Exit'), 'the help window shows its Exit button');
ok(wait_for(sub { !windows('QuarlCheck Help', '--onlyvisible') }), 'which hides it');
press_f1();
ok(x_window_wait('^QuarlCheck Help$'), 'F1 shows the help again');
is_deeply([sort(windows('QuarlCheck Help'))], \@made, 'in the same window');

# A help window destroyed from outside is made anew.
x_run('xdotool', 'windowclose', (windows('QuarlCheck Help', '--onlyvisible'))[0]);
ok(wait_for(sub { !windows('QuarlCheck Help', '--onlyvisible') }), 'a help window destroyed from outside goes');
press_f1();
ok(x_window_wait('^QuarlCheck Help$'), 'and F1 brings up a new one');

x_run('xdotool', 'windowclose', $main);
my $deadline = time + $QuarlTest::PATIENCE;
my $status = 'timeout';
while (time < $deadline) {
    if (waitpid($pid, POSIX::WNOHANG()) == $pid) {
        $status = $? >> 8;
        last;
    }
    sleep 0.05;
}
if ($status eq 'timeout') {
    kill 'KILL', $pid;
    waitpid $pid, 0;
}
is($status, 0, 'closing the main window ends the program, help window and all');
is(slurp("$dir/err"), '', 'quietly');
is(scalar(windows('QuarlCheck Help')), 0, 'and the help window is gone');

done_testing();
