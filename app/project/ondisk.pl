# The project file as this program last read or wrote it, so that a save
# notices when another program (a second QuarlCheck, an editor) has
# written the file meanwhile, instead of silently undoing its work.
use strict;
use warnings;
use Digest::MD5 ();
use Time::HiRes ();

our ($ProgName, $DEBUG, $RefDebug);

# path: the file; identity: device, inode, size and time of change when it
# was last read or written here; digest: the MD5 of its content then.
our %ProjDiskState = ();

# What a file is on disk now: device, inode, size and time of change.
sub AppProjectDiskIdentity {
    my ($what) = @_;
    my @st = Time::HiRes::stat($what);
    return @st ? join(':', @st[0, 1, 7, 9]) : '';
}

# Notes that PATH holds TEXT, as read or written here; IDENTITY, when
# given, is that of the file read (taken from its handle), else the file
# at PATH now.
sub AppProjectDiskStateSet {
    my ($path, $text, $identity) = @_;
    my $rtn = 'AppProjectDiskStateSet';
    $RefDebug->($rtn) if $DEBUG;
    %ProjDiskState = (path => $path, identity => defined $identity ? $identity : AppProjectDiskIdentity($path),
                      digest => Digest::MD5::md5_hex($text));
    return;
}

sub AppProjectDiskStateClear {
    %ProjDiskState = ();
    return;
}

# True when the file at PATH has changed on disk since this program last
# read or wrote it there. A file touched, or replaced by the same content,
# has not changed; one that is gone, or was never read here, counts as
# unchanged (Save turns into Save As for a missing file).
sub AppProjectDiskChanged {
    my ($path) = @_;
    my $rtn = 'AppProjectDiskChanged';
    $RefDebug->($rtn) if $DEBUG;
    return 0 unless %ProjDiskState && $ProjDiskState{path} eq $path;
    my $now = AppProjectDiskIdentity($path);
    return 0 if $now eq '' || $now eq $ProjDiskState{identity};
    open my $fh, '<:raw', $path or return 1;
    my $md5 = Digest::MD5->new;
    $md5->addfile($fh);
    close $fh;
    return $md5->hexdigest eq $ProjDiskState{digest} ? 0 : 1;
}

# Before a save writes over the project file: when it changed on disk, the
# user says whether to overwrite it. True when the save may go on.
sub AppProjectDiskOverwriteAsk {
    my ($path) = @_;
    return 1 unless AppProjectDiskChanged($path);
    my $answer = GuiMessageBox('Question', UtilTextParagraphs(
        "The project file\n$path\nhas changed on disk since it was opened or saved here,\n"
        . "perhaps by another $ProgName window.\nOverwrite it with the project shown here?"),
        'Overwrite', 'Cancel');
    return lc $answer eq 'overwrite' ? 1 : 0;
}
