# Where report files are read and written: the temporary report base of
# the runs, or the project's own base for reports saved with it.
use strict;
use warnings;

our ($ReportTmpDir, $ReportTmpBase, $ReportTmpDel, $ProjectName, $ProjFilePath, $IsWindows, $DIRSEPNAME);
our (%ReportExten, %ReportText, @OrderedReportKeys, $DEBUG, $RefDebug);

# The report base in force: directory and base name, without extension.
our $RptBase = '';

# With a true FLAG and a saved project, the project's directory and name;
# otherwise the temporary base. Its directory is made when missing; the
# temporary one only as a private directory of this run, and only with
# -make (a run about to write there): a start that ends early, even by a
# crash, then leaves nothing in /tmp.
sub AppReportBaseSet {
    my ($project, %opt) = @_;
    my $rtn = 'AppReportBaseSet';
    $RefDebug->($rtn) if $DEBUG;
    $project = UtilBooleanParse($project, 0);
    my ($dir, $base) = ($ReportTmpDir, $ReportTmpBase);
    my $projdir = ($project && $ProjectName ne '' && $ProjFilePath ne '') ? UtilPathDirGet($ProjFilePath) : '';
    if ($projdir ne '') {
        $dir  = $projdir;
        $dir .= $DIRSEPNAME unless $dir =~ m{[/\\]\z};
        $base = $dir . $ProjectName;
    } else {
        $project = 0;
    }
    for ($dir, $base) {
        s{\A(c:[/\\]progra)m files}{$1~1}i if $IsWindows;
        s{[/\\]+}{$DIRSEPNAME}g;
    }
    UtilInternalError("$rtn-1: $dir") unless UtilPathIsAbsolute($dir);
    UtilInternalError("$rtn-2: $base") unless UtilPathIsAbsolute($base);
    (my $shown = $dir) =~ s{(?<=.)[/\\]\z}{};
    if ($ReportTmpDel && !$project) {
        my $why = $opt{-make} ? UtilReportTmpDirCreate() : '';
        UtilFatalError("Can't create directory \"$shown\":\n$why") if $why ne '';
    } elsif (!-d $dir) {
        mkdir $dir, 0777 or UtilFatalError("Can't create directory \"$shown\":\n$!");
    }
    # Reports are only read from the project's directory (auto-load), so a
    # project on a read-only medium still opens.
    UtilFatalError("Need write access to directory \"$shown\"")
        if !$project && !-w $dir && ($opt{-make} || !$ReportTmpDel);
    $RptBase = $base;
    return;
}

sub AppReportTmpFilesDelete {
    my $rtn = 'AppReportTmpFilesDelete';
    $RefDebug->($rtn) if $DEBUG;
    $ReportText{$_} = '' for @OrderedReportKeys;
    AppReportTmpFilesRemove();
    return;
}

# The temporary report files alone; the texts on screen stay.
sub AppReportTmpFilesRemove {
    for my $key (@OrderedReportKeys) {
        my $ext = $ReportExten{$key};
        next if !defined $ext || $ext eq 'none';
        my $path = "$ReportTmpBase.$ext";
        next unless -e $path || -l $path;
        unlink $path or UtilWarning("Can't delete file \"$path\":\n$!");
    }
    return;
}
