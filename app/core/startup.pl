# Start-up: module loading, the entry operations the host calls, the
# project argument, the start-up initialisation and the dispatch to the
# product profile's own routines.
use strict;
use warnings;

our ($Standalone, $MultiStage, $APPTYPE, $UCPRODTAG, $IsWindows, $ORIGDIR, $DIRSEPNAME, $LCPRODTAG);
our ($ProgName, $ProgRev, $ProjFileExten);
our ($SysIniFile, %Radiogroup, $SysBrowser, $DEBUG, $RefDebug, $FlagAnalyzerCreated, $MW);
our ($MainTitle, $MainWidth, $MainHeight, $MainMinWidth, $MainMinHeight, $MainMaxWidth, $MainMaxHeight);
our ($TearOffMode, $BaseWidth, $BaseHeight, $FontID_Default, %FontID_TagToVariable);
our (%DependentCheckboxes, %QUARL_DependentCheckboxes, @FileListOpenTypes, @QUARL_FileListOpenTypes);

sub UseModule {
    my ($module, $required) = @_;
    $required = 1 unless defined $required;
    my $cause = '';
    my $loaded = do {
        local $SIG{__WARN__} = sub { die $_[0] };
        local $@;
        my $ok = eval "package main; use $module; 1" ? 1 : 0;
        $cause = $@ unless $ok;
        $ok;
    };
    return $loaded if $loaded || !$required;
    # A module that is there but does not load (a broken installation)
    # needs its reason; one that is simply missing says enough.
    (my $file = "$module.pm") =~ s{::}{/}g;
    my $missing = $cause =~ /\ACan't locate \Q$file\E in \@INC/;
    UtilLogWrite($cause) unless $missing;
    ($cause) = split /\n/, $cause;
    die "Error: Please install the module \"$module\"\n" . ($missing ? '' : "Cause: $cause\n");
}

# A module loaded at its first use (UtilModuleNeed); only whether it is
# installed is checked now, with the same message as UseModule.
my %ModuleLater;

sub UseModuleLater {
    my ($module, $required) = @_;
    $required = 1 unless defined $required;
    (my $file = "$module.pm") =~ s{::}{/}g;
    my $present = $INC{$file} || grep { !ref && -f "$_/$file" } @INC;
    die "Error: Please install the module \"$module\"\n" if !$present && $required;
    $ModuleLater{$module} = $required if $present;
    return $present ? 1 : 0;
}

# Loads a module put off by UseModuleLater; true when it is there.
sub UtilModuleNeed {
    my ($module) = @_;
    return 1 if $ModuleLater{$module} && $ModuleLater{$module} eq 'loaded';
    return 0 unless exists $ModuleLater{$module};
    my $required = $ModuleLater{$module};
    my $ok = eval { UseModule($module, $required) };
    UtilFatalError($@) unless defined $ok;
    $ModuleLater{$module} = 'loaded' if $ok;
    return $ok ? 1 : 0;
}

# Launchers may split a quoted argument at its blank; put two such pieces
# back together.
sub SetARGV {
    my @args = @_;
    for (@args) {
        tr/\x01/ /;
        s/\A"(.*)"\z/$1/s;
    }
    my $changed = 1;
    while ($changed) {
        $changed = 0;
        for my $i (0 .. $#args - 1) {
            if ($args[$i] =~ /\A"[^"]+\z/ && $args[$i + 1] =~ /\A[^"]+"\z/) {
                (my $joined = "$args[$i] $args[$i + 1]") =~ tr/"//d;
                splice @args, $i, 2, $joined;
                $changed = 1;
                last;
            }
        }
    }
    @ARGV = @args;
    return undef;
}

sub Main {
    my ($active) = @_;
    my $rtn = 'Main';
    $RefDebug->($rtn) if $DEBUG;
    $active = 1 unless defined $active;
    my $entry = "${APPTYPE}Main";
    my $ok = eval { no strict 'refs'; &$entry($active); 1 };
    UtilInternalError("$rtn:\n$@") unless $ok;
    Tk::MainLoop() if $active && ($Standalone || !$MultiStage);
    return;
}

sub AnalyzerMain {
    my ($active) = @_;
    my $rtn = 'AnalyzerMain';
    $RefDebug->($rtn) if $DEBUG;
    $active = 1 unless defined $active;
    # Asked only for help or the version: answered before any window.
    AnalyzerInfoArgsAnswer(@ARGV);
    # A close request during start-up is carried out once start-up is done.
    GuiCloseDefer(1);
    AnalyzerSetup() unless $FlagAnalyzerCreated;
    if ($active && GuiMainWindowExists()) {
        AnalyzerStateInitial();
        my $path = AnalyzerProjectArgGet(@ARGV);
        if ($path ne '') {
            AppProjectLoad($path);
        } else {
            AppProjectHighLevelNew();
            my @sources = AnalyzerSourceArgsGet(@ARGV);
            AppFileListAddNamed(@sources) if @sources;
        }
    }
    GuiCloseDefer(0);
    return;
}

# What --help shows.
sub AnalyzerUsageText {
    return <<"END_USAGE";
Usage: ${LCPRODTAG}gui [X options] [PROJECT$ProjFileExten]
       ${LCPRODTAG}gui [X options] FILE|DIRECTORY...
       ${LCPRODTAG}gui --help | --version

$ProgName: static analysis of Fortran programs.

  PROJECT$ProjFileExten  open this project
  FILE         start a new project holding these source files, selected
  DIRECTORY    the same with the Fortran source files below the directory
  --help       show this text and end
  --version    show the version and end

X options such as -display DISPLAY or -geometry WxH+X+Y come first.
The user manual is in the program: press F1.
END_USAGE
}

# --help (or -h) and --version print their answer on standard output and
# end the program with status 0; neither needs a display.
sub AnalyzerInfoArgsAnswer {
    my @args = @_;
    my $text = (grep { $_ eq '--help' || $_ eq '-h' } @args) ? AnalyzerUsageText()
             : (grep { $_ eq '--version' } @args)           ? "$ProgName $ProgRev\n"
             :                                                  '';
    return if $text eq '';
    print STDOUT $text;
    UtilExit(0);
}

# The source files and directories named among the program's arguments
# (those that name no project and are no options), as absolute paths.
sub AnalyzerSourceArgsGet {
    my @args = grep { $_ ne '' && !/\A-/ && !/\.vqx\z/i } @_;
    my @paths;
    for my $arg (@args) {
        if (UtilPathIsAbsolute($arg)) {
            push @paths, $arg;
        } elsif ($ORIGDIR eq '') {
            UtilWarning("Can't add \"$arg\":\nthe directory $MainTitle was started in no longer exists.\n"
                . 'Name the file with its full path.');
        } else {
            (my $dir = $ORIGDIR) =~ s{[/\\]\z}{};
            (my $rel = $arg) =~ s{\A(?:\.[/\\])+}{};
            push @paths, $dir . $DIRSEPNAME . $rel;
        }
    }
    return @paths;
}

# The project named among the program's arguments, as an absolute path, or
# the empty string when none is named.
sub AnalyzerProjectArgGet {
    my @args = @_;
    my ($arg) = grep { /.\.vqx\z/i } @args;
    return '' unless defined $arg;
    1 while $arg =~ s{\A\.[/\\]}{};
    return '' unless $arg =~ /.\.vqx\z/i;
    if ($arg !~ m{\A[A-Za-z]:} && $arg !~ m{\A[/\\]}) {
        if ($ORIGDIR eq '') {
            UtilWarning("Can't open project \"$arg\":\n"
                . "the directory $MainTitle was started in no longer exists.\n"
                . "Name the project with its full path.");
            return '';
        }
        (my $dir = $ORIGDIR) =~ s{[/\\]\z}{};
        return $dir . $DIRSEPNAME . $arg;
    }
    if ($IsWindows && $arg =~ m{\A[/\\]} && $ORIGDIR =~ m{\A([A-Za-z]:)}) {
        return $1 . $arg;
    }
    # Already absolute: open it as named rather than dropping it.
    return $arg;
}

sub AppInit {
    my $rtn = 'AppInit';
    $RefDebug->($rtn) if $DEBUG;
    STDERR->autoflush(1);
    UtilSignalsCatch();
    UtilPlatformInit();
    AppIniFileRead($SysIniFile);
    AppProjectTablesInit();
    AppReportInit();
    GuiInit(-title => $MainTitle, -width => $MainWidth, -height => $MainHeight,
            -min_width => $MainMinWidth, -min_height => $MainMinHeight,
            -max_width => $MainMaxWidth, -max_height => $MainMaxHeight, -tearoff => $TearOffMode);
    AppFontsCheck();
    AppWindowScale(GuiScreenSizeGet());
    %DependentCheckboxes = %QUARL_DependentCheckboxes;
    @FileListOpenTypes = @QUARL_FileListOpenTypes;
    %Radiogroup = ();
    $SysBrowser = UtilBrowserFind();
    return;
}

# A font the toolkit cannot resolve, or silently replaces by its "fixed"
# fallback, is put back to the platform's default.
sub AppFontsCheck {
    for my $tag (sort keys %FontID_TagToVariable) {
        no strict 'refs';
        my $var = "main::$FontID_TagToVariable{$tag}";
        my $desc = ${$var};
        my $family = eval { $MW->fontActual($desc, -family) };
        if (!defined $family || $family eq ''
            || (lc $family eq 'fixed' && $desc !~ /courier|fixed|mono/i)) {
            ${$var} = $FontID_Default;
        }
    }
    return;
}

# On a screen smaller than the one the sizes are made for in both
# directions, the window and its minimum shrink with it.
sub AppWindowScale {
    my ($width, $height) = @_;
    return unless $width < $BaseWidth && $height < $BaseHeight;
    my $wf = $width / $BaseWidth * 1.05;
    my $hf = $height / $BaseHeight * 1.05;
    $wf = 1 if $wf > 1;
    $hf = 1 if $hf > 1;
    $MainWidth     = int($MainWidth * $wf);
    $MainMinWidth  = int($MainMinWidth * $wf);
    $MainHeight    = int($MainHeight * $hf);
    $MainMinHeight = int($MainMinHeight * $hf);
    $MW->geometry("${MainWidth}x$MainHeight");
    $MW->minsize($MainMinWidth, $MainMinHeight);
    return;
}

# The framework reaches the product's routines by name: App<Name> passes
# its call on to <PRODUCT>_<Name>.
sub AppProfileDispatchDefine {
    for my $routine (qw(AppDefaultLoadMisc AppRuntimeEnvSet AppRuntimeSwitchesSet AppSetupScreenAdd)) {
        (my $target = $routine) =~ s/\AApp/${UCPRODTAG}_/;
        UtilRoutineDefine("sub $routine { no strict 'refs'; return &{'$target'}(\@_); }")
            or UtilInternalError("$routine:\nCompilation error");
    }
    return;
}

# The installation's base directory on UNIX, always absolute: VQXAPPBASE
# when it is set (a relative value is taken from the directory we were
# started in), else the tree the running program lies in, else DEFAULT.
sub AppBaseDirGet {
    my ($env, $default) = @_;
    my $rtn = 'AppBaseDirGet';
    unless (defined $env) {
        my $found = AppBaseDirOfProgram();
        return $found ne '' ? $found : $default;
    }
    # Set but empty, it still counts: the paths then begin at the root.
    return '' if $env eq '';
    my $base = $env;
    if ($base !~ m{\A/}) {
        UtilFatalError("Can't find the installation directory \"$env\" that VQXAPPBASE names:\n"
            . "the directory the program was started in no longer exists") if $ORIGDIR eq '';
        $base = "$ORIGDIR/$base";
    }
    $base =~ s{/+}{/}g;
    1 while $base =~ s{/\.(?=/|\z)}{};
    $base =~ s{(?<=.)/\z}{};
    $base = '/' if $base eq '';
    return $base eq '/' ? '' : $base;
}

# A program started through a link (from a directory on the search path,
# say) still finds the installation it belongs to: BASE/main/quarlgui.
sub AppBaseDirOfProgram {
    my $exe = Cwd::abs_path($^X);
    return '' unless defined $exe;
    my ($base) = $exe =~ m{\A(/.+)/main/\Q${LCPRODTAG}gui\E\z} or return '';
    return -d "$base/main" ? $base : '';
}
