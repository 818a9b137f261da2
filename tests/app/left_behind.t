# Nothing of a run is left behind, however the program ends: a signal
# during an analysis takes the analyzer, the command file and the report
# directory with it; a start that ends by a crash has made no report
# directory. Each program here runs in a child of its own, with its own
# display connection.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use Time::HiRes ();
use POSIX ();
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
my $dir = tempdir(CLEANUP => 1);
my $src = spew("$dir/a.f", "      PROGRAM A\n      END\n");

# An analyzer that says it runs, starts a helper, and runs until stopped
# (or, should stopping fail, for a minute).
my $base = stage_install(analyzer => "#!/bin/sh\nsleep 60 &\necho \$! > '$dir/helper'\necho \$\$ > '$dir/running'\n"
                                     . "sleep 60\n");
my $project = "$dir/p.vqx";
no warnings qw(once redefine);

# Starts the program in a child as the host would, with the project; CODE
# then runs in it. The child's process id.
sub program {
    my ($code) = @_;
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        open STDOUT, '>', '/dev/null';
        open STDERR, '>', "$dir/err";
        app_load(base => $base);
        # Boxes answer themselves: nobody is there to press a button.
        *main::GuiDialogWait = sub { return 'OK' };
        AnalyzerSetup();
        SetARGV($project);
        Main(1);
        $code->();
        POSIX::_exit(0);
    }
    return $pid;
}

sub wait_for {
    my ($what, $timeout) = @_;
    my $deadline = Time::HiRes::time() + $timeout;
    Time::HiRes::sleep(0.02) until $what->() || Time::HiRes::time() > $deadline;
    return $what->();
}

sub gone {
    my ($pid) = @_;
    my $stat = eval { slurp("/proc/$pid/stat") };
    return !defined $stat || (split ' ', $stat =~ s/.*\)\s//sr)[0] eq 'Z' ? 1 : 0;
}

# What a program with process id PID may leave in /tmp.
sub traces {
    my ($pid) = @_;
    return [grep { -e || -l } "/tmp/quarltmp$>-$pid", glob(sprintf '/tmp/quarlcmd.%d%d*', $pid, $>),
            "/tmp/print$>$pid.tmp"];
}

# The project, saved by the program itself.
{
    my $r = run_child(sub {
        app_load(base => $base);
        *main::GuiDialogWait = sub { 'OK' };
        AnalyzerSetup();
        SetARGV();
        Main(1);
        AppFileListAdd($src);
        *main::GuiFileDialogWait = sub { $project };
        AppProjectHighLevelSaveAs();
    });
    ok(-s $project, 'a project to run') or BAIL_OUT("no project: $r->{err}");
}

subtest 'a signal during a run' => sub {
    for my $signal (qw(TERM INT HUP)) {
        unlink "$dir/running", "$dir/helper";
        my $pid = program(sub { AnalyzerExecute() });
        ok(wait_for(sub { -s "$dir/running" && -s "$dir/helper" }, 30), "$signal: the analyzer runs");
        chomp(my $analyzer = slurp("$dir/running"));
        chomp(my $helper = slurp("$dir/helper"));
        ok(-d "/tmp/quarltmp$>-$pid" && @{traces($pid)} >= 2, "$signal: the run's report directory and command file")
            or diag(explain(traces($pid)));
        kill $signal, $pid;
        my $status = child_wait($pid, 30);
        is($status, 128 + POSIX->can("SIG$signal")->(), "$signal: the program ends with 128 + the signal");
        is_deeply(traces($pid), [], "$signal: nothing of the run is left in /tmp");
        ok(wait_for(sub { gone($analyzer) && gone($helper) }, 10), "$signal: the analyzer and its helper are stopped");
    }
};

subtest 'a crash at start' => sub {
    my $pid = program(sub { kill 'SEGV', $$ });
    my $deadline = Time::HiRes::time() + 30;
    Time::HiRes::sleep(0.02) until waitpid($pid, POSIX::WNOHANG()) == $pid || Time::HiRes::time() > $deadline;
    is($? & 127, POSIX::SIGSEGV(), 'the program crashed after its start');
    is_deeply(traces($pid), [], 'and left no report directory');
};

subtest 'a signal while printing' => sub {
    # The printer command runs until stopped; the print file it was given
    # goes with the program.
    my $printer = spew("$dir/printer.sh", "#!/bin/sh\necho \$\$ > '$dir/printer'\nexec sleep 60\n");
    chmod 0755, $printer;
    my $pid = program(sub {
        $main::Project{DATA_ENTRY_PRINTER_CMD} = "$printer %s";
        UtilPrintFile("text\n");
    });
    ok(wait_for(sub { -s "$dir/printer" }, 30), 'the printer command runs');
    ok(-e "/tmp/print$>$pid.tmp", 'with its print file');
    kill 'TERM', $pid;
    is(child_wait($pid, 30), 128 + POSIX::SIGTERM(), 'TERM ends the program');
    is_deeply(traces($pid), [], 'and the print file is gone');
    kill 'KILL', slurp("$dir/printer") + 0;
};

done_testing();
