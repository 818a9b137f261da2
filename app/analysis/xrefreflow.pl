# Reflowing the cross-reference: long paths and the references that follow
# them are moved to lines of their own, so the report reads in its width.
# Each rewrite is anchored at a line start and stays on its line (or on
# two lines, where it joins them), and one pass of each leaves nothing for
# a second: what it writes never has the shape it looks for. The report
# post-processing runs it only on a cross-reference that names a program.
use strict;
use warnings;

# Marks a line whose references are moved under the line before it.
my $Mark = "\001";

sub QUARL_ReportXrefReflow {
    my ($text) = @_;
    my $path = qr{\.*+[/\\]\w++[/\\]\S{35,}+};

    # "in (LONGPATH) is PROGRAM X, ..." becomes "in LONGPATH" over "is ...".
    $$text =~ s/^([ \t]*+)in \([ \t]*+(\S{40,})\) (is\b[^\n]*+)$/${1}in $2\n$1$3\n/mg;
    # A long token pushed far right stands at the left instead.
    $$text =~ s/^[ \t]{30,}+(\S{40,}+)[ \t]*+$/$1\n/mg;
    # Long paths that follow one another stand together. The second line
    # is only looked at, so it can pair with the next one in the same pass.
    $$text =~ s/^($path)\n\n(?=$path$)/$1\n/mg;
    QUARL_ReportXrefDefinedMove($text);
    $$text =~ s/\n{3,}/\n\n/g;
    $$text =~ tr/\001//d;
    # References pushed far right ("12-SUB", "(FILE) 12-DEC") are marked
    # for the column under the line before them.
    $$text =~ s/^[ \t]{60,}+(\d++-[A-Z]++)[ \t]*+$/$Mark$1\n/mg;
    $$text =~ s/^[ \t]{60,}+(\([^\n]*\))[ \t]*+(\d++-[A-Z]++)[ \t]*+$/$Mark$1 $2\n/mg;
    # The blank lines above a marked line go (each run is met at its first
    # line only), then the marks become the indentation.
    $$text =~ s/(?:\A|(?<=[^\n]\n))\n++(?=$Mark)//g;
    $$text =~ s/$Mark/          /g;
    $$text =~ s/\n{3,}/\n\n/g;
    return;
}

# The "of LONGPATH" part of a line stands under its "defined" up to this
# column at most: no line of a report is as wide, and a damaged one that
# names many places would otherwise grow with the square of its length.
my $DefinedIndentMax = 200;

# "... defined at line N of LONGPATH": "of LONGPATH" goes under "defined",
# at every such place of a line. The lines are found from the places, each
# line once.
sub QUARL_ReportXrefDefinedMove {
    my ($text) = @_;
    my ($out, $last) = ('', 0);
    pos($$text) = 0;
    while ($$text =~ /defined at line/gi) {
        my $start = rindex($$text, "\n", $-[0]) + 1;
        my $end = index($$text, "\n", $-[0]);
        $end = length $$text if $end < 0;
        $out .= substr($$text, $last, $start - $last)
              . QUARL_ReportXrefDefinedSplit(substr($$text, $start, $end - $start));
        $last = $end;
        pos($$text) = $end;
    }
    $$text = $out . substr($$text, $last) if $last;
    return;
}

# A line of the cross-reference with its "of LONGPATH" parts under the
# "defined" before them. Splitting the line at its last such place first,
# then again, gives the same lines: each part stands under its own
# "defined" as it stood on the whole line.
sub QUARL_ReportXrefDefinedSplit {
    my ($line) = @_;
    my ($out, $last) = ('', 0);
    while ($line =~ /(?<=.)defined at line[ \t]*+\d++ (?=of[ \t]++\S{40})/gi) {
        my ($defined_at, $of_at) = ($-[0], $+[0]);
        $defined_at = $DefinedIndentMax if $defined_at > $DefinedIndentMax;
        $out .= substr($line, $last, $of_at - 1 - $last) . "\n" . (' ' x $defined_at);
        $last = $of_at;
    }
    return $out . substr($line, $last);
}
