# Reflowing the cross-reference: long paths and the references that follow
# them are moved to lines of their own, so the report reads in its width.
# Each rewrite is anchored at a line start and stays on its line (or on
# two lines, where it joins them); those that can make a new match are
# repeated until they change nothing.
use strict;
use warnings;

# Marks a line whose references are moved under the line before it.
my $Mark = "\001";

sub QUARL_ReportXrefReflow {
    my ($text) = @_;
    return unless index($$text, '*** Program:') >= 0;
    my $path = qr{\.*+[/\\]\w++[/\\]\S{35,}+};

    # "in (LONGPATH) is PROGRAM X, ..." becomes "in LONGPATH" over "is ...".
    1 while $$text =~ s/^([ \t]*+)in \([ \t]*+(\S{40,})\) (is\b[^\n]*+)$/${1}in $2\n$1$3\n/mg;
    # A long token pushed far right stands at the left instead.
    1 while $$text =~ s/^[ \t]{30,}+(\S{40,}+)[ \t]*+$/$1\n/mg;
    # Long paths that follow one another stand together. The second line
    # is only looked at, so it can pair with the next one in the same pass.
    1 while $$text =~ s/^($path)\n\n(?=$path$)/$1\n/mg;
    # "... defined at line N of LONGPATH": "of LONGPATH" goes under "defined".
    my $defined = qr/^([^\n]+)(defined at line[ \t]*+\d++) (of[ \t]++\S{40,}[^\n]*+)$/mi;
    1 while $$text =~ s/$defined/"$1$2\n" . (' ' x length $1) . $3/eg;
    $$text =~ s/\n{3,}/\n\n/g;
    $$text =~ tr/\001//d;
    # References pushed far right ("12-SUB", "(FILE) 12-DEC") are marked
    # for the column under the line before them.
    1 while $$text =~ s/^[ \t]{60,}+(\d++-[A-Z]++)[ \t]*+$/$Mark$1\n/mg;
    1 while $$text =~ s/^[ \t]{60,}+(\([^\n]*\))[ \t]*+(\d++-[A-Z]++)[ \t]*+$/$Mark$1 $2\n/mg;
    # The blank lines above a marked line go (each run is met at its first
    # line only), then the marks become the indentation.
    $$text =~ s/(?:\A|(?<=[^\n]\n))\n++(?=$Mark)//g;
    $$text =~ s/$Mark/          /g;
    $$text =~ s/\n{3,}/\n\n/g;
    return;
}
