# Stale reports: after a run the report area says when a source changed
# (time or size); reports auto-saved with the project keep the times of
# their sources, and older ones are judged by their own age.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;
use NavigateTest;

my $build = nav_app();
no warnings 'once';
my ($project, $dir) = nav_project($build, 'Auto-save reports' => 'Yes', 'Auto-load reports' => 'Yes');
my $notice = $main::StaleNotice;
sub shown { return $notice->manager ? 1 : 0 }
# The notice follows within its own interval, without help.
sub becomes { my ($want) = @_; return nav_wait(sub { shown() == $want }, 3 * $main::StaleInterval / 1000 + 5) }

subtest 'after a run' => sub {
    nav_run();
    ok(!shown(), 'the sources are as analyzed: no notice');
    is($notice->cget(-text), 'Sources changed since this analysis: Alt-t to run again', 'the notice\'s words');
    my $solver = "$dir/solver.f";
    my @st = stat $solver;
    open my $fh, '>>', $solver or die $!;
    print {$fh} "C     one more line\n";
    close $fh;
    ok(becomes(1), 'a source grows: the notice shows');
    my @packed = $notice->parent->packSlaves;
    my ($at) = grep { $packed[$_] eq $notice } 0 .. $#packed;
    my ($book) = grep { $packed[$_] eq $main::viewopt } 0 .. $#packed;
    ok(defined $at && defined $book && $at < $book, 'above the report notebook');
    nav_run();
    ok(becomes(0), 'a new run: it goes');
    utime $st[8], $st[9] - 100, $solver;
    ok(becomes(1), 'the same size, another time: it shows');
    nav_run();
    ok(becomes(0), 'gone again');
    # An include file the run read counts as well.
    utime time, time + 5, "$dir/params.inc";
    ok(becomes(1), 'an include file changed');
    nav_run();
    ok(becomes(0), 'and analyzed again');
};

subtest 'with the project\'s saved reports' => sub {
    ok(AppProjectHighLevelSave(), 'saved, with its reports');
    ok(-f "$dir/nav.findings.json", 'and its findings');
    ok(AppProjectLoad($project), 'opened again');
    ok(AppFindingsCount() > 0, 'the findings came with the reports');
    ok(becomes(0), 'the sources are as they were: no notice');
    utime time, time + 10, "$dir/heat.f";
    ok(becomes(1), 'one changes: the notice');
    # Reports of an older run keep no times: their age counts.
    unlink "$dir/nav.findings.json";
    ok(AppProjectLoad($project), 'opened without the findings');
    ok(becomes(1), 'a source newer than the reports: the notice');
    utime time, time + 60, "$dir/nav.lnt";
    ok(AppProjectLoad($project), 'reports newer than every source');
    ok(becomes(0), 'no notice');
    AppProjectUnload();
    ok(becomes(0), 'closed: no notice');
};

done_testing();
