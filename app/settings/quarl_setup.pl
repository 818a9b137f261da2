# The setup notebook: four tabs of analysis options, each bound to its
# entry of the settings table, and the directory chooser of the include
# list.
use strict;
use warnings;

our (%Project, %DefaultSettings, %InitSettings, %GuiToTkColorMap, @QUARL_TargetSystemNames);
our ($QUARL_PortSystems, $HasOpenMP, $IsWindows, $IsUNIX, $CompanyNameShort);
our ($FontID_ConfigTabs, $WIDTH_PAD_LABEL, $DEBUG, $RefDebug);

sub QUARL_SetupScreenAdd {
    my ($frame) = @_;
    my $rtn = 'QUARL_SetupScreenAdd';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $frame;
    if ($HasOpenMP && defined $InitSettings{openmp} && $InitSettings{openmp} =~ /\A[1yt]/i) {
        $DefaultSettings{OPT_BOX_DIRECTIVES_OPENMP} = $Project{OPT_BOX_DIRECTIVES_OPENMP} = '1';
    }
    my @font = (defined $FontID_ConfigTabs && $FontID_ConfigTabs ne '') ? (-font => $FontID_ConfigTabs) : ();
    my $notebook = $frame->NoteBook(@font);
    QUARL_SetupTabAnalysis(AppSetupTabCreate($notebook, -name => 'analysis', -label => 'Analysis Options'));
    QUARL_SetupTabSource(AppSetupTabCreate($notebook, -name => 'source', -label => 'Source Config'));
    QUARL_SetupTabReports(AppSetupTabCreate($notebook, -name => 'report', -label => 'Reports'));
    QUARL_SetupTabMisc(AppSetupTabCreate($notebook, -name => 'misc', -label => 'Misc Options'));
    AppCheckboxSpecialUpdateAll();
    $notebook->pack(-side => 'top', -expand => 1, -fill => 'both');
    return;
}

# The left and right columns of a tab, in the given grid row.
sub QUARL_SetupColumns {
    my ($page, $row) = @_;
    my $left  = $page->Frame;
    my $right = $page->Frame;
    $left->grid(-row => $row, -column => 0, -sticky => 'nw');
    $right->grid(-row => $row, -column => 1, -sticky => 'ne');
    return ($left, $right);
}

sub QUARL_SetupBoxes {
    my ($frame, @rows) = @_;
    for my $row (@rows) {
        my ($maker, $text, $projkey, $balloon) = @$row;
        $maker->($frame, -text => $text, -projkey => $projkey, -balloon => $balloon);
    }
    return;
}

sub QUARL_SetupTabAnalysis {
    my ($page) = @_;
    GuiLabelGridCreate($page, -text => '', -width => $WIDTH_PAD_LABEL, -grid => [-row => 0, -column => 0]);
    my ($left, $right) = QUARL_SetupColumns($page, 1);
    QUARL_SetupBoxes($left,
        [\&AppCheckboxCreate, 'Global Mode', 'OPT_BOX_GLOBAL_MODE', 'Performs global (inter-module) checks'],
        [\&AppCheckboxCreate, 'Warnings', 'OPT_BOX_WARNINGS', 'Adds warning messages'],
        [\&AppCheckboxCreate, 'FYIs', 'OPT_BOX_FYIS', 'Adds "informational" messages'],
        [\&AppCheckboxCreate, 'Data-flow analysis', 'OPT_BOX_DATA_FLOW', 'Enables data-flow analysis'],
        [\&AppCheckboxCreate, 'Data Usage', 'OPT_BOX_DATA_USAGE', 'Enables variable usage checking'],
        [\&AppCheckboxCreate, 'Implicit Typing', 'OPT_BOX_IMPLICIT_TYPING', 'Reports the use of implicit data typing'],
        [\&AppCheckboxCreate, 'ANSI MAXLOC rules', 'OPT_BOX_ANSI_MAXLOC', 'Applies the ANSI MAXLOC rules'],
        [\&AppCheckboxCreate, 'Search LBTs first', 'OPT_BOX_LBTS_FIRST', 'Searches LBT files first'],
    );
    AppCheckboxCreate($right, -text => 'Portability', -projkey => 'OPT_BOX_PORTABILITY',
        -balloon => 'Checks portability issues for selected targets',
        -command => sub { GuiListboxEnable($QUARL_PortSystems, $Project{OPT_BOX_PORTABILITY}) });
    my $height = @QUARL_TargetSystemNames > 18 ? 18 : scalar @QUARL_TargetSystemNames;
    $QUARL_PortSystems = GuiListboxCreate($right, -width => 16, -height => $height,
        -entries => \@QUARL_TargetSystemNames);
    GuiListboxEnable($QUARL_PortSystems, $Project{OPT_BOX_PORTABILITY});
    return;
}

sub QUARL_SetupTabSource {
    my ($page) = @_;
    GuiLabelGridCreate($page, -text => '', -grid => [-row => 0, -column => 0]);
    my ($left, $right) = QUARL_SetupColumns($page, 1);
    my $cpp_balloon = $IsWindows ? 'This option is supported for UNIX only'
                                 : "Sends source code through 'C' preprocessor";
    QUARL_SetupBoxes($left,
        [\&AppCheckboxCreate, 'Debug Lines', 'OPT_BOX_DIRECTIVES_DEBUG', 'Processes "debug" lines along with normal code'],
        [\&AppCheckboxCreate, '132 Columns', 'OPT_BOX_132_COLUMNS', 'Allows 132-column source lines'],
        [\&AppCheckboxCreate, 'HPF directives', 'OPT_BOX_DIRECTIVES_HPF',
            'Enables High Performance Fortran (HPF) processing'],
        [\&AppCheckboxCreate, "'C' preprocessor", 'OPT_BOX_C_PREPROCESSOR', $cpp_balloon],
    );
    AppCheckboxDisabledMark('C_PREPROCESSOR') if $IsWindows;
    QUARL_SetupBoxes($right,
        [\&AppCheckboxCreate, 'Two-byte INTEGERs', 'OPT_BOX_TWO_BYTE_INTS',
            'Treats INTEGER or LOGICAL as INTEGER*2 or LOGICAL*2'],
        [\&AppCheckboxCreate, 'Ignore INCLUDE paths', 'OPT_BOX_IGNORE_PATHS',
            'Ignores directories inside INCLUDE statements'],
        [\&AppCheckboxCreate, 'Ignore VMS logicals', 'OPT_BOX_IGNORE_VMS_LOGICALS',
            'Ignores VMS logicals inside INCLUDE statements'],
        [\&AppCheckboxCreate, 'OpenMP directives', 'OPT_BOX_DIRECTIVES_OPENMP',
            "For more information, contact $CompanyNameShort"],
    );
    AppCheckboxDisabledMark('DIRECTIVES_OPENMP') unless $HasOpenMP;
    GuiLabelGridCreate($right, -text => '');
    GuiDropdownRowCreate($page, -row => 2, -text => 'Language', -variable => \$Project{DATA_ENTRY_LANGUAGE},
        -entries => ['Automatic', 'Fortran 77', 'Fortran 90/95'], -balloon => 'Version of Fortran language');
    GuiDropdownRowCreate($page, -row => 3, -text => 'Dialect', -variable => \$Project{DATA_ENTRY_DIALECT},
        -entries => ['Automatic', @QUARL_TargetSystemNames], -balloon => 'Fortran dialect (or vendor)');
    GuiDropdownRowCreate($page, -row => 4, -text => 'Source Format',
        -variable => \$Project{DATA_ENTRY_SOURCE_FORMAT},
        -entries => ['Automatic', 'Free', 'Fixed'], -balloon => 'Fortran source-code format');
    GuiLabelGridCreate($page, -text => '', -grid => [-row => 5, -column => 0]);
    my $include = $page->Frame;
    $include->grid(-row => 6, -column => 0, -columnspan => 2, -sticky => 'w');
    my $browse;
    GuiEntryCreate($include, -text => '"Include" directories:', -textvariable => \$Project{SWITCH_LIST_INCLDIRS},
        -balloon => 'Directories for "include" files', -button => \$browse);
    $browse->configure(-text => 'Browse...', -borderwidth => 2,
        -command => sub { AppDirSelect(\$Project{SWITCH_LIST_INCLDIRS}) });
    GuiLabelGridCreate($page, -text => '', -grid => [-row => 7, -column => 0]);
    return;
}

sub QUARL_SetupTabReports {
    my ($page) = @_;
    my $grid = $page->Frame;
    $grid->pack(-expand => 1, -fill => 'both');
    my ($left, $right) = QUARL_SetupColumns($grid, 0);
    QUARL_SetupBoxes($left,
        [\&AppCheckboxCreate, 'Statistics', 'OPT_BOX_STATISTICS', 'Generates statistics'],
        [\&AppCheckboxCreate, 'Source Listing', 'OPT_BOX_LIST_SRC', 'Produces a source listing'],
        [\&AppCheckboxCreate, 'Cross-Reference', 'OPT_BOX_XREF', 'Generates a symbol-table cross-reference'],
    );
    for my $member (['Abridged', 'XREF_ABRIDGED', 'Compact format without line numbers'],
                    ['Free Form', 'XREF_FREEFORM', 'Variable-width format with line numbers'],
                    ['Tabular', 'XREF_TABULAR', 'Fixed-width (132 column) format']) {
        AppRadiogroupIndentedAdd($left, -text => $member->[0], -groupname => 'XREF_FORMAT',
            -boxname => $member->[1], -balloon => $member->[2]);
    }
    AppCheckboxIndentedCreate($left, -text => 'Lower case', -projkey => 'OPT_BOX_XREF_LOWERCASE',
        -balloon => 'Maps most symbols to lower case');
    my $look = $left->Frame;
    my (undef, $rows) = $left->gridSize;
    $look->grid(-row => $rows, -column => 0);
    GuiLabelGridCreate($look, -text => 'Color:', -balloon => 'Sets report color',
        -grid => [-row => 0, -column => 0, -sticky => 'w']);
    GuiLabelGridCreate($look, -text => 'Width:', -balloon => 'Sets approx. report width',
        -grid => [-row => 1, -column => 0, -sticky => 'w']);
    GuiDropdownCreate($look, -variable => \$Project{DATA_ENTRY_REPORT_COLOR},
        -entries => [sort keys %GuiToTkColorMap], -width => 10,
        -command => \&AppReportColorApply, -grid => [-row => 0, -column => 1, -sticky => 'w']);
    $look->Entry(-textvariable => \$Project{DATA_ENTRY_REPORT_WIDTH}, -width => 10)
        ->grid(-row => 1, -column => 1, -sticky => 'w');
    AppCheckboxCreate($right, -text => 'Call Tree', -projkey => 'OPT_BOX_CTREE',
        -balloon => 'Generates a function/subroutine call tree');
    QUARL_SetupBoxes($right,
        [\&AppCheckboxIndentedCreate, 'Condense Tree', 'OPT_BOX_CTREE_CONDENSE',
            'Merges multiple calls to the same routine'],
        [\&AppCheckboxIndentedCreate, 'Squash Tree', 'OPT_BOX_CTREE_SQUASH', 'Removes extra white space from trees'],
        [\&AppCheckboxIndentedCreate, 'Sort Tree', 'OPT_BOX_CTREE_SORTED', 'Sorts call trees by routine name'],
        [\&AppCheckboxIndentedCreate, 'Trim Tree', 'OPT_BOX_CTREE_TRIM', 'Merges duplicate sub-trees'],
        [\&AppCheckboxIndentedCreate, 'No Library', 'OPT_BOX_CTREE_NO_LIBRARY',
            'Omits routines defined in library (LBT) files'],
        [\&AppCheckboxIndentedCreate, 'No Undefined', 'OPT_BOX_CTREE_NO_UNDEFINED',
            'Omits calls to undefined routines'],
        [\&AppCheckboxCreate, 'Auto-save reports', 'OPT_BOX_SAVE_REPORTS', 'Saves reports with project file'],
        [\&AppCheckboxCreate, 'Auto-load reports', 'OPT_BOX_LOAD_REPORTS', 'Loads reports with project file'],
        [\&AppCheckboxCreate, 'Clip long paths', 'OPT_BOX_CLIP_PATHS', 'Clips long paths in reports'],
    );
    if ($IsUNIX) {
        my $printer = $grid->Frame;
        $printer->grid(-row => 1, -column => 0, -columnspan => 2, -sticky => 'w');
        GuiEntryCreate($printer, -text => 'Printer command:', -textvariable => \$Project{DATA_ENTRY_PRINTER_CMD},
            -balloon => 'For example: |lpr or lpr -Pfoo %s');
    }
    return;
}

sub QUARL_SetupTabMisc {
    my ($page) = @_;
    my $frame = $page->Frame;
    $frame->pack(-side => 'left');
    for my $row (['Define symbols:', 'SWITCH_LIST_DEFINES', 'Defines preprocessor symbols'],
                 ['Undefine symbols:', 'SWITCH_LIST_UNDEFINES', 'Un-defines preprocessor symbols'],
                 ['Call Tree Roots:', 'SWITCH_LIST_TREE_ROOTS', 'Generates trees starting at the given routines'],
                 ['Cross Reference Filters:', 'SWITCH_LIST_XREFFILT',
                    'Applies specified filters to cross-reference output'],
                 ['Disable these messages:', 'SWITCH_LIST_DISABLE', 'Disables the indicated messages'],
                 ['Enable these messages:', 'SWITCH_LIST_ENABLE', 'Enables the indicated messages']) {
        GuiEntryCreate($frame, -text => $row->[0], -textvariable => \$Project{$row->[1]}, -balloon => $row->[2]);
    }
    return;
}

# After defaults are loaded: no target chosen, and the list as usable as
# the Portability box says.
sub QUARL_DefaultLoadMisc {
    my $rtn = 'QUARL_DefaultLoadMisc';
    $RefDebug->($rtn) if $DEBUG;
    return unless $QUARL_PortSystems;
    $QUARL_PortSystems->selectionClear(0, 'end');
    GuiListboxEnable($QUARL_PortSystems, $Project{OPT_BOX_PORTABILITY});
    return;
}
