# The "Browse..." button of a directory list: the user chooses a directory
# and it joins the list, unless the list already holds it.
use strict;
use warnings;

our ($MW, $IsWindows, $DEBUG, $RefDebug);

sub AppDirSelect {
    my ($listref) = @_;
    my $rtn = 'AppDirSelect';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1") unless ref $listref eq 'SCALAR';
    my $dir = AppDirSelectWait();
    return if !defined $dir || $dir eq '';
    UtilInternalError("$rtn-2: $dir") unless UtilPathIsAbsolute($dir);
    $dir =~ tr{/}{\\} if $IsWindows;
    $dir = "\"$dir\"" if $dir =~ / /;
    my $list = defined $$listref ? $$listref : '';
    if (AppDirListHolds($list, $dir)) {
        GuiWarningShow('Path is already in list');
        return;
    }
    $$listref = $list eq '' ? $dir : "$list $dir";
    return;
}

# The one place where the directory chooser waits for the user, starting
# in START (the current directory when none is given or it has gone); the
# chosen directory, or nothing.
sub AppDirSelectWait {
    my ($start) = @_;
    UtilModuleNeed('Tk::DirSelect');
    my $chooser = $MW->DirSelect(-title => 'Add Directory', -width => 35);
    # The window manager's close button cancels, as Escape does; left to
    # the toolkit it would destroy the chooser under its own wait.
    $chooser->protocol('WM_DELETE_WINDOW' => sub { $chooser->{dir} = undef });
    $start = undef unless defined $start && -d $start;
    # The start directory is chosen already, so OK alone takes it. The
    # chooser lists it when it is shown, before this runs.
    $chooser->afterIdle(sub {
        my $tree = $chooser->{tree};
        return unless defined $start && $tree && $tree->infoExists($start);
        $tree->selectionSet($start);
        $tree->anchorSet($start);
        $tree->see($start);
    });
    my $dir = $chooser->Show($start, -popover => $MW);
    $chooser->destroy if Tk::Exists($chooser);
    return $dir;
}

# Whether the blank-separated list holds the item, both compared in one
# form: forward slashes, and on Windows lower case with the short name of
# "c:/program files". Blanks inside double quotes do not separate items.
sub AppDirListHolds {
    my ($list, $item) = @_;
    my $form = sub {
        my ($text) = @_;
        $text =~ tr{\\}{/};
        if ($IsWindows) {
            $text = lc $text;
            $text =~ s{c:/program files}{c:/progra~1};
        }
        return $text;
    };
    my $wanted = $form->($item);
    my @items = $form->($list) =~ /("[^"]*"|[^ "]+)/g;
    return (grep { $_ eq $wanted } @items) ? 1 : 0;
}
