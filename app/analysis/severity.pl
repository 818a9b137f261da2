# Severity at a glance: the colours of errors, warnings and FYIs, used by
# the Analysis Report, its filter bar and the source view. Each colour is
# a badge with its own ink, so it reads the same on every report colour.
use strict;
use warnings;

our ($DEBUG, $RefDebug);

our @SeverityOrder = qw(error warning fyi);
our %SeverityStyle = (
    error   => {badge => '#C62828', ink => '#FFFFFF', tint => '#FCE4E4', label => 'Errors'},
    warning => {badge => '#F2B705', ink => '#000000', tint => '#FFF3CF', label => 'Warnings'},
    fyi     => {badge => '#1565C0', ink => '#FFFFFF', tint => '#E3EEFB', label => 'FYIs'},
);
# A place that is the other side of a finding.
our %RelatedStyle = (badge => '#6A4FB3', ink => '#FFFFFF', tint => '#EEE9F8');

# The bold form of a widget's font, made once per font.
my %BoldFonts;

sub GuiFontBoldGet {
    my ($widget) = @_;
    my $font = $widget->cget(-font);
    my $name = "$font";
    unless ($BoldFonts{$name}) {
        my %actual = $widget->fontActual($font);
        $BoldFonts{$name} = $widget->fontCreate(%actual, -weight => 'bold');
    }
    return $BoldFonts{$name};
}

# The badge tags of a text: "sev_error" and so on, bold on the badge
# colour, above the other tags of the text.
sub AppSeverityTagsConfigure {
    my ($text) = @_;
    my $bold = GuiFontBoldGet($text);
    for my $severity (@SeverityOrder) {
        my $style = $SeverityStyle{$severity};
        $text->tagConfigure("sev_$severity", -background => $style->{badge}, -foreground => $style->{ink},
                            -font => $bold);
        $text->tagRaise("sev_$severity");
    }
    return;
}

# The words "error 14", "warning 102", "FYI 261" of every finding in the
# Analysis Report, in their colours.
sub AppReportSeverityMark {
    my ($text) = @_;
    my $rtn = 'AppReportSeverityMark';
    $RefDebug->($rtn) if $DEBUG;
    AppSeverityTagsConfigure($text);
    my %ranges = map { $_ => [] } @SeverityOrder;
    for my $f (AppFindingsShownInReport()) {
        next unless $ranges{$f->{severity}};
        push @{$ranges{$f->{severity}}}, "$f->{shownLine}.$f->{wordCol}",
                                         "$f->{shownLine}." . ($f->{wordCol} + $f->{wordLen});
    }
    for my $severity (@SeverityOrder) {
        $text->tagRemove("sev_$severity", '1.0', 'end');
        $text->tagAdd("sev_$severity", @{$ranges{$severity}}) if @{$ranges{$severity}};
    }
    return;
}
