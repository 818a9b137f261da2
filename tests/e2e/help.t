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
my $pid = program_start(argv => [$program], env => {VQXAPPBASE => "$build/stage"},
                        out => "$dir/out", err => "$dir/err");

sub windows {
    my ($name, @opt) = @_;
    return grep { /^\d+$/ } split /\n/, qx(xdotool search @opt --name '^$name\$' 2>/dev/null);
}

sub wait_for {
    my ($cond) = @_;
    my $deadline = time + 20;
    while (time < $deadline) {
        my @r = $cond->();
        return @r if @r && $r[0];
        sleep 0.05;
    }
    return;
}

my ($main) = wait_for(sub { windows('QuarlCheck') });
sub press_f1 { system("xdotool key --window $main F1 2>/dev/null") }
ok($main, 'the program is up');
press_f1();
my ($help) = wait_for(sub { windows('QuarlCheck Help', '--onlyvisible') });
ok($help, 'F1 opens a window titled QuarlCheck Help');
sleep 0.5;
system('import', '-window', 'root', "$shots/help.png");
my ($w, $h) = qx(xdotool getwindowgeometry $help) =~ /Geometry: (\d+)x(\d+)/;
my ($sw, $sh) = qx(xdotool getdisplaygeometry) =~ /(\d+) (\d+)/;
is("$w x $h", int($sw * 0.64) . ' x ' . int($sh * 0.5), 'at 0.64 by 0.50 of the screen');

press_f1();
sleep 0.5;
my @made = sort(windows('QuarlCheck Help'));
is(scalar(windows('QuarlCheck Help', '--onlyvisible')), 1, 'F1 again makes no second window');

system('xdotool', 'mousemove', '--window', $help, $w - 25, 14, 'click', '1');
ok(wait_for(sub { !windows('QuarlCheck Help', '--onlyvisible') }), 'its Exit button hides it');
press_f1();
ok(wait_for(sub { windows('QuarlCheck Help', '--onlyvisible') }), 'F1 shows the help again');
is_deeply([sort(windows('QuarlCheck Help'))], \@made, 'in the same window');

# A help window destroyed from outside is made anew.
system('xdotool', 'windowclose', (windows('QuarlCheck Help', '--onlyvisible'))[0]);
ok(wait_for(sub { !windows('QuarlCheck Help', '--onlyvisible') }), 'a help window destroyed from outside goes');
press_f1();
ok(wait_for(sub { windows('QuarlCheck Help', '--onlyvisible') }), 'and F1 brings up a new one');

system('xdotool', 'windowclose', $main);
my $deadline = time + 20;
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
