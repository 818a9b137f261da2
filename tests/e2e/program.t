# The real program, started as a user starts it: its window appears on the
# display, it closes cleanly, and it refuses to start without what it needs.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use POSIX ();
use QuarlTest;

my $build = e2e_build();
my $program = "$build/stage/main/quarlgui";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $shots = e2e_shots();

# The build's analyzer and help in an installation of the test's own (its
# fonts pinned); without the analyzer, a stand-in.
my $base = -x "$build/stage/main/quarl" ? e2e_base() : stage_install();

sub start {
    my (%env) = @_;
    my $dir = tempdir(CLEANUP => 1);
    my $pid = program_start(argv => [$program], env => \%env, out => "$dir/out", err => "$dir/err");
    return {pid => $pid, dir => $dir};
}

sub finish {
    my ($run, $timeout) = @_;
    my $status = child_wait($run->{pid}, $timeout || 20);
    return {status => defined $status ? $status : 'timeout', err => slurp("$run->{dir}/err"),
            out => defined $status ? slurp("$run->{dir}/out") : ''};
}

sub window_of { return x_window_wait('^QuarlCheck$', $_[0]) }

subtest 'the main window appears and closes' => sub {
    my $run = start(VQXAPPBASE => $base);
    my $id = window_of(20);
    ok($id, 'a window titled QuarlCheck is on the display');
    my $shot = "$shots/main.png";
    x_run('import', '-window', 'root', $shot);
    ok(-s $shot, 'the screen can be captured');
    my ($w, $h) = x_run('xdotool', 'getwindowgeometry', $id) =~ /Geometry: (\d+)x(\d+)/;
    my ($sw, $sh) = x_run('xdotool', 'getdisplaygeometry') =~ /(\d+) (\d+)/;
    SKIP: {
        # Screens smaller than 1152x864 shrink it (tested with the window's own sizes).
        skip('a small screen', 1) if $sw < 1152 && $sh < 864;
        is("$w x $h", '980 x 710', 'at its size');
    }
    x_run("$build/tools/xwin", 'close', $id) if $id;
    my $r = finish($run);
    is($r->{status}, 0, 'the program ends with status 0 when its window is closed');
    is($r->{err}, '', 'and says nothing on the console');
};

subtest 'started in a directory that has been deleted' => sub {
    my $gone = tempdir(CLEANUP => 1);
    my $dir = tempdir(CLEANUP => 1);
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        $ENV{VQXAPPBASE} = $base;
        chdir $gone and rmdir $gone or POSIX::_exit(126);
        open STDIN, '<', '/dev/null';
        open STDOUT, '>', "$dir/out";
        open STDERR, '>', "$dir/err";
        { exec $program, 'sub/x.vqx'; }
        POSIX::_exit(127);
    }
    my $run = {pid => $pid, dir => $dir};
    my $box = x_window_wait('^(Warning|Fatal Error)$');
    ok($box, 'a box appears');
    is($box && x_run('xdotool', 'getwindowname', $box), "Warning\n", 'a warning, not a fatal error');
    x_run('import', '-window', 'root', "$shots/deleted-dir.png");
    x_run('xdotool', 'windowfocus', '--sync', $box, 'key', 'Return') if $box;
    # A close request while start-up still runs is carried out after it.
    my $id = window_of(10);
    x_run("$build/tools/xwin", 'close', $id) if $id;
    my $r = finish($run);
    is($r->{status}, 0, 'the program goes on and ends normally');
    is($r->{err}, '', 'with nothing on the console');
};

subtest 'refusals' => sub {
    my $noanalyzer = stage_install(no_analyzer => 1);
    my @cases = (
        [{VQXAPPBASE => $base, DISPLAY => ':65530'},
         "Can't connect to X server; please start X.\n\n"
         . "If X is  already running,  you may have used  \"su\" to  become somebody\n"
         . "other than the user who started X. If so, shut down X, log out, log in\n"
         . "again, and restart X.\n"
         . "Cause: couldn't connect to display \":65530\"\n", 'no X server'],
        [{VQXAPPBASE => $noanalyzer}, "Error: Missing file: $noanalyzer/main/quarl\n", 'no analyzer'],
    );
    for my $c (@cases) {
        my $run = start(%{$c->[0]});
        my $r = finish($run);
        is($r->{err}, $c->[1], "$c->[2]: message");
        is($r->{status}, 1, "$c->[2]: status 1");
        ok(!-e "/tmp/quarltmp$>-$run->{pid}", "$c->[2]: no report directory left behind");
    }
};

done_testing();
