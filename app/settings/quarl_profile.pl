# The product's analysis settings: the default settings table, the
# checkboxes that depend on others, the portability targets and the
# product's own constants.
use strict;
use warnings;

our ($IsWindows, $PID);

# The analyzer has no OpenMP support in this product.
our $HasOpenMP = 0;
our $XOMPFILE  = $IsWindows ? 'C:\\OPENMP.DAT' : "/tmp/quarlomp.$PID";

our $QUARL_DEFAULT_XREFFILT = 'no_unreferenced_parameters no_unused_common_variables';

our @QUARL_TargetSystemNames = qw(ANSI77 ANSI90 CRAY DECNT DECUNIX DECVMS EPC HPUX LAHEY SGI SUN VAXULTRIX);

# The target list of the Analysis Options tab, once the screen is built.
our $QUARL_PortSystems = undef;

# The source files of the last analysis run.
our @LastFileGroup = ();

our %QUARL_DependentCheckboxes = (
    GLOBAL_MODE => 'XREF',
    XREF        => 'XREF_ABRIDGED, XREF_FREEFORM, XREF_TABULAR, XREF_LOWERCASE',
    CTREE       => 'CTREE_CONDENSE, CTREE_SORTED, CTREE_SQUASH, CTREE_TRIM, CTREE_NO_LIBRARY, '
                 . 'CTREE_NO_UNDEFINED',
);

# What Add File offers to choose from.
our @QUARL_FileListOpenTypes = (
    ['Fortran files', [qw(.f .F .for .f77 .f90 .F90 .f95 .f03 .f08)]],
    ['All files',     '*'],
);

our %QUARL_Project = (
    OPT_BOX_ANSI_MAXLOC         => '0',
    OPT_BOX_DATA_FLOW           => '0',
    OPT_BOX_DATA_USAGE          => '1',
    OPT_BOX_FYIS                => '0',
    OPT_BOX_GLOBAL_MODE         => '1',
    OPT_BOX_IMPLICIT_TYPING     => '0',
    OPT_BOX_LBTS_FIRST          => '0',
    OPT_BOX_PORTABILITY         => '0',
    OPT_BOX_WARNINGS            => '1',
    OPT_BOX_CTREE               => '1',
    OPT_BOX_CTREE_CONDENSE      => '1',
    OPT_BOX_CTREE_NO_LIBRARY    => '0',
    OPT_BOX_CTREE_NO_UNDEFINED  => '0',
    OPT_BOX_CTREE_SORTED        => '0',
    OPT_BOX_CTREE_SQUASH        => '0',
    OPT_BOX_CTREE_TRIM          => '1',
    OPT_BOX_CLIP_PATHS          => '1',
    OPT_BOX_LIST_SRC            => '0',
    OPT_BOX_STATISTICS          => '1',
    OPT_BOX_LOAD_REPORTS        => '1',
    OPT_BOX_SAVE_REPORTS        => '1',
    OPT_BOX_XREF                => '1',
    OPT_BOX_XREF_ABRIDGED       => '1',
    OPT_BOX_XREF_FREEFORM       => '0',
    OPT_BOX_XREF_TABULAR        => '0',
    OPT_BOX_XREF_LOWERCASE      => '0',
    OPT_RADIO_XREF_FORMAT       => 'XREF_ABRIDGED',
    OPT_BOX_DIRECTIVES_DEBUG    => '0',
    OPT_BOX_DIRECTIVES_HPF      => '0',
    OPT_BOX_DIRECTIVES_OPENMP   => '0',
    OPT_BOX_132_COLUMNS         => '0',
    OPT_BOX_C_PREPROCESSOR      => '0',
    OPT_BOX_IGNORE_PATHS        => '0',
    OPT_BOX_IGNORE_VMS_LOGICALS => '0',
    OPT_BOX_TWO_BYTE_INTS       => '0',
    DATA_ENTRY_DIALECT          => 'Automatic',
    DATA_ENTRY_LANGUAGE         => 'Automatic',
    DATA_ENTRY_SOURCE_FORMAT    => 'Automatic',
    DATA_ENTRY_REPORT_COLOR     => 'Blue',
    DATA_ENTRY_REPORT_WIDTH     => '75',
    DATA_ENTRY_PRINTER_CMD      => '|lpr',
    SWITCH_LIST_DEFINES         => '',
    SWITCH_LIST_UNDEFINES       => '',
    SWITCH_LIST_INCLDIRS        => '',
    SWITCH_LIST_DISABLE         => '76 207 261 176',
    SWITCH_LIST_ENABLE          => '',
    SWITCH_LIST_TREE_ROOTS      => '',
    SWITCH_LIST_XREFFILT        => $QUARL_DEFAULT_XREFFILT,
    EXTERNAL_CHANGE             => '0',
    FILE_LIST                   => '',
);
# Windows prints through its own dialog: no printer command there.
delete $QUARL_Project{DATA_ENTRY_PRINTER_CMD} if $IsWindows;
