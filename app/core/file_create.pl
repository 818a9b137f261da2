# Creating files where others could plant something first (/tmp, a shared
# directory): a file is only ever made afresh, never opened through a link
# or over a file that is already there.
use strict;
use warnings;
use Fcntl qw(O_WRONLY O_CREAT O_EXCL O_APPEND);

# PATH made for writing with MODE (less the umask): the handle, or undef
# with $! saying why. With -append every write goes to the end.
sub UtilFileCreateExclusive {
    my ($path, $mode, %opt) = @_;
    my $flags = O_WRONLY | O_CREAT | O_EXCL | (eval { Fcntl::O_NOFOLLOW() } || 0);
    $flags |= O_APPEND if $opt{-append};
    my $fh;
    return sysopen($fh, $path, $flags, $mode) ? $fh : undef;
}

# The same under a name from NAMER, asked again while its names are taken:
# the path and the handle, or the last path tried and undef.
sub UtilFileCreateUnique {
    my ($namer, $mode) = @_;
    my $path = '';
    for (1 .. 20) {
        $path = $namer->();
        my $fh = UtilFileCreateExclusive($path, $mode);
        return ($path, $fh) if $fh;
        last unless $!{EEXIST};
    }
    return ($path, undef);
}
