# The open project: its name and path, change detection, defaults, the
# title, the default directories, loading and dropping it.
use strict;
use warnings;

our (%Project, %DefaultSettings, %InitSettings, @ProjFileList, $MW, $FrameTitle, $FrameListbox);
our ($MsgProject, $ProjFilePrefix, $SysBaseDir, $SysIniFile, $FILE_TYPE_ANY, $DEBUG, $RefDebug);
our ($RefHookProjectOpen, $RefHookProjectClose);

our $ProjIsOpen     = 0;
our $ProjectName    = '';
our $ProjFilePath   = '';
our $ProjCounter    = 1;
our %SavedProj      = ();
our $DefaultVQX_Dir = '';
our $defdir         = $SysBaseDir;

sub AppProjectSavedSet {
    my $rtn = 'AppProjectSavedSet';
    $RefDebug->($rtn) if $DEBUG;
    %SavedProj = %Project;
    return;
}

sub AppProjectIsChanged {
    my $rtn = 'AppProjectIsChanged';
    $RefDebug->($rtn) if $DEBUG;
    for my $key (keys %Project) {
        return 1 if !exists $SavedProj{$key} || $SavedProj{$key} ne $Project{$key};
    }
    return 0;
}

sub AppProjectExternalChangeMark  { $Project{EXTERNAL_CHANGE}++; return }
sub AppProjectExternalChangeClear { $Project{EXTERNAL_CHANGE} = 0; return }

sub AppProjectNameNewGet {
    my $rtn = 'AppProjectNameNewGet';
    $RefDebug->($rtn) if $DEBUG;
    return $ProjFilePrefix . $ProjCounter++;
}

sub AppProjectDefaultLoad {
    my $rtn = 'AppProjectDefaultLoad';
    $RefDebug->($rtn) if $DEBUG;
    # A key that came only from a file (the printer command read on
    # Windows) does not outlive the project it came with.
    delete @Project{grep { !exists $DefaultSettings{$_} } keys %Project};
    $Project{$_} = $DefaultSettings{$_} for keys %DefaultSettings;
    @ProjFileList = ();
    AppFileListProjectKeySet();
    AppPrinterCommandFromFileSet('');
    AppCheckboxSpecialUpdateAll();
    AppDefaultLoadMisc();
    AppReportFilterReset();
    return;
}

sub AppProjectOpenCheck {
    my $rtn = 'AppProjectOpenCheck';
    $RefDebug->($rtn) if $DEBUG;
    GuiWarningShow('No project is open') unless $ProjIsOpen;
    AppStatusUpdate();
    return $ProjIsOpen ? 1 : 0;
}

sub AppTitleUpdate {
    my $rtn = 'AppTitleUpdate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1") if $ProjIsOpen && $ProjectName eq '';
    UtilInternalError("$rtn-2") if !$ProjIsOpen && $ProjectName ne '';
    $FrameTitle->configure(-text => $ProjIsOpen ? "$MsgProject - $ProjectName" : $MsgProject) if $FrameTitle;
    return;
}

sub AppBrowseDirDefaultSet {
    my ($path) = @_;
    my $rtn = 'AppBrowseDirDefaultSet';
    $RefDebug->($rtn) if $DEBUG;
    if (!defined $path || $path eq '') {
        $defdir = $SysBaseDir;
    } else {
        my $dir = UtilPathDirGet($path, -mustexist => 0);
        $defdir = $dir if $dir ne '';
    }
    $defdir =~ s{(?<=[^:/\\])[/\\]\z}{};
    return;
}

sub AppProjectVqxDirInitialGet {
    my $rtn = 'AppProjectVqxDirInitialGet';
    $RefDebug->($rtn) if $DEBUG;
    return $DefaultVQX_Dir
        if $DefaultVQX_Dir ne '' && -d $DefaultVQX_Dir && -r _ && -w _;
    my $dir = $InitSettings{defaultvqxfiledirectory};
    if (defined $dir && $dir ne '' && lc $dir ne 'none') {
        my $why = !UtilPathIsAbsolute($dir) ? 'Not an absolute path'
                : !-d $dir                  ? 'Not a valid directory'
                : !(-r $dir && -w $dir)     ? 'Insufficient privileges'
                :                             '';
        if ($why eq '') {
            $dir =~ s{(?<=\w)[/\\]\z}{};
            return $dir;
        }
        GuiWarningShow("Ignoring \"default VQX-file directory\"\nsetting ($dir) inside INI file\n$why\n"
            . "To eliminate this message, edit the file:\n$SysIniFile\n");
    }
    return $defdir;
}

# The directory part of a chosen path: everything before its last separator.
sub AppProjectDirOf {
    my ($path) = @_;
    return $path =~ m{\A(.*)[/\\]} ? $1 : '';
}

sub AppProjectLoad {
    my ($path) = @_;
    my $rtn = 'AppProjectLoad';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) if !defined $path || $path eq '';
    # Whatever can refuse the file is checked before the open project is
    # touched: a file that is no project file leaves it as it was.
    my $checked = AppProjectFileCheck($path);
    unless ($checked) {
        AppStatusUpdate();
        return 0;
    }
    AppBrowseDirDefaultSet($path);
    AppReportsAvailableSet(0);
    AppReportsForget();
    $ProjFilePath = $path;
    $ProjectName  = UtilPathBaseGet($path);
    AppReportBaseSet(0);
    AppFileListClear();
    AppFileListboxClear();
    AppReportViewportsClear();
    $MW->update;
    unless (AppProjectApply($checked)) {
        AppProjectUnload();
        AppStatusUpdate();
        return 0;
    }
    $ProjIsOpen = 1;
    GuiFrameColorSet($FrameListbox, 'white');
    AppFileHighLevelSelectAll();
    AppProjectSavedSet();
    AppCheckboxSpecialUpdateAll();
    AppTitleUpdate();
    AppStatusUpdate();
    AppSetupTabEnableAll();
    AppReportColorApply();
    UtilHookCall($RefHookProjectOpen);
    AppProjectRelocatedTell($path);
    if (UtilBooleanParse($Project{OPT_BOX_LOAD_REPORTS}, 0)) {
        AppReportsAvailableSet(1);
        AppReportTabsUpdate();
        AppReportViewportsClear();
        AppReportViewportsColorSet('white');
        AppReportBaseSet(1);
        AppReportLoadAll(0);
        AppReportBaseSet(0);
    }
    return 1;
}

sub AppProjectUnload {
    my $rtn = 'AppProjectUnload';
    $RefDebug->($rtn) if $DEBUG;
    my $name = $ProjectName;
    $ProjIsOpen   = 0;
    $ProjectName  = '';
    $ProjFilePath = '';
    AppReportsAvailableSet(0);
    AppReportsForget();
    AppProjectDiskStateClear();
    AppReportBaseSet(0);
    AppFileListClear();
    AppFileListboxClear();
    AppSetupTabDisableAll();
    AppReportViewportsColorSet();
    AppReportViewportsClear();
    GuiFrameColorSet($FrameListbox, 'gray');
    AppProjectDefaultLoad();
    AppTitleUpdate();
    AppStatusUpdate("$name - Closed");
    UtilHookCall($RefHookProjectClose);
    return;
}
