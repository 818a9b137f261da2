# Which printer commands may run without asking. A printer command runs
# through the shell, and a project file can carry one: a project from
# someone else would run its command at the first print. So a command that
# came only from the open project's file is shown and must be confirmed
# before it first runs; the default, a command the user typed on the setup
# screen, and one confirmed before run as they are. Confirmed commands are
# remembered for the user in a small file in the home directory.
use strict;
use warnings;

our (%DefaultSettings, $LCPRODTAG, $ProgName, $UID, $IsWindows, $DEBUG, $RefDebug);

# The printer command the open project's file gave, normalised; empty when
# it gave none or the default.
our $PrinterCmdFromFile = '';

# The commands the user confirmed (loaded from the file once), and
# whether the file has been read.
our %PrinterCmdConfirmed = ();
our $PrinterCmdsRead     = 0;

# Lines of the command shown in the question; a longer one cannot be
# shown whole and is not run from a project file.
our $PRINTER_CMD_SHOWN_WIDTH = 70;
our $PRINTER_CMD_SHOWN_LINES = 14;

sub UtilPrintCommandsFile {
    return '' if !defined $ENV{HOME} || $ENV{HOME} eq '' || $ENV{HOME} eq '/';
    (my $home = $ENV{HOME}) =~ s{/+\z}{};
    return "$home/.${LCPRODTAG}check-printer-commands";
}

# Notes the printer command that the project file just read gave.
sub AppPrinterCommandFromFileSet {
    my ($cmd) = @_;
    $cmd = UtilTextNormalize($cmd);
    $PrinterCmdFromFile = $cmd eq UtilTextNormalize($DefaultSettings{DATA_ENTRY_PRINTER_CMD}) ? '' : $cmd;
    return;
}

# True when the printer command CMD (normalised) may run: not one that
# came only from the project file, or one the user confirms now. Closing
# the question cancels.
sub UtilPrintCommandConfirm {
    my ($cmd) = @_;
    my $rtn = 'UtilPrintCommandConfirm';
    $RefDebug->($rtn) if $DEBUG;
    return 1 if $PrinterCmdFromFile eq '' || $cmd ne $PrinterCmdFromFile;
    UtilPrintCommandsRead();
    return 1 if $PrinterCmdConfirmed{$cmd};
    my @lines = $cmd =~ /(.{1,$PRINTER_CMD_SHOWN_WIDTH})/gs;
    if (@lines > $PRINTER_CMD_SHOWN_LINES) {
        UtilWarning("The printer command of this project came with its project file\n"
            . "and is too long to be shown here.\nType the command you want on the setup screen.");
        return 0;
    }
    my $answer = GuiMessageBox('Printer Command',
        "The printer command of this project came with its project file.\n"
        . "It runs through the shell, so it can do anything you can:\n\n"
        . join("\n", map { "    $_" } @lines) . "\n\nRun it?", 'Run', 'Cancel');
    return 0 unless lc $answer eq 'run';
    $PrinterCmdConfirmed{$cmd} = 1;
    UtilPrintCommandsWrite();
    return 1;
}

# The remembered commands, one a line; only a plain file of this user.
sub UtilPrintCommandsRead {
    return if $PrinterCmdsRead;
    $PrinterCmdsRead = 1;
    my $path = UtilPrintCommandsFile();
    return if $path eq '';
    my @st = lstat $path;
    return unless @st && -f _ && ($IsWindows || $st[4] == $UID) && $st[7] <= 1_000_000;
    open my $fh, '<:raw', $path or return;
    while (my $line = <$fh>) {
        next if $line =~ /\A#/;
        $line = UtilTextNormalize($line);
        $PrinterCmdConfirmed{$line} = 1 if $line ne '';
    }
    close $fh;
    return;
}

# A failure to remember is no reason not to print: the command stays
# confirmed for this run.
sub UtilPrintCommandsWrite {
    my $path = UtilPrintCommandsFile();
    return if $path eq '';
    my $text = "# Printer commands confirmed in $ProgName; each runs without a question.\n"
             . join('', map { "$_\n" } grep { !/\n/ } sort keys %PrinterCmdConfirmed);
    UtilFileReplace($path, $text);
    return;
}
