# One analysis run: the checks, the command file, the analyzer run while
# the window waits, the verdict from its output file, and the reports.
use strict;
use warnings;

use Config ();

our (@ArgList, $ProgPath, $ProgName, $ProjectName, $RptBase, $LCPRODTAG, $PID, $UID, $IsWindows, $MW);
our ($DIRSEPNAME, $CompanyNameLong, $CompanyPhone, $CompanyInfo, $DEBUG, $RefDebug);

our $DefaultLowLevelErrorMessage = "Internal execution error\nContact $CompanyNameLong at $CompanyPhone\n";

sub AnalyzerExecute {
    my $rtn = 'AnalyzerExecute';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    @ArgList = ();
    AppProjectExternalChangeMark();
    AppStatusUpdate();
    AppRuntimeEnvSet();
    AppReportBaseSet(0, -make => 1);
    # The reports on screen stay until this run has new ones to show; only
    # the files an earlier run left go now.
    AppReportTmpFilesRemove();
    unless (-f $ProgPath && -x _) {
        GuiErrorShow("$ProgName executable is missing");
        return;
    }
    my @files = AppFileListSelectedGet();
    return if @files == 1 && $files[0] eq 'quit';
    unless (@files) {
        GuiErrorShow('No files are selected');
        return;
    }
    s{\A(C:[/\\])Program Files}{$1Progra~1}i for grep { $IsWindows } @files;
    return unless AppRuntimeSwitchesSet(@files);
    AppFindingsRunPrepare(@files);
    my $cmdfile = AnalyzerCmdFileCreate(@files);
    return if $cmdfile eq '';
    my $ofname = "$RptBase.out";
    # UNIX starts the analyzer with its arguments as they are, never through
    # a shell, so no character of the installation's path means anything
    # else; the one line is what the log shows and what Windows runs.
    my @argv = ($ProgPath, '-o', $ofname, "-E$cmdfile");
    my $command = UtilTextNormalize(join(' ', @argv), -keepnl => 0);
    $command =~ s{(C:[/\\]progra)m files}{$1~1}ig if $IsWindows;
    $command =~ s{[/\\]+}{$DIRSEPNAME}g;
    if ((-e $ofname || -l $ofname) && !unlink $ofname) {
        UtilWarning("Can't delete temporary file \"$ofname\":\n$!");
        UtilTmpFileRemove($cmdfile);
        return;
    }
    AnalyzerStateNonfunctional();
    UtilLogWrite("Command = $command");
    my $ended = AnalyzerRun($IsWindows ? $command : \@argv, scalar @files);
    UtilTmpFileRemove($cmdfile);
    # The user quit while the analyzer ran: nothing is left to show it in.
    return unless GuiMainWindowExists();
    my %end = UtilProcessWaitEndGet();
    if ($end{cancelled}) {
        AnalyzerRunCancelled($ofname);
        return;
    }
    return unless $ended;
    UtilLogWrite('Command completed');
    my $error = AnalyzerRunFailure($ofname, %end);
    if ($error ne '') {
        AppReportTmpFilesDelete();
        $error =~ s/\s+\z//;
        GuiErrorShow("$error\n\n$CompanyInfo");
    }
    unlink $ofname;
    AnalyzerStateProjectOpen();
    AppStatusUpdate("$ProjectName - " . ($error eq '' ? 'Analyzed' : 'Analysis failed'));
    AppReportsAvailableSet(1);
    AnalyzerMenuControl(1, 'Report');
    AppReportTabsUpdate();
    AppReportViewportsClear();
    AppReportViewportsColorSet('white');
    AppReportLoadAll(1);
    return;
}

# Runs the analyzer and waits for it. The status line says what goes on and
# for how many seconds; its Cancel button, or Escape, stops the run.
sub AnalyzerRun {
    my ($command, $count) = @_;
    my $doing = sprintf "Analyzing %d %s\x{2026}", $count, $count == 1 ? 'file' : 'files';
    my $t0 = Time::HiRes::time();
    my $show = sub { AppStatusUpdate(sprintf '%s (%d s)', $doing, Time::HiRes::time() - $t0) };
    $show->();
    my $cancel = AppStatusCancelShow(\&UtilProcessWaitCancel);
    my $timer = GuiMainWindowExists() ? $MW->repeat(1000, $show) : undef;
    my $ended = UtilProcessWait($command, -animate => 1, -cancel => [grep { defined } $cancel]);
    $timer->cancel if $timer && GuiMainWindowExists();
    AppStatusCancelHide();
    return $ended;
}

# A run the user cancelled leaves what was on screen before it: the
# reports of the last run, the states, no box. What the stopped analyzer
# wrote goes.
sub AnalyzerRunCancelled {
    my ($ofname) = @_;
    AppReportTmpFilesRemove();
    unlink $ofname;
    AnalyzerStateProjectOpen();
    AppReportTabsUpdate() if AppReportsAvailableGet();
    AppStatusUpdate("$ProjectName - Analysis cancelled");
    UtilLogWrite('Command cancelled');
    return;
}

# Why a finished run failed, as the execution error box says it, or the
# empty string. The analyzer's fatal marker or a missing output file fail
# it as always; so do a signal and an exit status above 1 (1 only says
# that faults were found), however normal the output looks.
sub AnalyzerRunFailure {
    my ($ofname, %end) = @_;
    my $how = '';
    if (defined $end{signal}) {
        my $name = (split ' ', $Config::Config{sig_name})[$end{signal}];
        $how = "The analyzer was stopped by signal $end{signal}" . (defined $name ? " (SIG$name)" : '');
    } elsif (defined $end{exit} && $end{exit} > 1) {
        $how = "The analyzer ended with exit status $end{exit}";
    }
    my $fatal = AnalyzerOutputFatalGet($ofname);
    return '' if $how eq '' && !defined $fatal;
    $how = $fatal if $how eq '' && $fatal ne '';
    my $error = $DefaultLowLevelErrorMessage;
    $error =~ s/\n/\n$how\n/ if $how ne '';
    return $error;
}

# The output file decides: missing or unreadable gives the empty string,
# a fatal marker its line (clipped); undef when the run went well.
sub AnalyzerOutputFatalGet {
    my ($ofname) = @_;
    open my $fh, '<:raw', $ofname or return '';
    my $text = do { local $/; <$fh> };
    close $fh;
    return undef unless defined $text && $text =~ /^.*?\Q$LCPRODTAG\E\s*\(fatal\):.*$/im;
    my $line = $&;
    $line =~ s/[^\x20-\x7E]+/ /g;
    $line =~ s/\A\s+|\s+\z//g;
    return length $line > 200 ? substr($line, 0, 200) . "\x{2026}" : $line;
}

# An item of the command file on one line, so the analyzer takes it as one
# argument whatever it holds: quoted when it holds a blank or a quote (a
# quote inside written twice); in the escaped form %"..." when it holds a
# character that cannot stand in a line (a line feed in a path would
# otherwise start an item of its own), every control character, "%" and
# quote then written as %HH. No shell ever reads this file. The item is
# written as the bytes the system knows the name by.
sub AnalyzerCmdItem {
    my ($item) = @_;
    utf8::encode($item) if utf8::is_utf8($item);
    return UtilItemEscape($item, qr/[\x00-\x1F\x7F]/) if $item =~ /[\x00-\x1F\x7F]/;
    return $item unless $item =~ /[ "]/;
    return '"' . ($item =~ s/"/""/gr) . '"';
}

sub AnalyzerCmdFileCreate {
    my (@files) = @_;
    my $rtn = 'AnalyzerCmdFileCreate';
    $RefDebug->($rtn) if $DEBUG;
    my ($cmdfile, $fh) = AnalyzerCmdFileOpen();
    unless ($fh) {
        GuiErrorShow("Can't create file \"$cmdfile\":\n$!");
        return '';
    }
    # It names the project's files: no way out of the program leaves it.
    UtilTmpFileMade($cmdfile, $fh);
    my $text = '';
    $text .= '! ' . UtilRandomCodeCreate(6, 5) . "\n" for 1 .. 3;
    $text .= AnalyzerCmdItem($_) . "\n" for grep { defined && /\S/ } @ArgList;
    for my $file (@files) {
        UtilInternalError("$rtn: $file") unless UtilPathIsAbsolute($file);
        my $path = $file;
        $path =~ s{\A(C:[/\\])Program Files}{$1Progra~1}i if $IsWindows;
        $text .= AnalyzerCmdItem($path) . "\n";
    }
    $text =~ s/\n/\r\n/g if $IsWindows;
    my $ok = print {$fh} $text;
    $ok = close($fh) && $ok;
    unless ($ok) {
        GuiErrorShow("Can't flush file \"$cmdfile\":\n$!");
        UtilTmpFileRemove($cmdfile);
        return '';
    }
    return $cmdfile;
}

# The command file is made fresh for each run. Under /tmp its name is
# predictable, so it is created exclusively and never through a link.
sub AnalyzerCmdFileOpen {
    my $fh;
    if ($IsWindows) {
        my $cmdfile = "C:/${LCPRODTAG}.cmd";
        open $fh, '>:raw', $cmdfile or return ($cmdfile, undef);
        return ($cmdfile, $fh);
    }
    return UtilFileCreateUnique(
        sub { sprintf '/tmp/%scmd.%d%d%09d', $LCPRODTAG, $PID, $UID, UtilRandomNumberGet(1_000_000_000) }, 0600);
}
