# Which menu entries, buttons and tabs can be used: no project, a project
# with or without files, a run going on. Each routine switches only the
# controls it names.
use strict;
use warnings;

our ($MenuProject, $MenuFile, $MenuAction, $MenuReport, $MenuReportSave, $MenuReportSaveAs, $MenuReportPrint);
our ($ImgButtonProjectNew, $ImgButtonProjectOpen, $ImgButtonProjectSave, $ImgButtonAnalyze, $ImgButtonHelp);
our ($TextButtonFileAdd, $TextButtonDirAdd, $TextButtonFileRemove, $TextButtonSelectAll, $TextButtonSelectNone);
our ($AnalyzerActionLabel, @OrderedReportKeys, %ReportLabel, $DEBUG, $RefDebug);
our ($RefHookProjectNew, $RefHookProjectOpen, $RefHookProjectClose, $RefHookFileListUpdate);
our ($RefHookReportWindowUpdate);

$RefHookProjectClose       = \&AnalyzerStateInitial;
$RefHookFileListUpdate     = \&AnalyzerStateFileListUpdate;
$RefHookProjectOpen        = \&AnalyzerStateProjectNew;
$RefHookProjectNew         = \&AnalyzerStateProjectNew;
$RefHookReportWindowUpdate = \&AnalyzerStateReportWindowUpdate;

sub AnalyzerTextButtonsAll {
    return ($TextButtonFileAdd, $TextButtonDirAdd, $TextButtonFileRemove, $TextButtonSelectAll, $TextButtonSelectNone);
}

sub AnalyzerStateInitial {
    my $rtn = 'AnalyzerStateInitial';
    $RefDebug->($rtn) if $DEBUG;
    GuiMenuEnable($MenuProject, 'New', 'Open', 'Exit');
    GuiMenuDisable($MenuProject, 'Close', 'Save', 'Save As...');
    AnalyzerMenuControl(0, qw(File Action Report));
    GuiImageButtonsEnable($ImgButtonProjectNew, $ImgButtonProjectOpen, $ImgButtonHelp);
    GuiImageButtonsDisable($ImgButtonProjectSave, $ImgButtonAnalyze);
    GuiTextButtonsDisable(AnalyzerTextButtonsAll());
    AppReportTabsDisableAll();
    AppSetupTabDisableAll();
    return;
}

sub AnalyzerStateFileListNonempty {
    my $rtn = 'AnalyzerStateFileListNonempty';
    $RefDebug->($rtn) if $DEBUG;
    AnalyzerMenuControl(1, 'File');
    GuiTextButtonsEnable(AnalyzerTextButtonsAll());
    GuiMenuEnable($MenuAction, $AnalyzerActionLabel);
    GuiImageButtonsEnable($ImgButtonAnalyze);
    return;
}

sub AnalyzerStateFileListEmpty {
    my $rtn = 'AnalyzerStateFileListEmpty';
    $RefDebug->($rtn) if $DEBUG;
    AnalyzerMenuControl(1, 'File');
    GuiMenuDisable($MenuFile, 'Select All', 'Select None', 'Remove File');
    AnalyzerMenuControl(0, 'Action');
    GuiTextButtonsEnable($TextButtonFileAdd, $TextButtonDirAdd);
    GuiTextButtonsDisable($TextButtonFileRemove, $TextButtonSelectAll, $TextButtonSelectNone);
    GuiMenuDisable($MenuAction, $AnalyzerActionLabel);
    GuiImageButtonsDisable($ImgButtonAnalyze);
    return;
}

sub AnalyzerStateFileListUpdate {
    my $rtn = 'AnalyzerStateFileListUpdate';
    $RefDebug->($rtn) if $DEBUG;
    return AppFileListCountGet() > 0 ? AnalyzerStateFileListNonempty() : AnalyzerStateFileListEmpty();
}

sub AnalyzerStateProjectOpen {
    my $rtn = 'AnalyzerStateProjectOpen';
    $RefDebug->($rtn) if $DEBUG;
    AnalyzerMenuControl(1, 'Project');
    GuiImageButtonsEnable($ImgButtonProjectNew, $ImgButtonProjectOpen, $ImgButtonProjectSave, $ImgButtonHelp);
    AnalyzerStateFileListUpdate();
    AppSetupTabEnableAll();
    return;
}

sub AnalyzerStateProjectNew {
    my $rtn = 'AnalyzerStateProjectNew';
    $RefDebug->($rtn) if $DEBUG;
    AnalyzerMenuControl(0, qw(Action Report));
    AnalyzerStateProjectOpen();
    return;
}

sub AnalyzerStateNonfunctional {
    my (%opt) = @_;
    my $rtn = 'AnalyzerStateNonfunctional';
    $RefDebug->($rtn) if $DEBUG;
    my $all = UtilBooleanParse($opt{-all}, 0);
    AnalyzerMenuControl(0, qw(Project File Action Report));
    GuiMenuEnable($MenuProject, 'Exit') unless $all;
    GuiImageButtonsDisable($ImgButtonProjectNew, $ImgButtonProjectOpen, $ImgButtonProjectSave,
                           $ImgButtonAnalyze, $ImgButtonHelp);
    GuiTextButtonsDisable(AnalyzerTextButtonsAll());
    AppReportTabsDisableAll();
    AppSetupTabDisableAll();
    return;
}

sub AnalyzerStateReportWindowUpdate {
    my $rtn = 'AnalyzerStateReportWindowUpdate';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppReportsAvailableGet();
    AnalyzerMenuControl(1, 'Report');
    my $any = 0;
    for my $key (@OrderedReportKeys) {
        my $on = AppReportEnabledGet($key) ? 1 : 0;
        $any ||= $on;
        GuiMenuItemsEnable($on, $_, [$ReportLabel{$key}]) for $MenuReportPrint, $MenuReportSave, $MenuReportSaveAs;
    }
    GuiMenuItemsEnable($any, $_, ['All Reports', 'Merged Report']) for $MenuReportSave, $MenuReportSaveAs;
    GuiMenuItemsEnable($any, $MenuReportPrint, ['All Reports']);
    return;
}
