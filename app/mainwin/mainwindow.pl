# The main window: menu bar, shortcut bar with the busy animation, file list
# with its buttons, the frames of the two notebooks, the status line.
use strict;
use warnings;

our ($MW, $ProgPath, $MsgProject, $IsWindows);
our ($LCPRODTAG, $UCPRODTAG, $SysProgDir, $SysIconDir, $DIRSEPNAME, $FontID_MenuBar);
our ($ButtonActionName, $AnalyzerActionLabel, $AnalyzerActionBalloon, $SysBrowser);
our ($CompanyNameShort, $CompanySiteContact, $CompanySiteMain, $MainTitle);
our ($ICON_FILE_NEW, $ICON_FILE_OPEN, $ICON_FILE_SAVE, $ICON_FILE_TEST, $ICON_FILE_HELP);
our (@OrderedReportKeys, %ReportLabel, $DEBUG, $RefDebug);

# The widgets of the main window, made once by AnalyzerSetup.
our ($MenuProject, $MenuFile, $MenuAction, $MenuReport, $MenuHelp) = (undef, undef, undef, undef, undef);
our ($MainArea, $FrameTitle, $FrameListbox) = (undef, undef, undef);
our ($ButtonProject, $ButtonFile, $ButtonAction, $ButtonReport, $ButtonHelp)
    = (undef, undef, undef, undef, undef);
our ($MenuReportSave, $MenuReportSaveAs, $MenuReportPrint) = (undef, undef, undef);
our ($ImgButtonProjectNew, $ImgButtonProjectOpen, $ImgButtonProjectSave, $ImgButtonAnalyze)
    = (undef, undef, undef, undef);
our ($ImgButtonHelp, $ImgButtonAnim) = (undef, undef);
our ($TextButtonFileAdd, $TextButtonFileRemove, $TextButtonSelectAll, $TextButtonSelectNone)
    = (undef, undef, undef, undef);
our $TextButtonDirAdd = undef;
# The busy animation: its button and its frames, played while a child runs.
our @WaitFrames = ();
our ($ref_anim, $ref_frames) = (undef, undef);
our $FlagAnalyzerCreated = 0;

our $NUM_WAIT_FRAMES         = 10;
our $ICON_FILE_ANIM_AT_REST  = 'vqlogo.gif';
our $ICON_FILE_ANIM_TEMPLATE = 'vqrock##.gif';

# The command of a menu entry, key or button: its operation with the
# arguments given (a key binding's widget argument is not passed on).
sub AnalyzerCommand {
    my ($operation, @args) = @_;
    return sub { $operation->(@args) };
}

sub AnalyzerSetup {
    my $rtn = 'AnalyzerSetup';
    $RefDebug->($rtn) if $DEBUG;
    return if $FlagAnalyzerCreated;
    AppInit();

    my @menubar_font = $FontID_MenuBar ne '' ? (-font => $FontID_MenuBar) : ();
    $ProgPath = AppExePathGet();
    AppProjectSavedSet();

    AnalyzerMenuBarCreate(@menubar_font);
    AnalyzerKeysBind();
    AnalyzerShortcutBarCreate();
    AnalyzerMainAreaCreate();

    AppStatusCreate();
    AppStatusUpdate();
    GuiStart();
    AppIniFileWarningsShow();
    AppCheckboxProjectCheck();

    my ($width, $height) = GuiScreenSizeGet();
    if ($width < 1024 || $height < 768) {
        UtilFatalError(UtilTextParagraphs(
            "Error: Display dimensions are too small\nPresently, we need 1024x768 or above\n"));
    }
    AnalyzerStateNonfunctional();
    AppRuntimeEnvSet();
    $FlagAnalyzerCreated = 1;
    return;
}

sub AnalyzerMenuBarCreate {
    my (@font) = @_;
    my $bar = $MW->Frame(-relief => 'raised', -borderwidth => 2)->pack(-side => 'top', -fill => 'x');
    # The underlined letter posts the menu with Alt (F10 posts the first);
    # none of them is one of the Alt keys bound to operations.
    my $button = sub {
        my ($label, $side, $underline) = @_;
        my $mb = $bar->Menubutton(-text => $label, @font, -foreground => 'black',
                                  -underline => $underline)->pack(-side => $side);
        return ($mb, $mb->menu);
    };

    ($ButtonProject, $MenuProject) = $button->('Project', 'left', 0);
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelNew, 'New', 2);
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelOpen, 'Open', 0);
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelClose, 'Close');
    $MenuProject->separator;
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelSave, 'Save', 0);
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelSaveAs, 'Save As...');
    $MenuProject->separator;
    AnalyzerMenuEntry(\&AnalyzerProjectCommandAdd, $MenuProject, \&AppProjectHighLevelExit, 'Exit', 0);

    ($ButtonFile, $MenuFile) = $button->('File', 'left', 0);
    AnalyzerMenuEntry(\&AnalyzerFileCommandAdd, $MenuFile, \&AppFileHighLevelAdd, 'Add File');
    AnalyzerMenuEntry(\&AnalyzerFileCommandAdd, $MenuFile, \&AppFileHighLevelAddDir, 'Add Directory');
    AnalyzerMenuEntry(\&AnalyzerFileCommandAdd, $MenuFile, \&AppFileHighLevelRemove, 'Remove File');
    $MenuFile->separator;
    AnalyzerMenuEntry(\&AnalyzerFileCommandAdd, $MenuFile, \&AppFileHighLevelSelectAll, 'Select All');
    AnalyzerMenuEntry(\&AnalyzerFileCommandAdd, $MenuFile, \&AppFileHighLevelSelectNone, 'Select None');

    ($ButtonAction, $MenuAction) = $button->($ButtonActionName, 'left', 3);
    AnalyzerMenuEntry(\&AnalyzerActionCommandAdd, $MenuAction, \&AnalyzerExecute, $AnalyzerActionLabel);

    ($ButtonReport, $MenuReport) = $button->('Report', 'left', 0);
    $MenuReportSave   = $MenuReport->Menu;
    $MenuReportSaveAs = $MenuReport->Menu;
    $MenuReportPrint  = $MenuReport->Menu;
    GuiMenuCascadeAdd($MenuReport, $MenuReportSave, 'Save');
    GuiMenuCascadeAdd($MenuReport, $MenuReportSaveAs, 'Save As');
    GuiMenuCascadeAdd($MenuReport, $MenuReportPrint, 'Print');
    my @reports = grep { !/MERGED/ } @OrderedReportKeys;
    for my $key (@reports) {
        AnalyzerSubmenuEntry($MenuReportSave, \&AppReportSave, $ReportLabel{$key}, $key);
        AnalyzerSubmenuEntry($MenuReportSaveAs, \&AppReportSaveAs, $ReportLabel{$key}, $key);
        AnalyzerSubmenuEntry($MenuReportPrint, \&AppReportPrint, $ReportLabel{$key}, $key);
    }
    for my $menu ($MenuReportSave, $MenuReportSaveAs, $MenuReportPrint) {
        $menu->separator if @reports;
    }
    AnalyzerSubmenuEntry($MenuReportSave, \&AppReportSave, 'Merged Report', 'REPORT_MERGED');
    $MenuReportSave->separator;
    AnalyzerSubmenuEntry($MenuReportSave, \&AppReportSaveAll, 'All Reports');
    AnalyzerSubmenuEntry($MenuReportSaveAs, \&AppReportSaveAs, 'Merged Report', 'REPORT_MERGED');
    $MenuReportSaveAs->separator;
    AnalyzerSubmenuEntry($MenuReportSaveAs, \&AppReportSaveAllAs, 'All Reports');
    AnalyzerSubmenuEntry($MenuReportPrint, \&AppReportPrint, 'All Reports', 'REPORT_MERGED');

    ($ButtonHelp, $MenuHelp) = $button->('Help', 'right', 0);
    AnalyzerMenuEntry(\&AnalyzerHelpCommandAdd, $MenuHelp, \&AppHelpHighLevelIndex, 'Contents and Index', 0);
    $MenuHelp->separator;
    my $web = 0;
    if ($SysBrowser ne '' && $CompanySiteContact ne '') {
        AnalyzerMenuEntry(\&AnalyzerHelpCommandAdd, $MenuHelp, \&AppHelpHighLevelContact, "Contact $CompanyNameShort");
        $web = 1;
    }
    if ($SysBrowser ne '' && $CompanySiteMain ne '') {
        AnalyzerMenuEntry(\&AnalyzerHelpCommandAdd, $MenuHelp, \&AppHelpHighLevelHomepage, "$CompanyNameShort home page");
        $web = 1;
    }
    $MenuHelp->separator if $web;
    AnalyzerMenuEntry(\&AnalyzerHelpCommandAdd, $MenuHelp, \&AppHelpHighLevelAbout, "About $MainTitle");
    return;
}

# One entry of a top-level menu, added by that menu's adder.
sub AnalyzerMenuEntry {
    my ($adder, $menu, $action, $label, $underline) = @_;
    $adder->(AnalyzerCommand($action), $label, $underline);
    return;
}

sub AnalyzerSubmenuEntry {
    my ($menu, $action, $label, @args) = @_;
    GuiMenuCommandAdd($menu, AnalyzerCommand($action, @args), $label);
    return;
}

sub AnalyzerKeysBind {
    my %keys = (
        '<Alt-w>' => \&AppProjectHighLevelNew,
        '<Alt-o>' => \&AppProjectHighLevelOpen,
        '<Alt-s>' => \&AppProjectHighLevelSave,
        '<Alt-e>' => \&AppProjectHighLevelExit,
        '<Alt-t>' => \&AnalyzerExecute,
        '<F1>'    => \&AppHelpHighLevelIndex,
    );
    $MW->bind($_ => AnalyzerCommand($keys{$_})) for sort keys %keys;
    return;
}

sub AnalyzerShortcutBarCreate {
    my $bar = $MW->Frame(-relief => 'raised', -borderwidth => 2)->pack(-side => 'top', -fill => 'x');
    my $image_button = sub {
        my ($icon, $action, $balloon) = @_;
        my $b = GuiImageButtonCreate($bar, -file => AppImageLocate($icon),
                                     -command => AnalyzerCommand($action), -balloon => $balloon);
        return $b;
    };
    $ImgButtonProjectNew  = $image_button->($ICON_FILE_NEW,  \&AppProjectHighLevelNew,  'New Project');
    $ImgButtonProjectOpen = $image_button->($ICON_FILE_OPEN, \&AppProjectHighLevelOpen, 'Open Project');
    $ImgButtonProjectSave = $image_button->($ICON_FILE_SAVE, \&AppProjectHighLevelSave, 'Save Project');
    $ImgButtonAnalyze     = $image_button->($ICON_FILE_TEST, \&AnalyzerExecute, $AnalyzerActionBalloon);
    $ImgButtonHelp        = $image_button->($ICON_FILE_HELP, \&AppHelpHighLevelIndex, 'Help');
    my $logo = AppImageLocate($ICON_FILE_ANIM_AT_REST);
    $ImgButtonAnim = GuiImageButtonCreate($bar, -file => $logo, -side => 'right');
    GuiWindowIconSet($MW, GuiPhotoCreate($MW, $logo, 'gif'));

    @WaitFrames = ();
    for my $n (1 .. $NUM_WAIT_FRAMES) {
        (my $name = $ICON_FILE_ANIM_TEMPLATE) =~ s/##/sprintf '%02d', $n/e;
        push @WaitFrames, GuiPhotoCreate($MW, AppImageLocate($name), 'gif');
    }
    $ref_anim   = \$ImgButtonAnim;
    $ref_frames = \@WaitFrames;
    return;
}

sub AnalyzerMainAreaCreate {
    $MainArea = $MW->Frame(-relief => 'raised', -borderwidth => 2)
        ->pack(-side => 'top', -expand => 1, -fill => 'both');
    my $left  = $MainArea->Frame(-relief => 'raised', -borderwidth => 2)->pack(-side => 'left', -fill => 'y');
    my $right = $MainArea->Frame(-relief => 'raised', -borderwidth => 2)
        ->pack(-side => 'left', -expand => 1, -fill => 'both');
    GuiNotebookCreate($right);
    AppReportTabsCreate();
    GuiNotebookShow();
    $right->pack(-expand => 1, -fill => 'both', -side => 'bottom');

    my $list = $left->Frame(-relief => 'sunken', -borderwidth => 2)
        ->pack(-side => 'top', -expand => 1, -fill => 'both');
    $FrameTitle = $list->Label(-text => $MsgProject, -anchor => 'w', -justify => 'left', -width => 38)
        ->pack(-side => 'top', -anchor => 'w');
    $FrameListbox = $list->Scrolled('Listbox', -scrollbars => 'osoe', -relief => 'sunken',
                                    -selectmode => 'multiple', -background => 'gray',
                                    -foreground => 'black', -exportselection => 0)
        ->pack(-expand => 1, -fill => 'both');

    my $buttons = $left->Frame(-relief => 'flat', -borderwidth => 2)->pack(-side => 'top', -fill => 'both');
    my $text_button = sub {
        my ($label, $action) = @_;
        my $b = GuiTextButtonCreate($buttons, -text => $label, -command => AnalyzerCommand($action));
        return $b;
    };
    $TextButtonFileAdd    = $text_button->('Add File',    \&AppFileHighLevelAdd);
    $TextButtonDirAdd     = $text_button->('Add Directory', \&AppFileHighLevelAddDir);
    $TextButtonFileRemove = $text_button->('Remove File', \&AppFileHighLevelRemove);
    $TextButtonSelectAll  = $text_button->('Select All',  \&AppFileHighLevelSelectAll);
    $TextButtonSelectNone = $text_button->('Select None', \&AppFileHighLevelSelectNone);

    my $setup = $left->Frame(-relief => 'sunken', -borderwidth => 2);
    AppSetupScreenAdd($setup);
    $setup->pack(-side => 'bottom', -expand => 1, -fill => 'both');
    return;
}

sub AppExePathGet {
    my $rtn = 'AppExePathGet';
    $RefDebug->($rtn) if $DEBUG;
    my $exepath = "$SysProgDir/$LCPRODTAG" . ($IsWindows ? '.exe' : '');
    $exepath =~ s{[/\\]}{$DIRSEPNAME}g;
    UtilFatalError("Missing file: $exepath") unless -f $exepath && -x _;
    $exepath =~ s/\A(C:[\\\/]progra)m files/$1~1/i if $IsWindows;
    if ($exepath =~ / /) {
        my $msg = "Directory path for $UCPRODTAG executable cannot contain spaces\n";
        $msg .= "C:\\Program Files is an exception" if $IsWindows;
        UtilFatalError(UtilTextParagraphs($msg));
    }
    return $exepath;
}

sub AppImageLocate {
    my ($basename) = @_;
    my $rtn = 'AppImageLocate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn: $basename") if !defined $basename || $basename =~ m{[/\\]};
    my $candidate = "$SysIconDir/$basename";
    unless (-f $candidate) {
        opendir my $dh, $SysIconDir or UtilFatalError("Can't access directory \"$SysIconDir\":\n$!");
        for my $entry (readdir $dh) {
            next if $entry =~ /\A\.+\z/;
            next unless -d "$SysIconDir/$entry";
            $candidate = "$SysIconDir/$entry/$basename";
            last if -f $candidate;
        }
        closedir $dh;
    }
    UtilFatalError("Can't locate image file \"$basename\"") unless -f $candidate;
    return $candidate;
}
