# How problems reach the user: fatal errors, warnings and internal errors.
use strict;
use warnings;

our ($MAX_DIALOG_BOX_LINE_COUNT, $MAX_DIALOG_BOX_LINE_LENGTH);

sub UtilFatalError {
    my ($msg) = @_;
    $msg = '???' if !defined $msg || $msg eq '';
    # Toolkit and interpreter texts carry noise the user need not read.
    $msg =~ s/\s*Background\s+Error:+\s*Tk:+Error:+\s*/\n/i;
    $msg =~ s/(unblessed\s+reference\s+at\s*)/$1\n/i;
    $msg =~ s/(Undefined\s+subroutine.*?)(\bcalled\b)/$1\n$2/is;
    $msg = UtilTextNormalize($msg);
    UtilLogWrite($msg);
    if (UtilReportInBox()) {
        # The box shows only so much; what it cuts still reaches the console.
        print STDERR "$msg\n" unless UtilTextFitsBox($msg);
        GuiFatalErrorShow($msg);
    }
    $msg = "Error: $msg" unless $msg =~ /error:/i;
    print STDERR "$msg\n";
    UtilExit(1);
}

sub UtilWarning {
    my ($msg) = @_;
    $msg = '???' if !defined $msg || $msg eq '';
    $msg = UtilTextNormalize($msg);
    UtilLogWrite($msg);
    if (UtilReportInBox()) {
        GuiWarningShow($msg);
        return;
    }
    $msg = "Warning: $msg" unless $msg =~ /warning:/i;
    print STDERR "$msg\n";
    return;
}

# A box once the main window is up and no other box is open; the console
# before that, and while a box is open (a second box would be refused).
sub UtilReportInBox {
    return GuiIsStarted() && !GuiInDialogBoxGet() && GuiMainWindowExists() ? 1 : 0;
}

sub UtilTextFitsBox {
    my ($text) = @_;
    my @lines = split /\n/, $text;
    return 0 if @lines > $MAX_DIALOG_BOX_LINE_COUNT;
    return 0 if grep { length > $MAX_DIALOG_BOX_LINE_LENGTH } @lines;
    return 1;
}

# The system's or the interpreter's own words behind a failure whose
# message to the user says what failed but not why: they go to the log,
# and to the console while no box can be shown, so a broken installation
# can be diagnosed.
sub UtilCauseNote {
    my ($cause) = @_;
    $cause = '' unless defined $cause;
    # The interpreter's own text: its first line, without where it was raised.
    ($cause) = split /\n/, $cause;
    $cause = '' unless defined $cause;
    $cause =~ s/ at \S+ line \d+\.?\s*\z//;
    $cause =~ s/\s+\z//;
    return if $cause eq '';
    UtilLogWrite("Cause: $cause");
    print STDERR "Cause: $cause\n" unless UtilReportInBox();
    return;
}

sub UtilInternalError {
    my ($msg) = @_;
    $msg = UtilTextNormalize(defined $msg ? $msg : '');
    my $n = length $msg;
    my $text = $n == 0 ? 'Internal error'
             : $n < 25 ? "Internal error: $msg"
             :           "Internal error:\n$msg";
    UtilFatalError($text);
}

sub UtilPrintError {
    my ($msg, $fatal) = @_;
    my $rtn = 'UtilPrintError';
    $fatal = UtilBooleanParse($fatal, 1);
    $msg = '' unless defined $msg;
    if ($fatal) {
        UtilFatalError("System problem\nInternal code: $msg");
    }
    UtilWarning("Printing failed\nInternal code: $msg");
    return;
}
