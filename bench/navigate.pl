#!/usr/bin/perl
# From a finding to the fix on a 5 MB Analysis Report (the largest the
# front end reads: some 45,000 messages about 250 files, a third of them
# FYIs between the warnings): the filter (FYIs off and on, message numbers, a file), Find
# (every match of a text counted and marked, then the next one) and going
# to the source (a message's file, 2,000 lines, read, coloured and marked
# in the source view). The yardstick, in the same run, is one pass of a
# regular expression over the report's text: the least any search must do.
# Prints median, min and max in milliseconds and the ratio to the
# yardstick; the loading of the report with its findings for information.
# Usage: bench/navigate.pl [RUNS]     (needs a display; make bench gives one)
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../tests/lib";
use File::Temp qw(tempdir);
use Time::HiRes qw(time);
use QuarlTest;

my $runs = $ARGV[0] || 7;
$ENV{QUARL_BUILD} ||= "$FindBin::Bin/../build";
die "bench: no display\n" unless $ENV{DISPLAY};
app_load();
no warnings 'once';

my $dir = tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
# The sources: 250 files of 2,000 lines of fixed-form Fortran.
my @files = map { "$dir/src/unit$_.f" } 1 .. 250;
mkdir "$dir/src";
my $source = join '', map { $_ % 10 == 0 ? "C     comment $_\n" : "      CALL SUB$_(X, 'text', 1.0) ! note\n" } 1 .. 2000;
spew($_, $source) for @files;

# The report and its findings document, message by message, file by file.
my $header = "QuarlCheck rev. 2.04   Sat Dec 12 15:16:38 2026   Analysis Report\n\nDefault options:\n"
           . "    --e --a -t\nCommand options:\n    -g -w -f\n\nFiles analyzed:\n"
           . join('', map { "    $_  (fixed form)\n" } @files) . "\nMessages:\n";
my $report = $header;
my $line = () = $header =~ /\n/g;
my @findings;
FILE: while (1) {
    for my $file (@files) {
        $report .= "\n";
        $line++;
        for my $n (map { $_ * 11 } 1 .. 180) {
            my ($severity, $number, $text) = $n % 3 ? ('warning', 102, "variable V$n is declared but never used")
                                                    : ('fyi', 261, "name LONGNAME$n is longer than six characters");
            my $word = $severity eq 'fyi' ? 'FYI' : $severity;
            $report .= "$file($n): $word $number: $text [in UNIT$n]\n";
            $line++;
            push @findings, sprintf('{"severity": "%s", "number": %d, "rule": "Q%d", "text": "%s", "file": "%s", '
                . '"line": %d, "column": 7, "unit": "UNIT%d", "reportLine": %d, "related": [], "fingerprint": "%032x"}',
                $severity, $number, $number, $text, $file, $n, $n, $line, scalar @findings);
            last FILE if length $report > 4_990_000;
        }
    }
}
$report .= "\nSummary: 0 errors, 0 warnings, 0 FYIs\n";
my $json = qq({"format": "quarl-findings", "version": 1, "tool": {"name": "quarl", "version": "2.04"},\n)
         . qq( "files": [) . join(', ', map { qq("$_") } @files) . "],\n"
         . qq( "findings": [\n  ) . join(",\n  ", @findings) . "\n ],\n \"units\": []\n}\n";

my $mw = MainWindow->new;
$mw->geometry('980x710+0+0');
$main::MW = $mw;
AppReportInit();
GuiNotebookCreate($mw->Frame->pack(-expand => 1, -fill => 'both'));
AppReportTabsCreate();
GuiNotebookShow();
$mw->update;
%main::Project = (%main::Project, OPT_BOX_CLIP_PATHS => 0, DATA_ENTRY_REPORT_WIDTH => '75',
                  DATA_ENTRY_SOURCE_FORMAT => 'Automatic', OPT_BOX_132_COLUMNS => 0);
@main::LastFileGroup = @files;
$main::RptBase = "$dir/run";
spew("$dir/run.lnt", $report);
spew("$dir/run.json", $json);

sub stats {
    my @v = sort { $a <=> $b } @_;
    my $m = @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2;
    return ($m * 1000, $v[0] * 1000, $v[-1] * 1000);
}
sub timed { my ($code) = @_; my $t0 = time; $code->(); $mw->update; return time - $t0 }

my $load = timed(sub { AppReportLoadAll(1) });
my $vp = $main::ReportViewport{REPORT_ANALYSIS};
printf "a %.1f MB Analysis Report with %d findings (a %.1f MB document): loaded in %.0f ms, %d tied to lines\n",
       length($report) / 1e6, scalar @main::Findings, length($json) / 1e6, $load * 1000,
       scalar(grep { $_->{shownLine} } @main::Findings);

my $pattern = 'never used';
my @yard = map { timed(sub { my $n = () = $main::ReportText{REPORT_ANALYSIS} =~ /\Q$pattern\E/gi }) } 1 .. $runs;
my @y = stats(@yard);

my %cases;
# Each filter case switches its filter on and off by turns.
$cases{'filter: FYIs off, on'} = sub { $main::ReportFilter{fyi} = 1 - $main::ReportFilter{fyi}; AppReportFilterChanged() };
$cases{'filter: numbers 102'} = sub { $main::ReportFilter{numbers} = $main::ReportFilter{numbers} ? '' : '102';
                                      AppReportFilterChanged() };
$cases{'filter: file unit7'} = sub { $main::ReportFilter{file} = $main::ReportFilter{file} ? '' : '/unit7.f';
                                     AppReportFilterChanged() };
my $bar = $main::GuiFindBars{$vp};
GuiFindBarOpen($vp);
$cases{"find: \"$pattern\", all counted"} = sub {
    $bar->{entry}->delete(0, 'end');
    $bar->{entry}->insert(0, $pattern);
    GuiFindBarSearch($vp, 1);
};
$cases{'find: next match'} = sub { GuiFindBarStep($vp, 1) };
$cases{'find: "e", the first 100,000 of many'} = sub {
    $bar->{entry}->delete(0, 'end');
    $bar->{entry}->insert(0, 'e');
    GuiFindBarSearch($vp, 1);
};
my @message_lines = map { $_->{shownLine} } @main::Findings[map { $_ * 181 } 0 .. 20];
my $goto = 0;
$cases{'go to source: another file'} = sub {
    AppReportGoto('REPORT_ANALYSIS', $vp, $message_lines[$goto++ % @message_lines] . '.3');
};
$cases{'go to source: same file'} = sub {
    AppReportGoto('REPORT_ANALYSIS', $vp, ($message_lines[0] + 1 + $goto++ % 50) . '.3');
};

printf "filter, find and go to source (%d runs, ms; yardstick: one regex pass over the report, median %.1f)\n",
       $runs, $y[0];
for my $name (sort keys %cases) {
    $cases{$name}->();
    my @t = stats(map { timed($cases{$name}) } 1 .. $runs);
    printf "  %-36s median %6.1f  min %6.1f  max %6.1f   ratio %5.2f\n", $name, @t, $t[0] / ($y[0] || 0.001);
}
my $count = GuiFindBarStateGet($vp)->{count};
print "  ($count matches of \"$pattern\")\n";
$mw->destroy;
