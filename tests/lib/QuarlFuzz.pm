package QuarlFuzz;
# Bounded, reproducible fuzzing of the files the program reads: case N of
# a run is made from the seed and N alone, so the seed and the number of a
# failing case bring it back; a run ends after its time or its cases.
use strict;
use warnings;
use Exporter 'import';
use Time::HiRes ();

our @EXPORT = qw(fuzz_seed fuzz_pick fuzz_mutate fuzz_loop);

# The run's seed (QUARL_FUZZ_SEED) and its time in seconds
# (QUARL_FUZZ_SECONDS, else DEFAULT).
sub fuzz_seed {
    my ($default) = @_;
    return ($ENV{QUARL_FUZZ_SEED} || 20261212, $ENV{QUARL_FUZZ_SECONDS} || $default);
}

sub fuzz_pick { return $_[int rand @_] }

# Case N of START: one to six changes, each a byte replaced by one of
# BYTES, a piece cut out, a line from INSERT (a routine) put in, two lines
# swapped, a piece repeated, or the text cut short.
sub fuzz_mutate {
    my (%opt) = @_;
    srand($opt{seed} * 1_000_003 + $opt{case});
    my $text = $opt{start};
    for (1 .. 1 + int rand 6) {
        my $op = int rand 6;
        my $at = int rand(length($text) + 1);
        if ($op == 0 && length $text) {
            substr($text, int rand length $text, 1) = fuzz_pick(@{$opt{bytes}});
        } elsif ($op == 1) {
            substr($text, $at, int rand 60) = '';
        } elsif ($op == 2) {
            substr($text, $at, 0) = "\n" . $opt{insert}->() . "\n";
        } elsif ($op == 3) {
            my @l = split /\n/, $text, -1;
            my ($i, $j) = (int rand @l, int rand @l);
            @l[$i, $j] = @l[$j, $i] if @l > 1;
            $text = join "\n", @l;
        } elsif ($op == 4) {
            substr($text, $at, 0) = substr($text, $at, int rand 80) x (1 + int rand 20);
        } else {
            $text = substr($text, 0, $at);
        }
    }
    return $text;
}

# Runs CASE (given the case number) until the time is up, MAX cases are
# done, or it has failed FAILS times; the number of cases run. With
# QUARL_FUZZ_CASE set, that case alone runs.
sub fuzz_loop {
    my (%opt) = @_;
    if (defined $ENV{QUARL_FUZZ_CASE}) {
        $opt{case}->($ENV{QUARL_FUZZ_CASE});
        return 1;
    }
    my $deadline = Time::HiRes::time() + $opt{seconds};
    my ($n, $failed) = (0, 0);
    while (Time::HiRes::time() < $deadline && $n < ($opt{max} || 50_000) && $failed < ($opt{fails} || 5)) {
        $failed++ unless $opt{case}->($n);
        $n++;
    }
    return $n;
}

1;
