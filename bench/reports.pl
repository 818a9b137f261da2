#!/usr/bin/perl
# Report loading: generated analysis reports and cross-references of 1, 5
# and 50 MB whose source paths are long (about 110 characters, clipped to
# the report width) and as many as a code base of that size has (800 files
# a MB, so 4,000 for 5 MB). Each is read, post-processed as after a run and
# shown in its tab of the report notebook. Figures, in milliseconds
# (median, min and max):
#   post-processing, beside a yardstick measured in the same run: the same
#     text copied in lower case and given one substitution at every line
#     start, about what one pass over the report costs; and the processor
#     time it took, which a machine shared with others does not stretch;
#   showing it in the tab, beside a bare text widget given the same text
#     the same way;
# and the 50 MB / 5 MB / 1 MB ratios. Goals: post-processing of 5 MB under
# 0.5 s and of 50 MB under 5 s. Then the post-processing alone on shapes
# that would make a rewrite that backtracks or repeats take quadratic time.
# Usage: bench/reports.pl [RUNS] [SIZES]   (SIZES in MB, comma-separated,
#        default 1,5,50; needs a display; make bench gives one)
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../tests/lib";
use File::Temp qw(tempdir);
use Time::HiRes qw(time);
use QuarlTest;

my $runs = $ARGV[0] || 3;
my @sizes = split /,/, $ARGV[1] || '1,5,50';
$ENV{QUARL_BUILD} ||= "$FindBin::Bin/../build";
die "bench: no display\n" unless $ENV{DISPLAY};
app_load();
no warnings 'once';

my $dir = tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
my $root = '/home/user/projects/climate-model-version-7/src';

# The source files of a code base whose reports reach the size.
sub files_for {
    my ($mb) = @_;
    my $count = int($mb * 800) || 50;
    return map { sprintf '%s/component-%02d/physics/radiation-schemes/module_%05d/unit_%05d.f90', $root, $_ % 40, $_, $_ }
           1 .. $count;
}

# The analyzer's banner and option blocks, then blocks of the report's
# shapes, naming the files in turn, until the size is reached.
my $header = "QuarlCheck rev. 2.04   Sat Dec 12 15:16:38 2026   Report\n\nDefault options:\n"
           . "    --e --a --t -Tcondensed -Tnoalpha -Tnosquish -Ttrim -Tlibrary\n"
           . "Command options:\n    -s -t -x -g -w -S/tmp/quarltmp0-1/quarl\n\n";

sub analysis_block {
    my ($n, $files) = @_;
    my $text = '';
    for my $i (0 .. 19) {
        my $file = $files->[($n * 20 + $i) % @$files];
        $text .= "$file(" . (10 + $i) . "): warning 102: variable V$n$i is declared but never used [in U$n]  \n";
    }
    return "$text\n";
}

sub xref_block {
    my ($n, $files) = @_;
    my $file = $files->[$n % @$files];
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
    my ($block, $size, $files) = @_;
    my $text = $header;
    my $n = 0;
    $text .= $block->($n++, $files) while length $text < $size;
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

# The processor time this process has used, in seconds: on a machine that
# others share, it says what the work costs where the time does not.
sub cpu {
    my ($user, $system) = times;
    return $user + $system;
}

# One load as the application makes it after a run: read, post-process,
# show in the tab. Returns the seconds of post-processing (and the
# processor time it took) and of showing.
sub load {
    my ($key, $path) = @_;
    $main::ReportText{$key} = slurp($path);
    my ($t0, $c0) = (time, cpu());
    UtilHookCall($main::RefHookReportLoadOne, $key, 1);
    my ($t1, $c1) = (time, cpu());
    GuiViewportTextSet($viewport{$key}, $main::ReportText{$key});
    GuiNotebookPageRaise($key);
    $mw->update;
    return ($t1 - $t0, time - $t1, $c1 - $c0);
}

# About what one pass over the report costs: a copy of it in lower case,
# and one substitution at every line start.
sub pass_yardstick {
    my ($path) = @_;
    my $text = slurp($path);
    my $t0 = time;
    my $copy = lc $text;
    $copy =~ s/^/ /mg;
    return time - $t0;
}

# The shown text in a bare text widget, given to it as the viewport is.
sub show_yardstick {
    my ($text) = @_;
    $yard->delete('1.0', 'end');
    $bare->update;
    my $t0 = time;
    GuiViewportTextSet($yard, $text);
    $bare->update;
    return time - $t0;
}

sub stats {
    my @v = sort { $a <=> $b } @_;
    my $m = @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2;
    return ($m * 1000, $v[0] * 1000, $v[-1] * 1000);
}

my %kinds = (REPORT_ANALYSIS => \&analysis_block, REPORT_XREF => \&xref_block);
printf "report loading with long paths (%d runs, 1 for 50 MB and more; ms)\n", $runs;
for my $key (sort keys %kinds) {
    my %median;
    for my $mb (@sizes) {
        my $size = $mb * 1_000_000;
        my @files = files_for($mb);
        @main::LastFileGroup = @files;
        my $path = "$dir/$key.$mb";
        spew($path, generate($kinds{$key}, $size, \@files));
        my (@post, @show, @cpu, @ypass, @yshow);
        my $n = $mb >= 50 ? 1 : $runs;
        for (1 .. $n) {
            my ($p, $s, $c) = load($key, $path);
            push @post, $p;
            push @show, $s;
            push @cpu, $c;
            push @ypass, pass_yardstick($path);
            push @yshow, show_yardstick($main::ReportText{$key});
        }
        my @p  = stats(@post);
        my @s  = stats(@show);
        my @yp = stats(@ypass);
        my @ys = stats(@yshow);
        $median{$mb} = $p[0];
        printf "  %-16s %2d MB, %5d files  post-processing median %8.1f  min %8.1f  max %8.1f"
             . "   yardstick %7.1f  ratio %5.1f   processor time %8.1f\n", $main::ReportLabel{$key}, $mb,
               scalar @files, @p, $yp[0], $p[0] / ($yp[0] || 1e-3), (stats(@cpu))[0];
        printf "  %-16s %23s  shown in the tab  median %8.1f  min %8.1f  max %8.1f"
             . "   bare text widget %7.1f  ratio %5.2f\n", '', '', @s, $ys[0], $s[0] / ($ys[0] || 1e-3);
        unlink $path;
    }
    my @have = sort { $a <=> $b } keys %median;
    printf "  %-16s post-processing ratios: %s\n", $main::ReportLabel{$key},
        join '  ', map { sprintf '%d MB / %d MB %.1f', $have[$_], $have[$_ - 1], $median{$have[$_]} / ($median{$have[$_ - 1]} || 1e-3) }
                   1 .. $#have;
}

# Shapes that make a rewrite that backtracks, or is repeated once per
# match on a line, take time that grows with the square of their length.
my $token = 'x' x 45;
my %shapes = (
    'blanks, no line end'      => sub { 'x' . (' ' x ($_[0] - 2)) . 'x' },
    'CRs, no line feed'        => sub { "\r" x ($_[0] - 1) . 'x' },
    'banner dots'              => sub { 'QuarlCheck rev ' . ('.' x ($_[0] - 15)) },
    'one long xref line'       => sub { "*** Program: P\n    in (" . ('/x' x ($_[0] / 2 - 20)) . ") is\n" },
    'xref, short lines'        => sub { "*** Program: P\n" . ((' ' x 60) . "(x)  \n" ) x ($_[0] / 67) },
    'defined at line, no path' => sub { "*** Program: P\n" . ('a defined at line 1 of x ' x ($_[0] / 25)) . "\n" },
    'defined at line, one line' => sub { "*** Program: P\n" . ("a defined at line 1 of $token " x ($_[0] / 70)) . "\n" },
);
print "post-processing alone, shapes that would be quadratic (ms)\n";
@main::LastFileGroup = files_for(1);
for my $name (sort keys %shapes) {
    my @t;
    for my $mb (0.2, 1) {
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
    printf "  %-26s 0.2 MB %8.1f  1 MB %8.1f  ratio %.2f\n", $name, @t, $t[1] / ($t[0] || 0.001);
}
$mw->destroy;
