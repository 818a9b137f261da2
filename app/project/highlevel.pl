# The Project menu: New, Open, Save, Save As, Close and Exit, with the
# questions that keep the user's changes.
use strict;
use warnings;

our (%Project, $ProjIsOpen, $ProjectName, $ProjFilePath, $DefaultVQX_Dir, $defdir, $MW, $FrameListbox);
our (@ProjFileTypes, $ProjFileExten, $MsgHelpF1, $IsWindows, $DEBUG, $RefDebug);
our ($RefHookProjectNew, $RefHookExitRequest);

# The window manager's close button asks to exit; only closing the save
# question without an answer stays.
$RefHookExitRequest = sub { AppProjectHighLevelExit(-required => 1) };

# Offers to save a changed project before it is replaced or closed. True
# when the operation may go on: nothing to save, No, or a save that
# succeeded. A save that fails or is cancelled stops the operation, so the
# changes stay open on screen instead of being lost; so does a question
# closed without an answer (Cancel, or the window manager's close button).
sub AppProjectSaveOffer {
    my ($question, %opt) = @_;
    return 1 unless $ProjIsOpen && AppProjectIsChanged();
    my $answer = lc($opt{-nocancel} ? GuiYesNoAsk($question) : GuiYesNoCancelAsk($question));
    return 1 if $answer eq 'no';
    return 0 unless $answer eq 'yes';
    return AppProjectHighLevelSave();
}

sub AppProjectHighLevelNew {
    my $rtn = 'AppProjectHighLevelNew';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectSaveOffer('Save current project before proceeding?');
    $ProjIsOpen   = 1;
    $ProjectName  = AppProjectNameNewGet();
    $ProjFilePath = '';
    AppReportsAvailableSet(0);
    AppReportsForget();
    AppProjectDiskStateClear();
    AppReportBaseSet(0);
    AppFileListClear();
    AppFileListboxClear();
    AppReportViewportsClear();
    AppReportViewportsColorSet();
    GuiFrameColorSet($FrameListbox, 'white');
    AppProjectDefaultLoad();
    AppProjectSavedSet();
    AppTitleUpdate();
    AppStatusUpdate();
    AppSetupTabEnableAll();
    AppReportColorApply();
    UtilHookCall($RefHookProjectNew);
    return;
}

sub AppProjectHighLevelOpen {
    my $rtn = 'AppProjectHighLevelOpen';
    $RefDebug->($rtn) if $DEBUG;
    AppStatusUpdate($MsgHelpF1);
    unless (AppProjectSaveOffer('Save current project before closing?')) {
        AppStatusUpdate();
        return;
    }
    my $path = GuiFileDialogAsk('open', -filetypes => \@ProjFileTypes,
        -initialdir => AppProjectVqxDirInitialGet(), -defaultextension => $ProjFileExten);
    if ($path eq '') {
        AppStatusUpdate();
        return;
    }
    $DefaultVQX_Dir = AppProjectDirOf($path);
    AppProjectLoad($path);
    return;
}

# Save: true when the project is on disk as it is on screen.
sub AppProjectHighLevelSave {
    my $rtn = 'AppProjectHighLevelSave';
    $RefDebug->($rtn) if $DEBUG;
    return 0 unless AppProjectOpenCheck();
    return AppProjectHighLevelSaveAs() if $ProjFilePath eq '' || !-e $ProjFilePath;
    my $written = 0;
    if (AppProjectIsChanged()) {
        # Another program wrote the file since: the user decides.
        unless (AppProjectDiskOverwriteAsk($ProjFilePath)) {
            AppStatusUpdate("$ProjectName - Not saved");
            return 0;
        }
        return 0 unless AppProjectWrite($ProjFilePath);
        $written = 1;
    }
    if (UtilBooleanParse($Project{OPT_BOX_SAVE_REPORTS}, 0)) {
        my $dir = UtilPathDirGet($ProjFilePath);
        UtilInternalError($rtn) if $dir eq '';
        return AppProjectReportsNotSaved() unless AppReportSaveAllToDir($dir, $ProjectName, -held => 1);
        AppFindingsSaveToDir($dir, $ProjectName) if AppReportHeldGet('REPORT_ANALYSIS');
    }
    AppProjectSavedSet();
    AppTitleUpdate();
    AppStatusUpdate($ProjectName . ($written ? ' - Saved' : ' - Unchanged'));
    return 1;
}

# The project file is written but its reports are not (the box said why):
# the project stays changed, so that closing it offers to save again.
sub AppProjectReportsNotSaved {
    AppTitleUpdate();
    AppStatusUpdate("$ProjectName - Saved, but not its reports");
    return 0;
}

sub AppProjectHighLevelSaveAs {
    my $rtn = 'AppProjectHighLevelSaveAs';
    $RefDebug->($rtn) if $DEBUG;
    return 0 unless AppProjectOpenCheck();
    AppStatusUpdate($MsgHelpF1);
    my $path = GuiFileDialogAsk('save', -filetypes => \@ProjFileTypes,
        -initialdir => AppProjectVqxDirInitialGet(),
        -initialfile => $ProjectName . ($IsWindows ? '' : $ProjFileExten), -defaultextension => $ProjFileExten);
    if ($path eq '') {
        GuiWarningShow('Project file not saved');
        AppStatusUpdate();
        return 0;
    }
    $DefaultVQX_Dir = AppProjectDirOf($path);
    AppBrowseDirDefaultSet($path);
    # A failed write leaves the project as it was, under its old name.
    my ($old_path, $old_name) = ($ProjFilePath, $ProjectName);
    $ProjFilePath = $path;
    $ProjectName  = UtilPathBaseGet($path);
    AppReportBaseSet(0);
    unless (AppProjectWrite($ProjFilePath)) {
        ($ProjFilePath, $ProjectName) = ($old_path, $old_name);
        return 0;
    }
    if (UtilBooleanParse($Project{OPT_BOX_SAVE_REPORTS}, 0)) {
        return AppProjectReportsNotSaved() unless AppReportSaveAllToDir($defdir, $ProjectName, -held => 1);
        AppFindingsSaveToDir($defdir, $ProjectName) if AppReportHeldGet('REPORT_ANALYSIS');
    }
    AppProjectSavedSet();
    AppTitleUpdate();
    AppStatusUpdate("$ProjectName - Saved");
    return 1;
}

sub AppProjectHighLevelClose {
    my $rtn = 'AppProjectHighLevelClose';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    return unless AppProjectSaveOffer('Save current project before closing?');
    AppProjectUnload();
    return;
}

sub AppProjectHighLevelExit {
    my (%opt) = @_;
    my $rtn = 'AppProjectHighLevelExit';
    $RefDebug->($rtn) if $DEBUG;
    my $required = UtilBooleanParse($opt{-required}, 0);
    if ($ProjIsOpen) {
        if (AppProjectIsChanged()) {
            return unless AppProjectSaveOffer('Save current project before closing?', -nocancel => $required);
        } elsif (!$required) {
            return unless lc GuiQuestionAsk('Close project and exit?') eq lc 'OK';
        }
    }
    UtilQuit();
    return;
}
