# Printing a text. On UNIX the text goes to the printer command of the
# project's settings, through a pipe ("|lpr") or a temporary file
# ("lpr %s"); on Windows to the printer the user picks in the print set-up
# dialog, drawn line by line on its device context.
# UtilPrintFile returns true only when the text reached the printer, so
# the caller never reports a failed print as printed.
use strict;
use warnings;

our (%Project, $UID, $PID, $ExternalDialogBusy, $DEBUG, $RefDebug);

# Lines of the printer command's own error output shown with a warning.
my $PrintSaidLines = 5;

# The text as the bytes a printer takes.
sub UtilPrintBytes {
    my ($text) = @_;
    $text = '' unless defined $text;
    utf8::encode($text) unless utf8::downgrade($text, 1);
    return $text;
}

sub UtilPrintFileUNIX {
    my ($text) = @_;
    my $rtn = 'UtilPrintFile';
    $RefDebug->($rtn) if $DEBUG;
    $text = UtilPrintBytes($text);
    # The printer always gets CR LF line ends.
    $text =~ s/(?<!\r)\r++\n/\n/g;
    $text =~ tr/\r//d;
    $text =~ s/\n/\r\n/g;
    return 0 if $text eq '';
    my $cmd = UtilTextNormalize($Project{DATA_ENTRY_PRINTER_CMD});
    if ($cmd eq '') {
        UtilWarning("No printer command is specified\nSee the option setup screens");
        return 0;
    }
    return UtilPrintPipe($cmd, $1, \$text) if $cmd =~ /\A\|[ \t]*+(\S.*)\z/s;
    return UtilPrintTemplate($cmd, \$text);
}

# "|command": the text on the command's standard input.
sub UtilPrintPipe {
    my ($cmd, $shell, $text) = @_;
    if (index($shell, '|') >= 0) {
        UtilWarning("Invalid printer command: Malformed pipe:\n$cmd");
        return 0;
    }
    return 0 unless UtilPrintCommandConfirm($cmd);
    my $run = UtilPrintCommandRun($shell, $text);
    return UtilPrintOutcome($run, $cmd, "Invalid printer command: Pipe failed:\n$cmd");
}

# "command %s": the text in a temporary file whose path replaces each %s.
sub UtilPrintTemplate {
    my ($cmd, $text) = @_;
    if (index($cmd, '%s', 1) < 0) {
        UtilWarning("Invalid printer command \"$cmd\"\nUse something like\n"
            . "|lpr -options (pipe format) or\nlpr -options %s (template format)");
        return 0;
    }
    if ($cmd =~ /[>;*]/ || $cmd =~ /\A(?:mkdir|rmdir|rm)\b/) {
        UtilWarning("Unsupported printer command:\n$cmd");
        return 0;
    }
    return 0 unless UtilPrintCommandConfirm($cmd);
    my $path = "/tmp/print$UID$PID.tmp";
    my $why = UtilPrintTmpFileWrite($path, $text);
    if ($why ne '') {
        UtilWarning("Can't create printer temporary file \"$path\":\n$why");
        return 0;
    }
    (my $shell = $cmd) =~ s/%s/$path/g;
    my $run = UtilPrintCommandRun($shell, undef);
    UtilTmpFileRemove($path);
    return UtilPrintOutcome($run, $cmd, "Invalid printer command: Can't run:\n$cmd");
}

# The temporary file is made by us alone: never through a link or over a
# file that is already there, readable by nobody else. Returns the empty
# string, or why it could not be made.
sub UtilPrintTmpFileWrite {
    my ($path, $text) = @_;
    my $fh = UtilFileCreateExclusive($path, 0600) or return "$!";
    UtilTmpFileMade($path, $fh);
    my $ok = UtilPrintBytesWrite($fh, $text);
    my $why = $ok ? '' : "$!";
    unless (close $fh) {
        $why = "$!" if $ok;
        $ok = 0;
    }
    return '' if $ok;
    UtilTmpFileRemove($path);
    return $why;
}

# Writes the whole text; false, with $! set, when it could not.
sub UtilPrintBytesWrite {
    my ($fh, $text) = @_;
    my ($done, $size) = (0, length $$text);
    while ($done < $size) {
        my $n = syswrite $fh, $$text, 65536, $done;
        unless (defined $n) {
            next if $!{EINTR};
            return 0;
        }
        $done += $n;
    }
    return 1;
}

# Runs the command through the shell and waits for it, with TEXT (a
# reference) on its standard input, or with none. What it says on its
# error output is kept for the warning. A command that ends before it has
# read everything must not end us: SIGPIPE is ignored while we write.
sub UtilPrintCommandRun {
    my ($command, $text) = @_;
    # why: the system's reason when the command could not be started.
    my %run = (started => 0, status => 0, complete => 1, said => '', why => '');
    my $said;
    open($said, '+>', undef) or undef $said;
    my ($in_r, $in_w);
    if ($text && !pipe($in_r, $in_w)) {
        $run{why} = "$!";
        return \%run;
    }
    my $pid = fork;
    unless (defined $pid) {
        $run{why} = "$!";
        return \%run;
    }
    if ($pid == 0) {
        # The child only becomes the shell. Whatever fails on the way, it
        # ends here: a warning or error must not unwind into our code.
        eval {
            local $SIG{__WARN__} = sub { };
            local $SIG{__DIE__};
            $SIG{PIPE} = 'DEFAULT';
            if ($text) {
                close $in_w;
                open(STDIN, '<&', $in_r) or POSIX::_exit(127);
            } else {
                open(STDIN, '<', '/dev/null') or POSIX::_exit(127);
            }
            open(STDERR, '>&', $said) if $said;
            exec { '/bin/sh' } 'sh', '-c', $command;
        };
        POSIX::_exit(127);
    }
    $run{started} = 1;
    if ($text) {
        close $in_r;
        local $SIG{PIPE} = 'IGNORE';
        $run{complete} = UtilPrintBytesWrite($in_w, $text);
        close $in_w;
    }
    1 while waitpid($pid, 0) < 0 && $!{EINTR};
    $run{status} = $?;
    if ($said) {
        seek $said, 0, 0;
        read $said, my $out, 4096;
        close $said;
        my @lines = grep { /\S/ } split /\n/, (defined $out ? $out : '');
        $run{said} = join "\n", @lines[0 .. ($#lines < $PrintSaidLines - 1 ? $#lines : $PrintSaidLines - 1)];
    }
    return \%run;
}

# True when the command ran and took the whole text; otherwise one warning
# that says what went wrong, in the printer command's own words where it
# has any.
sub UtilPrintOutcome {
    my ($run, $cmd, $cannot) = @_;
    my $said = $run->{said} ne '' ? "\n$run->{said}" : '';
    my $status = $run->{status};
    my $code = $status >> 8;
    if (!$run->{started} || $code == 126 || $code == 127) {
        my $why = $run->{why} ne '' ? "\n$run->{why}" : '';
        UtilWarning("$cannot$why$said");
        return 0;
    }
    if ($status & 127) {
        UtilWarning("Printing failed: the printer command was stopped by signal " . ($status & 127)
            . ":\n$cmd$said");
        return 0;
    }
    if ($code != 0) {
        UtilWarning("Printing failed: the printer command ended with status $code:\n$cmd$said");
        return 0;
    }
    unless ($run->{complete}) {
        UtilWarning("Printing failed: the printer command ended before it had read the whole text:\n$cmd$said");
        return 0;
    }
    return 1;
}

# --- Windows

# The calls printing makes, in their ANSI forms: name => [library, entry,
# arguments, result].
my %PrintCalls = (
    PrintDlg       => ['comdlg32', 'PrintDlgA',       'P',     'N'],
    GlobalLock     => ['kernel32', 'GlobalLock',      'N',     'N'],
    GlobalFree     => ['kernel32', 'GlobalFree',      'N',     'N'],
    GetDeviceCaps  => ['gdi32',    'GetDeviceCaps',   'NN',    'N'],
    GetTextMetrics => ['gdi32',    'GetTextMetricsA', 'NP',    'N'],
    StartDoc       => ['gdi32',    'StartDocA',       'NP',    'N'],
    StartPage      => ['gdi32',    'StartPage',       'N',     'N'],
    TextOut        => ['gdi32',    'TextOutA',        'NNNPN', 'N'],
    EndPage        => ['gdi32',    'EndPage',         'N',     'N'],
    EndDoc         => ['gdi32',    'EndDoc',          'N',     'N'],
    DeleteDC       => ['gdi32',    'DeleteDC',        'N',     'N'],
);

my $PD_PRINTSETUP_RETURNDC_DEVMODECOPIES = 0x40140;
my $VERTRES = 10;

sub UtilPrintFileWindows {
    my ($text) = @_;
    my $rtn = 'UtilPrintFile';
    $RefDebug->($rtn) if $DEBUG;
    $text = UtilPrintBytes($text);
    my %api;
    for my $name (sort keys %PrintCalls) {
        $api{$name} = Win32::API->new(@{$PrintCalls{$name}}) or UtilPrintError($name);
    }

    my $printdlg = pack('V6', 66, 0, 0, 0, 0, $PD_PRINTSETUP_RETURNDC_DEVMODECOPIES) . ("\0" x 42);
    unless (UtilPrintDialogWait($api{PrintDlg}, \$printdlg)) {
        GuiMessageShow('Printer status', 'Print job cancelled');
        return 0;
    }
    my ($devmode, $devnames, $dc) = unpack('x8 V3', $printdlg);
    $api{GlobalLock}->Call($devmode) or UtilPrintError('GlobalLock');
    $api{GlobalFree}->Call($devmode) and UtilPrintError('GlobalFree');

    my $page_height = $api{GetDeviceCaps}->Call($dc, $VERTRES);
    my $metrics = "\0" x 53;
    $api{GetTextMetrics}->Call($dc, $metrics) or UtilPrintError('GetTextMetrics');
    my $line_height = int(unpack('l<', $metrics) * 1.03);
    if ($line_height <= 0) {
        # A font without height would draw every line on the same spot.
        UtilPrintRelease(\%api, $devnames, $dc);
        UtilPrintError('GetTextMetrics', 0);
        return 0;
    }

    my $docname = 'Win32::API print test';
    my $docinfo = pack('V5', 20, unpack('V', pack('p', $docname)), 0, 0, 0);
    $api{StartDoc}->Call($dc, $docinfo) or UtilPrintError('StartDoc');
    my $per_page = int($page_height / $line_height) - 1;
    $per_page = 1 if $per_page < 1;
    my $count = 0;
    for my $line (UtilPrintLinesGet($text)) {
        # A form feed ends the page: each report of a merged print begins
        # on a page of its own.
        unless (defined $line) {
            if ($count) {
                $api{EndPage}->Call($dc) or UtilPrintError('EndPage');
                $count = 0;
            }
            next;
        }
        $api{StartPage}->Call($dc) or UtilPrintError('StartPage') if $count == 0;
        $count++;
        $api{TextOut}->Call($dc, 0, $count * $line_height, $line, length $line) or UtilPrintError('TextOut');
        if ($count == $per_page) {
            $api{EndPage}->Call($dc) or UtilPrintError('EndPage');
            $count = 0;
        }
    }
    $api{EndPage}->Call($dc) or UtilPrintError('EndPage') if $count;
    $api{EndDoc}->Call($dc) or UtilPrintError('EndDoc');
    UtilPrintRelease(\%api, $devnames, $dc);
    return 1;
}

# The one place where printing waits for the user: the print set-up
# dialog. The main window's close request waits meanwhile.
sub UtilPrintDialogWait {
    my ($printdlg, $struct) = @_;
    local $ExternalDialogBusy = 1;
    return $printdlg->Call($$struct);
}

# The lines to draw, without white space at their ends and without empty
# lines at the end of the text; undef stands for a form feed.
sub UtilPrintLinesGet {
    my ($text) = @_;
    my @items;
    for my $line (split /\n/, $text, -1) {
        my @pieces = $line eq '' ? ('') : split /\f/, $line, -1;
        for my $i (0 .. $#pieces) {
            push @items, undef if $i > 0;
            (my $piece = $pieces[$i]) =~ s/(?<!\s)\s++\z//;
            # The form feed's own line is no line of the text.
            push @items, $piece unless $piece eq '' && @pieces > 1;
        }
    }
    pop @items while @items && (!defined $items[-1] || $items[-1] eq '');
    return @items;
}

# The device names and the printer's device context are ours to release
# once the job is done; a failure here changes nothing for the user.
sub UtilPrintRelease {
    my ($api, $devnames, $dc) = @_;
    $api->{GlobalFree}->Call($devnames) if $devnames;
    $api->{DeleteDC}->Call($dc) if $dc;
    return;
}

UtilVariantBind('UtilPrintFile');
