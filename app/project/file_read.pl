# Reading a project file: the checks that decide whether a file is a
# project file of ours, and the reader of each format that applies it.
use strict;
use warnings;

our (%Project, %CheckboxSections, %ProductTagToDescription, @QUARL_TargetSystemNames);
our ($QUARL_PortSystems, $ProgName, $FILE_TYPE_ANY, $DIRSEPNAME);
our ($ProjFilePath, $DEBUG, $RefDebug);

# The largest project file read, and written (what the program writes it
# must read back): some million files. Anything larger is something else.
our $MAX_PROJECT_FILE_SIZE = 100_000_000;

# The reader of each format code.
my %ProjectReaders = (QUARL_020301 => \&QUARL_ProjectRead_QUARL_020301);

sub AppProjectRead {
    my ($path) = @_;
    my $rtn = 'AppProjectRead';
    $RefDebug->($rtn) if $DEBUG;
    my $checked = AppProjectFileCheck($path) or return 0;
    return AppProjectApply($checked);
}

# Everything that can refuse a file, before anything of the open project is
# touched: the file test, reading, the format and its reader. Returns the
# normalised text, its reader, the path and what the file was on disk, or
# nothing after an error box.
sub AppProjectFileCheck {
    my ($path) = @_;
    my $rtn = 'AppProjectFileCheck';
    $RefDebug->($rtn) if $DEBUG;
    AppStatusUpdate();
    UtilInternalError($rtn) if !defined $path || $path eq '' || !UtilPathIsAbsolute($path);
    my $problem = UtilFileTypeGet($path, $FILE_TYPE_ANY);
    if ($problem ne '') {
        GuiErrorShow($problem);
        return;
    }
    my $invalid = "Not a valid $ProgName project file";
    if (-s $path > $MAX_PROJECT_FILE_SIZE) {
        GuiErrorShow(UtilTextParagraphs("$invalid\n$path is larger than $MAX_PROJECT_FILE_SIZE bytes"));
        return;
    }
    my $fh;
    unless (open $fh, '<:raw', $path) {
        GuiErrorShow(UtilTextParagraphs("Can't open project file\n$path\n$!"));
        return;
    }
    my $raw = do { local $/; <$fh> };
    $raw = '' unless defined $raw;
    my $disk = [$raw, AppProjectDiskIdentity($fh)];
    close $fh;
    my $text = AppProjectTextNormalize($raw);
    my ($code) = $text =~ /format\s*=\s*(\w+)/i;
    $code = uc $code if defined $code;
    my ($tag) = defined $code ? $code =~ /\A([A-Z0-9]+)/ : ();
    if (defined $tag && $tag ne 'QUARL') {
        my $product = $ProductTagToDescription{$tag};
        GuiErrorShow(defined $product ? "This is a $product project file, not a\n$ProgName project file"
                                      : "This isn't a $ProgName project file");
        return;
    }
    my $reader = defined $code ? $ProjectReaders{$code} : undef;
    if (!$reader || AppProjectIsTruncated($raw)) {
        GuiErrorShow($invalid);
        return;
    }
    return [$text, $reader, $path, $disk];
}

# A file this program wrote ends with its last checkbox section and a line
# end; one that says it was written here but does not was cut short.
sub AppProjectIsTruncated {
    my ($raw) = @_;
    return 0 unless $raw =~ /\A; This is a \Q$ProgName\E "project" file\./;
    return 1 unless $raw =~ /[\r\n]\z/;
    return $raw =~ /^\[misc checkboxes\]\r?$/m ? 0 : 1;
}

sub AppProjectApply {
    my ($checked) = @_;
    my ($text, $reader, $path, $disk) = @$checked;
    return 0 unless $reader->($text);
    AppProjectExternalChangeClear();
    AppProjectDiskStateSet($path, @$disk);
    AppPrinterCommandFromFileSet($Project{DATA_ENTRY_PRINTER_CMD});
    return 1;
}

sub AppProjectTextNormalize {
    my ($text) = @_;
    $text = "\n$text\n";
    $text =~ tr/\x01//d;
    $text =~ s/[ \t]+/ /g;
    $text =~ s/\f+/\n/g;
    $text =~ s/\r+\n/\n/g;
    $text =~ s/\n+/\n/g;
    $text =~ s/ +$//mg;
    $text =~ s/^ +//mg;
    return $text;
}

# The text's sections in file order: [name, lines]; text before the first
# header belongs to none.
sub AppProjectSectionsGet {
    my ($text) = @_;
    my (@sections, $current);
    for my $line (split /\n/, $text) {
        if ($line =~ /\A\[([a-z0-9_\- ]+)\]\z/) {
            $current = [$1, []];
            push @sections, $current;
            next;
        }
        push @{$current->[1]}, $line if $current;
    }
    return @sections;
}

sub AppProjectLabelReduce {
    my ($label) = @_;
    return lc($label) =~ s/[^a-z0-9]//gr;
}

sub QUARL_ProjectRead_QUARL_020301 {
    my ($text) = @_;
    my $rtn = 'QUARL_ProjectRead_QUARL_020301';
    $RefDebug->($rtn) if $DEBUG;
    AppProjectDefaultLoad();
    my %labels;
    for my $line (split /\n/, $CheckboxSections{QUARL_020301}) {
        $labels{AppProjectLabelReduce($1)} = $2 if $line =~ /\A(.*?)\s*=\s*(OPT_BOX_\w+)\s*\z/;
    }
    my %lists = (defines => 'SWITCH_LIST_DEFINES', undefines => 'SWITCH_LIST_UNDEFINES',
                 localmessagestodisable => 'SWITCH_LIST_DISABLE', localmessagestoenable => 'SWITCH_LIST_ENABLE',
                 includedirectories => 'SWITCH_LIST_INCLDIRS', calltreeroots => 'SWITCH_LIST_TREE_ROOTS',
                 crossreferencefilters => 'SWITCH_LIST_XREFFILT');
    my (@files, @targets);
    for my $section (AppProjectSectionsGet($text)) {
        my ($name, $raw) = @$section;
        my $reduced = AppProjectLabelReduce($name);
        my @lines = grep { $_ ne '' && !/\A[;#]/ } map { tr/\r//dr =~ s/ +/ /gr } @$raw;
        # An item with a blank comes back quoted, as one item; one that holds
        # quotes of its own was written as it stands.
        @lines = map { / / && !/"/ ? "\"$_\"" : $_ } @lines unless $reduced eq 'projectfiles';
        my $content = join ' ', @lines;
        next if $content =~ /\Anone\z/i;
        if ($reduced eq 'projectfiles') {
            push @files, @lines;
        } elsif (exists $lists{$reduced}) {
            $Project{$lists{$reduced}} = $content;
        } elsif ($reduced eq 'portabilitytargetsystems') {
            push @targets, grep { $content =~ /\b\Q$_\E\b/i } @QUARL_TargetSystemNames;
        } elsif (AppReportFilterSectionRead($reduced, $raw)) {
        } elsif ($reduced =~ /checkbox/) {
            AppProjectCheckboxLineRead($_, \%labels) for @lines;
        } else {
            AppProjectSettingLineRead($_) for @lines;
        }
    }
    my @paths = map { AppProjectPathLineRead($_) } @files;
    AppFileListAdd(AppProjectPathsRelocate($ProjFilePath, grep { UtilPathIsAbsolute($_) } @paths));
    AppFileListboxUpdate();
    for my $member (qw(XREF_ABRIDGED XREF_FREEFORM XREF_TABULAR)) {
        $Project{OPT_RADIO_XREF_FORMAT} = $member if $Project{"OPT_BOX_$member"} eq '1';
    }
    if ($QUARL_PortSystems) {
        my %chosen = map { $_ => 1 } @targets;
        for my $i (0 .. $#QUARL_TargetSystemNames) {
            $QUARL_PortSystems->selectionSet($i) if $chosen{$QUARL_TargetSystemNames[$i]};
        }
    }
    AppCheckboxSpecialUpdateAll();
    GuiListboxEnable($QUARL_PortSystems, $Project{OPT_BOX_PORTABILITY}) if $QUARL_PortSystems;
    return 1;
}

# A line of the project files section as a path: one in the escaped form
# as it was written; the others as this format has always read them.
sub AppProjectPathLineRead {
    my ($line) = @_;
    my $decoded = UtilItemUnescape($line);
    return $decoded if defined $decoded;
    $line =~ s/\A"(.*)"\z/$1/;
    # No file's name holds a NUL byte.
    return () if $line eq '' || index($line, "\0") >= 0;
    $line =~ s{[/\\]}{$DIRSEPNAME}g;
    return $line;
}

sub AppProjectCheckboxLineRead {
    my ($line, $labels) = @_;
    $line =~ s/\A\s*"(.*)"\s*\z/$1/;
    $line =~ s/\A\s+|\s+\z//g;
    my ($label, $value) = $line =~ /\A(.*)=(.*)\z/ or return;
    my $projkey = $labels->{AppProjectLabelReduce($label)} or return;
    $value = lc($value =~ s/\s+//gr);
    my %truth = (0 => '0', false => '0', no => '0', 1 => '1', true => '1', yes => '1');
    $Project{$projkey} = $truth{$value} if exists $truth{$value};
    return;
}

sub AppProjectSettingLineRead {
    my ($line) = @_;
    $line =~ s/\A\s*"(.*)"\s*\z/$1/;
    $line =~ s/\A\s+|\s+\z//g;
    $line =~ s/\A([\w ]+?) *= */$1=/;
    my @rules = (
        [qr/\Adialect=/i,              'DATA_ENTRY_DIALECT',       'word'],
        [qr/\Alanguage=/i,             'DATA_ENTRY_LANGUAGE',      'rest'],
        [qr/\Asource *format=/i,       'DATA_ENTRY_SOURCE_FORMAT', 'word'],
        [qr/\Areport *color=/i,        'DATA_ENTRY_REPORT_COLOR',  'word'],
        [qr/\Areport *width=/i,        'DATA_ENTRY_REPORT_WIDTH',  'word'],
        [qr/\Aprint\w* *command=/i,    'DATA_ENTRY_PRINTER_CMD',   'rest'],
    );
    for my $rule (@rules) {
        my ($pattern, $projkey, $kind) = @$rule;
        next unless $line =~ $pattern;
        my $value = substr $line, $+[0];
        $value =~ s/\A\s+//;
        ($value) = $value =~ /\A(\S*)/ if $kind eq 'word';
        $Project{$projkey} = $value if defined $value && $value ne '';
        return;
    }
    return;
}
