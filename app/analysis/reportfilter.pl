# The filter bar above the Analysis Report: errors, warnings and FYIs on
# or off with their counts, message numbers to hide, and the files to show.
# It changes the view only (the report's text, its saving and printing stay
# whole) and is kept in the project file in a section of its own, written
# only when something is filtered.
use strict;
use warnings;

our (@Findings, %ReportText, %SeverityStyle, @SeverityOrder, $FontID_TextButtons, $DEBUG, $RefDebug);

our %ReportFilterDefault = (error => 1, warning => 1, fyi => 1, numbers => '', file => '');
our %ReportFilter = %ReportFilterDefault;
# Lines of the Analysis Report the filter hides: ranges [first, last, ...]
# in line order.
our @ReportHiddenRanges = ();
# The findings of the same severity, number and file pass or fail together:
# each finding's kind, and whether each kind passes.
our @FindingKind = ();
our %FindingKindShown = ();
# The findings that pass, in the report's order, and where each stands in
# that order; made when first asked for after a change.
our @FindingsShownOrder = ();
our %FindingShownAt = ();

our $ReportFilterSection = 'report filter';
my @ReportFilterLines = (
    ['Show errors', 'error', 'flag'], ['Show warnings', 'warning', 'flag'], ['Show FYIs', 'fyi', 'flag'],
    ['Hidden messages', 'numbers', 'text'], ['Files shown', 'file', 'text'],
);
my $ReportFilterAllFiles = 'All files';

# The bar's widgets, and the text widget of the report it filters.
my %FilterBar;
my $FilterPending;

# The widgets hold references to the values: they are set one by one.
sub AppReportFilterReset {
    $ReportFilter{$_} = $ReportFilterDefault{$_} for keys %ReportFilterDefault;
    AppReportFilterApply();
    return;
}

sub AppReportFilterIsDefault {
    return !grep { $ReportFilter{$_} ne $ReportFilterDefault{$_} } keys %ReportFilterDefault;
}

sub AppFindingIsShown {
    my ($index) = @_;
    return defined $index && defined $FindingKind[$index] && $FindingKindShown{$FindingKind[$index]} ? 1 : 0;
}

# The findings that pass with a file to go to, in the report's order.
sub AppFindingsShownOrderGet {
    unless (@FindingsShownOrder || !@Findings) {
        @FindingsShownOrder = grep { $FindingKindShown{$FindingKind[$_]} && $Findings[$_]{file} ne '' } 0 .. $#Findings;
        @FindingShownAt{@FindingsShownOrder} = 0 .. $#FindingsShownOrder;
    }
    return \@FindingsShownOrder;
}

sub AppFindingShownPositionGet {
    my ($index) = @_;
    AppFindingsShownOrderGet();
    return defined $index ? $FindingShownAt{$index} : undef;
}

# The message numbers of a "261 176 200-209" text: single numbers, and
# ranges as [from, to].
sub AppReportFilterNumbersParse {
    my ($text) = @_;
    my (%single, @ranges);
    for my $item (split /[\s,;]+/, defined $text ? $text : '') {
        if ($item =~ /\A[A-Za-z]?(\d+)\z/) {
            $single{0 + $1} = 1;
        } elsif ($item =~ /\A(\d+)-(\d+)\z/) {
            push @ranges, [$1 <= $2 ? ($1, $2) : ($2, $1)];
        }
    }
    return (\%single, \@ranges);
}

# Whether a file passes the file filter: all do without one; a pattern
# with * or ? must match the whole path or its last part; other text must
# stand in the path. Case does not matter.
sub AppReportFilterFileMatcher {
    my ($pattern) = @_;
    $pattern = '' unless defined $pattern;
    $pattern =~ s/\A\s+|\s+\z//g;
    return sub { 1 } if $pattern eq '' || $pattern eq $ReportFilterAllFiles;
    if ($pattern =~ /[*?]/) {
        my $re = join '', map { $_ eq '*' ? '[^/\\\\]*' : $_ eq '?' ? '[^/\\\\]' : quotemeta } split /([*?])/, $pattern;
        return sub { $_[0] =~ /(?:\A|[\/\\])$re\z/i ? 1 : 0 };
    }
    my $lc = lc $pattern;
    return sub { index(lc $_[0], $lc) >= 0 ? 1 : 0 };
}

# The findings as the filter sees them, made once for each set of findings:
# each one's kind, the kinds with their counts, and the groups of messages
# that stand together between blank lines (a group whose messages all go
# takes its blank line with it).
my %FilterPrepared = (of => '');
my (@FilterLine, @FilterEnd, @FilterGroup, @FilterGroupBlank, @FilterGroupKinds, %FilterKindCount);

sub AppReportFilterPrepare {
    my $of = AppFindingsGenerationGet();
    return if $FilterPrepared{of} eq $of;
    %FilterPrepared = (of => $of);
    (@FindingKind, @FilterLine, @FilterEnd, @FilterGroup, @FilterGroupBlank, @FilterGroupKinds, %FilterKindCount) = ();
    my $last_end = -1;
    for my $i (0 .. $#Findings) {
        my $f = $Findings[$i];
        my $kind = $FindingKind[$i] = "$f->{severity}\x01$f->{number}\x01$f->{file}";
        $FilterKindCount{$kind}++;
        my $line = $f->{shownLine};
        push @FilterLine, $line;
        push @FilterEnd, $f->{shownEnd};
        if ($line && $line != $last_end + 1) {
            push @FilterGroupBlank, $f->{blankBefore};
            push @FilterGroupKinds, {};
        }
        $last_end = $f->{shownEnd} if $line;
        push @FilterGroup, $line ? $#FilterGroupBlank : -1;
        $FilterGroupKinds[-1]{$kind} = 1 if $line;
    }
    return;
}

# Which kinds of findings pass, and which lines of the report hide: a
# message's lines go with it, in as few ranges as they make.
sub AppReportFilterApply {
    my $rtn = 'AppReportFilterApply';
    $RefDebug->($rtn) if $DEBUG;
    AppReportFilterPrepare();
    my ($single, $ranges) = AppReportFilterNumbersParse($ReportFilter{numbers});
    my $file_ok = AppReportFilterFileMatcher($ReportFilter{file});
    %FindingKindShown = ();
    for my $kind (keys %FilterKindCount) {
        my ($severity, $n, $file) = split /\x01/, $kind, 3;
        $FindingKindShown{$kind} = (($ReportFilter{$severity} // 1) && !$single->{$n}
                                    && !grep({ $n >= $_->[0] && $n <= $_->[1] } @$ranges) && $file_ok->($file)) ? 1 : 0;
    }
    @FindingsShownOrder = ();
    %FindingShownAt = ();
    my @group_gone = map { my $kinds = $_; (grep { $FindingKindShown{$_} } keys %$kinds) ? 0 : 1 } @FilterGroupKinds;
    my @hide;
    for my $i (0 .. $#FindingKind) {
        next if $FindingKindShown{$FindingKind[$i]} || !$FilterLine[$i];
        my $from = $FilterLine[$i];
        my $group = $FilterGroup[$i];
        $from = $FilterGroupBlank[$group] if $group_gone[$group] && $FilterGroupBlank[$group] == $from - 1;
        if (@hide && $hide[-1] >= $from - 1) {
            $hide[-1] = $FilterEnd[$i] if $FilterEnd[$i] > $hide[-1];
        } else {
            push @hide, $from, $FilterEnd[$i];
        }
    }
    @ReportHiddenRanges = @hide;
    my $text = $FilterBar{text};
    if ($text && Tk::Exists($text)) {
        $text->tagConfigure('filtered', -elide => 1);
        $text->tagRemove('filtered', '1.0', 'end');
        my @indexes;
        for (my $k = 0; $k < @hide; $k += 2) {
            push @indexes, "$hide[$k].0", ($hide[$k + 1] + 1) . '.0';
        }
        $text->tagAdd('filtered', @indexes) if @indexes;
    }
    AppReportFilterBarUpdate();
    return;
}

sub AppReportHiddenRangesGet { return \@ReportHiddenRanges }

# The bar, made in the Analysis Report's page above its text.
sub AppReportFilterBarCreate {
    my ($page) = @_;
    my $rtn = 'AppReportFilterBarCreate';
    $RefDebug->($rtn) if $DEBUG;
    my @font = defined $FontID_TextButtons && $FontID_TextButtons ne '' ? (-font => $FontID_TextButtons) : ();
    my $frame = $page->Frame(-relief => 'groove', -borderwidth => 1)->pack(-side => 'top', -fill => 'x');
    %FilterBar = (frame => $frame);
    # Three rows, so that all of it shows in the narrowest window: the
    # severities, the fields, and what the filter leaves shown.
    my $bar = $frame->Frame->pack(-side => 'top', -fill => 'x');
    my $row2 = $frame->Frame->pack(-side => 'top', -fill => 'x');
    my $row3 = $frame->Frame->pack(-side => 'top', -fill => 'x', -pady => [0, 1]);
    for my $severity (@SeverityOrder) {
        my $style = $SeverityStyle{$severity};
        $bar->Label(-text => '', -width => 1, -background => $style->{badge}, -relief => 'flat')
            ->pack(-side => 'left', -padx => [6, 0], -pady => 3, -fill => 'y');
        $FilterBar{$severity} = $bar->Checkbutton(-text => $style->{label}, -variable => \$ReportFilter{$severity},
            -command => \&AppReportFilterChanged, @font)->pack(-side => 'left', -padx => [1, 2]);
    }
    $FilterBar{count} = $row3->Label(-text => '', -anchor => 'w', @font)->pack(-side => 'left', -padx => 6);
    $row2->Label(-text => 'Hide numbers:', @font)->pack(-side => 'left', -padx => [6, 2]);
    $FilterBar{numbers} = $row2->Entry(-textvariable => \$ReportFilter{numbers}, -width => 12,
        -background => 'white', -foreground => 'black')->pack(-side => 'left');
    GuiBalloonAttach($FilterBar{numbers}, "Message numbers to hide, such as 261 176 or 200-209");
    $row2->Label(-text => 'File:', @font)->pack(-side => 'left', -padx => [10, 2]);
    $FilterBar{file} = $row2->BrowseEntry(-variable => \$ReportFilter{file}, -width => 16,
        -browsecmd => \&AppReportFilterChanged, -listheight => 12);
    $FilterBar{file}->Subwidget('entry')->configure(-background => 'white', -foreground => 'black');
    $FilterBar{file}->pack(-side => 'left', -expand => 1, -fill => 'x', -padx => [0, 6]);
    GuiBalloonAttach($FilterBar{file}, "Only the messages about files whose path holds this text,\n"
                                     . "or matches a pattern such as *.f90");
    for my $entry ($FilterBar{numbers}, $FilterBar{file}->Subwidget('entry')) {
        $entry->bind('<KeyRelease>' => \&AppReportFilterTyped);
        $entry->bind('<Return>' => \&AppReportFilterChanged);
    }
    AppReportFilterBarUpdate();
    return $bar;
}

sub AppReportFilterTextSet {
    my ($text) = @_;
    $FilterBar{text} = $text;
    return;
}

# Typing waits for a pause before the view follows.
sub AppReportFilterTyped {
    my $bar = $FilterBar{frame} or return;
    $bar->afterCancel($FilterPending) if $FilterPending;
    $FilterPending = $bar->after(250, sub { $FilterPending = undef; AppReportFilterChanged() });
    return;
}

# The user changed the filter: the view follows, and the project keeps it.
sub AppReportFilterChanged {
    my $rtn = 'AppReportFilterChanged';
    $RefDebug->($rtn) if $DEBUG;
    if ($FilterPending && $FilterBar{frame}) {
        $FilterBar{frame}->afterCancel($FilterPending);
        $FilterPending = undef;
    }
    my $key = join "\x01", map { $ReportFilter{$_} } sort keys %ReportFilter;
    return if defined $FilterBar{applied} && $FilterBar{applied} eq $key;
    AppReportFilterApply();
    AppProjectExternalChangeMark();
    AppSourceViewRefresh();
    return;
}

# Counts by severity on the check buttons, the files in the drop-down and
# how many messages show.
sub AppReportFilterBarUpdate {
    $FilterBar{applied} = join "\x01", map { $ReportFilter{$_} } sort keys %ReportFilter;
    my $bar = $FilterBar{frame};
    return unless $bar && Tk::Exists($bar);
    my (%count, %files);
    my ($shown, $total) = (0, 0);
    for my $kind (keys %FilterKindCount) {
        my ($severity, undef, $file) = split /\x01/, $kind, 3;
        $count{$severity} += $FilterKindCount{$kind};
        $files{$file} = 1 if $file ne '';
        $total += $FilterKindCount{$kind};
        $shown += $FilterKindCount{$kind} if $FindingKindShown{$kind};
    }
    my $state = $total ? 'normal' : 'disabled';
    for my $severity (@SeverityOrder) {
        $FilterBar{$severity}->configure(-text => "$SeverityStyle{$severity}{label} (" . ($count{$severity} || 0) . ')',
                                         -state => $state);
    }
    $FilterBar{numbers}->configure(-state => $state);
    $FilterBar{file}->configure(-state => $state);
    my $choices = join "\n", sort keys %files;
    if (!defined $FilterBar{choices} || $FilterBar{choices} ne $choices) {
        $FilterBar{choices} = $choices;
        $FilterBar{file}->delete(0, 'end');
        $FilterBar{file}->insert('end', $ReportFilterAllFiles, sort keys %files) if $total;
    }
    my $report = defined $ReportText{REPORT_ANALYSIS} && $ReportText{REPORT_ANALYSIS} ne '';
    $FilterBar{count}->configure(-text => !$total ? ($report ? 'No findings to filter: analyze again' : '')
                                        : $shown == $total ? "All $total messages shown"
                                        : "$shown of $total messages shown");
    return;
}

sub AppReportFilterBarWidgetsGet { return {%FilterBar} }

# The project file's lines for the filter: none while nothing is filtered.
sub AppReportFilterLinesGet {
    return () if AppReportFilterIsDefault();
    my @lines = ("[$ReportFilterSection]");
    for my $line (@ReportFilterLines) {
        my ($label, $key, $kind) = @$line;
        my $value = $ReportFilter{$key};
        $value = $value ? 'Yes' : 'No' if $kind eq 'flag';
        $value =~ s/[\r\n]+/ /g;
        push @lines, AppProjectSettingLine($label, $value);
    }
    return @lines;
}

# The filter's section of a project file being read; false for any other.
sub AppReportFilterSectionRead {
    my ($reduced, $lines) = @_;
    return 0 unless $reduced eq AppProjectLabelReduce($ReportFilterSection);
    my %labels = map { AppProjectLabelReduce($_->[0]) => $_ } @ReportFilterLines;
    for my $line (@$lines) {
        my ($label, $value) = $line =~ /\A\s*([^=]*?)\s*=\s*(.*?)\s*\z/ or next;
        my $entry = $labels{AppProjectLabelReduce($label)} or next;
        my ($key, $kind) = @$entry[1, 2];
        if ($kind eq 'flag') {
            my %truth = (0 => 0, no => 0, false => 0, 1 => 1, yes => 1, true => 1);
            $ReportFilter{$key} = $truth{lc $value} if exists $truth{lc $value};
        } else {
            $ReportFilter{$key} = $value;
        }
    }
    AppReportFilterApply();
    return 1;
}
