# Replacing a file's content safely: the old file stays whole until the
# new content is on the disk.
use strict;
use warnings;
use IO::Handle ();

our ($DEBUG, $RefDebug);

# Replaces the file at PATH by TEXT without ever leaving a damaged file: the
# text goes to a new file beside it (made exclusively, never through a
# link), is flushed to the disk, and only then takes the old file's place.
# TEXT may be a routine that writes the content to the handle it is given
# and returns true when it could.
# The empty string on success; otherwise which step failed ("create",
# "write" or "remove"), with $! saying why, the previous file as it was
# and no new file left behind.
sub UtilFileReplace {
    my ($path, $text) = @_;
    my $rtn = 'UtilFileReplace';
    $RefDebug->($rtn) if $DEBUG;
    (my $dir = $path) =~ s{[^/\\]*\z}{};
    (my $name = $path) =~ s{.*[/\\]}{};
    my ($tmp, $fh) = UtilFileCreateUnique(sub { "$dir.$name." . UtilRandomCodeCreate(1, 8) . '.tmp' }, 0666);
    return 'create' unless $fh;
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
    return '';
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
