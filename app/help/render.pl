# Loading a help page into a browser: the topics list, the text with its
# styled ranges, links and images, the name map, the buttons and the
# location label.
package Browser;
use strict;
use warnings;

my %RangeToTextTag = (B => 'bold', CENTER => 'center', EM => 'italics', LINK => 'link',
                      PRE => 'pre', PREBOLD => 'prebold', WRAP => 'wrap');

sub loadfile {
    my ($self, $name) = @_;
    my $rtn = 'loadfile';
    main::UtilInternalError($rtn) if !defined $name || $name eq '';
    return if defined $self->{DocName} && $self->{DocName} eq $name;
    $self->ResetDocument;
    $self->{previous} = undef;
    $self->{next}     = undef;
    $self->{DocName}  = $name;
    my ($list, $text) = @{$self}{qw(ListBox TextBox)};
    $list->configure(-font => $self->{FontIndexNormal});

    my $page = PageParse(PageFileRead(FixPath($name)), $self->{UsePrevNext});
    $list->insert('end', '', @{$page->{topics}});
    $text->insert('1.0', join("\n", @{$page->{lines}}));
    $self->{HTML_NameToLink} = $page->{names};
    $self->{LineNumMax}      = scalar @{$page->{lines}};
    if ($self->{UsePrevNext}) {
        $self->{previous} = $page->{previous};
        $self->{next}     = $page->{next};
    }
    $self->PageRangesApply($page->{ranges});

    my @on = grep { defined } @{$self}{qw(ButtonHome ButtonTop ButtonBottom ButtonFind ButtonReload)};
    main::GuiButtonsEnable(1, 1, @on) if @on;
    for my $which (['ButtonPrev', 'previous'], ['ButtonNext', 'next']) {
        my $button = $self->{$which->[0]};
        next unless defined $button;
        my $on = ($self->{UsePrevNext} && defined $self->{$which->[1]}) ? 1 : 0;
        main::GuiButtonsEnable($on, 1, $button);
    }
    $self->{FieldLocation}->configure(-text => PageLabelGet($name, $page->{topics}));
    $list->selectionClear(0, 'end');
    $self->{MainWindow}->idletasks;
    return;
}

# Styles, links and colours first; images last, from the end of the page
# backwards, because each image takes a place in the text that the places
# of the ranges after it on its line do not count.
sub PageRangesApply {
    my ($self, $ranges) = @_;
    my $text = $self->{TextBox};
    my ($links, $fonts) = (0, 0);
    my @images;
    for my $range (@$ranges) {
        my ($name, $start, $end, $value) = @$range;
        if (my $tag = $RangeToTextTag{$name}) {
            $text->tagAdd($tag, $start, $end);
        }
        if ($name eq 'LINK') {
            my $tag = sprintf 'link%04d', ++$links;
            my $href = defined $value ? $value : '';
            $text->tagAdd($tag, $start, $end);
            $text->tagBind($tag, '<Button-1>', sub { $self->JumpLink($href) });
            $text->tagBind($tag, '<Enter>', sub { $text->configure(-cursor => 'hand2') });
            $text->tagBind($tag, '<Leave>', sub { $text->configure(-cursor => 'xterm') });
        } elsif ($name eq 'FONT') {
            next unless defined $value && $value =~ /COLOR\s*=\s*"?#([0-9A-Fa-f]{6})/i;
            my $tag = sprintf 'font%04d', ++$fonts;
            $text->tagConfigure($tag, -foreground => uc "#$1");
            $text->tagAdd($tag, $start, $end);
        } elsif ($name eq 'IMG') {
            push @images, [$start, $value];
        }
    }
    for my $image (reverse @images) {
        $self->PageImagePlace(@$image);
    }
    return;
}

# An image, shrunk by subsampling when it is wider than a third or higher
# than half of the window. A file that is missing, empty or cannot be
# decoded shows nothing.
sub PageImagePlace {
    my ($self, $place, $src) = @_;
    my $path = PageImagePathGet($src);
    return if $path eq '';
    my $format = PageImageFormatGet($path);
    return if $format eq '';
    return unless -f $path && -r _ && -s _;
    return unless PageImageIsSound($path, $format);
    my $text = $self->{TextBox};
    main::UtilModuleNeed($format eq 'png' ? 'Tk::PNG' : 'Tk::JPEG') if $format =~ /\A(?:png|jpeg)\z/;
    my $photo = eval { $text->Photo(-file => $path, -format => $format) };
    return unless $photo;
    my ($w, $h) = ($photo->width, $photo->height);
    my $factor = 1;
    my ($wmax, $hmax) = ($self->{MainWidth} / 3, $self->{MainHeight} / 2);
    if ($wmax > 0 && $hmax > 0) {
        my $ratio = $w / $wmax > $h / $hmax ? $w / $wmax : $h / $hmax;
        $factor = int($ratio) + 1;
    }
    if ($factor > 1) {
        my $small = $text->Photo(-width => int(($w + $factor - 1) / $factor),
                                 -height => int(($h + $factor - 1) / $factor));
        $small->copy($photo, -subsample => $factor, $factor);
        $photo->delete;
        $photo = $small;
    }
    push @{$self->{PageImages}}, $photo;
    $text->imageCreate($place, -image => $photo);
    return;
}

package main;
