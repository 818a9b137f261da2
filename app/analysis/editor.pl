# "Edit" in the source view: the user's editor opened on a file at a line.
# The command comes from the settings file ([general] editor = ..., with
# %f for the file and %l for the line), else from $VISUAL or $EDITOR run in
# a terminal, else the desktop's opener. It is started as a program with
# its arguments, never through a shell, and never waited for.
use strict;
use warnings;

our (%InitSettings, $SysIniFile, $DEBUG, $RefDebug);

# Editors that take "+LINE" before the file to open it at that line.
my %EditorsWithLineArgument = map { $_ => 1 }
    qw(vi vim nvim view ex gvim nano pico emacs emacsclient jed joe jmacs jstar mcedit micro ne mg kak vis);
my @TerminalPrograms = qw(x-terminal-emulator xterm gnome-terminal konsole xfce4-terminal urxvt rxvt);

# A command line cut into words at blanks; a part in double or single
# quotes keeps its blanks.
sub AppEditorWordsSplit {
    my ($line) = @_;
    my @words;
    $line = '' unless defined $line;
    while ($line =~ /\G\s*((?:"[^"]*"?|'[^']*'?|[^\s"']+)+)/gc) {
        (my $word = $1) =~ s/"([^"]*)"?|'([^']*)'?/defined $1 ? $1 : $2/ge;
        push @words, $word;
    }
    return @words;
}

# %f, %l and %% in one word of a command.
sub AppEditorWordFill {
    my ($word, $file, $line) = @_;
    $word =~ s/%([fl%])/$1 eq 'f' ? $file : $1 eq 'l' ? $line : '%'/ge;
    return $word;
}

# The program and its arguments that open FILE at LINE, and a word on
# where they came from: the settings file's command first.
sub AppEditorCommandGet {
    my ($file, $line) = @_;
    my $rtn = 'AppEditorCommandGet';
    $RefDebug->($rtn) if $DEBUG;
    $line = 1 unless defined $line && $line =~ /\A\d+\z/ && $line > 0;
    my @set = AppEditorWordsSplit($InitSettings{editor});
    return AppEditorOtherCommandGet($file, $line) unless @set;
    my @command = map { AppEditorWordFill($_, $file, $line) } @set;
    push @command, $file unless grep { /%f/ } @set;
    return (\@command, 'settings');
}

# Without one: $VISUAL or $EDITOR in a terminal, else the desktop's opener.
sub AppEditorOtherCommandGetUNIX {
    my ($file, $line) = @_;
    for my $variable (qw(VISUAL EDITOR)) {
        my @editor = AppEditorWordsSplit($ENV{$variable});
        next unless @editor;
        my ($terminal) = grep { $_ ne '' } map { UtilProgramFind($_) } @TerminalPrograms;
        last unless $terminal;
        (my $name = $editor[0]) =~ s{.*/}{};
        my @at = $EditorsWithLineArgument{$name} ? ("+$line") : ();
        return ([$terminal, '-e', @editor, @at, $file], $variable);
    }
    my $opener = UtilProgramFind('xdg-open');
    return ([$opener ne '' ? $opener : 'xdg-open', $file], 'desktop');
}

# On Windows %VISUAL% or %EDITOR% run as they are, else Notepad.
sub AppEditorOtherCommandGetWindows {
    my ($file, $line) = @_;
    for my $variable (qw(VISUAL EDITOR)) {
        my @editor = AppEditorWordsSplit($ENV{$variable});
        return ([@editor, $file], $variable) if @editor;
    }
    my $root = defined $ENV{SystemRoot} && $ENV{SystemRoot} ne '' ? $ENV{SystemRoot} : 'C:\\Windows';
    return (["$root\\notepad.exe", $file], 'desktop');
}

# Opens the editor; a program that cannot be found or started is said so.
sub AppEditorOpen {
    my ($file, $line) = @_;
    my $rtn = 'AppEditorOpen';
    $RefDebug->($rtn) if $DEBUG;
    return 0 if !defined $file || $file eq '';
    my ($command, $from) = AppEditorCommandGet($file, $line);
    my $program = $command->[0];
    my $hint = "Name the editor in the settings file\n$SysIniFile\nunder [general], for example:\n"
             . "editor = gvim +%l %f";
    my $found = $program =~ m{[/\\]} ? (-f $program && -x _) : UtilProgramFind($program) ne '';
    unless ($found) {
        my $what = $from eq 'settings' ? 'The editor named in the settings file'
                 : $from eq 'desktop'  ? 'The desktop\'s program for opening files'
                 :                       "The editor named by \$$from";
        GuiErrorShow("$what was not found:\n$program\n\n$hint");
        return 0;
    }
    UtilLogWrite('Editor = ' . join ' ', @$command);
    return 1 if UtilProcessSpawn($command);
    GuiErrorShow("The editor could not be started:\n$program\n\n$hint");
    return 0;
}

UtilVariantBind('AppEditorOtherCommandGet');
