# The report tabs: one read-only text per report, loaded from the report
# files, coloured, and usable as the settings and the project allow.
use strict;
use warnings;

our (%Project, %ReportLabel, %ReportExten, %ReportText, @OrderedReportKeys, $RptBase, $ProjIsOpen);
our ($RefHookReportLoadOne, $RefHookReportWindowUpdate, $viewopt, $MW, $DEBUG, $RefDebug);

# Report key to its page, and to its text widget once the page is first
# shown or given a report: a text widget costs as much to make as the main
# window, and most pages are not looked at in a session.
our %ReportPage     = ();
our %ReportViewport = ();
our $ReportViewportBackground = 'gray';

# Whether there are reports to offer: after a run, and while a project's
# saved reports are shown. The Report menu stays off otherwise, also when a
# checkbox brings the tabs up to date.
our $ReportsAvailable = 0;

# The Analysis Report as its file held it, until its findings are tied to
# the lines shown.
our $ReportAnalysisRaw = undef;

sub AppReportsAvailableSet { $ReportsAvailable = $_[0] ? 1 : 0; return }
sub AppReportsAvailableGet { return $ReportsAvailable }

sub AppReportTabsCreate {
    my $rtn = 'AppReportTabsCreate';
    $RefDebug->($rtn) if $DEBUG;
    for my $key (@OrderedReportKeys) {
        $ReportPage{$key} = GuiNotebookPageAdd(-name => $key, -label => $ReportLabel{$key},
                                               -createcmd => sub { AppReportViewportGet($key) });
    }
    AppStaleNoticeCreate($viewopt->parent, $viewopt) if $viewopt;
    if ($MW) {
        $MW->bind('<Control-f>' => sub { AppReportFindKey(sub { GuiFindBarOpen($_[0]) }) });
        $MW->bind('<F3>' => sub { AppReportFindKey(sub { GuiFindBarStep($_[0], 1) }) });
        $MW->bind('<Shift-F3>' => sub { AppReportFindKey(sub { GuiFindBarStep($_[0], -1) }) });
    }
    return;
}

# Find keys pressed anywhere in the main window act on the report on top,
# unless the focus is in a field of its own.
sub AppReportFindKey {
    my ($action) = @_;
    my $focus = $MW->focusCurrent;
    return if $focus && ($focus->isa('Tk::Entry') || $focus->isa('Tk::Text') || $focus->isa('Tk::Listbox'));
    my $key = $viewopt ? $viewopt->raised : undef;
    return unless defined $key && $ReportViewport{$key} && $viewopt->pagecget($key, -state) ne 'disabled';
    $action->($ReportViewport{$key});
    return;
}

sub AppReportViewportGet {
    my ($key) = @_;
    my $rtn = 'AppReportViewportGet';
    UtilInternalError("$rtn: $key") unless $ReportPage{$key};
    unless ($ReportViewport{$key}) {
        my $page = $ReportPage{$key};
        my $analysis = $key eq 'REPORT_ANALYSIS';
        AppReportFilterBarCreate($page) if $analysis;
        my $viewport = $ReportViewport{$key} = GuiViewportCreate($page);
        GuiFrameColorSet($viewport, $ReportViewportBackground);
        GuiFindBarCreate($page, $viewport, -source => sub { return \$ReportText{$key} },
                         -hidden => $analysis ? \&AppReportHiddenRangesGet : undef);
        AppReportGotoBind($key, $viewport);
        if ($analysis) {
            AppReportFilterTextSet($viewport);
            AppReportAnalysisDecorate();
        }
    }
    return $ReportViewport{$key};
}

sub AppReportTabsUpdate {
    my $rtn = 'AppReportTabsUpdate';
    $RefDebug->($rtn) if $DEBUG;
    return unless %ReportPage;
    for my $key (@OrderedReportKeys) {
        GuiNotebookPagesEnable($ProjIsOpen && AppReportEnabledGet($key) ? 1 : 0, [$key]);
    }
    UtilHookCall($RefHookReportWindowUpdate);
    return;
}

sub AppReportTabsDisableAll {
    my $rtn = 'AppReportTabsDisableAll';
    $RefDebug->($rtn) if $DEBUG;
    GuiNotebookPagesEnable(0, [@OrderedReportKeys]) if %ReportPage;
    return;
}

sub AppReportViewportsClear {
    my $rtn = 'AppReportViewportsClear';
    $RefDebug->($rtn) if $DEBUG;
    GuiTextClear($_) for values %ReportViewport;
    GuiFindBarReset($_) for values %ReportViewport;
    AppFindingsClear();
    AppStaleClear();
    AppReportAnalysisDecorate();
    AppSourceViewRefresh();
    return;
}

sub AppReportViewportsColorSet {
    my ($colour) = @_;
    my $rtn = 'AppReportViewportsColorSet';
    $RefDebug->($rtn) if $DEBUG;
    $ReportViewportBackground = defined $colour && $colour ne '' ? $colour : 'gray';
    GuiFrameColorSet($_, $colour) for values %ReportViewport;
    return;
}

sub AppReportColorApply {
    my $rtn = 'AppReportColorApply';
    $RefDebug->($rtn) if $DEBUG;
    GuiViewportColorSet($Project{DATA_ENTRY_REPORT_COLOR});
    return;
}

sub AppReportTextGet {
    my ($key) = @_;
    AppReportKeyCheck('AppReportTextGet', $key);
    return \$ReportText{$key};
}

# One report from its file at the report base, post-processed, into its
# text widget. A missing file shows as an empty report.
sub AppReportLoadOne {
    my ($viewport, $key, $generated) = @_;
    my $rtn = 'AppReportLoadOne';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key);
    my $ext = $ReportExten{$key};
    AppReportFileLoad($viewport, $key, $RptBase ne '' && $ext ne 'none' ? "$RptBase.$ext" : '', $generated);
    GuiFindBarReset($viewport);
    AppStatusUpdate();
    return;
}

sub AppReportLoadAll {
    my ($generated) = @_;
    my $rtn = 'AppReportLoadAll';
    $RefDebug->($rtn) if $DEBUG;
    for my $key (@OrderedReportKeys) {
        # A report with no file needs no text widget made for it yet.
        my $ext = $ReportExten{$key};
        if (!$ReportViewport{$key} && !($RptBase ne '' && $ext ne 'none' && -e "$RptBase.$ext")) {
            $ReportText{$key} = '';
            next;
        }
        AppReportLoadOne(AppReportViewportGet($key), $key, $generated);
    }
    AppFindingsLoad($generated, $ReportAnalysisRaw);
    $ReportAnalysisRaw = undef;
    AppStaleReportsLoaded($generated, AppFindingsSavedSourcesGet());
    AppReportAnalysisDecorate();
    AppSourceViewRefresh();
    GuiNotebookPageRaise($OrderedReportKeys[0]) if @OrderedReportKeys;
    return;
}

# The Analysis Report's findings in their colours, through the filter.
sub AppReportAnalysisDecorate {
    my $viewport = $ReportViewport{REPORT_ANALYSIS};
    AppReportSeverityMark($viewport) if $viewport;
    AppReportFilterApply();
    return;
}
