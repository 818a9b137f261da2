# The help browser's text area: the read-only page text with a scroll bar
# on the right and one below, each shown only when the page needs it.
#
# The toolkit's optional scroll bars follow every report of the view and
# can chase each other for ever: a bar that appears takes room from the
# text, the wide line or the last lines that needed it leave the view, the
# bar is no longer needed and goes, they come back, and so on (a page of
# short paragraphs whose rule stood at the bottom edge of the view froze
# the browser). Here each bar is decided once per layout: it appears when
# the text first needs it and stays until the next page or a new size of
# the area, so a layout settles after at most two changes.
package Browser;
use strict;
use warnings;

my %BarPlace = (y => [-row => 0, -column => 1, -sticky => 'ns'],
                x => [-row => 1, -column => 0, -sticky => 'ew']);

# The area in PARENT, packed to fill it, with the text made with OPTIONS;
# returns the text.
sub BrowserTextAreaCreate {
    my ($self, $parent, %options) = @_;
    my $area = $parent->Frame->pack(-expand => 1, -fill => 'both');
    my $text = $area->ROText(%options);
    $text->grid(-row => 0, -column => 0, -sticky => 'nsew');
    $area->gridRowconfigure(0, -weight => 1);
    $area->gridColumnconfigure(0, -weight => 1);
    my %bar = (y => $area->Scrollbar(-orient => 'vertical', -command => ['yview', $text]),
               x => $area->Scrollbar(-orient => 'horizontal', -command => ['xview', $text]));
    $self->{TextBars} = {bar => \%bar, shown => {}, size => ''};
    $text->configure(-yscrollcommand => sub { $self->BrowserTextBarSet('y', @_) },
                     -xscrollcommand => sub { $self->BrowserTextBarSet('x', @_) });
    $area->bind('<Configure>', sub { $self->BrowserTextAreaResized($area) });
    return $text;
}

# The text reports what part of it is in view: a bar not shown yet in this
# layout appears once the text does not fit.
sub BrowserTextBarSet {
    my ($self, $axis, $first, $last) = @_;
    my $bars = $self->{TextBars};
    my $bar = $bars->{bar}{$axis};
    return unless Tk::Exists($bar);
    $bar->set($first, $last);
    return if $bars->{shown}{$axis} || ($first <= 0 && $last >= 1);
    $bars->{shown}{$axis} = 1;
    $bar->grid(@{$BarPlace{$axis}});
    return;
}

# A new layout: both bars go, to come back as the new page or size needs
# them.
sub BrowserTextBarsReset {
    my ($self) = @_;
    my $bars = $self->{TextBars};
    return unless $bars;
    for my $axis (sort keys %{$bars->{bar}}) {
        my $bar = $bars->{bar}{$axis};
        $bar->gridForget if Tk::Exists($bar) && $bars->{shown}{$axis};
    }
    $bars->{shown} = {};
    return;
}

# The area's own size comes from the window, never from its bars; when it
# changes (the window is first shown, or resized), the bars are decided
# again.
sub BrowserTextAreaResized {
    my ($self, $area) = @_;
    my $size = $area->width . 'x' . $area->height;
    return if $size eq $self->{TextBars}{size};
    $self->{TextBars}{size} = $size;
    $self->BrowserTextBarsReset;
    return;
}

package main;
