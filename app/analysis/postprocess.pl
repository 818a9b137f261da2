# Report post-processing: what a report file just read becomes before the
# user sees it. Line ends and blank lines are always tidied; a report that
# a run has just produced also gets the front end's banner, the call-tree
# hint, clipped source paths, the reflowed cross-reference and its options
# block removed or moved.
#
# Reports reach hundreds of megabytes, so every rewrite takes time that
# grows with the report's size only: no substitution backtracks over the
# text (each has its start pinned: the text's start, a line start, the
# first character of a run) or is repeated once per match, and the
# rewrites of lines run over the report a piece at a time, so that the
# window is redrawn between pieces and no rewrite copies the whole report.
use strict;
use warnings;

our (%ReportText, %Project, $ProgRev, $DEBUG, $RefDebug);

# The hook behind the loading of one report: rewrites its text in place.
sub QUARL_ReportPostprocessor {
    my ($key, $generated) = @_;
    my $rtn = 'QUARL_ReportPostprocessor';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key);
    $ReportText{$key} = '' unless defined $ReportText{$key};
    my $text = \$ReportText{$key};
    # A report saved with its project was finished when it was made.
    my $full = UtilBooleanParse($generated, 0);
    my $xref = $key eq 'REPORT_XREF';
    my @steps;
    if ($full) {
        my $paths = ($key eq 'REPORT_ANALYSIS' || $xref) && UtilBooleanParse($Project{OPT_BOX_CLIP_PATHS}, 0)
            ? QUARL_ReportPathsTableGet(QUARL_ReportPathLimitGet()) : undef;
        push @steps, sub { QUARL_ReportPathsClip($_[0], $paths) } if $paths;
        push @steps, \&QUARL_ReportXrefReflow if $xref && index($$text, '*** Program:') >= 0;
    }
    return unless QUARL_ReportPiecesRewrite($text, $xref, $full, @steps);
    return unless $full;
    QUARL_ReportCallTreeHint($text) if $key eq 'REPORT_CALLTREE';
    QUARL_ReportOptionsMove($text, $key eq 'REPORT_STATISTICS');
    return;
}

# The text is rewritten a piece of about this size at a time.
our $ReportPieceSize = 1 << 20;

# Cleans the text up and runs the rewrites of lines over it, a piece at a
# time; with BANNER, the banner of the first piece is replaced after its
# clean-up. A piece ends where no rewrite can reach across: before a line
# that begins with no white space (so every run of line ends before it,
# every blank line and every indented line a reference is moved up from
# stays with the piece before) and, in the cross-reference, with no path
# (lines of paths are joined). The window is redrawn between pieces; false
# when it went away meanwhile.
sub QUARL_ReportPiecesRewrite {
    my ($text, $xref, $banner, @steps) = @_;
    my $end_re = $xref ? qr{\n(?=[^\s./\\])} : qr{\n(?=\S)};
    my $size = length $$text;
    my ($out, $at) = ('', 0);
    while ($at < $size) {
        my $end = $size;
        if ($size - $at > $ReportPieceSize) {
            pos($$text) = $at + $ReportPieceSize;
            $end = $+[0] if $$text =~ /$end_re/g;
        }
        my $piece = substr($$text, $at, $end - $at);
        QUARL_ReportClean(\$piece);
        QUARL_ReportBannerReplace(\$piece) if $banner && $at == 0;
        $_->(\$piece) for @steps;
        $out .= $piece;
        $at = $end;
        return 0 if $at < $size && !AppReportLoadPause();
    }
    $$text = $out;
    return 1;
}

# CR LF and CR CR LF become LF, blanks at line ends go, form feeds become
# line ends, and no more than one blank line is left anywhere.
sub QUARL_ReportClean {
    my ($text) = @_;
    # The look-behind starts a match only at the first character of a run,
    # so a long run that is not followed by a line end is looked at once.
    $$text =~ s/(?<!\r)\r++\n/\n/g;
    # Blanks before line ends are found from the line end, in the text
    # reversed: reports are full of blanks, and few of them end a line.
    if ($$text =~ /[ \t]\n/) {
        my $reversed = reverse $$text;
        $reversed =~ s/\n[ \t]++/\n/g;
        $$text = reverse $reversed;
    }
    $$text =~ tr/\f/\n/;
    $$text =~ s/\n{3,}/\n\n/g;
    return;
}

# The analyzer's banner at the top ("QuarlCheck rev. 2.57   ...") names the
# front end's revision and the analyzer's, and keeps the text after it in
# its column where there is room.
sub QUARL_ReportBannerReplace {
    my ($text) = @_;
    return unless $$text =~ /\Aquarl\W*+check[ \t]++rev\w*+\W*+([\d.]++)[ \t]++\s*+/i;
    my ($length, $version) = ($+[0], $1);
    $version =~ s/\A\d*\.?//;
    my $banner = "QUARL rev. $ProgRev core $version";
    my $pad = $length - length $banner;
    substr($$text, 0, $length) = $banner . ' ' x ($pad > 1 ? $pad : 1);
    return;
}

# A call tree too large to load says how to make it smaller.
sub QUARL_ReportCallTreeHint {
    my ($text) = @_;
    return if UtilBooleanParse($Project{OPT_BOX_CTREE_TRIM}, 0);
    return unless $$text =~ /\A\s*+Error: File is too large/i;
    $$text .= "\nTurn Trim Tree option ON for call trees\n";
    return;
}

# The analyzer's first line, then its two option blocks ("Default options:"
# up to "Command options:", and that up to the first blank line), then the
# report. The blocks are dropped; the statistics keep the default options
# at their end, under a rule. Any other shape stays as it is.
sub QUARL_ReportOptionsMove {
    my ($text, $statistics) = @_;
    pos($$text) = 0;
    $$text =~ /\G\s*+/gc;
    my $first_at = pos($$text);
    my $first_end = index($$text, "\n", $first_at);
    return if $first_end < 0;
    pos($$text) = $first_end;
    $$text =~ /\G\n++/gc;
    my $defaults_at = pos($$text);
    return unless substr($$text, $defaults_at, 16) eq 'Default options:';
    my $command_at = index($$text, 'Command options:', $defaults_at);
    return if $command_at < 0;
    my $blank_at = index($$text, "\n\n", $command_at);
    return if $blank_at < 0;
    pos($$text) = $blank_at;
    $$text =~ /\G\n++/gc;
    my $rest_at = pos($$text);
    return if $rest_at >= length $$text;

    my $first = substr($$text, $first_at, $first_end - $first_at);
    unless ($statistics) {
        substr($$text, 0, $rest_at) = "$first\n\n";
        return;
    }
    my $defaults = substr($$text, $defaults_at, $command_at - $defaults_at);
    my $body = substr($$text, $rest_at);
    $$text = "$first\n\n" . QUARL_ReportTrailTrim($body) . "\n\n" . ('=' x 70) . "\n\n"
           . QUARL_ReportTrailTrim($defaults) . "\n";
    return;
}

# The text without white space at its end; looks only at that end.
sub QUARL_ReportTrailTrim {
    my ($text) = @_;
    my $end = length $text;
    $end-- while $end > 0 && substr($text, $end - 1, 1) =~ /\s/;
    return substr($text, 0, $end);
}
