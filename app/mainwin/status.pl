# The status line at the bottom of the main window, with the Cancel button
# that a long operation (an analysis run) shows beside it.
use strict;
use warnings;

our ($MW, $ProjIsOpen, $DEBUG, $RefDebug);

# The status line and the default text it shows.
our ($Status, $StatusText) = (undef, '');

# The row that holds the status line, and its Cancel button once made.
our ($StatusBar, $StatusCancel) = (undef, undef);

# The last message given; the status line shows it until the next one, while
# the default text follows the project state underneath.
our $StatusMessage = '';

sub AppStatusCreate {
    my $rtn = 'AppStatusCreate';
    $RefDebug->($rtn) if $DEBUG;
    $StatusBar = $MW->Frame->pack(-side => 'top', -fill => 'both');
    $Status = $StatusBar->Label(-textvariable => \$StatusText, -relief => 'sunken', -borderwidth => 1,
                                -anchor => 'w', -justify => 'left');
    $Status->pack(-side => 'left', -fill => 'both', -expand => 1);
    return;
}

# Shows the Cancel button at the right of the status line, running ACTION
# when pressed; returns the button (nothing without a status line).
sub AppStatusCancelShow {
    my ($action) = @_;
    return undef unless $StatusBar && Tk::Exists($StatusBar);
    $StatusCancel ||= $StatusBar->Button(-text => 'Cancel', -pady => 0, -borderwidth => 1);
    $StatusCancel->configure(-command => $action);
    $StatusCancel->pack(-side => 'right', -before => $Status);
    return $StatusCancel;
}

sub AppStatusCancelHide {
    $StatusCancel->packForget if $StatusCancel && Tk::Exists($StatusCancel);
    return;
}

sub AppStatusUpdate {
    my ($message, $colour) = @_;
    my $rtn = 'AppStatusUpdate';
    $RefDebug->($rtn) if $DEBUG;
    $message = '' unless defined $message;
    $colour = 'black' if !defined $colour || $colour eq '';
    if ($message ne '') {
        $StatusMessage = $message;
        $Status->configure(-textvariable => \$StatusMessage, -foreground => $colour) if $Status;
        return;
    }
    $StatusText = $ProjIsOpen ? 'Ready' : 'No project open';
    return;
}
