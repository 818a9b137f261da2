# The toolkit's start: the main window with its size limits, the screen
# size, the close request, the shared balloon help.
use strict;
use warnings;

our ($IsWindows, $Registry, $ProgName, $LCPRODTAG, $DEBUG, $RefDebug);

our $MW                 = undef;
our $GuiStarted         = 0;
our $ExternalDialogBusy = 0;
our $HelpBalloon        = undef;
# Balloon help given before the shared balloon exists: [widget, text].
our @BalloonPending     = ();
our ($ScreenWidth, $ScreenHeight, $IsLargeFonts) = (undef, undef, undef);

# What the close request does once the window is started: the project
# layer sets it to its Exit operation. Unset, the program just quits.
our $RefHookExitRequest = undef;

# While start-up is still building or filling the window, a close request
# waits until it is done (it would pull the window away from under it).
our $GuiCloseDeferred = 0;
our $GuiClosePending  = 0;

sub GuiInit {
    my (%opt) = @_;
    my $rtn = 'GuiInit';
    $RefDebug->($rtn) if $DEBUG;
    $ENV{HOME} = '/' unless defined $ENV{HOME};
    $MW = GuiMainWindowCreate(%opt);
    $ScreenWidth  = $MW->screenwidth;
    $ScreenHeight = $MW->screenheight;
    $MW->protocol('WM_DELETE_WINDOW', \&GuiCloseRequest);
    $MW->OnDestroy(\&GuiMainWindowLost);
    return;
}

# The main window destroyed from outside (another X client took it away):
# a box or dialog waiting for the user would wait for ever with nothing on
# the screen to answer it. The program ends, cleaning up as on any way out.
# Our own clean-up lets go of the window before it destroys it.
sub GuiMainWindowLost {
    return if !$MW || ${^GLOBAL_PHASE} ne 'RUN';
    UtilExit(0);
}

# Balloon help for a widget. The shared balloon is a top-level window of
# its own, as costly to make as the main window, so it is made once the
# main window is on screen; until then the texts wait (no pointer can
# rest on a widget before it is shown).
sub GuiBalloonAttach {
    my ($widget, $text) = @_;
    return if !$widget || !defined $text || $text eq '';
    if ($HelpBalloon) {
        $HelpBalloon->attach($widget, -balloonmsg => $text);
    } else {
        push @BalloonPending, [$widget, $text];
    }
    return;
}

sub GuiBalloonCreate {
    return if $HelpBalloon || !GuiMainWindowExists();
    UtilModuleNeed('Tk::Balloon');
    $HelpBalloon = $MW->Balloon;
    GuiBalloonAttach(@$_) for grep { Tk::Exists($_->[0]) } @BalloonPending;
    @BalloonPending = ();
    return;
}

# The window manager's close button.
sub GuiCloseRequest {
    return if $ExternalDialogBusy;
    # A box is modal: the request cannot pull the window away from under
    # it, so the box comes to the front instead. Behind a fatal error the
    # program is ending anyway.
    if (GuiInDialogBoxGet()) {
        UtilExit(1) if GuiFatalBoxIsOpen();
        GuiDialogRaise();
        return;
    }
    # The same for a file or directory chooser: it holds the grab.
    my $grab = GuiMainWindowExists() ? $MW->grabCurrent : undef;
    if ($grab && Tk::Exists($grab) && $grab->toplevel != $MW) {
        $grab->toplevel->deiconify;
        $grab->toplevel->raise;
        return;
    }
    if ($GuiCloseDeferred) {
        $GuiClosePending = 1;
        return;
    }
    if ($GuiStarted && $RefHookExitRequest) {
        UtilHookCall($RefHookExitRequest);
        return;
    }
    UtilQuit();
    return;
}

# Start-up holds close requests back while it runs; when it is done, a
# request that came meanwhile is carried out.
sub GuiCloseDefer {
    my ($defer) = @_;
    $GuiCloseDeferred = $defer ? 1 : 0;
    return if $GuiCloseDeferred || !$GuiClosePending;
    $GuiClosePending = 0;
    GuiCloseRequest() if GuiMainWindowExists();
    return;
}

# Destroys the main window, if there is one, and forgets it.
sub GuiMainWindowDestroy {
    my $w = $MW;
    undef $MW;
    $w->destroy if $w && Tk::Exists($w);
    return;
}

sub GuiMainWindowExists {
    return $MW && Tk::Exists($MW) ? 1 : 0;
}

sub GuiMainWindowCreate {
    my (%opt) = @_;
    my $rtn = 'GuiMainWindowCreate';
    $RefDebug->($rtn) if $DEBUG;
    # The class and name tell the window manager and the desktop who we
    # are (the interpreter would say "pTk").
    my $w = eval { MainWindow->new(-class => $ProgName, -name => "${LCPRODTAG}gui") };
    unless ($w) {
        my $cause = $@;
        print STDERR GuiNoDisplayMessage();
        UtilCauseNote($cause);
        UtilLogClose();
        # No window to destroy; the report directory made at start goes.
        UtilReportTmpDirRemove();
        CORE::exit(1);
    }
    my $ok = eval {
        local $SIG{__WARN__} = sub { die $_[0] };
        if (defined $opt{-title}) {
            $w->title($opt{-title});
            $w->iconname($opt{-title});
        }
        my ($sw, $sh) = ($w->screenwidth, $w->screenheight);
        if (defined $opt{-width} && defined $opt{-height}) {
            my $width  = $opt{-width}  > $sw ? $sw : $opt{-width};
            my $height = $opt{-height} > $sh ? $sh : $opt{-height};
            $w->geometry("${width}x$height");
        }
        if (defined $opt{-min_width} && defined $opt{-min_height}) {
            $w->minsize($opt{-min_width}, $opt{-min_height});
        }
        if (defined $opt{-max_width} && defined $opt{-max_height}) {
            my $width  = $opt{-max_width}  > $sw ? $sw : $opt{-max_width};
            my $height = $opt{-max_height} > $sh ? $sh : $opt{-max_height};
            $w->maxsize($width, $height);
        }
        $w->optionAdd('*tearOff', $opt{-tearoff}) if defined $opt{-tearoff};
        1;
    };
    UtilInternalError("$rtn: $@") unless $ok;
    return $w;
}

# The window's picture in task bars and switchers.
sub GuiWindowIconSet {
    my ($window, $image) = @_;
    my $rtn = 'GuiWindowIconSet';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $window && $image;
    # The picture desktops read today; older window managers take the icon
    # image, which costs the toolkit a window of its own, so it is made only
    # where the other cannot be given.
    $window->iconimage($image) unless eval { $window->iconphoto($image); 1 };
    return;
}

sub GuiNoDisplayMessage {
    return "Can't initialize GUI: Undetermined problem.\n\nAre you running in text mode?\n" if $IsWindows;
    return "Can't connect to X server; please start X.\n\n"
         . "If X is  already running,  you may have used  \"su\" to  become somebody\n"
         . "other than the user who started X. If so, shut down X, log out, log in\n"
         . "again, and restart X.\n";
}

sub GuiStart {
    my $rtn = 'GuiStart';
    $RefDebug->($rtn) if $DEBUG;
    $GuiStarted = 1;
    $MW->update;
    GuiBalloonCreate();
    GuiTestHookStart();
    return;
}

sub GuiIsStarted { return $GuiStarted }

sub GuiScreenSizeGet {
    my $rtn = 'GuiScreenSizeGet';
    for ($ScreenWidth, $ScreenHeight) {
        UtilInternalError($rtn) if !defined $_ || $_ !~ /\A\d+\z/;
    }
    return ($ScreenWidth, $ScreenHeight);
}

sub GuiIsLargeFontsUNIX { return 0 }

sub GuiIsLargeFontsWindows {
    return $IsLargeFonts if defined $IsLargeFonts;
    my $dpi = eval { $Registry->{'HKEY_CURRENT_CONFIG/Display/Settings//DPILogicalX'} };
    $IsLargeFonts = (defined $dpi && $dpi =~ /\A\d+\z/ && $dpi > 100) ? 1 : 0;
    return $IsLargeFonts;
}

UtilVariantBind('GuiIsLargeFonts');
