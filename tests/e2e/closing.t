# The window manager's close button, pressed at awkward moments: the
# instant the window appears, and while a box is open.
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

my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
my $program = "$build/stage/main/quarlgui";
my $xwin = "$build/tools/xwin";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => "no $xwin") unless -x $xwin;
plan(skip_all => 'no display') unless $ENV{DISPLAY};

my $base = -x "$build/stage/main/quarl" ? "$build/stage" : stage_install();

sub wait_file {
    my ($path, $timeout) = @_;
    my $deadline = time + $timeout;
    sleep 0.05 until -s $path || time > $deadline;
    return -s $path ? slurp($path) : undef;
}

subtest 'closed the instant it appears' => sub {
    for my $try (1 .. 5) {
        my $dir = tempdir(CLEANUP => 1);
        # The shell records the program's status; xwin reports the map.
        my $run = "VQXAPPBASE='$base' '$program' '$build/examples/example.vqx' 2>'$dir/err' </dev/null;"
                . " echo \$? >'$dir/status'";
        my ($ms, $pid, $window) = split ' ', qx('$xwin' mapwait 20000 sh -c "$run" 2>/dev/null);
        ok($window, "try $try: the window was mapped") or next;
        system($xwin, 'close', $window);
        my $status = wait_file("$dir/status", 20);
        kill 'KILL', $pid unless defined $status;
        is($status, "0\n", "try $try: the program ends with status 0");
        is(slurp("$dir/err"), '', "try $try: and says nothing on the console");
    }
};

subtest 'closed while a fatal error box is open' => sub {
    with_xvfb('800x600', sub {
        my $dir = tempdir(CLEANUP => 1);
        my $pid = fork;
        die "fork: $!" unless defined $pid;
        if ($pid == 0) {
            $ENV{VQXAPPBASE} = $base;
            open STDIN, '<', '/dev/null';
            open STDERR, '>', "$dir/err";
            { exec $program; }
            POSIX::_exit(127);
        }
        my $box = x_window_wait('^Fatal Error$', 20);
        my $main = x_window_wait('^QuarlCheck$', 5);
        ok($main && $box, 'a screen too small ends in a fatal error box') or do { child_wait($pid, 0); return };
        system($xwin, 'close', $main);
        is(child_wait($pid, 10) // 'still running', 1,
           'closing the main window ends the program with status 1, as OK would');
    });
};

subtest 'closed while the analyzer runs' => sub {
    my $dir = tempdir(CLEANUP => 1);
    # An analyzer that takes its time and says where it runs.
    my $slow = stage_install(analyzer => "#!/bin/sh\necho \$\$ > $dir/analyzer.pid\nsleep 30\n");
    my $pid = program_start(argv => [$program, "$build/examples/example.vqx"], env => {VQXAPPBASE => $slow},
                            err => "$dir/err");
    my $id = x_window_wait('^QuarlCheck$', 20);
    ok($id, 'the window is up') or return;
    sleep 0.5;
    system('xdotool', 'windowfocus', '--sync', $id, 'key', 'alt+t');
    my $waited = 0;
    sleep 0.1 until -s "$dir/analyzer.pid" || $waited++ > 100;
    chomp(my $analyzer = -s "$dir/analyzer.pid" ? slurp("$dir/analyzer.pid") : '');
    ok($analyzer, 'the analyzer runs');
    system($xwin, 'close', $id);
    my $question = x_window_wait('^Question$', 10);
    ok($question, 'the close button asks about saving the analyzed project');
    system('xdotool', 'windowfocus', '--sync', $question, 'key', 'Tab', 'space') if $question;
    is(child_wait($pid, 20), 0, 'No ends the program with status 0');
    is(slurp("$dir/err"), '', 'quietly');
    ok($analyzer && !kill(0, $analyzer), 'and the analyzer is stopped with it');
    ok(!-e "/tmp/quarltmp$>-$pid", 'no report directory is left behind');
};

done_testing();
