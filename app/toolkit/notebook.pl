# The report notebook: one page per report, each holding a viewport (a
# scrolled read-only text); colouring the reports, switching and raising
# the pages.
use strict;
use warnings;

our ($DEBUG, $RefDebug, $FontID_TabDataLabels, $FontID_TabDataText, %GuiToTkColorMap);

# The report notebook, and every viewport in the order made.
our $viewopt = undef;
our @GuiTabDataViewportList = ();
# The colour last given to the viewports' text; one made later takes it too.
our $GuiViewportColor = undef;

sub GuiNotebookCreate {
    my ($frame) = @_;
    my $rtn = 'GuiNotebookCreate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $frame;
    my @font = (defined $FontID_TabDataLabels && $FontID_TabDataLabels ne '') ? (-font => $FontID_TabDataLabels) : ();
    $viewopt = $frame->NoteBook(@font);
    return;
}

sub GuiNotebookPageAdd {
    my (%options) = @_;
    my $rtn = 'GuiNotebookPageAdd';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $viewopt;
    my $name = delete $options{-name};
    UtilInternalError("$rtn-1") if !defined $name || $name eq '';
    my $page = $viewopt->add($name, %options);
    my $frame = $page->Frame;
    $frame->pack(-expand => 1, -fill => 'both');
    return $frame;
}

sub GuiViewportCreate {
    my ($frame) = @_;
    my $rtn = 'GuiViewportCreate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $frame;
    my @font = (defined $FontID_TabDataText && $FontID_TabDataText ne '') ? (-font => $FontID_TabDataText) : ();
    # No wrapping: report lines are laid out in columns and scroll sideways.
    my $viewport = $frame->Scrolled('ROText',
        -relief           => 'sunken',
        -scrollbars       => 'seo',
        -background       => 'gray',
        -width            => 100,
        -height           => 10,
        -insertbackground => '#FFFFFF',
        -wrap             => 'none',
        @font);
    $viewport->pack(-side => 'right', -expand => 1, -fill => 'both');
    $viewport->configure(-foreground => $GuiToTkColorMap{$GuiViewportColor}) if defined $GuiViewportColor;
    push @GuiTabDataViewportList, $viewport;
    return $viewport;
}

# Replaces the viewport's text. The text widget takes time that grows with
# the square of the number of lines given to one insert (5 MB of report in
# one piece take seconds), so the text goes in in pieces of whole lines.
# The routine given as -pause runs between two pieces; when it returns
# false, the rest is left out.
my $ViewportPieceSize = 16384;

sub GuiViewportTextSet {
    my ($viewport, $text, %opt) = @_;
    my $rtn = 'GuiViewportTextSet';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $viewport;
    $text = '' unless defined $text;
    GuiTextClear($viewport);
    my ($at, $size) = (0, length $text);
    while ($at < $size) {
        my $end = index($text, "\n", $at + $ViewportPieceSize);
        $end = $size - 1 if $end < 0;
        $viewport->insert('end', substr($text, $at, $end + 1 - $at));
        $at = $end + 1;
        last if $opt{-pause} && $at < $size && !$opt{-pause}->();
    }
    return;
}

# Empties a text. Its tags lose their ranges first: the text widget takes
# long to delete text that many tag ranges cover.
sub GuiTextClear {
    my ($text) = @_;
    $text->tagRemove($_, '1.0', 'end') for grep { $_ ne 'sel' } $text->tagNames;
    $text->delete('1.0', 'end');
    return;
}

# A name outside the colour table leaves the text colour as it is.
sub GuiViewportColorSet {
    my ($name) = @_;
    my $rtn = 'GuiViewportColorSet';
    $RefDebug->($rtn) if $DEBUG;
    return if !defined $name || $name eq '' || !exists $GuiToTkColorMap{$name};
    $GuiViewportColor = $name;
    $_->configure(-foreground => $GuiToTkColorMap{$name}) for @GuiTabDataViewportList;
    return;
}

# The page names come as one array reference, or as a list.
sub GuiNotebookPagesEnable {
    my ($enable, @rest) = @_;
    my $rtn = 'GuiNotebookPagesEnable';
    $RefDebug->($rtn) if $DEBUG;
    my $names = (@rest == 1 && (ref $rest[0] eq 'ARRAY' || !defined $rest[0])) ? $rest[0]
              : @rest ? \@rest : undef;
    UtilArrayCheck($rtn, $names);
    UtilInternalError("$rtn-4") unless $viewopt;
    my $state = UtilBooleanParse($enable) ? 'normal' : 'disabled';
    $viewopt->pageconfigure($_, -state => $state) for @$names;
    return;
}

sub GuiNotebookPageRaise {
    my ($name) = @_;
    my $rtn = 'GuiNotebookPageRaise';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) if !defined $name || $name eq '';
    UtilInternalError("$rtn-1") unless $viewopt;
    $viewopt->raise($name);
    return;
}

sub GuiNotebookShow {
    my $rtn = 'GuiNotebookShow';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $viewopt;
    $viewopt->pack(-side => 'top', -expand => 1, -fill => 'both');
    return;
}
