# One analysis run: the checks, the command file, the analyzer run while
# the window waits, the verdict from its output file, and the reports.
use strict;
use warnings;

our (@ArgList, $ProgPath, $ProgName, $ProjectName, $RptBase, $LCPRODTAG, $PID, $UID, $IsWindows);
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
    AppReportBaseSet(0);
    AppReportTmpFilesDelete();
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
    my $command = UtilTextNormalize("$ProgPath -o $ofname -E$cmdfile", -keepnl => 0);
    $command =~ s{(C:[/\\]progra)m files}{$1~1}ig if $IsWindows;
    $command =~ s{[/\\]+}{$DIRSEPNAME}g;
    if ((-e $ofname || -l $ofname) && !unlink $ofname) {
        UtilWarning("Can't delete temporary file \"$ofname\":\n$!");
        unlink $cmdfile;
        return;
    }
    AnalyzerStateNonfunctional();
    UtilLogWrite("Command = $command");
    my $ended = UtilProcessWait($command, -animate => 1);
    unlink $cmdfile;
    # The user quit while the analyzer ran: nothing is left to show it in.
    return unless $ended && GuiMainWindowExists();
    UtilLogWrite('Command completed');
    my $error = AnalyzerOutputFailed($ofname) ? $DefaultLowLevelErrorMessage : '';
    if ($error ne '') {
        AppReportTmpFilesDelete();
        $error =~ s/\s+\z//;
        GuiErrorShow("$error\n\n$CompanyInfo");
    }
    unlink $ofname;
    AnalyzerStateProjectOpen();
    AppStatusUpdate("$ProjectName - Analyzed");
    AppReportsAvailableSet(1);
    AnalyzerMenuControl(1, 'Report');
    AppReportTabsUpdate();
    AppReportViewportsClear();
    AppReportViewportsColorSet('white');
    AppReportLoadAll(1);
    return;
}

# The output file decides: missing, unreadable, or holding the fatal
# marker means the run failed.
sub AnalyzerOutputFailed {
    my ($ofname) = @_;
    open my $fh, '<:raw', $ofname or return 1;
    my $text = do { local $/; <$fh> };
    close $fh;
    return (defined $text && $text =~ /\Q$LCPRODTAG\E\s*\(fatal\):/i) ? 1 : 0;
}

# An item of the command file on one line: quoted when it holds a blank or
# a quote (a quote inside written twice), so the analyzer takes it as one
# argument whatever it holds. No shell ever reads this file.
sub AnalyzerCmdItem {
    my ($item) = @_;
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
        unlink $cmdfile;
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
