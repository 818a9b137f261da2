#!/usr/bin/perl
# Help page loading: the first page of the manual and its largest page,
# each loaded into an open help browser, median, min and max of several loads.
# Yardstick, measured in the same run: reading the same file and putting
# its text into a plain text widget in one insertion, the least any load
# must do. Goals on the development machine: the first page under 30 ms,
# the largest under 150 ms. A generated page far larger than any of the
# manual shows how loading grows with size; pages of the shapes that once
# took time growing with the square of their size show that parsing grows
# with the size only.
#
#   perl bench/help.pl [BUILD]      (default build; starts Xvfb without DISPLAY)
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../tests/lib";
use File::Spec;
use Time::HiRes qw(time);
use QuarlTest;

my $build = File::Spec->rel2abs($ARGV[0] || $ENV{QUARL_BUILD} || "$FindBin::Bin/../build");
$ENV{QUARL_BUILD} = $build;
my $help = "$build/stage/help";
die "help-bench: no manual at $help; build first\n" unless -f "$help/index.smhtml";
my $runs = 25;

# Median, minimum and maximum, in milliseconds.
sub stats {
    my (@t) = sort { $a <=> $b } @_;
    my $median = @t % 2 ? $t[$#t / 2] : ($t[@t / 2 - 1] + $t[@t / 2]) / 2;
    return map { $_ * 1000 } $median, $t[0], $t[-1];
}

sub bench {
    app_load(base => "$build/stage");
    no warnings 'once';
    my $mw = MainWindow->new;
    $main::MW = $mw;
    my $browser = Browser->new(HomePage => "$help/index.smhtml", Title => 'bench');
    $browser->home;
    $mw->update;
    my $plain = $browser->{FrameRight}->ROText;
    opendir my $dh, $help or die;
    my ($largest) = sort { -s "$help/$b" <=> -s "$help/$a" } grep { /\.smhtml\z/ } readdir $dh;
    closedir $dh;
    # Far beyond any page of the manual: 2000 sections with a name, a link,
    # emphasis and a preformatted line each.
    require File::Temp;
    my $dir = File::Temp::tempdir('quarlbench-XXXXXX', TMPDIR => 1, CLEANUP => 1);
    open my $out, '>', "$dir/stress.smhtml" or die;
    for my $i (1 .. 2000) {
        my $to = $i % 2000 + 1;
        print {$out} qq(<A NAME="n$i"><B>Item $i</B> with a <A HREF="#n$to">link</A> and <EM>emphasis</EM>)
            . qq( in a paragraph of a length usual in a manual.\n\n<PRE>\n  code line $i\n</PRE>\n\n);
    }
    close $out;
    printf "%-28s %8s %8s %9s %9s %9s %7s\n", 'page', 'bytes', 'lines', 'median ms', 'min ms', 'max ms', 'ratio';
    for my $page ('index.smhtml', $largest, "$dir/stress.smhtml") {
        my $path = $page =~ m{\A/} ? $page : "$help/$page";
        my $runs = $page =~ /stress/ ? 5 : $runs;
        my (@load, @yard);
        for (1 .. $runs) {
            $browser->{DocName} = undef;
            my $t0 = time;
            $browser->loadfile($path);
            push @load, time - $t0;
            $t0 = time;
            open my $fh, '<:raw', $path or die;
            local $/;
            my $raw = <$fh>;
            close $fh;
            utf8::decode($raw);
            $plain->delete('1.0', 'end');
            $plain->insert('1.0', $raw);
            $plain->idletasks;
            push @yard, time - $t0;
        }
        my ($median, $min, $max) = stats(@load);
        my ($ymedian, $ymin, $ymax) = stats(@yard);
        printf "%-28s %8d %8d %9.2f %9.2f %9.2f %7.1f\n", $page =~ s{.*/}{}r, -s $path, $browser->{LineNumMax},
            $median, $min, $max, $median / ($ymedian || 1e-9);
        printf "%-28s %8s %8s %9.2f %9.2f %9.2f\n", '  yardstick: plain insert', '', '', $ymedian, $ymin, $ymax;
    }
    print "ratio: median load / median yardstick\n";

    # Shapes of page that made the parsing take time growing with the
    # square of their size, parsed alone at two sizes; the yardstick is
    # splitting the same text into its lines.
    my %shapes = (
        'blank run before a link' => sub { ' ' x $_[0] . qq(<A HREF="p.smhtml">link</A>\n) },
        'blank run, no tag after' => sub { 'a' . ' ' x $_[0] . "b\n" },
        'blank run before </PRE>' => sub { "<PRE>\n" . ' ' x $_[0] . "x\n" },
        'COPY_LINE topics, one line' => sub { qq(<A TOPIC="COPY_LINE">t ) x ($_[0] / 24) . "\n" },
    );
    printf "%-28s %12s %12s %7s %12s\n", 'page parsing alone', '100 KB ms', '500 KB ms', 'ratio', 'yardstick';
    for my $name (sort keys %shapes) {
        my (@t, $yard);
        for my $size (100_000, 500_000) {
            my $text = $shapes{$name}->($size);
            my @runs;
            for (1 .. 3) {
                my $t0 = time;
                Browser::PageParse($text, 1);
                push @runs, time - $t0;
            }
            push @t, (stats(@runs))[0];
            my $t0 = time;
            my @lines = split /\n/, $text;
            $yard = (time - $t0) * 1000;
        }
        printf "%-28s %12.2f %12.2f %7.1f %12.2f\n", $name, @t, $t[1] / ($t[0] || 1e-3), $yard;
    }
    print "ratio: 500 KB / 100 KB (5 for time growing with the size)\n";
    return;
}

if ($ENV{DISPLAY}) {
    bench();
} else {
    with_xvfb('1280x1024', \&bench);
}
