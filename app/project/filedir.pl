# Add Directory: the source files below a directory, of the types that Add
# File offers, found through every level of it.
use strict;
use warnings;

our (@FileListOpenTypes, $defdir, $MsgHelpF1, $MW, $DEBUG, $RefDebug);

# Directories a search does not enter: hidden ones (version control,
# editors' state) and build trees, whose copies of the sources are not the
# sources. The directory the user chose is always searched.
our $FILE_DIR_SKIP = qr/\A(?:\..*|_?build|cmake-build-.*|CMakeFiles)\z/i;

sub AppFileHighLevelAddDir {
    my $rtn = 'AppFileHighLevelAddDir';
    $RefDebug->($rtn) if $DEBUG;
    return unless AppProjectOpenCheck();
    AppStatusUpdate($MsgHelpF1);
    GuiImageButtonsFocusSet(0);
    my $dir = AppDirSelectWait($defdir);
    GuiImageButtonsFocusSet(1);
    $dir = UtilTextNormalize(defined $dir ? $dir : '');
    if ($dir eq '' || !UtilPathIsAbsolute($dir)) {
        AppStatusUpdate();
        return;
    }
    AppFileListAddDir($dir);
    return;
}

# Adds the source files below DIR and says how many joined the list.
sub AppFileListAddDir {
    my ($dir) = @_;
    my $rtn = 'AppFileListAddDir';
    $RefDebug->($rtn) if $DEBUG;
    my ($found, $unreadable) = AppFileDirsWalk($dir);
    my $note = AppFileUnreadableNote($unreadable);
    unless (@$found) {
        AppStatusUpdate("Added 0 files$note");
        GuiWarningShow("No source files were found in\n$dir" . ($note ne '' ? "\n(" . substr($note, 2) . ')' : ''));
        return 0;
    }
    return AppFileListAddShow($found, $note);
}

# Files and directories the user named (on the command line): the files,
# and the source files below the directories, join the list, and all of
# the list is selected. What is neither is named once, in one warning.
sub AppFileListAddNamed {
    my (@paths) = @_;
    my $rtn = 'AppFileListAddNamed';
    $RefDebug->($rtn) if $DEBUG;
    my (@files, @dirs, @refused);
    for my $path (map { UtilPathClean($_) } @paths) {
        if (-d $path) {
            push @dirs, $path;
        } elsif (-f _) {
            push @files, $path;
        } else {
            push @refused, UtilFileTypeGet($path);
        }
    }
    my ($found, $unreadable) = AppFileDirsWalk(@dirs);
    push @files, @$found;
    my $added = 0;
    if (@files) {
        $added = AppFileListAddShow(\@files, AppFileUnreadableNote($unreadable));
        AppFileHighLevelSelectAll();
    } else {
        AppStatusUpdate('Added 0 files' . AppFileUnreadableNote($unreadable));
    }
    # Told once the list shows what was added.
    GuiWarningShow(join "\n", 'Not added to the project:', @refused) if @refused;
    return $added;
}

# The directories searched with the busy cursor and a word on the status
# line: the files found and how many directories could not be read.
sub AppFileDirsWalk {
    my (@dirs) = @_;
    return ([], 0) unless @dirs;
    AppStatusUpdate(@dirs == 1 ? "Searching $dirs[0] ..." : 'Searching ' . scalar(@dirs) . ' directories ...');
    $MW->Busy(-recurse => 1) if $MW;
    my (@found, $unreadable);
    for my $dir (@dirs) {
        my ($files, $n) = AppFileDirWalk($dir);
        push @found, @$files;
        $unreadable += $n;
    }
    $MW->Unbusy if $MW && Tk::Exists($MW);
    return (\@found, $unreadable);
}

sub AppFileUnreadableNote {
    my ($n) = @_;
    return '' unless $n;
    return "; $n " . ($n == 1 ? 'directory' : 'directories') . ' could not be read';
}

# The file names that Add File's types offer: their extensions, without
# the catch-all types.
sub AppFileOpenExtensions {
    my @exts;
    for my $type (@FileListOpenTypes) {
        my @patterns = ref $type->[1] ? @{$type->[1]} : ($type->[1]);
        push @exts, grep { $_ ne '' && $_ ne '*' && $_ ne '.*' } map { s/\A\*//r } @patterns;
    }
    return @exts;
}

# The source files below TOP, sorted, and how many directories could not
# be read. Every directory is searched once: the tree itself first, then
# what links to directories lead to that it does not hold already, so a
# file is listed by its own path rather than a link's, and a link that
# loops back up ends there.
sub AppFileDirWalk {
    my ($top) = @_;
    my %ext = map { $_ => 1 } AppFileOpenExtensions();
    my (@found, %seen, @linked);
    my $unreadable = 0;
    my @pending = ($top);
    while (@pending || @linked) {
        my $dir = @pending ? shift @pending : shift @linked;
        my @st = stat $dir or next;
        next if $seen{"$st[0]:$st[1]"}++;
        my $dh;
        unless (opendir $dh, $dir) {
            $unreadable++;
            next;
        }
        my @entries = grep { !/\A\./ } readdir $dh;
        closedir $dh;
        (my $prefix = $dir) =~ s{[/\\]\z}{};
        for my $entry (@entries) {
            my $path = "$prefix/$entry";
            if (-d $path) {
                next if $entry =~ $FILE_DIR_SKIP || -e "$path/CMakeCache.txt";
                push @{-l $path ? \@linked : \@pending}, $path;
            } elsif (-f _ && $entry =~ /(\.[^.]+)\z/ && $ext{$1}) {
                push @found, $path;
            }
        }
    }
    return ([sort @found], $unreadable);
}
