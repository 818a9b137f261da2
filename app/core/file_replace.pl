# Replacing a file's content safely: the old file stays whole until the
# new content is on the disk.
use strict;
use warnings;
use IO::Handle ();
use Fcntl qw(:flock);

our ($UID, $IsWindows, $DEBUG, $RefDebug);

# Replaces the file at PATH by TEXT without ever leaving a damaged file: the
# text goes to a new file beside it (made exclusively, never through a
# link), is flushed to the disk, and only then takes the old file's place.
# TEXT may be a routine that writes the content to the handle it is given
# and returns true when it could.
# The empty string on success; otherwise which step failed ("create",
# "write" or "remove"), with $! saying why, the previous file as it was
# and no new file left behind. The new file is locked while it is written;
# a success also removes what saves of the same file left behind when they
# were killed on the way.
sub UtilFileReplace {
    my ($path, $text) = @_;
    my $rtn = 'UtilFileReplace';
    $RefDebug->($rtn) if $DEBUG;
    (my $dir = $path) =~ s{[^/\\]*\z}{};
    (my $name = $path) =~ s{.*[/\\]}{};
    my ($tmp, $fh) = UtilFileCreateUnique(sub { "$dir.$name." . UtilRandomCodeCreate(1, 8) . '.tmp' }, 0666);
    return 'create' unless $fh;
    flock $fh, LOCK_EX | LOCK_NB;
    binmode $fh;
    my $ok = ref $text eq 'CODE' ? $text->($fh) : print {$fh} $text;
    $ok &&= $fh->flush;
    $ok &&= UtilFileSync($fh);
    $ok = close($fh) && $ok;
    unless ($ok) {
        UtilFileRemoveKeepingErrno($tmp);
        return 'write';
    }
    # Keep the old file's permissions on the new one.
    my @st = stat $path;
    chmod $st[2] & 07777, $tmp if @st && -f _;
    unless (rename $tmp, $path) {
        UtilFileRemoveKeepingErrno($tmp);
        return 'remove';
    }
    UtilFileReplaceLeftoversRemove($dir, $name);
    return '';
}

# The hidden files .NAME.XXXXXXXX.tmp that UtilFileReplace made in DIR and
# a kill left there: ours (a plain file of this user) and no longer being
# written (a save in progress holds its lock).
sub UtilFileReplaceLeftoversRemove {
    my ($dir, $name) = @_;
    my $dh;
    opendir $dh, ($dir eq '' ? '.' : $dir) or return;
    my @found = grep { /\A\.\Q$name\E\.[0-9A-Z]{8}\.tmp\z/ } readdir $dh;
    closedir $dh;
    for my $entry (@found) {
        my $path = "$dir$entry";
        my @st = lstat $path;
        next unless @st && -f _ && ($IsWindows || $st[4] == $UID);
        open my $fh, '<', $path or next;
        my @open = stat $fh;
        unlink $path if "$open[0]:$open[1]" eq "$st[0]:$st[1]" && flock($fh, LOCK_EX | LOCK_NB);
        close $fh;
    }
    return;
}

# Removes a file and leaves $! as the failure before it had it, so the
# caller can name the reason.
sub UtilFileRemoveKeepingErrno {
    my ($path) = @_;
    my $errno = $! + 0;
    unlink $path;
    $! = $errno;
    return;
}

sub UtilFileSync {
    my ($fh) = @_;
    return defined $fh->sync ? 1 : 0;
}
