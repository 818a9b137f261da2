#!/usr/bin/perl
# Building the analyzer's arguments from the settings of a project with
# many defines: 2,000 and 20,000 items, half of them with a quoted value
# that holds a blank (NAME="a b"). The yardstick, in the same run, is
# splitting the same list at blanks and keeping the items, the least the
# building must do. Prints median, min and max in milliseconds, the ratio
# to the yardstick and the 20,000 / 2,000 ratio.
# Usage: bench/switches.pl [RUNS]     (needs a display; make bench gives one)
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
no warnings 'once';
app_load(base => stage_install());
AnalyzerSetup();
my $src = tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
spew("$src/a.f", "      END\n");

sub stats {
    my @v = sort { $a <=> $b } @_;
    my $m = @v % 2 ? $v[$#v / 2] : ($v[@v / 2 - 1] + $v[@v / 2]) / 2;
    return ($m * 1000, $v[0] * 1000, $v[-1] * 1000);
}

printf "analyzer arguments from many defines (%d runs, ms)\n", $runs;
my %median;
for my $count (2_000, 20_000) {
    my $list = join ' ', map { $_ % 2 ? "SYM$_=$_" : qq(SYM$_="a b") } 1 .. $count;
    my (@build, @yard);
    for (1 .. $runs) {
        $main::Project{SWITCH_LIST_DEFINES} = $list;
        @main::ArgList = ();
        my $t0 = time;
        AppRuntimeSwitchesSet("$src/a.f") or die "bench: the arguments were refused\n";
        push @build, time - $t0;
        $t0 = time;
        my @items = grep { $_ ne '' } split / +/, $list;
        push @yard, time - $t0;
    }
    my @b = stats(@build);
    my @y = stats(@yard);
    $median{$count} = $b[0];
    printf "  %6d defines  median %8.1f  min %8.1f  max %8.1f   yardstick %6.1f  ratio %6.1f\n",
        $count, @b, $y[0], $b[0] / ($y[0] || 1e-3);
}
printf "  ratio 20,000 / 2,000: %.1f\n", $median{20_000} / ($median{2_000} || 1e-3);
$main::MW->destroy;
