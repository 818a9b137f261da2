# Moving about in the help browser: links, topics, lines, the history
# stacks and the buttons of the button bar.
package Browser;
use strict;
use warnings;

our $JumpLinkLevel;

# A location recorded when the user left by a link; going back to it shows
# the line without a highlight.
my $LINK_MARK = "\0link";

sub GetCurrent {
    my ($self) = @_;
    my $doc = $self->{DocName};
    return '' unless defined $doc;
    my $place = $self->{TextLocHighlight};
    if (defined $place && $place =~ /\A(\d+)(?:\.\d*)?\z/) {
        my $line = $1 + 0;
        $doc .= '#' . ($line < 1 ? 1 : $line);
    }
    return $doc;
}

# Pushes unless the stack's top is the same place: a page and its first
# line are one place, with or without the link mark.
sub PushLocation {
    my ($self, $stack, $location) = @_;
    return if !defined $location || $location eq '';
    if ($location =~ /\A(.*)#([^#]*)\z/s) {
        $location = FixPath($1) . "#$2";
    } else {
        $location = FixPath($location);
    }
    my $same = sub {
        (my $l = $_[0]) =~ s/\0.*\z//s;
        $l =~ s/#1\z//;
        return $l;
    };
    push @$stack, $location if !@$stack || $same->($stack->[-1]) ne $same->($location);
    return;
}

sub PushCurrent {
    my ($self, $stack) = @_;
    $self->PushLocation($stack, $self->GetCurrent);
    return;
}

sub ResetStackBack    { my ($self) = @_; @{$self->{StackBack}} = ();    return }
sub ResetStackForward { my ($self) = @_; @{$self->{StackForward}} = (); return }
sub SizeStackBack     { my ($self) = @_; return scalar @{$self->{StackBack}} }
sub SizeStackForward  { my ($self) = @_; return scalar @{$self->{StackForward}} }

sub UpdateStackButtons {
    my ($self) = @_;
    main::GuiButtonsEnable($self->SizeStackBack ? 1 : 0, 1, $self->{ButtonBack});
    main::GuiButtonsEnable($self->SizeStackForward ? 1 : 0, 1, $self->{ButtonForward});
    return;
}

sub JumpLineNumber {
    my ($self, $line, %opt) = @_;
    my $text = $self->{TextBox};
    $line = 1 if !defined $line || $line !~ /\A\d+\z/ || $line < 1;
    my $highlight = (defined $opt{-highlight} && $opt{-highlight} =~ /\A(?:0|false|no)\z/i) ? 0 : 1;
    if (defined $self->{TextLocHighlight}) {
        my ($old) = $self->{TextLocHighlight} =~ /\A(\d+)/;
        $text->tagRemove('highlight', "$old.0", "$old.70") if defined $old;
        $self->{TextLocHighlight} = undef;
    }
    if ($highlight) {
        $self->{TextLocHighlight} = "$line.0";
        $text->tagAdd('highlight', "$line.0", "$line.70");
    }
    my $max = defined $self->{LineNumMax} ? $self->{LineNumMax} : 1;
    my $view = $line + ($self->{UseWrap} ? 2 : 4);
    $view = $max if $view > $max;
    $text->yviewMoveto(0);
    $text->see("$view.0");
    $self->{MainWindow}->idletasks;
    return;
}

sub JumpIndex {
    my ($self, $index) = @_;
    my ($line) = $self->{TextBox}->index($index) =~ /\A(\d+)/;
    $self->JumpLineNumber($line);
    return;
}

sub JumpLink {
    my ($self, $target, %opt) = @_;
    my $mode = defined $opt{-mode} ? lc $opt{-mode} : '';
    $target = '' unless defined $target;
    $target =~ s/#+\z//;
    return if $target eq '';
    my $highlight = 1;
    $highlight = 0 if $target =~ s/\Q$LINK_MARK\E\z//;
    return if $JumpLinkLevel > 1;
    local $JumpLinkLevel = $JumpLinkLevel + 1;

    my ($page, $fragment);
    if ($target =~ /\A(.+)#([^#]+)\z/s) {
        ($page, $fragment) = ($1, $2);
    } elsif ($target =~ /\A#(.+)\z/s) {
        $fragment = $1;
    } else {
        $page = $target;
    }

    if ($mode !~ /\A(?:back|forward|reload)\z/ && defined $self->{DocName}) {
        my $here;
        if ($mode eq 'topic') {
            $here = $self->GetCurrent;
        } else {
            my ($line) = $self->{TextBox}->index('current') =~ /\A(\d+)/;
            $here = "$self->{DocName}#$line$LINK_MARK";
        }
        $self->PushLocation($self->{StackBack}, $here);
        $self->ResetStackForward;
        $self->UpdateStackButtons;
    }

    if (defined $page) {
        my $doc = $self->{DocName};
        if ($page !~ m{\A(?:/|[A-Za-z]:[/\\])} && defined $doc && $doc =~ m{[/\\]}) {
            my $relative = $page;
            ($page = $doc) =~ s{[^/\\]*\z}{$relative};
        }
        $self->loadfile($page);
    }
    return unless defined $fragment;
    if ($fragment =~ /\A\d+\z/) {
        $self->JumpLineNumber($fragment, -highlight => $highlight) if $fragment > 0;
        return;
    }
    my $key = AppBrowserLinkNameAdjust('JumpLink', $fragment);
    my $place = $key ne '' && $self->{HTML_NameToLink} ? $self->{HTML_NameToLink}{$key} : undef;
    return unless defined $place;
    if ($place =~ /\A\d+\z/) {
        $self->JumpLineNumber($place);
    } else {
        $self->JumpLink($place);
    }
    return;
}

sub JumpTopic {
    my ($self) = @_;
    my $rtn = 'JumpTopic';
    my $list = $self->{ListBox};
    my ($row) = $list->curselection;
    return unless defined $row;
    my $title = $list->get($row);
    $list->selectionClear(0, 'end');
    return if !defined $title || $title eq '';
    my $key = AppBrowserLinkNameAdjust($rtn, $title);
    # A title without letters or digits has no key, hence no place.
    return if $key eq '';
    my $place = $self->{HTML_NameToLink} ? $self->{HTML_NameToLink}{$key} : undef;
    main::UtilInternalError("$rtn: $title") unless defined $place;
    if ($place =~ /\A\d+\z/) {
        $self->PushCurrent($self->{StackBack});
        $self->ResetStackForward;
        $self->UpdateStackButtons;
        $self->JumpLineNumber($place);
    } else {
        $self->JumpLink($place, -mode => 'topic');
    }
    return;
}

sub back    { return $_[0]->StackStep('StackBack', 'StackForward', 'back') }
sub forward { return $_[0]->StackStep('StackForward', 'StackBack', 'forward') }

# One step through the history: the place on top of one stack is shown,
# and the place being left goes onto the other.
sub StackStep {
    my ($self, $from, $to, $mode) = @_;
    return unless @{$self->{$from}};
    my $location = pop @{$self->{$from}};
    $self->PushCurrent($self->{$to});
    $self->UpdateStackButtons;
    $self->JumpLink($location, -mode => $mode);
    return;
}

sub home {
    my ($self) = @_;
    $self->ResetStackBack;
    $self->ResetStackForward;
    $self->UpdateStackButtons;
    $self->loadfile($self->{HomePage});
    $self->{FieldLocation}->configure(-text => ' ');
    return;
}

sub prev_next {
    my ($self, $next) = @_;
    return unless $self->{UsePrevNext};
    my $target = $self->{$next ? 'next' : 'previous'};
    $self->JumpLink($target) if defined $target;
    return;
}

sub find {
    my ($self) = @_;
    $self->{TextBox}->FindPopUp;
    return;
}

sub reload {
    my ($self) = @_;
    my $location = $self->GetCurrent;
    $self->{DocName} = undef;
    $self->JumpLink($location, -mode => 'reload');
    return;
}

package main;
