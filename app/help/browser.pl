# The help browser: a window of its own with a button bar, a topics list,
# the page text and a location label. A closed browser keeps its window,
# withdrawn, and is handed out again by the next creation.
package Browser;
use strict;
use warnings;

# Every field with its default; undef means none. Creation options may set
# only the fields with a defined default.
our %BrowserData = (
    Title => 'Window', HomePage => 'index.smhtml',
    MainWidth => 0, MainHeight => 0, MainWindow => undef,
    MenuBar => undef, FrameMain => undef, FrameLabel => undef, FrameLeft => undef,
    FrameRight => undef, FramePad => undef, FrameLocation => undef,
    ListBox => undef, TextBox => undef, FieldLocation => undef,
    ButtonExit => undef, ButtonBack => undef, ButtonForward => undef, ButtonHome => undef,
    UseTopBottom => 0, ButtonTop => undef, ButtonBottom => undef,
    UseFind => 0, ButtonFind => undef,
    UseReload => 0, ButtonReload => undef,
    UsePrevNext => 1, ButtonPrev => undef, ButtonNext => undef,
    previous => undef, next => undef,
    ListBoxRows => 40, ListBoxCols => 30, TextRows => 40, TextCols => 75,
    ColorBackground => '#FFFFFF', ColorHighlight => '#FFFFBB', ColorLink => '#0000FF',
    FontIndexFamily => 'times', FontIndexSize => 10, FontIndexNormal => undef,
    FontPreFamily => 'courier', FontPreSize => 9, FontPreNormal => undef, FontPreBold => undef,
    FontTextFamily => 'helvetica', FontTextSize => 9,
    FontTextBold => undef, FontTextItalics => undef, FontTextNormal => undef,
    DocName => undef, HTML_NameToLink => undef, LineNumMax => undef, TextLocHighlight => undef,
    StackBack => undef, StackForward => undef,
    IsOpen => 0, UseWrap => 1,
);

our @AllBrowsers  = ();
our @FreeBrowsers = ();
our $JumpLinkLevel = 0;

# The buttons that navigation switches off when a browser is handed out.
my @ButtonsReset = qw(ButtonBack ButtonForward ButtonHome ButtonTop ButtonBottom
                      ButtonPrev ButtonNext ButtonFind ButtonReload);

sub new {
    my ($class, @args) = @_;
    my %opt = BrowserOptionsGet(@args);
    if (@FreeBrowsers) {
        my $self = pop @FreeBrowsers;
        $self->BrowserReuse(%opt);
        return $self;
    }
    my $self = bless {%BrowserData}, ref $class || $class;
    @{$self}{keys %opt} = values %opt;
    $self->{StackBack}    = [];
    $self->{StackForward} = [];
    $self->{PageImages}   = [];
    $self->{Creator}      = $$;
    @{$self}{qw(MainWidth MainHeight)} = AppBrowserGeometryAdjust($self->{MainWidth}, $self->{MainHeight});
    $self->BrowserWindowCreate;
    BrowserAppWindowWatch();
    $self->{MainWindow}->raise;
    $self->{IsOpen} = 1;
    push @AllBrowsers, $self;
    return $self;
}

# The help windows go with the application's window, however that goes:
# while one of them exists, the event loop would not end. At the
# interpreter's end the toolkit destroys every window itself, and must not
# see its list of windows change under it.
my %AppWindowsWatched;
sub BrowserAppWindowWatch {
    my $app = main::GetMainWindow();
    return unless $app && Tk::Exists($app);
    return if $AppWindowsWatched{"$app"}++;
    $app->OnDestroy(sub { Browser->cleanup unless ${^GLOBAL_PHASE} eq 'END' });
    return;
}

# Name/value pairs; a leading hyphen of a name is ignored, and only
# defined values for fields with a defined default are taken.
sub BrowserOptionsGet {
    my (@args) = @_;
    my %opt;
    while (@args >= 2) {
        my ($name, $value) = splice @args, 0, 2;
        next unless defined $name && defined $value;
        $name =~ s/\A-//;
        next unless defined $BrowserData{$name};
        $opt{$name} = $value;
    }
    return %opt;
}

sub BrowserReuse {
    my ($self, %opt) = @_;
    for my $field (keys %BrowserData) {
        $self->{$field} = $BrowserData{$field} if defined $BrowserData{$field};
    }
    @{$self}{keys %opt} = values %opt;
    my $mw = $self->{MainWindow};
    $mw->title($self->{Title});
    @{$self}{qw(MainWidth MainHeight)} = AppBrowserGeometryAdjust($self->{MainWidth}, $self->{MainHeight});
    $self->BrowserSizeFix;
    $self->{ListBox}->configure(-background => $self->{ColorBackground},
                                -height => $self->{ListBoxRows}, -width => $self->{ListBoxCols});
    $self->{TextBox}->configure(-background => $self->{ColorBackground},
                                -height => $self->{TextRows}, -width => $self->{TextCols});
    my @off = grep { defined } @{$self}{@ButtonsReset};
    main::GuiButtonsEnable(0, 1, @off) if @off;
    $self->ResetStackBack;
    $self->ResetStackForward;
    $mw->deiconify;
    $mw->raise;
    $self->{IsOpen} = 1;
    return;
}

# Below 100 pixels either way, the size is 0.64 of the screen's width by
# half its height.
sub AppBrowserGeometryAdjust {
    my ($width, $height) = @_;
    my $rtn = 'AppBrowserGeometryAdjust';
    $width  = 0 unless defined $width && $width =~ /\A\d+(?:\.\d*)?\z/;
    $height = 0 unless defined $height && $height =~ /\A\d+(?:\.\d*)?\z/;
    if ($width < 100 || $height < 100) {
        my $mw = main::GetMainWindow();
        main::UtilInternalError($rtn) unless $mw && Tk::Exists($mw);
        $width  = $mw->screenwidth * 0.64;
        $height = $mw->screenheight * 0.50;
    }
    return (int $width, int $height);
}

# The window cannot be resized: size, minimum and maximum are one.
sub BrowserSizeFix {
    my ($self) = @_;
    my ($w, $h, $mw) = @{$self}{qw(MainWidth MainHeight MainWindow)};
    $mw->geometry("${w}x$h");
    $mw->minsize($w, $h);
    $mw->maxsize($w, $h);
    return;
}

sub BrowserWindowCreate {
    my ($self) = @_;
    my ($w, $h) = @{$self}{qw(MainWidth MainHeight)};
    my $mw = main::GuiMainWindowCreate(-title => $self->{Title}, -width => $w, -height => $h,
                                       -min_width => $w, -min_height => $h,
                                       -max_width => $w, -max_height => $h,
                                       -tearoff => main::GetTearOffMode());
    $self->{MainWindow} = $mw;
    $mw->protocol('WM_DELETE_WINDOW', sub { $self->close });

    my $main = $self->{FrameMain} = $mw->Frame->pack(-expand => 1, -fill => 'both');
    my $bar = $self->{FrameLabel} = $main->Frame;
    $bar->grid(-row => 0, -column => 0, -columnspan => 2, -sticky => 'ew');
    my $button = sub {
        my ($field, $label, $action) = @_;
        $self->{$field} = $bar->Button(-text => $label, -command => $action)->pack(-side => 'left');
        main::GuiButtonsEnable(0, 1, $self->{$field});
    };
    $button->('ButtonBack', 'Back', sub { $self->back });
    $button->('ButtonForward', 'Forward', sub { $self->forward });
    $button->('ButtonHome', 'Home', sub { $self->home });
    if ($self->{UseTopBottom}) {
        $button->('ButtonTop', '  Top  ', sub { $self->JumpIndex('0.0') });
        $button->('ButtonBottom', 'Bottom', sub { $self->JumpIndex('end') });
    }
    if ($self->{UsePrevNext}) {
        $button->('ButtonPrev', 'Previous', sub { $self->prev_next(0) });
        $button->('ButtonNext', 'Next  ', sub { $self->prev_next(1) });
    }
    $button->('ButtonFind', 'Find', sub { $self->find }) if $self->{UseFind};
    $button->('ButtonReload', 'Reload', sub { $self->reload }) if $self->{UseReload};
    $self->{ButtonExit} = $bar->Button(-text => 'Exit', -command => sub { $self->close })->pack(-side => 'right');
    main::GuiButtonsEnable(1, 1, $self->{ButtonExit});

    $main->Label(-text => 'Topics')->grid(-row => 1, -column => 0, -sticky => 'w');
    $self->{FrameLocation} = $main->Frame;
    $self->{FrameLocation}->grid(-row => 1, -column => 1, -sticky => 'ew');
    $self->{FieldLocation} = $self->{FrameLocation}->Label(-text => ' ')->pack(-side => 'left');

    $self->BrowserFontsCreate;
    $self->{FrameLeft} = $main->Frame;
    $self->{FrameLeft}->grid(-row => 2, -column => 0, -sticky => 'nsew');
    my $list = $self->{FrameLeft}->Scrolled('Listbox', -scrollbars => 'oe', -relief => 'sunken',
        -height => $self->{ListBoxRows}, -width => $self->{ListBoxCols},
        -background => $self->{ColorBackground}, -font => $self->{FontIndexNormal},
        -exportselection => 0)->pack(-expand => 1, -fill => 'both');
    $self->{ListBox} = $list->Subwidget('scrolled');
    $self->{ListBox}->bind('<Button-1>', sub { $self->JumpTopic });

    $self->{FrameRight} = $main->Frame;
    $self->{FrameRight}->grid(-row => 2, -column => 1, -sticky => 'nsew');
    # Preformatted lines do not wrap: a scroll bar below brings their ends
    # into view when they are wider than the window.
    $self->{TextBox} = $self->BrowserTextAreaCreate($self->{FrameRight}, -relief => 'sunken',
        -takefocus => 0, -background => $self->{ColorBackground},
        -height => $self->{TextRows}, -width => $self->{TextCols},
        -font => $self->{FontTextNormal}, -insertbackground => '#FFFFFF',
        -wrap => $self->{UseWrap} ? 'word' : 'none');
    $self->BrowserTextTagsCreate;

    $self->{FramePad} = $main->Label(-text => ' ');
    $self->{FramePad}->grid(-row => 3, -column => 0, -columnspan => 2);
    $main->gridRowconfigure(2, -weight => 1);
    $main->gridColumnconfigure(0, -weight => 0);
    $main->gridColumnconfigure(1, -weight => 1);
    return;
}

# On a screen narrower than 1024 pixels the running text is a point smaller.
sub BrowserFontsCreate {
    my ($self) = @_;
    my $mw = $self->{MainWindow};
    $self->{FontTextSize}-- if $mw->screenwidth < 1024;
    my $font = sub {
        my ($family, $size, @style) = @_;
        return $mw->fontCreate(-family => $family, -size => $size, @style);
    };
    my @text = @{$self}{qw(FontTextFamily FontTextSize)};
    my @pre  = @{$self}{qw(FontPreFamily FontPreSize)};
    $self->{FontIndexNormal} = $font->(@{$self}{qw(FontIndexFamily FontIndexSize)});
    $self->{FontTextBold}    = $font->(@text, -weight => 'bold');
    $self->{FontTextItalics} = $font->(@text, -slant => 'italic');
    $self->{FontTextNormal}  = $font->(@text);
    $self->{FontPreNormal}   = $font->(@pre);
    $self->{FontPreBold}     = $font->(@pre, -weight => 'bold');
    return;
}

# The text tags as made at first creation; they are made again from this
# list after every page (see ResetDocument), so they stay as they were.
sub BrowserTextTagsCreate {
    my ($self) = @_;
    $self->{TextTags} = [
        [bold      => -font => $self->{FontTextBold}],
        [center    => -justify => 'center'],
        [highlight => -background => $self->{ColorHighlight}],
        [italics   => -font => $self->{FontTextItalics}],
        [link      => -foreground => $self->{ColorLink}, -underline => 1],
        [pre       => -font => $self->{FontPreNormal}, -wrap => 'none'],
        [prebold   => -font => $self->{FontPreBold}, -wrap => 'none'],
        [wrap      => -wrap => $self->{UseWrap} ? 'word' : 'none'],
    ];
    $self->{TextBox}->tagConfigure(@$_) for @{$self->{TextTags}};
    return;
}

# Empties the page on show: topics, text, the tags and images of the page,
# and its state. The tags go before the text: deleting text that holds
# thousands of tagged ranges takes the toolkit a second, deleting the tags
# and then the bare text a few milliseconds.
sub ResetDocument {
    my ($self) = @_;
    my $text = $self->{TextBox};
    $self->{ListBox}->delete(0, 'end');
    my @tags = grep { $_ ne 'sel' } $text->tagNames;
    $text->tagDelete(@tags) if @tags;
    $text->delete('1.0', 'end');
    $text->tagConfigure(@$_) for @{$self->{TextTags}};
    $_->delete for @{$self->{PageImages}};
    $self->{PageImages} = [];
    $self->BrowserTextBarsReset;
    $self->{$_} = undef for qw(DocName HTML_NameToLink LineNumMax TextLocHighlight);
    return;
}

sub raise {
    my ($self) = @_;
    my $mw = $self->{MainWindow};
    return unless $mw && Tk::Exists($mw);
    $mw->deiconify;
    $mw->raise;
    return;
}

sub IsOpen {
    my ($self) = @_;
    return ($self->{IsOpen} && $self->{MainWindow} && Tk::Exists($self->{MainWindow})) ? 1 : 0;
}

# Hides the window and keeps the browser, empty, for the next creation.
sub close {
    my ($self) = @_;
    return unless $self->IsOpen;
    $self->{MainWindow}->withdraw;
    $self->{IsOpen} = 0;
    $self->ResetDocument;
    $self->ResetStackBack;
    $self->ResetStackForward;
    push @FreeBrowsers, $self;
    return;
}

# At the application's end: every browser window goes. A forked child
# shares the display connection and leaves the windows alone.
sub cleanup {
    local $SIG{__WARN__} = sub { };
    while (my $self = shift @AllBrowsers) {
        next unless $self->{Creator} == $$;
        eval { $self->{MainWindow}->destroy if $self->{MainWindow} && Tk::Exists($self->{MainWindow}); 1 };
        $self->{IsOpen} = 0;
    }
    @FreeBrowsers = ();
    return;
}

package main;
