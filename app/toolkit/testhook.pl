# The end-to-end tests' view into the running program. With QUARL_TEST_HOOK
# naming a directory that holds a named pipe "ask", each line "ID QUESTION"
# written to the pipe is answered in the file ID of that directory: where a
# widget is on the screen, what the status line or the file list shows
# (a line break inside a question is written \n).
# Tests find widgets and wait for states through it, never at a fixed pixel
# or after a fixed sleep, whatever the fonts, the window manager or the
# machine's speed. Without the variable none of it runs.
use strict;
use warnings;

our ($MW, $Status, $FrameListbox, $FrameTitle, $DEBUG, $RefDebug);

our ($TestHookDir, $TestHookPipe, $TestHookBuffer) = (undef, undef, '');

sub GuiTestHookStart {
    my $dir = $ENV{QUARL_TEST_HOOK};
    return if $TestHookPipe || !defined $dir || $dir eq '' || !-p "$dir/ask" || !GuiMainWindowExists();
    # Open for reading and writing: the pipe then never reaches its end
    # between one writer's question and the next.
    open my $fh, '+<', "$dir/ask" or return;
    ($TestHookDir, $TestHookPipe) = ($dir, $fh);
    $MW->fileevent($fh, 'readable' => \&GuiTestHookRead);
    return;
}

sub GuiTestHookRead {
    my $got = sysread $TestHookPipe, my $chunk, 4096;
    return unless $got;
    $TestHookBuffer .= $chunk;
    while ($TestHookBuffer =~ s/\A([^\n]*)\n//) {
        my ($id, $question) = $1 =~ /\A(\w+) (.*)\z/ or next;
        # A line break of a question (a box's text) comes as \n.
        $question =~ s/\\n/\n/g;
        my $answer = eval { GuiTestHookAnswer($question) };
        $answer = "error: $@" unless defined $answer;
        # Texts of the window may hold any character (the ellipsis of the
        # status line during a run): the answer is written as UTF-8.
        utf8::encode($answer) if utf8::is_utf8($answer);
        my $fh = UtilFileCreateExclusive("$TestHookDir/$id.tmp", 0600) or next;
        print {$fh} $answer;
        close $fh;
        rename "$TestHookDir/$id.tmp", "$TestHookDir/$id";
    }
    return;
}

# The answer to one question:
#   where TEXT   "X Y W H" of the widget or notebook tab labelled TEXT, in
#                root coordinates ("none" while no such widget is shown)
#   page TEXT    the same for the page of the notebook tab TEXT
#   value TEXT   the value of the check or radio button labelled TEXT
#   status       the status line's text
#   title        the project title above the file list
#   files        the file list: one row a line, "+" before a selected one
#   menus        the menus on the screen: one a line, its entries' labels
#                joined by "|", the active entry in brackets
#   found        "X Y W H" of the first character of Find's current match
#                in a shown text, scrolled into view ("none" without one)
#   sync         "ok" once every event the display already holds for the
#                program (keys sent before the question) is handled
sub GuiTestHookAnswer {
    my ($question) = @_;
    my ($verb, $arg) = $question =~ /\A(\w+)\s*(.*)\z/s or return 'none';
    return GuiTestHookMenus() if $verb eq 'menus';
    if ($verb eq 'sync') {
        $MW->update;
        return 'ok';
    }
    if ($verb eq 'status') {
        my $var = $Status ? $Status->cget(-textvariable) : undef;
        return $var ? $$var : 'none';
    }
    return $FrameTitle ? $FrameTitle->cget(-text) : 'none' if $verb eq 'title';
    return GuiTestHookFound() if $verb eq 'found';
    if ($verb eq 'files') {
        return 'none' unless $FrameListbox;
        my %selected = map { $_ => 1 } $FrameListbox->curselection;
        my @rows = $FrameListbox->get(0, 'end');
        return join '', map { ($selected{$_} ? '+' : ' ') . "$rows[$_]\n" } 0 .. $#rows;
    }
    my ($widget, $tab) = GuiTestHookFind($arg);
    return 'none' unless $widget;
    if ($verb eq 'where') {
        return join ' ', GuiTestHookTabArea($widget, $tab) if defined $tab;
        return join ' ', $widget->rootx, $widget->rooty, $widget->width, $widget->height;
    }
    if ($verb eq 'page' && defined $tab) {
        my $page = $widget->page_widget($tab);
        return 'none' unless $page && $page->viewable;
        return join ' ', $page->rootx, $page->rooty, $page->width, $page->height;
    }
    if ($verb eq 'value' && !defined $tab) {
        my $var = eval { $widget->cget(-variable) };
        return $var ? $$var : 'none';
    }
    return 'none';
}

sub GuiTestHookMenus {
    my @menus;
    my $collect;
    $collect = sub {
        my ($w) = @_;
        push @menus, $w if $w->isa('Tk::Menu') && $w->ismapped;
        $collect->($_) for $w->children;
    };
    $collect->($_) for Tk::MainWindow::Existing();
    my $text = '';
    for my $menu (@menus) {
        my $last = $menu->index('end');
        my $active = $menu->index('active');
        my @labels;
        for my $i (0 .. (defined $last && $last ne 'none' ? $last : -1)) {
            my $label = $menu->type($i) =~ /\A(?:separator|tearoff)\z/ ? '-' : $menu->entrycget($i, -label);
            $label = "[$label]" if defined $active && $active ne 'none' && $active == $i;
            push @labels, $label;
        }
        $text .= join('|', @labels) . "\n";
    }
    return $text eq '' ? 'none' : $text;
}

# The shown widget labelled TEXT, searched in the windows made last first
# (a box before the window behind it); for a notebook tab, the notebook
# and the page's name.
sub GuiTestHookFind {
    my ($text) = @_;
    my @tops;
    my $collect;
    $collect = sub {
        my ($w) = @_;
        push @tops, $w if $w->isa('Tk::Toplevel');
        $collect->($_) for $w->children;
    };
    $collect->($_) for Tk::MainWindow::Existing();
    for my $top (reverse @tops) {
        next unless $top->viewable;
        my @todo = ($top);
        while (my $w = shift @todo) {
            next unless $w->viewable;
            if ($w->isa('Tk::NoteBook')) {
                for my $name ($w->pages) {
                    my $label = $w->pagecget($name, -label);
                    return ($w, $name) if defined $label && $label eq $text;
                }
            }
            my $label = eval { $w->cget(-text) };
            return ($w) if defined $label && !ref $label && $label eq $text;
            push @todo, grep { !$_->isa('Tk::Toplevel') } $w->children;
        }
    }
    return;
}

sub GuiTestHookFound {
    my @todo = Tk::MainWindow::Existing();
    while (my $w = shift @todo) {
        next unless $w->viewable;
        if ($w->isa('Tk::Text')) {
            my ($start) = $w->tagRanges('findcurrent');
            if (defined $start) {
                $w->see($start);
                $w->update;
                my @box = $w->bbox($start);
                return join ' ', $w->rootx + $box[0], $w->rooty + $box[1], @box[2, 3] if @box == 4;
            }
        }
        push @todo, $w->children;
    }
    return 'none';
}

# A notebook draws its tabs itself; the tab of page NAME is where the
# notebook says that page is, along the strip of tabs.
sub GuiTestHookTabArea {
    my ($nb, $name) = @_;
    my ($width, $height) = $nb->geometryinfo;
    my ($left, $right);
    for (my $x = 0; $x < $width; $x += 2) {
        my $at = $nb->identify($x, int($height / 2));
        next unless defined $at && $at eq $name;
        $left = $x unless defined $left;
        $right = $x;
    }
    return ('none') unless defined $left;
    return ($nb->rootx + $left, $nb->rooty, $right - $left + 1, $height);
}
