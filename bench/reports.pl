#!/usr/bin/perl
# Report loading: generated reports of 1, 2 and 5 MB (5 MB being the
# largest the front end reads) read, post-processed as after a run and
# shown in their tab of the report notebook. The yardstick, in the same
# run, is the same final text put into a bare Tk text widget. Prints
# median, min and max in milliseconds, the ratio to the yardstick and the
# 5 MB / 1 MB ratio; then the post-processing alone on shapes that would
# make a backtracking rewrite take quadratic time.
# Usage: bench/reports.pl [RUNS]     (needs a display; make bench gives one)
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../tests/lib";
use File::Temp qw(tempdir);
use Time::HiRes qw(time);
use QuarlTest;

my $runs = $ARGV[0] || 5;
$ENV{QUARL_BUILD} ||= "$FindBin::Bin/../build";
die "bench: no display\n" unless $ENV{DISPLAY};
app_load();
no warnings 'once';

my $dir = tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
my $src = '/home/user/a-long-directory-name/for-the/fortran-example-sources';
my @files = map { "$src/unit$_.f" } 1 .. 5;

# The analyzer's banner and option blocks, then blocks of the report's
# shapes until the size is reached.
my $header = "QuarlCheck rev. 2.04   Sat Dec 12 15:16:38 2026   Report\n\nDefault options:\n"
           . "    --e --a --t -Tcondensed -Tnoalpha -Tnosquish -Ttrim -Tlibrary\n"
           . "Command options:\n    -s -t -x -g -w -S/tmp/quarltmp0-1/quarl\n\n";

sub analysis_block {
    my ($n) = @_;
    my $text = '';
    for my $i (0 .. 19) {
        my $file = $files[$i % @files];
        $text .= "$file(" . (10 + $i) . "): warning 102: variable V$n$i is declared but never used [in U$n]  \n";
    }
    return "$text\n";
}

sub xref_block {
    my ($n) = @_;
    my $file = $files[$n % @files];
    my $text = "*** Program: P$n\n\n  Source files:\n    file\n" . (' ' x 30) . "$file\n\n"
             . "  PROGRAM P$n\n    in ($file) is PROGRAM P$n, lines 8-49\n\n"
             . "    Name          Type             Class         References\n";
    for my $i (0 .. 19) {
        $text .= sprintf("    %-13s REAL             variable      %d-DEC %d-SET %d-USE\n", "V$i", $i, $i + 1, $i + 2)
               . (' ' x 69) . ($i + 30) . "-ARG\n"
               . (' ' x 31) . "(/inc/params.inc) 5-DEC\n";
    }
    $text .= "\n  Routines:\n    S$n             SUBROUTINE  defined at line 44 of $file\n"
           . "        called at (P$n) 12-SUB\n\n";
    return $text;
}

sub generate {
    my ($block, $size) = @_;
    my $text = $header;
    my $n = 0;
    $text .= $block->($n++) while length $text < $size;
    return substr($text, 0, $size);
}

# The report notebook of the main window, one tab per report.
my $mw = MainWindow->new;
$mw->geometry('980x710+0+0');
$main::MW = $mw;
AppReportInit();
GuiNotebookCreate($mw->Frame->pack(-expand => 1, -fill => 'both'));
my %viewport;
for my $key (AppReportKeysGet()) {
    $viewport{$key} = GuiViewportCreate(GuiNotebookPageAdd(-name => $key, -label => $main::ReportLabel{$key}));
}
GuiNotebookShow();
my $bare = $mw->Toplevel;
my $yard = $bare->Text(-width => 100, -height => 10, -wrap => 'none')->pack;
$mw->update;

%main::Project = (OPT_BOX_CLIP_PATHS => 1, OPT_BOX_CTREE_TRIM => 1, DATA_ENTRY_REPORT_WIDTH => '75');
@main::LastFileGroup = @files;

# One load as the application makes it after a run: read, post-process,
# show in the tab. Returns seconds, and the text shown.
sub load {
    my ($key, $path) = @_;
    my $t0 = time;
    $main::ReportText{$key} = UtilFileRead($path, -verbose => 1);
    UtilHookCall($main::RefHookReportLoadOne, $key, 1);
    GuiViewportTextSet($viewport{$key}, $main::ReportText{$key});
    GuiNotebookPageRaise($key);
    $mw->update;
    return (time - $t0, $main::ReportText{$key});
}

# The same text in a bare text widget, in pieces of whole lines as the
# viewport takes it, or in one insert.
sub yardstick {
    my ($text, $whole) = @_;
    $yard->delete('1.0', 'end');
    $bare->update;
    my $t0 = time;
    if ($whole) {
        $yard->insert('end', $text);
    } else {
        my ($at, $size) = (0, length $text);
        while ($at < $size) {
            my $end = index($text, "\n", $at + 16384);
            $end = $size - 1 if $end < 0;
            $yard->insert('end', substr($text, $at, $end + 1 - $at));
            $at = $end + 1;
        }
    }
    $bare->update;
    return time - $t0;
}

sub stats {
    my @v = sort { $a <=> $b } @_;
    my $m = @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2;
    return ($m * 1000, $v[0] * 1000, $v[-1] * 1000);
}

my %kinds = (REPORT_ANALYSIS => \&analysis_block, REPORT_XREF => \&xref_block);
printf "report loading (read, post-process, show in the tab; %d runs, ms)\n", $runs;
for my $key (sort keys %kinds) {
    my %median;
    for my $mb (1, 2, 5) {
        my $path = "$dir/$key.$mb";
        spew($path, generate($kinds{$key}, $mb * 1_000_000));
        my (@tab, @yard);
        load($key, $path);
        for (1 .. $runs) {
            my ($t, $shown) = load($key, $path);
            push @tab, $t;
            push @yard, yardstick($shown);
        }
        my @t = stats(@tab);
        my @y = stats(@yard);
        my $whole = yardstick($main::ReportText{$key}, 1) * 1000;
        $median{$mb} = $t[0];
        printf "  %-16s %d MB  median %7.1f  min %7.1f  max %7.1f   bare text widget %7.1f  ratio %.2f"
             . "   (one insert: %.0f)\n", $main::ReportLabel{$key}, $mb, @t, $y[0], $t[0] / $y[0], $whole;
    }
    printf "  %-16s ratio 5 MB / 1 MB: %.2f\n", $main::ReportLabel{$key}, $median{5} / $median{1};
}

# Shapes that make a rewrite that backtracks take time that grows with the
# square of their length: long runs of blanks, carriage returns, dots and
# line ends that lead nowhere, one very long line.
my %shapes = (
    'blanks, no line end'     => sub { 'x' . (' ' x ($_[0] - 2)) . 'x' },
    'CRs, no line feed'       => sub { "\r" x ($_[0] - 1) . 'x' },
    'banner dots'             => sub { 'QuarlCheck rev ' . ('.' x ($_[0] - 15)) },
    'one long xref line'      => sub { "*** Program: P\n    in (" . ('/x' x ($_[0] / 2 - 20)) . ") is\n" },
    'xref, short lines'       => sub { "*** Program: P\n" . ((' ' x 60) . "(x)  \n" ) x ($_[0] / 67) },
    'defined at line, no path' => sub { "*** Program: P\n" . ('a defined at line 1 of x ' x ($_[0] / 25)) . "\n" },
);
print "post-processing alone, shapes that would be quadratic (ms)\n";
for my $name (sort keys %shapes) {
    my @t;
    for my $mb (1, 5) {
        my $text = $shapes{$name}->($mb * 1_000_000);
        my @runs;
        for (1 .. 3) {
            $main::ReportText{REPORT_XREF} = $text;
            my $t0 = time;
            QUARL_ReportPostprocessor('REPORT_XREF', 1);
            push @runs, time - $t0;
        }
        push @t, (stats(@runs))[0];
    }
    printf "  %-26s 1 MB %7.1f  5 MB %7.1f  ratio %.2f\n", $name, @t, $t[1] / ($t[0] || 0.001);
}
$mw->destroy;
