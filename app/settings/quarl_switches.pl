# The analyzer's command line from the project's settings, and the
# environment the analyzer inherits.
use strict;
use warnings;

our (%Project, @LastFileGroup, @ArgList, $QUARL_PortSystems, $XOMPFILE, $RptBase);
our ($SysProgDir, $DIRSEPENV, $DIRSEPNAME, $MinENDISable, $MaxENDISable, $DEBUG, $RefDebug);

# Checkbox project key to its switch: "(ON|OFF)" gives one form or the other;
# a template without a group gives its switch only when the box is set.
our %QUARL_ProjectKeyToSwitch = (
    OPT_BOX_132_COLUMNS         => '(-e|--e)',
    OPT_BOX_ANSI_MAXLOC         => '(-a|--a)',
    OPT_BOX_CTREE               => '(-t|--t)',
    OPT_BOX_CTREE_CONDENSE      => '-T(condensed|nocondensed)',
    OPT_BOX_CTREE_NO_LIBRARY    => '-Tnolibrary',
    OPT_BOX_CTREE_NO_UNDEFINED  => '-Tnoundefined',
    OPT_BOX_CTREE_SORTED        => '-T(alphabetic|noalpha)',
    OPT_BOX_CTREE_SQUASH        => '-T(squish|nosquish)',
    OPT_BOX_CTREE_TRIM          => '-T(trim|notrim)',
    OPT_BOX_C_PREPROCESSOR      => '(-p|--p)',
    OPT_BOX_DATA_FLOW           => '-Fon',
    OPT_BOX_DATA_USAGE          => '(-u|--u)',
    OPT_BOX_DIRECTIVES_DEBUG    => '(-d|--d)',
    OPT_BOX_DIRECTIVES_HPF      => '-Mhpf',
    OPT_BOX_DIRECTIVES_OPENMP   => "-Mxomp=$XOMPFILE",
    OPT_BOX_FYIS                => '(-f|--f)',
    OPT_BOX_GLOBAL_MODE         => '(-g|--g)',
    OPT_BOX_IGNORE_PATHS        => '-Mignore_paths',
    OPT_BOX_IGNORE_VMS_LOGICALS => '-Mignore_logicals',
    OPT_BOX_IMPLICIT_TYPING     => '(-m|--m)',
    OPT_BOX_LBTS_FIRST          => '-Muselbt',
    OPT_BOX_LIST_SRC            => '(-l|--l)',
    OPT_BOX_STATISTICS          => '(-s|--s)',
    OPT_BOX_TWO_BYTE_INTS       => '(-2|--2)',
    OPT_BOX_WARNINGS            => '(-w|--w)',
    OPT_BOX_XREF                => '(-x|--x)',
    OPT_BOX_XREF_FREEFORM       => '-Xlinenumbers',
    OPT_BOX_XREF_LOWERCASE      => '-Xlower',
    OPT_BOX_XREF_TABULAR        => '-Xtabular',
);

our $SymbolName = qr/[A-Za-z_][A-Za-z0-9_]*/;

# Once per process, and not at all when we were started with it prepared.
sub QUARL_RuntimeEnvSet {
    my $rtn = 'QUARL_RuntimeEnvSet';
    $RefDebug->($rtn) if $DEBUG;
    return if exists $ENV{VQXRTE};
    $ENV{QUARLHOME} = $SysProgDir;
    $ENV{PATH} = $SysProgDir . $DIRSEPENV . (defined $ENV{PATH} ? $ENV{PATH} : '');
    $ENV{VQXRTE} = '1';
    return;
}

# Fills the argument list for a run of the given source files; false, after
# an error box naming the setting and the item, when a setting is invalid.
sub QUARL_RuntimeSwitchesSet {
    my (@files) = @_;
    my $rtn = 'QUARL_RuntimeSwitchesSet';
    $RefDebug->($rtn) if $DEBUG;
    UtilArrayCheck($rtn, \@files);
    @LastFileGroup = @files;

    my %seen;
    for my $file (@files) {
        my $path = UtilTextNormalize($file =~ tr/"//dr, -keepnl => 0);
        my $dir = UtilPathDirGet($path);
        next if $dir eq '';
        $dir =~ s{(?<=[^:/\\])[/\\]\z}{};
        $dir =~ s{[/\\]}{$DIRSEPNAME}g;
        AppArgAdd("-I$dir") unless $seen{$dir}++;
    }
    AppArgSwitchAddForProjectKey($_) for grep { /_BOX_/ } sort keys %Project;

    if ($Project{OPT_BOX_PORTABILITY} eq '1') {
        my @targets = map { $QUARL_PortSystems->get($_) } $QUARL_PortSystems->curselection;
        unless (@targets) {
            GuiErrorShow("Error: Portability checking is enabled, but\nno portability targets are selected");
            return 0;
        }
        AppArgAdd("-P$_") for @targets;
    }
    AppArgAdd("-S$RptBase");
    my $language = $Project{DATA_ENTRY_LANGUAGE};
    if ($language !~ /automatic/i) {
        if ($language =~ /9/)    { AppArgAdd('-9') }
        elsif ($language =~ /7/) { AppArgAdd('-7') }
    }
    AppArgAdd('-Mdepend');
    AppArgAdd("-V$Project{DATA_ENTRY_DIALECT}") if $Project{DATA_ENTRY_DIALECT} !~ /automatic/i;
    AppArgAdd('-R' . lc $Project{DATA_ENTRY_SOURCE_FORMAT}) if $Project{DATA_ENTRY_SOURCE_FORMAT} !~ /automatic/i;
    my $width = $Project{DATA_ENTRY_REPORT_WIDTH};
    if ($width =~ /\A[0-9]+\z/) {
        if ($width < 50)      { AppArgAdd('-W50') }
        elsif ($width <= 150) { AppArgAdd("-W$width") }
    }

    for my $item (QUARL_QuotedItemsGet($Project{SWITCH_LIST_DEFINES})) {
        $item =~ s/\A-D=?//;
        next if $item eq '';
        return QUARL_SettingError("Error in Define Symbol settings\nInvalid symbol name: $item")
            unless $item =~ /\A$SymbolName(?:=.*)?\z/s;
        $item =~ tr/"//d;
        $item =~ s/[ '\\]+/_/g;
        AppArgAdd("-D$item");
    }
    for my $item (QUARL_QuotedItemsGet($Project{SWITCH_LIST_UNDEFINES})) {
        $item =~ s/\A-U=?//;
        next if $item eq '';
        return QUARL_SettingError("Error in Undefine Symbol settings\nInvalid symbol name: $item")
            unless $item =~ /\A$SymbolName\z/;
        AppArgAdd("-U$item");
    }
    for my $item (QUARL_QuotedItemsGet($Project{SWITCH_LIST_INCLDIRS})) {
        $item =~ tr/"//d;
        $item =~ s/\A-I=?//;
        next if $item eq '';
        return QUARL_SettingError("Error in Include Directory settings\nInvalid directory: $item")
            unless -d $item;
        AppArgAdd("-I$item");
    }
    for my $item (QUARL_PlainItemsGet($Project{SWITCH_LIST_TREE_ROOTS})) {
        $item =~ s/\A-Thead[:=]*//;
        next if $item eq '';
        return QUARL_SettingError("Error in Call Tree Root settings\nInvalid symbol name: $item")
            unless $item =~ /\A[A-Za-z_\$][A-Za-z0-9_\$]+\z/;
        AppArgAdd("-Thead:$item");
    }
    for my $item (QUARL_PlainItemsGet($Project{SWITCH_LIST_XREFFILT})) {
        $item =~ s/\A-X=?//;
        next if $item eq '';
        AppArgAdd('-X' . lc $item);
    }
    for my $list (['SWITCH_LIST_DISABLE', qr/\A-O=?/, '-O', 'Disable'],
                  ['SWITCH_LIST_ENABLE', qr/\A-O\+?=?/, '-O+', 'Enable']) {
        my ($projkey, $prefix, $switch, $what) = @$list;
        for my $item (QUARL_PlainItemsGet($Project{$projkey})) {
            $item =~ s/$prefix//;
            next if $item eq '';
            if (lc $item eq 'all') {
                AppArgAdd("${switch}all");
                next;
            }
            return QUARL_SettingError("Error in $what Message settings\nInvalid message number: $item\n"
                . "Should be $MinENDISable to $MaxENDISable, or \"all\"")
                unless $item =~ /\A[0-9]+\z/ && $item >= $MinENDISable && $item <= $MaxENDISable;
            AppArgAdd("$switch$item");
        }
    }
    return 1;
}

sub QUARL_SettingError {
    my ($message) = @_;
    GuiErrorShow(UtilTextParagraphs($message));
    return 0;
}

# Items of a list split at blanks; a double-quoted part keeps its blanks.
sub QUARL_QuotedItemsGet {
    my ($list) = @_;
    my $mapped = UtilQuotedCharsMap(defined $list ? $list : '', {' ' => "\x02"});
    return map { tr/\x02/ /r } grep { $_ ne '' } split / +/, $mapped;
}

# Items of a list split at blanks and commas; quotes protect nothing.
sub QUARL_PlainItemsGet {
    my ($list) = @_;
    return grep { $_ ne '' } split /[ ,]+/, defined $list ? $list : '';
}
