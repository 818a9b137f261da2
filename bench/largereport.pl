#!/usr/bin/perl
# A cross-reference of 200 MB with long paths (160,000 source files)
# loaded as after a run: read, post-processed and shown in its tab. Prints
# the seconds it takes, the longest time the window went without being
# served (a timer asks every 50 ms), and the memory the process grew by
# (resident set, and its peak). The yardstick, in the same run and the same
# process afterwards, is the least a load must do: reading the file and
# putting it into a bare text widget the way the tab is given its text.
# Usage: bench/largereport.pl [MB]     (needs a display; make bench gives one)
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../tests/lib";
use File::Temp qw(tempdir);
use Time::HiRes qw(time);
use QuarlTest;

my $mb = $ARGV[0] || 200;
$ENV{QUARL_BUILD} ||= "$FindBin::Bin/../build";
die "bench: no display\n" unless $ENV{DISPLAY};
app_load();
no warnings 'once';

# Resident set and its peak, in MB.
sub memory {
    open my $fh, '<', "/proc/$$/status" or return (0, 0);
    my %kb = map { /^(VmRSS|VmHWM):\s+(\d+)/ ? ($1 => $2) : () } <$fh>;
    return (($kb{VmRSS} || 0) / 1024, ($kb{VmHWM} || 0) / 1024);
}

my $dir = tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
my $root = '/home/user/projects/climate-model-version-7/src';
my @files = map { sprintf '%s/component-%02d/physics/radiation-schemes/module_%06d/unit_%06d.f90', $root, $_ % 40, $_, $_ }
            1 .. $mb * 800;
{
    open my $out, '>:raw', "$dir/big.xrf" or die;
    print {$out} "QuarlCheck rev. 2.04   Sat Dec 12 15:16:38 2026   Report\n\n";
    my ($size, $n) = (0, 0);
    while ($size < $mb * 1_000_000) {
        my $file = $files[$n++ % @files];
        my $block = "*** Program: P$n\n\n  Source files:\n    file\n" . (' ' x 30) . "$file\n\n"
                  . "  PROGRAM P$n\n    in ($file) is PROGRAM P$n, lines 8-49\n\n"
                  . "    Name          Type             Class         References\n"
                  . join('', map { sprintf("    %-13s REAL             variable      %d-DEC %d-SET\n", "V$_", $_, $_ + 1)
                                   . (' ' x 69) . ($_ + 30) . "-ARG\n" } 0 .. 19)
                  . "\n  Routines:\n    S$n             SUBROUTINE  defined at line 44 of $file\n\n";
        print {$out} $block;
        $size += length $block;
    }
    close $out or die;
}
my $bytes = -s "$dir/big.xrf";

my $mw = MainWindow->new;
$mw->geometry('980x710+0+0');
$main::MW = $mw;
AppReportInit();
GuiNotebookCreate($mw->Frame->pack(-expand => 1, -fill => 'both'));
my $viewport = GuiViewportCreate(GuiNotebookPageAdd(-name => 'REPORT_XREF', -label => 'Cross Reference'));
GuiNotebookShow();
$mw->update;
%main::Project = (OPT_BOX_CLIP_PATHS => 1, OPT_BOX_CTREE_TRIM => 1, DATA_ENTRY_REPORT_WIDTH => '75');
@main::LastFileGroup = @files;

# A timer that asks every 50 ms; the longest gap between two answers is
# how long the window went unserved.
my ($last, $gap) = (time, 0);
my $timer = $mw->repeat(50, sub { my $now = time; $gap = $now - $last if $now - $last > $gap; $last = $now });
my ($rss0, $peak0) = memory();
my $t0 = time;
$last = $t0;
AppReportFileLoad($viewport, 'REPORT_XREF', "$dir/big.xrf", 1);
$mw->update;
my $load = time - $t0;
my ($rss1, $peak1) = memory();
$timer->cancel;
my $shown = $viewport->index('end - 1 chars');
my $whole = $viewport->get('1.0', 'end - 1 chars') eq $main::ReportText{REPORT_XREF} ? 'whole' : 'NOT WHOLE';
%main::ReportText = ();
GuiViewportTextSet($viewport, '');
$mw->update;

# The yardstick: the file read and put into a bare text widget as the tab
# is given it.
my $bare = $mw->Toplevel->Text(-width => 100, -height => 10, -wrap => 'none')->pack;
$mw->update;
$t0 = time;
GuiViewportTextSet($bare, slurp("$dir/big.xrf"));
$mw->update;
my $yard = time - $t0;

printf "a cross-reference of %.0f MB, %d files, loaded as after a run (shown %s, to %s)\n", $bytes / 1e6, scalar @files,
    $whole, $shown;
printf "  load %.1f s   yardstick (read, bare text widget) %.1f s   ratio %.1f\n", $load, $yard, $load / ($yard || 1e-3);
printf "  longest time the window went unserved: %.0f ms\n", $gap * 1000;
printf "  memory: resident %+.0f MB (%.0f MB after), peak %.0f MB (%.1f times the report)\n",
    $rss1 - $rss0, $rss1, $peak1, $peak1 / ($bytes / 1048576);
$mw->destroy;
