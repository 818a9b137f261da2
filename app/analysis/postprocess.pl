# Report post-processing: what a report file just read becomes before the
# user sees it. Line ends and blank lines are always tidied; a report that
# a run has just produced also gets the front end's banner, the call-tree
# hint, clipped source paths, the reflowed cross-reference and its options
# block removed or moved.
#
# Reports reach 5 MB, so no rewrite may backtrack over the text: each is a
# substitution whose start is pinned (the text's start, a line start, the
# first character of a run) and that cannot run past its line, or a plain
# search with index. The work then grows with the report's size only.
use strict;
use warnings;

our (%ReportText, %Project, @LastFileGroup, $ProgRev, $DEBUG, $RefDebug);

# The hook behind the loading of one report: rewrites its text in place.
sub QUARL_ReportPostprocessor {
    my ($key, $generated) = @_;
    my $rtn = 'QUARL_ReportPostprocessor';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key);
    $ReportText{$key} = '' unless defined $ReportText{$key};
    my $text = \$ReportText{$key};
    QUARL_ReportClean($text);
    # A report saved with its project was finished when it was made.
    return unless UtilBooleanParse($generated, 0);
    QUARL_ReportBannerReplace($text);
    QUARL_ReportCallTreeHint($text) if $key eq 'REPORT_CALLTREE';
    QUARL_ReportPathsClip($text)
        if ($key eq 'REPORT_ANALYSIS' || $key eq 'REPORT_XREF') && UtilBooleanParse($Project{OPT_BOX_CLIP_PATHS}, 0);
    QUARL_ReportXrefReflow($text) if $key eq 'REPORT_XREF';
    QUARL_ReportOptionsMove($text, $key eq 'REPORT_STATISTICS');
    return;
}

# CR LF and CR CR LF become LF, blanks at line ends go, form feeds become
# line ends, and no more than one blank line is left anywhere.
sub QUARL_ReportClean {
    my ($text) = @_;
    # The look-behinds start a match only at the first character of a run,
    # so a long run that is not followed by a line end is looked at once.
    $$text =~ s/(?<!\r)\r++\n/\n/g;
    $$text =~ s/(?<![ \t])[ \t]++\n/\n/g;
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

# The longest source path a report shows whole: the report width, kept
# within 45 to 128, less 25.
sub QUARL_ReportPathLimitGet {
    my $width = $Project{DATA_ENTRY_REPORT_WIDTH};
    $width = 75 unless defined $width && $width =~ /\A\d+\z/;
    $width = 45  if $width < 45;
    $width = 128 if $width > 128;
    return $width - 25;
}

# The path with its leading directories folded into "...", one at a time,
# until it fits the limit or only its last directory is left.
sub QUARL_ReportPathShorten {
    my ($name, $limit) = @_;
    while (length $name > $limit && ($name =~ tr{/\\}{}) >= 2) {
        $name =~ s{\A[^/\\]*+[/\\][^/\\]*+}{...};
    }
    return $name;
}

# Every source path of the last run that is longer than the limit is shown
# short wherever the report names it, in any case. Characters that paths
# may carry in other spellings match any character.
sub QUARL_ReportPathsClip {
    my ($text) = @_;
    my $limit = QUARL_ReportPathLimitGet();
    for my $file (@LastFileGroup) {
        next unless defined $file;
        (my $full = $file) =~ s/[ \t]++\z//;
        next unless length $full > $limit;
        my $short = QUARL_ReportPathShorten($full, $limit);
        next if $short eq $full;
        my $pattern = join '', map { m{[A-Za-z0-9_:/\\ .-]} ? quotemeta : '.' } split //, $full;
        $$text =~ s/$pattern/$short/gis;
    }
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
