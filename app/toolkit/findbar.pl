# Find in a read-only text: a bar below it with the text to find, the
# match count, next and previous, and whether case matters (it does not
# unless asked). The search runs over the text as one string, so a report
# of megabytes answers at once; lines the view hides are passed over.
use strict;
use warnings;

our ($FontID_TextButtons, $DEBUG, $RefDebug);

# Text widget => its bar: widgets, options and the matches found.
our %GuiFindBars = ();
# More matches than this are not counted further.
our $GuiFindMatchLimit = 100000;
# Around the current match this many are marked on either side.
my $GuiFindMarkAround = 300;

# A bar for TEXT, made hidden in PARENT. Options: -source, a routine that
# returns a reference to the text's content as one string (by default the
# widget's own); -hidden, a routine that returns a reference to the ranges
# of hidden lines, first and last line of each, in line order.
sub GuiFindBarCreate {
    my ($parent, $text, %opt) = @_;
    my $rtn = 'GuiFindBarCreate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError($rtn) unless $parent && $text;
    my @font = defined $FontID_TextButtons && $FontID_TextButtons ne '' ? (-font => $FontID_TextButtons) : ();
    my %bar = (text => $text, source => $opt{-source}, hidden => $opt{-hidden}, pattern => '', case => 0,
               lines => [], cols => [], lens => [], current => -1, more => 0, searched_case => 0);
    my $frame = $bar{frame} = $parent->Frame(-relief => 'groove', -borderwidth => 1);
    # Two rows, so that every part shows whole beside the narrowest report:
    # the text to find and its steps; the case box, the count and Close.
    my $row1 = $frame->Frame->pack(-side => 'top', -fill => 'x');
    my $row2 = $frame->Frame->pack(-side => 'top', -fill => 'x');
    $row1->Label(-text => 'Find:', @font)->pack(-side => 'left', -padx => [6, 2]);
    # The steps at the right first: the field takes what is left.
    $bar{next} = $row1->Button(-text => 'Next', -command => sub { GuiFindBarStep($text, 1) },
        -pady => 0, @font)->pack(-side => 'right', -padx => [2, 4]);
    $bar{prev} = $row1->Button(-text => 'Previous', -command => sub { GuiFindBarStep($text, -1) },
        -pady => 0, @font)->pack(-side => 'right', -padx => [6, 0]);
    $bar{entry} = $row1->Entry(-width => 12, -background => 'white', -foreground => 'black')
        ->pack(-side => 'left', -pady => 2, -expand => 1, -fill => 'x');
    $bar{close} = $row2->Button(-text => 'Close', -command => sub { GuiFindBarClose($text) }, -pady => 0, @font)
        ->pack(-side => 'right', -padx => 4, -pady => [0, 2]);
    $bar{casebox} = $row2->Checkbutton(-text => 'Match case', -variable => \$bar{case}, @font,
        -command => sub { GuiFindBarSearch($text, 1) })->pack(-side => 'left', -padx => [2, 6]);
    $bar{count} = $row2->Label(-text => '', -anchor => 'w', @font)->pack(-side => 'left', -padx => 6);
    my $entry = $bar{entry};
    # Typing waits for a pause before the text is searched.
    $entry->bind('<KeyRelease>' => sub {
        $frame->afterCancel($bar{typed}) if $bar{typed};
        $bar{typed} = $frame->after(200, sub { $bar{typed} = undef; GuiFindBarSearch($text, 0) });
    });
    $entry->bind('<Return>' => sub { GuiFindBarStep($text, 1) });
    $entry->bind('<KP_Enter>' => sub { GuiFindBarStep($text, 1) });
    $entry->bind('<Shift-Return>' => sub { GuiFindBarStep($text, -1) });
    for my $w ($entry, GuiTextInner($text)) {
        $w->bind('<F3>' => sub { GuiFindBarStep($text, 1); Tk->break });
        $w->bind('<Shift-F3>' => sub { GuiFindBarStep($text, -1); Tk->break });
        $w->bind('<Escape>' => sub { GuiFindBarClose($text) if GuiFindBarIsOpen($text) });
        $w->bind('<Control-f>' => sub { GuiFindBarOpen($text); Tk->break });
    }
    $text->tagConfigure('findmatch', -background => '#FFE58F', -foreground => 'black');
    $text->tagConfigure('findcurrent', -background => '#FF9F1C', -foreground => 'black');
    $GuiFindBars{$text} = \%bar;
    return $frame;
}

# The text widget itself, also when it sits in a scrolled frame: events
# and the focus go to it.
sub GuiTextInner {
    my ($w) = @_;
    my $inner = $w->can('Subwidget') ? $w->Subwidget('scrolled') : undef;
    return $inner || $w;
}

sub GuiFindBarIsOpen {
    my ($text) = @_;
    my $bar = $GuiFindBars{$text} or return 0;
    return $bar->{frame}->manager ? 1 : 0;
}

# Shows the bar under the text, the text selected in it (or the selection
# of the text, when that is one line) ready to be replaced.
sub GuiFindBarOpen {
    my ($text) = @_;
    my $rtn = 'GuiFindBarOpen';
    $RefDebug->($rtn) if $DEBUG;
    my $bar = $GuiFindBars{$text} or return;
    unless (GuiFindBarIsOpen($text)) {
        $bar->{frame}->pack(-side => 'bottom', -fill => 'x', -before => $text->parent eq $bar->{frame}->parent
                            ? $text : GuiFindBarPackedAncestor($text, $bar->{frame}->parent));
    }
    my $selected = eval { $text->get('sel.first', 'sel.last') };
    if (defined $selected && $selected ne '' && $selected !~ /\n/) {
        $bar->{entry}->delete(0, 'end');
        $bar->{entry}->insert(0, $selected);
    }
    $bar->{entry}->selectionRange(0, 'end');
    $bar->{entry}->icursor('end');
    $bar->{entry}->focus;
    GuiFindBarSearch($text, 1);
    return;
}

# The child of PARENT that holds TEXT (a scrolled text sits in a frame).
sub GuiFindBarPackedAncestor {
    my ($text, $parent) = @_;
    my $w = $text;
    $w = $w->parent while $w->parent && $w->parent ne $parent;
    return $w;
}

sub GuiFindBarClose {
    my ($text) = @_;
    my $bar = $GuiFindBars{$text} or return;
    $bar->{frame}->packForget if $bar->{frame}->manager;
    $text->tagRemove($_, '1.0', 'end') for qw(findmatch findcurrent);
    GuiTextInner($text)->focus;
    return;
}

# The text changed (a new report): the matches are found again when the
# bar is open.
sub GuiFindBarReset {
    my ($text) = @_;
    my $bar = $GuiFindBars{$text} or return;
    @$bar{qw(lines cols lens current more)} = ([], [], [], -1, 0);
    GuiFindBarSearch($text, 1) if GuiFindBarIsOpen($text);
    return;
}

sub GuiFindBarContent {
    my ($bar) = @_;
    if ($bar->{source}) {
        my $ref = $bar->{source}->();
        return $ref if ref $ref;
    }
    my $content = $bar->{text}->get('1.0', 'end - 1 char');
    return \$content;
}

# Finds every match of the entry's text; the current one becomes the first
# at or after the insertion cursor. FORCE searches again even when the
# text to find is the same.
sub GuiFindBarSearch {
    my ($text, $force) = @_;
    my $rtn = 'GuiFindBarSearch';
    $RefDebug->($rtn) if $DEBUG;
    my $bar = $GuiFindBars{$text} or return;
    my $pattern = $bar->{entry}->get;
    if ($bar->{typed}) {
        $bar->{frame}->afterCancel($bar->{typed});
        $bar->{typed} = undef;
    }
    return if !$force && $pattern eq $bar->{pattern} && $bar->{searched_case} == $bar->{case};
    $bar->{pattern} = $pattern;
    $bar->{searched_case} = $bar->{case};
    my (@lines, @cols, @lens);
    my $more = 0;
    if ($pattern ne '') {
        my $content = GuiFindBarContent($bar);
        my $hidden = $bar->{hidden} ? $bar->{hidden}->() : undef;
        # Plain searches with index: a pattern match on a text of megabytes
        # may copy the whole text for every match. Without case, both sides
        # in lower case (when that keeps the text's length).
        my ($haystack, $needle) = ($content, $pattern);
        unless ($bar->{case}) {
            my $lower = lc $$content;
            ($haystack, $needle) = (\$lower, lc $pattern) if length $lower == length $$content;
        }
        my $length = length $needle;
        my ($line, $line_start, $next_end) = (1, 0, index($$content, "\n"));
        my $range = 0;
        for (my $from = index($$haystack, $needle); $from >= 0; $from = index($$haystack, $needle, $from + $length)) {
            my $to = $from + $length;
            while ($next_end >= 0 && $next_end < $from) {
                $line++;
                $line_start = $next_end + 1;
                $next_end = index($$content, "\n", $line_start);
            }
            if ($hidden) {
                $range += 2 while $range < @$hidden && $hidden->[$range + 1] < $line;
                next if $range < @$hidden && $hidden->[$range] <= $line;
            }
            if (@lines >= $GuiFindMatchLimit) {
                $more = 1;
                last;
            }
            push @lines, $line;
            push @cols, $from - $line_start;
            push @lens, $to - $from;
        }
    }
    @$bar{qw(lines cols lens more)} = (\@lines, \@cols, \@lens, $more);
    my ($il, $ic) = split /\./, $text->index('insert');
    my $current = 0;
    $current++ while $current < @lines && ($lines[$current] < $il || $lines[$current] == $il && $cols[$current] < $ic);
    $current = 0 if $current >= @lines;
    GuiFindBarCurrentSet($text, @lines ? $current : -1);
    return;
}

# Next (1) or previous (-1) match, round the end of the text.
sub GuiFindBarStep {
    my ($text, $step) = @_;
    my $bar = $GuiFindBars{$text} or return;
    unless (GuiFindBarIsOpen($text)) {
        GuiFindBarOpen($text);
        return if $bar->{pattern} eq '';
    }
    GuiFindBarSearch($text, 0);
    my $n = @{$bar->{lines}};
    return unless $n;
    GuiFindBarCurrentSet($text, ($bar->{current} + $step) % $n);
    return;
}

sub GuiFindBarCurrentSet {
    my ($text, $current) = @_;
    my $bar = $GuiFindBars{$text};
    $bar->{current} = $current;
    $text->tagRemove($_, '1.0', 'end') for qw(findmatch findcurrent);
    my $n = @{$bar->{lines}};
    my $label = $bar->{pattern} eq '' ? '' : $n == 0 ? 'No matches'
              : sprintf('%d of %d%s', $current + 1, $n, $bar->{more} ? '+' : '');
    $bar->{count}->configure(-text => $label, -foreground => $n || $bar->{pattern} eq '' ? 'black' : '#B00020');
    return if $current < 0;
    my ($lines, $cols, $lens) = @$bar{qw(lines cols lens)};
    my $from = $current > $GuiFindMarkAround ? $current - $GuiFindMarkAround : 0;
    my $to = $current + $GuiFindMarkAround < $n ? $current + $GuiFindMarkAround : $n - 1;
    my @ranges = map { ("$lines->[$_].$cols->[$_]", "$lines->[$_]." . ($cols->[$_] + $lens->[$_])) } $from .. $to;
    $text->tagAdd('findmatch', @ranges) if @ranges;
    my $start = "$lines->[$current].$cols->[$current]";
    my $end = "$lines->[$current]." . ($cols->[$current] + $lens->[$current]);
    $text->tagAdd('findcurrent', $start, $end);
    $text->tagRaise($_) for qw(findmatch findcurrent);
    $text->markSet('insert', $start);
    $text->see($end);
    $text->see($start);
    return;
}

sub GuiFindBarStateGet {
    my ($text) = @_;
    my $bar = $GuiFindBars{$text} or return;
    return {open => GuiFindBarIsOpen($text), pattern => $bar->{pattern}, count => scalar @{$bar->{lines}},
            current => $bar->{current}, label => $bar->{count}->cget(-text),
            at => $bar->{current} >= 0 ? "$bar->{lines}[$bar->{current}].$bar->{cols}[$bar->{current}]" : ''};
}
