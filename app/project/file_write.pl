# Writing the project file: its sections in a fixed order, the settings
# lines with their 23-character labels, the checkbox sections, and a save
# that never destroys the previous file.
use strict;
use warnings;

our (%Project, %DefaultSettings, @ProjFileList, $QUARL_PortSystems, $FMTCODE, $ProgName, $IsWindows);
our ($MAX_PROJECT_FILE_SIZE, $DEBUG, $RefDebug);

# The checkbox sections of each format, which the reader also uses as its
# table of labels.
our %CheckboxSections = (
    QUARL_020301 => <<'SECTIONS',
[analysis checkboxes]
Global analysis        = OPT_BOX_GLOBAL_MODE
Enable warnings        = OPT_BOX_WARNINGS
Enable FYIs            = OPT_BOX_FYIS
Check data usage       = OPT_BOX_DATA_USAGE
Data-flow analysis     = OPT_BOX_DATA_FLOW
Implicit typing        = OPT_BOX_IMPLICIT_TYPING
Portability            = OPT_BOX_PORTABILITY
Two-byte integers      = OPT_BOX_TWO_BYTE_INTS
ANSI MAXLOC rules      = OPT_BOX_ANSI_MAXLOC

[checkboxes for special directives]
DEBUG                  = OPT_BOX_DIRECTIVES_DEBUG
HPF                    = OPT_BOX_DIRECTIVES_HPF
OPENMP                 = OPT_BOX_DIRECTIVES_OPENMP

[call-tree checkboxes]
Call tree              = OPT_BOX_CTREE
No library routines    = OPT_BOX_CTREE_NO_LIBRARY
No undefined routines  = OPT_BOX_CTREE_NO_UNDEFINED
Condense               = OPT_BOX_CTREE_CONDENSE
Sort                   = OPT_BOX_CTREE_SORTED
Squash                 = OPT_BOX_CTREE_SQUASH
Trim                   = OPT_BOX_CTREE_TRIM

[cross-reference checkboxes]
Cross-reference        = OPT_BOX_XREF
Abridged               = OPT_BOX_XREF_ABRIDGED
Free-form              = OPT_BOX_XREF_FREEFORM
Tabular                = OPT_BOX_XREF_TABULAR
Lower-case             = OPT_BOX_XREF_LOWERCASE

[source configuration checkboxes]
132 columns            = OPT_BOX_132_COLUMNS
Use 'C' preprocessor   = OPT_BOX_C_PREPROCESSOR
Ignore paths           = OPT_BOX_IGNORE_PATHS
Ignore VMS logicals    = OPT_BOX_IGNORE_VMS_LOGICALS

[misc checkboxes]
Clip long paths        = OPT_BOX_CLIP_PATHS
Source listing         = OPT_BOX_LIST_SRC
Statistics             = OPT_BOX_STATISTICS
Search LBTs first      = OPT_BOX_LBTS_FIRST
Auto-load reports      = OPT_BOX_LOAD_REPORTS
Auto-save reports      = OPT_BOX_SAVE_REPORTS
SECTIONS
);

# The list sections, in the order they are written.
our @ProjectListSections = (
    ['defines', 'SWITCH_LIST_DEFINES'], ['undefines', 'SWITCH_LIST_UNDEFINES'],
    ['include directories', 'SWITCH_LIST_INCLDIRS'], ['local messages to disable', 'SWITCH_LIST_DISABLE'],
    ['local messages to enable', 'SWITCH_LIST_ENABLE'], ['call-tree roots', 'SWITCH_LIST_TREE_ROOTS'],
    ['cross-reference filters', 'SWITCH_LIST_XREFFILT'],
);

# The settings lines outside the checkbox sections: section, label, key.
our @ProjectSettingLines = (
    ['source configuration', 'Dialect', 'DATA_ENTRY_DIALECT'],
    ['source configuration', 'Language', 'DATA_ENTRY_LANGUAGE'],
    ['source configuration', 'Source format', 'DATA_ENTRY_SOURCE_FORMAT'],
    ['other settings', 'Printer command', 'DATA_ENTRY_PRINTER_CMD'],
    ['other settings', 'Report color', 'DATA_ENTRY_REPORT_COLOR'],
    ['other settings', 'Report width', 'DATA_ENTRY_REPORT_WIDTH'],
);

our $PROJECT_LABEL_WIDTH = 23;

sub AppProjectWrite { return QUARL_ProjectWrite(@_) }

# A list setting, one item a line: an item that is one quoted phrase loses
# its quotes (the reader quotes a line with a blank again); an item with a
# quoted part inside (FOO="a b") is kept as it stands, so it reads back as
# the one item it was.
sub AppListToBlock {
    my ($projkey) = @_;
    my $rtn = 'AppListToBlock';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1: " . (defined $projkey ? $projkey : ''))
        if !defined $projkey || !exists $Project{$projkey} || $projkey =~ /_BOX_/;
    my $mapped = UtilQuotedCharsMap($Project{$projkey}, {' ' => "\x02"});
    my @lines;
    for my $item (grep { $_ ne '' } split /[ \t]+/, $mapped) {
        $item =~ tr/\x02/ /;
        $item =~ s/\A"([^"]*)"\z/$1/;
        $item = UtilTextNormalize($item, -keepnl => 0);
        push @lines, $item if $item ne '';
    }
    return ('None') unless @lines;
    # A line the reader would take for something else (a section header, a
    # comment, the word None) goes in double quotes, which the reader keeps.
    @lines = map { /\A\[.*\]\z|\A[;#]/ ? "\"$_\"" : $_ } @lines;
    $lines[0] = "\"$lines[0]\"" if @lines == 1 && $lines[0] =~ /\Anone\z/i;
    return @lines;
}

# The line of a source file: its path as it is, or in the escaped form
# (blanks escaped too) when the reader would change it: a control
# character, a run of blanks or a blank at an end.
sub AppProjectPathLine {
    my ($path) = @_;
    # The name as the bytes the system knows the file by.
    utf8::encode($path) if utf8::is_utf8($path);
    return $path unless $path =~ tr/\x00-\x1F\x7F// || index($path, '  ') >= 0
                        || substr($path, 0, 1) eq ' ' || substr($path, -1) eq ' ';
    return UtilItemEscape($path, qr/[\x00-\x20\x7F]/);
}

sub AppProjectSettingLine {
    my ($label, $value) = @_;
    return sprintf("%-*s= %s", $PROJECT_LABEL_WIDTH, $label, $value);
}

# The whole text of the project file, with line feeds.
sub QUARL_ProjectText {
    my $rtn = 'QUARL_ProjectText';
    my $sections = $CheckboxSections{$FMTCODE};
    UtilInternalError("$rtn-1: $FMTCODE") unless defined $sections;
    my %in_sections = map { $_ => 1 } $sections =~ /=\s*(OPT_BOX_\w+)\s*$/mg;
    for my $projkey (sort keys %Project) {
        if ($projkey =~ /_BOX_/) {
            UtilInternalError("$rtn-2: $projkey") unless $in_sections{$projkey};
        } elsif ($projkey !~ /\ADATA_ENTRY/ && $projkey !~ /FILE_LIST|SWITCH_LIST|EXTERNAL_CHANGE|RADIO/) {
            UtilInternalError("$rtn-3: $projkey");
        }
    }
    my @targets = $QUARL_PortSystems ? map { $QUARL_PortSystems->get($_) } $QUARL_PortSystems->curselection : ();
    my @lines = ("; This is a $ProgName \"project\" file.", '[master]', "Format = $FMTCODE",
                 '[project files]', (@ProjFileList ? map { AppProjectPathLine($_) } sort @ProjFileList : 'None'));
    for my $list (@ProjectListSections) {
        my @items = AppListToBlock($list->[1]);
        # "None" gives a list its default back; a list emptied on purpose
        # whose default is not empty is written as a section without items,
        # which reads as empty.
        @items = () if UtilTextNormalize($Project{$list->[1]}) eq ''
                    && UtilTextNormalize($DefaultSettings{$list->[1]}) ne '';
        push @lines, "[$list->[0]]", @items;
    }
    push @lines, '[portability target systems]', (@targets ? @targets : 'None');
    my $section = '';
    for my $line (@ProjectSettingLines) {
        my ($name, $label, $projkey) = @$line;
        push @lines, "[$name]" if $name ne $section;
        $section = $name;
        my $value = defined $Project{$projkey} ? $Project{$projkey} : '';
        push @lines, AppProjectSettingLine($label, $value);
    }
    for my $line (split /\n/, $sections) {
        if ($line =~ /\A(.*?)\s*=\s*(OPT_BOX_\w+)\s*\z/) {
            push @lines, AppProjectSettingLine($1, $Project{$2} eq '1' ? 'Yes' : 'No');
        } elsif ($line ne '') {
            push @lines, $line;
        }
    }
    push @lines, AppReportFilterLinesGet();
    # Each line as bytes. A value that passed through a widget comes back
    # as text even when it was read as bytes: it is written as the bytes
    # it was, unless it holds what no byte can stand for.
    for (grep { utf8::is_utf8($_) } @lines) {
        utf8::encode($_) unless utf8::downgrade($_, 1);
    }
    my $text = '';
    for my $i (0 .. $#lines) {
        $text .= "\n" if $lines[$i] =~ /\A\[/ && $i > 0 && $lines[$i - 1] ne '';
        $text .= "$lines[$i]\n";
    }
    return $text;
}

sub QUARL_ProjectWrite {
    my ($path) = @_;
    my $rtn = 'QUARL_ProjectWrite';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) if !defined $path || $path eq '' || !UtilPathIsAbsolute($path);
    AppStatusUpdate();
    my $text = QUARL_ProjectText();
    $text =~ s/\n/\r\n/g if $IsWindows;
    # What the program writes, it must be able to read back.
    if (length $text > $MAX_PROJECT_FILE_SIZE) {
        GuiErrorShow(UtilTextParagraphs("Project not saved, the file would be larger than\n"
            . "$MAX_PROJECT_FILE_SIZE bytes, more than $ProgName reads back\nRemove files from the project"));
        return 0;
    }
    my $failed = UtilFileReplace($path, $text);
    if ($failed eq '') {
        AppProjectDiskStateSet($path, $text);
        return 1;
    }
    my %message = (
        remove => "Project not saved, can't remove old copy\nof file $path\n"
                . "You may have insufficient privileges\nTry using Save As to select a different path",
        create => "Project not saved, can't create file\n\"$path\"\n"
                . "You may have insufficient privileges\nTry using Save As to select a different path",
        write  => "Project not saved, error writing to\nfile $path\n"
                . "You might be low on disk space\nFree up some space and try again",
    );
    GuiErrorShow(UtilTextParagraphs($message{$failed}));
    return 0;
}
