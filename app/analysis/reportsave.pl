# The Report menu: saving one report, the merged report or all of them,
# and printing. A save that fails says so and never says "Saved".
use strict;
use warnings;

our (%ReportLabel, %ReportExten, %ReportText, %ReportPath, @OrderedReportKeys);
our ($ProjectName, $defdir, $DIRSEPNAME, $DEBUG, $RefDebug);

# Directory and base name of the last Save All Reports.
our $ReportSaveAllBase = '';

# The reports this program holds for the open project: report key => true
# when its text is a report that a run made or that was loaded whole from
# the project's files. Only these are saved with the project, never an
# empty text or one that stands in for a file that could not be loaded.
our %ReportHeld = ();

sub AppReportHeldSet {
    my ($key, $held) = @_;
    $ReportHeld{$key} = $held ? 1 : 0;
    return;
}

sub AppReportHeldGet {
    my ($key) = @_;
    return $ReportHeld{$key} && defined $ReportText{$key} && $ReportText{$key} ne '' ? 1 : 0;
}

# Another project is about to be shown: the reports of the last one are
# no longer this project's to save.
sub AppReportsForget {
    $ReportText{$_} = '' for @OrderedReportKeys;
    %ReportHeld = ();
    return;
}

sub AppReportLabelGet {
    my ($key) = @_;
    return $key eq 'REPORT_MERGED' ? 'Merged Report' : $ReportLabel{$key};
}

# The text a save writes: one report's, or for the merged report every
# report with text, one line end between two.
sub AppReportSaveText {
    my ($key) = @_;
    return $ReportText{$key} unless $key eq 'REPORT_MERGED';
    return join "\n", grep { defined && $_ ne '' } map { $ReportText{$_} } @OrderedReportKeys;
}

# Writes a text to a file; an error box and false when it cannot. The old
# file, if any, stays whole until the new text is on the disk.
sub AppReportTextWrite {
    my ($path, $text) = @_;
    my $failed = UtilFileReplace($path, defined $text ? $text : '');
    return 1 if $failed eq '';
    GuiErrorShow($failed eq 'write' ? "Can't flush file \"$path\":\n$!" : "Can't create file \"$path\":\n$!");
    return 0;
}

sub AppReportFileWrite {
    my ($key, $path) = @_;
    my $rtn = 'AppReportFileWrite';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key, 1);
    UtilInternalError("$rtn: $path") if !defined $path || $path eq '' || !UtilPathIsAbsolute($path);
    my $label = AppReportLabelGet($key);
    my $kept = AppReportKeptCopy($key, $path);
    unless (defined $kept ? $kept : AppReportTextWrite($path, AppReportSaveText($key))) {
        AppStatusUpdate("$label - Not saved");
        return 0;
    }
    AppStatusUpdate("$label - Saved");
    return 1;
}

sub AppReportSave {
    my ($key) = @_;
    my $rtn = 'AppReportSave';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key, 1);
    my $path = $ReportPath{$key};
    return AppReportSaveAs($key) if !defined $path || $path eq '';
    return AppReportFileWrite($key, $path);
}

# The name a save proposes: the project's name, in lower case when it is
# the generated name of a new project.
sub AppReportNameProposed {
    my $name = $ProjectName;
    $name = lc $name if $name =~ /\Aproj[a-z]*[0-9]+\z/i;
    return $name;
}

sub AppReportSaveAs {
    my ($key) = @_;
    my $rtn = 'AppReportSaveAs';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key, 1);
    AppStatusUpdate('For Help, press F1');
    my $label = AppReportLabelGet($key);
    my $ext = $ReportExten{$key};
    $ext = 'txt' if !defined $ext || $ext eq 'none';
    (my $name = AppReportNameProposed()) =~ s/\..*\z//s;
    $name = 'report' if $name eq '';
    my $path = GuiFileDialogAsk('save', -filetypes => [[$label, ".$ext"], ['All Files', '.*']],
        -initialfile => "$name.$ext", -initialdir => $defdir, -defaultextension => ".$ext");
    if ($path eq '') {
        AppStatusUpdate("$label - Not saved");
        return 0;
    }
    AppBrowseDirDefaultSet($path);
    $ReportPath{$key} = $path;
    return AppReportFileWrite($key, $path);
}

sub AppReportSaveAll {
    my $rtn = 'AppReportSaveAll';
    $RefDebug->($rtn) if $DEBUG;
    my ($dir, $base) = $ReportSaveAllBase =~ m{\A(.*[/\\])([^/\\]*)\z};
    return AppReportSaveAllAs() if !defined $dir || !-d $dir;
    return AppReportSaveAllToDir($dir, $base);
}

sub AppReportSaveAllAs {
    my $rtn = 'AppReportSaveAllAs';
    $RefDebug->($rtn) if $DEBUG;
    my $path = GuiFileDialogAsk('save', -filetypes => [['All Files', '.*']],
        -initialfile => AppReportNameProposed(), -initialdir => $defdir);
    if ($path eq '') {
        AppStatusUpdate('Reports - Not saved');
        return 0;
    }
    AppBrowseDirDefaultSet($path);
    my ($dir, $file) = $path =~ m{\A(.*[/\\])([^/\\]*)\z} or return 0;
    $file =~ s/\.[^.]*\z//;
    return AppReportSaveAllToDir($dir, $file);
}

# Every enabled report as DIR/BASE.ext; a stale file of a report that is
# not enabled is removed, so the directory holds one run's reports. With
# -held (saving with the project) only the reports held for the project
# are written, and nothing at all happens while none is held: the files
# there may be the only copy of real reports. True when all went well.
sub AppReportSaveAllToDir {
    my ($dir, $base, %opt) = @_;
    my $rtn = 'AppReportSaveAllToDir';
    $RefDebug->($rtn) if $DEBUG;
    my $held = UtilBooleanParse($opt{-held}, 0);
    return 1 if $held && !grep { AppReportHeldGet($_) } @OrderedReportKeys;
    $dir = UtilTextNormalize(defined $dir ? $dir : '', -keepnl => 0);
    $dir =~ s{(?<=\w)[/\\]\z}{};
    my $problem = '';
    $problem = 'Invalid directory' unless $dir =~ /\w\z/;
    $problem = 'Missing directory' unless -d $dir;
    $problem = 'Inaccessible directory' unless -r $dir && -w _;
    if ($problem ne '') {
        GuiErrorShow("$problem:\n$dir\nExecute Save All Reports again");
        return 0;
    }
    $dir .= $DIRSEPNAME unless $dir =~ m{[/\\]\z};
    $base = UtilTextNormalize(defined $base ? $base : '', -keepnl => 0);
    $base =~ s/\.+\z//;
    if ($base eq '') {
        GuiErrorShow("Didn't specify a base name");
        return 0;
    }
    if ($base =~ /[ .]/) {
        GuiErrorShow("Invalid base name:\n$base\nCan't use periods or spaces");
        return 0;
    }
    $ReportSaveAllBase = $dir . $base;
    for my $key (@OrderedReportKeys) {
        my $file = "$dir$base.$ReportExten{$key}";
        if (!AppReportEnabledGet($key)) {
            UtilWarning("Can't delete file \"$file\":\n$!") if (-e $file || -l $file) && !unlink $file;
            next;
        }
        next if $held && !AppReportHeldGet($key);
        my $kept = AppReportKeptCopy($key, $file);
        return 0 unless defined $kept ? $kept : AppReportTextWrite($file, $ReportText{$key});
    }
    return 1;
}

sub AppReportPrint {
    my ($key) = @_;
    my $rtn = 'AppReportPrint';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key, 1);
    my $text = $key eq 'REPORT_MERGED'
        ? join("\f", map { defined $ReportText{$_} ? $ReportText{$_} : '' } grep { AppReportEnabledGet($_) }
               @OrderedReportKeys)
        : $ReportText{$key};
    AppStatusUpdate(AppReportLabelGet($key) . ' - Printed') if UtilPrintFile($text);
    return;
}
