# The project's source files: the set, its widget, Add File, Remove File,
# Select All and Select None, and the files handed to a run.
use strict;
use warnings;

our (%Project, $FrameListbox, $ProjectName, $defdir, $ListFileType, $MsgHelpF1, $IsWindows, $DIRSEPNAME);
our (@FileListOpenTypes, $ExternalDialogBusy, $RefHookFileListUpdate);
our ($FILE_TYPE_ANY, $FILE_TYPE_BINARY, $FILE_TYPE_TEXT, $DEBUG, $RefDebug);

# The project's files: a set of absolute paths, shown sorted.
our @ProjFileList = ();

our $GETLIST_PROGRAM     = 'C:\\Progra~1\\Ostrelle\\quarl\\main\\getlist';
our $GETLIST_INTERPRETER = 'C:\\Progra~1\\Ostrelle\\quarl\\bin\\perl.exe';
our $GETLIST_ANSWER      = 'C:\\getlistfl.tmp';

sub AppFileListSorted { return sort @ProjFileList }

sub AppFileListCountGet { return scalar @ProjFileList }

sub AppFileListClear {
    @ProjFileList = ();
    $Project{FILE_LIST} = '';
    return;
}

sub AppFileListboxClear {
    $FrameListbox->delete(0, 'end') if $FrameListbox;
    return;
}

sub AppFileListboxUpdate {
    return unless $FrameListbox;
    $FrameListbox->delete(0, 'end');
    $FrameListbox->insert('end', AppFileListSorted());
    return;
}

sub AppFileListProjectKeySet {
    $Project{FILE_LIST} = join "\x01", AppFileListSorted();
    return;
}

sub AppFileListAdd {
    my (@paths) = @_;
    my $rtn = 'AppFileListAdd';
    $RefDebug->($rtn) if $DEBUG;
    my %have = map { $_ => 1 } @ProjFileList;
    for my $path (@paths) {
        UtilInternalError($rtn) if !defined $path || $path eq '';
        (my $p = $path) =~ s{[/\\]}{$DIRSEPNAME}g;
        next unless UtilPathIsAbsolute($p);
        push @ProjFileList, $p unless $have{$p}++;
    }
    AppFileListProjectKeySet();
    return;
}

# The paths at the selected rows, in row order.
sub AppFileListSelectedRowsGet {
    return () unless $FrameListbox;
    my @sorted = AppFileListSorted();
    return map { $sorted[$_] } grep { $_ <= $#sorted } $FrameListbox->curselection;
}

sub AppFileHighLevelAdd {
    my $rtn = 'AppFileHighLevelAdd';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    AppStatusUpdate($MsgHelpF1);
    GuiImageButtonsFocusSet(0);
    (my $start = $defdir) =~ tr{\\}{/};
    $start =~ s{(?<=.)/\z}{};
    my $cwd = Cwd::getcwd();
    chdir $defdir;
    my ($ok, @chosen) = AppFileChoose($start);
    chdir $cwd if defined $cwd;
    GuiImageButtonsFocusSet(1);
    unless ($ok) {
        AppStatusUpdate();
        return;
    }
    @chosen = grep { $_ ne '' } map { UtilTextNormalize($_) } @chosen;
    unless (@chosen) {
        GuiWarningShow('No files are selected');
        AppStatusUpdate();
        return;
    }
    AppFileListAddShow(\@chosen);
    return;
}

# The user's chosen files join the list and the list is shown again: one
# chosen into an empty list is selected, the next chooser starts beside
# the last, the status line counts what was new (followed by NOTE, if
# given).
sub AppFileListAddShow {
    my ($paths, $note) = @_;
    my $before = AppFileListCountGet();
    AppFileListAdd(@$paths);
    my $added = AppFileListCountGet() - $before;
    AppFileListboxUpdate();
    AppFileHighLevelSelectAll() if AppFileListCountGet() == 1;
    AppBrowseDirDefaultSet($paths->[-1]);
    AppStatusUpdate("Added $added " . ($added == 1 ? 'file' : 'files') . (defined $note ? $note : ''));
    UtilHookCall($RefHookFileListUpdate);
    return $added;
}

# The user chooses files starting in START: true and the chosen paths, or
# false when the operation must end (an error was shown).
sub AppFileChooseUNIX {
    my ($start) = @_;
    return (1, GuiFileDialogWait('openmany', -initialdir => $start, -filetypes => \@FileListOpenTypes,
                                 -title => 'Add File'));
}

# On Windows the installation's own chooser runs and leaves its answer in a
# file; the window takes no input meanwhile, not even a close request.
sub AppFileChooseWindows {
    my ($start) = @_;
    UtilFatalError("Missing file: $GETLIST_PROGRAM") unless -f $GETLIST_PROGRAM;
    return (0) unless AppGetlistAnswerDelete();
    AnalyzerStateNonfunctional(-all => 1);
    $ExternalDialogBusy = 1;
    UtilProcessWait("$GETLIST_INTERPRETER $GETLIST_PROGRAM \"$start\"");
    $ExternalDialogBusy = 0;
    AnalyzerStateProjectOpen();
    my @chosen;
    if (-f $GETLIST_ANSWER && open my $fh, '<:raw', $GETLIST_ANSWER) {
        my $text = do { local $/; <$fh> };
        close $fh;
        $text = '' unless defined $text;
        $text =~ tr/\0//d;
        $text =~ s/\A\s+|\s+\z//g;
        @chosen = split /[\r\n]+/, $text;
    }
    return (0) unless AppGetlistAnswerDelete();
    return (1, @chosen);
}

sub AppGetlistAnswerDelete {
    return 1 unless -e $GETLIST_ANSWER;
    return 1 if unlink $GETLIST_ANSWER;
    GuiErrorShow("Can't delete temporary file: $!:\n$GETLIST_ANSWER\n");
    return 0;
}

sub AppFileHighLevelRemove {
    my $rtn = 'AppFileHighLevelRemove';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    AppStatusUpdate($MsgHelpF1);
    my @selected = AppFileListSelectedRowsGet();
    unless (@selected) {
        GuiWarningShow('No files are selected');
        AppStatusUpdate();
        return;
    }
    return unless lc GuiQuestionAsk('Remove selected file(s) from project?') eq lc 'OK';
    my %gone = map { $_ => 1 } @selected;
    @ProjFileList = grep { !$gone{$_} } @ProjFileList;
    AppFileListProjectKeySet();
    AppFileListboxUpdate();
    UtilHookCall($RefHookFileListUpdate);
    my $n = scalar @selected;
    AppStatusUpdate("$ProjectName - " . ($n == 1 ? 'one file' : "$n files") . ' removed');
    return;
}

sub AppFileHighLevelSelectAll {
    my $rtn = 'AppFileHighLevelSelectAll';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    $FrameListbox->selectionSet(0, 'end') if $FrameListbox;
    return;
}

sub AppFileHighLevelSelectNone {
    my $rtn = 'AppFileHighLevelSelectNone';
    $RefDebug->($rtn) if $DEBUG;
    $FrameListbox->selectionClear(0, 'end') if $FrameListbox;
    return;
}

# The selected files that can be analyzed; ("quit") when the user stopped
# at a file that cannot.
sub AppFileListSelectedGet {
    my $rtn = 'AppFileListSelectedGet';
    $RefDebug->($rtn) if $DEBUG;
    return () unless AppProjectOpenCheck();
    my $kind = lc(defined $ListFileType ? $ListFileType : '');
    my $mode = $kind eq 'binary' ? $FILE_TYPE_BINARY : $kind eq 'text' ? $FILE_TYPE_TEXT : $FILE_TYPE_ANY;
    my @result;
    for my $path (AppFileListSelectedRowsGet()) {
        UtilInternalError($rtn) if !defined $path || $path eq '';
        my $problem = UtilFileTypeGet($path, $mode);
        if ($problem eq '') {
            push @result, $path;
            next;
        }
        my $quoted = "\"$path\"";
        $problem =~ s/\A\Q$quoted\E /$quoted:\n/;
        return ('quit') unless lc GuiQuestionAsk('Warning', "Skipping $problem.\nContinue?") eq lc 'OK';
    }
    return @result;
}

UtilVariantBind('AppFileChoose');
