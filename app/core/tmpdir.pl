# What a run leaves in /tmp while it goes on: the temporary report
# directory on UNIX (/tmp/quarltmp<uid>-<pid>), made by this run with no
# access for others, and the temporary files it makes elsewhere (the
# command file, the print file). At the end each is removed only when this
# run made it and it is still what this run made.
use strict;
use warnings;

our ($ReportTmpDir, $ReportTmpBase, $ReportTmpDel, $UID);

# Set to the process that made the directory; a forked child never
# removes its parent's directory.
our $ReportTmpCreated = 0;

# The temporary files this run made: path => [process, device:inode].
our %TmpFilesMade = ();

# Notes that this run made the file at PATH, open on FH, so that every way
# out removes it.
sub UtilTmpFileMade {
    my ($path, $fh) = @_;
    my @st = stat $fh;
    $TmpFilesMade{$path} = [$$, "$st[0]:$st[1]"] if @st;
    return;
}

# Removes a file noted by UtilTmpFileMade while it is still the one made,
# never what has taken its name since, and forgets it.
sub UtilTmpFileRemove {
    my ($path) = @_;
    my $made = delete $TmpFilesMade{$path};
    return unless $made && $made->[0] == $$;
    my @st = lstat $path;
    unlink $path if @st && -f _ && "$st[0]:$st[1]" eq $made->[1];
    return;
}

sub UtilTmpFilesRemoveAll {
    UtilTmpFileRemove($_) for sort keys %TmpFilesMade;
    return;
}

# Makes the directory unless this run already has; the empty string on
# success, otherwise the reason. A name that exists and is not a private
# directory of ours (a link, a file, another user's directory) is refused:
# reports must not be written where someone else can read or swap them.
sub UtilReportTmpDirCreate {
    my $rtn = 'UtilReportTmpDirCreate';
    my $dir = $ReportTmpDir;
    UtilInternalError($rtn) if !defined $dir || $dir eq '';
    if (mkdir $dir, 0700) {
        $ReportTmpCreated = $$;
        chmod 0700, $dir;
        return '';
    }
    my $err = "$!";
    return $err unless -e $dir || -l $dir;
    return 'It exists and is not a private directory of this user' unless UtilReportTmpDirIsOurs();
    return '';
}

sub UtilReportTmpDirIsOurs {
    my @st = lstat $ReportTmpDir;
    return 0 unless @st && -d _ && !-l _;
    return 0 unless $st[4] == $UID && ($st[2] & 07777) == 0700;
    return 1;
}

# The report files of this run and the directory, when this run made it.
# Other entries stay, and so does the directory with them.
sub UtilReportTmpDirRemove {
    return unless $ReportTmpDel && $ReportTmpCreated && $ReportTmpCreated == $$;
    return unless UtilReportTmpDirIsOurs();
    my $dh;
    return unless opendir $dh, $ReportTmpDir;
    my $prefix = lc $ReportTmpBase;
    for my $entry (readdir $dh) {
        my $path = "$ReportTmpDir/$entry";
        # lstat: only plain files, never what a link points to
        next unless lstat $path && -f _;
        next unless index(lc $path, $prefix) == 0;
        unlink $path;
    }
    closedir $dh;
    $ReportTmpCreated = 0 if rmdir $ReportTmpDir;
    return;
}
