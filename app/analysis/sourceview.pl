# The source view: one window, reused, showing a source file read-only with
# line numbers and Fortran colours, the line a report led to highlighted in
# the middle, the messages of the file marked in the margin by severity and
# listed below, next and previous message, the other side of a finding that
# spans program units, Find, and Edit in the user's editor.
use strict;
use warnings;

our (%Project, %SeverityStyle, %RelatedStyle, @SeverityOrder, $MW, $MAX_FILE_READ_SIZE);
our ($FontID_TabDataText, $FontID_TextButtons, $DEBUG, $RefDebug);

# The window's widgets (made at first use), and what it shows.
my %SV;
my %SourceView = (file => '', line => 0, column => 0, finding => undef, side => 0, problem => '',
                  stamp => '', lines => 0, form => '', generation => -1);
# The text of the file on show, as the view holds it.
my $SourceText = '';
# Line => the marks on it: [kind, index of the finding, related number].
my %SourceMarks;
# Line of the list below => what a click there does; the line of each
# message by "line:finding".
my @SourceListActions;
my %SourceListLines;
my $SourceTip;

our $SourceViewTitle = 'Source';

sub AppSourceViewStateGet {
    return {%SourceView, widgets => {%SV}, exists => AppSourceViewExists()};
}

sub AppSourceViewExists {
    return $SV{top} && Tk::Exists($SV{top}) ? 1 : 0;
}

sub AppSourceViewCreate {
    my $rtn = 'AppSourceViewCreate';
    $RefDebug->($rtn) if $DEBUG;
    return if AppSourceViewExists();
    my @ui = defined $FontID_TextButtons && $FontID_TextButtons ne '' ? (-font => $FontID_TextButtons) : ();
    my $font = defined $FontID_TabDataText && $FontID_TabDataText ne '' ? $FontID_TabDataText : 'Courier 10';
    my $top = $SV{top} = $MW->Toplevel(-class => 'QuarlSource');
    $top->withdraw;
    $top->title($SourceViewTitle);
    $top->geometry('920x700');
    $top->minsize(480, 320);
    $top->protocol('WM_DELETE_WINDOW' => \&AppSourceViewClose);

    my $head = $top->Frame(-borderwidth => 2, -relief => 'raised')->pack(-side => 'top', -fill => 'x');
    my $button = sub {
        my ($label, $underline, $command, $balloon) = @_;
        my $b = $head->Button(-text => $label, -underline => $underline, -command => $command, -pady => 1, @ui)
            ->pack(-side => 'left', -padx => 2, -pady => 2);
        GuiBalloonAttach($b, $balloon);
        return $b;
    };
    $SV{prev}  = $button->('Previous', 0, sub { AppSourceViewMessageStep(-1) }, 'Previous message (Shift-F8)');
    $SV{next}  = $button->('Next', 0, sub { AppSourceViewMessageStep(1) }, 'Next message (F8)');
    $SV{other} = $button->('Other side', 0, \&AppSourceViewOtherSide,
                           'The other place this message is about (Alt-o)');
    $SV{find}  = $button->('Find', 0, sub { GuiFindBarOpen($SV{text}) }, 'Find in this file (Ctrl-F)');
    $SV{edit}  = $button->('Edit', 0, \&AppSourceViewEdit, 'Open the file in your editor at this line (Ctrl-E)');
    $SV{path}  = $head->Label(-text => '', -anchor => 'e', @ui)->pack(-side => 'right', -padx => 6);

    $SV{banner} = $top->Label(-text => '', -anchor => 'w', -justify => 'left', -background => $RelatedStyle{tint},
        -foreground => 'black', -padx => 8, -pady => 3, -cursor => 'hand2', @ui);
    $SV{banner}->bind('<Button-1>' => \&AppSourceViewOtherSide);

    $SV{status} = $top->Label(-text => '', -anchor => 'w', -relief => 'sunken', -borderwidth => 1, @ui)
        ->pack(-side => 'bottom', -fill => 'x');
    my $listframe = $top->Frame->pack(-side => 'bottom', -fill => 'x');
    $SV{list} = $listframe->Scrolled('ROText', -scrollbars => 'oe', -height => 6, -wrap => 'none',
        -background => '#FAFAFA', -foreground => 'black', -cursor => 'hand2', -font => $font, -relief => 'sunken',
        -borderwidth => 1, -insertwidth => 0)->pack(-side => 'top', -fill => 'x');
    AppSeverityTagsConfigure($SV{list});
    $SV{list}->tagConfigure('related', -background => $RelatedStyle{badge}, -foreground => $RelatedStyle{ink});
    $SV{list}->tagConfigure('current', -background => '#D9E8FF');
    $SV{list}->tagLower('current');
    $SV{list}->tagConfigure('dim', -foreground => '#666666');
    my $list = GuiTextInner($SV{list});
    $list->bind('<Button-1>' => sub {
        my $e = $list->XEvent;
        my ($n) = split /\./, $list->index('@' . $e->x . ',' . $e->y);
        my $action = $SourceListActions[$n];
        AppSourceViewShow(%$action) if $action;
        Tk->break;
    });

    my $body = $top->Frame->pack(-side => 'top', -expand => 1, -fill => 'both');
    my $ys = $body->Scrollbar(-orient => 'vertical')->pack(-side => 'right', -fill => 'y');
    my $xs = $body->Scrollbar(-orient => 'horizontal');
    $SV{gutter} = $body->ROText(-width => 6, -wrap => 'none', -font => $font, -background => '#EFEFEF',
        -foreground => '#7A7A7A', -borderwidth => 0, -highlightthickness => 0, -cursor => 'left_ptr',
        -insertwidth => 0, -takefocus => 0, -padx => 2, -spacing1 => 0, -spacing3 => 0);
    $SV{text} = $body->ROText(-wrap => 'none', -font => $font, -background => 'white', -foreground => 'black',
        -borderwidth => 1, -relief => 'sunken', -insertbackground => 'black', -padx => 4,
        -spacing1 => 0, -spacing3 => 0,
        -xscrollcommand => ['set', $xs],
        -yscrollcommand => sub { $ys->set(@_); AppSourceViewGutterFollow() });
    $ys->configure(-command => sub { $SV{text}->yview(@_) });
    $xs->configure(-command => ['xview', $SV{text}]);
    $xs->pack(-side => 'bottom', -fill => 'x');
    $SV{gutter}->pack(-side => 'left', -fill => 'y');
    # The margin takes no selection and no scrolling of its own: it follows the text.
    $SV{gutter}->bindtags([$SV{gutter}, $top, 'all']);
    $SV{text}->pack(-side => 'left', -expand => 1, -fill => 'both');
    GuiFindBarCreate($top, $SV{text}, -source => sub { return \$SourceText });

    my $text = $SV{text};
    my %colours = (comment => ['#2E7D32', 0], string => ['#A31515', 0], keyword => ['#0B3D91', 1],
                   label => ['#8A5A00', 0], continuation => ['#B00020', 1], preprocessor => ['#7B1FA2', 0],
                   ignored => ['#9E9E9E', 0]);
    my $bold = GuiFontBoldGet($text);
    for my $tag (sort keys %colours) {
        my ($fg, $is_bold) = @{$colours{$tag}};
        $text->tagConfigure("syn_$tag", -foreground => $fg, ($is_bold ? (-font => $bold) : ()));
    }
    $text->tagConfigure('syn_ignored', -background => '#F4F4F4');
    for my $severity (@SeverityOrder) {
        $text->tagConfigure("tint_$severity", -background => $SeverityStyle{$severity}{tint});
        $SV{gutter}->tagConfigure("mark_$severity", -background => $SeverityStyle{$severity}{badge},
                                  -foreground => $SeverityStyle{$severity}{ink});
    }
    $text->tagConfigure('tint_related', -background => $RelatedStyle{tint});
    $SV{gutter}->tagConfigure('mark_related', -background => $RelatedStyle{badge}, -foreground => $RelatedStyle{ink});
    $text->tagConfigure('target', -background => '#C8E6C9');
    $text->tagConfigure('targetcol', -underline => 1, -font => $bold);
    $SV{gutter}->tagConfigure('target', -font => GuiFontBoldGet($SV{gutter}), -foreground => 'black');
    $text->tagConfigure('problem', -foreground => '#8A1C1C', -font => $bold, -lmargin1 => 20, -spacing1 => 20);
    $text->tagRaise('target');
    $text->tagRaise('targetcol');

    # The margin scrolls with the text; a wheel or a pointer there works as on the text.
    for my $w ($SV{gutter}, $text) {
        $w->bind('<Button-4>' => sub { $text->yview(scroll => -3, 'units'); Tk->break });
        $w->bind('<Button-5>' => sub { $text->yview(scroll => 3, 'units'); Tk->break });
        $w->bind('<MouseWheel>' => [sub { $text->yview(scroll => -($_[1] / 120) * 3, 'units'); Tk->break },
                                    Tk::Ev('D')]);
        $w->bind('<Motion>' => [\&AppSourceViewPointer, $w]);
        $w->bind('<Leave>' => \&AppSourceViewTipHide);
    }
    $top->bind('<F8>' => sub { AppSourceViewMessageStep(1) });
    $top->bind('<Shift-F8>' => sub { AppSourceViewMessageStep(-1) });
    $top->bind('<Alt-n>' => sub { AppSourceViewMessageStep(1) });
    $top->bind('<Alt-p>' => sub { AppSourceViewMessageStep(-1) });
    $top->bind('<Alt-o>' => \&AppSourceViewOtherSide);
    $top->bind('<Alt-e>' => \&AppSourceViewEdit);
    $top->bind('<Control-e>' => \&AppSourceViewEdit);
    $top->bind('<Alt-f>' => sub { GuiFindBarOpen($text) });
    $top->bind('<Control-f>' => sub { GuiFindBarOpen($text) });
    $top->bind('<Control-w>' => \&AppSourceViewClose);
    $text->bind('<Escape>' => sub { AppSourceViewClose() unless GuiFindBarIsOpen($text) });
    return;
}

sub AppSourceViewClose {
    AppSourceViewTipHide();
    $SV{top}->withdraw if AppSourceViewExists();
    return;
}

# The margin shows the lines the text shows.
sub AppSourceViewGutterFollow {
    return unless $SV{gutter} && Tk::Exists($SV{gutter});
    my ($first) = split /\./, $SV{text}->index('@0,0');
    $SV{gutter}->yview("$first.0");
    return;
}

# Reads a source file for the view: its text, or why it cannot be shown.
sub AppSourceFileRead {
    my ($path) = @_;
    return ('', "There is no file\n$path") if !-e $path;
    return ('', "$path\nis a directory") if -d _;
    return ('', "$path\nis not a plain file") if !-f _;
    my $size = -s _;
    return ('', sprintf("%s\nis too large to show here (%.1f MB; the limit is %d MB).\nUse Edit to open it in your editor.",
                        $path, $size / 1_000_000, $MAX_FILE_READ_SIZE / 1_000_000)) if $size > $MAX_FILE_READ_SIZE;
    open my $fh, '<:raw', $path or return ('', "$path\ncannot be read: $!");
    my $text = do { local $/; <$fh> };
    close $fh;
    $text = '' unless defined $text;
    return ('', "$path\nis a binary file, not a source file") if $text =~ /\0/ || !UtilFileIsText($path);
    # UTF-8 where it is that; any other bytes stand for themselves.
    my $decoded = $text;
    $text = $decoded if utf8::decode($decoded);
    $text =~ s/\r\n/\n/g;
    return ($text, '');
}

sub AppSourceStamp {
    my ($path) = @_;
    my @st = stat $path;
    return @st ? "$st[9]:$st[7]" : '';
}

# Shows FILE at LINE (and COLUMN) in the view, made or brought up as
# needed; FINDING names the finding it is about, SIDE which of its places
# (0 its own, N its Nth related place).
sub AppSourceViewShow {
    my (%target) = @_;
    my $rtn = 'AppSourceViewShow';
    $RefDebug->($rtn) if $DEBUG;
    my $file = $target{file};
    return 0 if !defined $file || $file eq '';
    AppSourceViewCreate();
    my $line = defined $target{line} && $target{line} =~ /\A\d+\z/ ? $target{line} : 0;
    my $column = defined $target{column} && $target{column} =~ /\A\d+\z/ ? $target{column} : 0;
    if ($file ne $SourceView{file} || AppSourceStamp($file) ne $SourceView{stamp}) {
        AppSourceViewLoad($file);
    }
    my $finding = $target{finding};
    my $side = $target{side} || 0;
    unless (defined $finding) {
        $finding = AppSourceViewFindingAt($line);
    }
    @SourceView{qw(line column finding side generation)} = ($line, $column, $finding, $side, AppFindingsGenerationGet());
    my $top = $SV{top};
    if ($top->state ne 'normal') {
        # Up first, so that the line is put in the middle of its real height.
        $top->deiconify;
        $top->update;
    }
    AppSourceViewTargetShow();
    $top->raise;
    $SV{text}->focus;
    return 1;
}

# The first message the filter shows at LINE of the file on show, or undef.
sub AppSourceViewFindingAt {
    my ($line) = @_;
    my ($finding) = map { $_->[1] } grep { $_->[0] ne 'related' } @{$SourceMarks{$line} || []};
    return $finding;
}

sub AppSourceViewLoad {
    my ($file) = @_;
    my $rtn = 'AppSourceViewLoad';
    $RefDebug->($rtn) if $DEBUG;
    my ($text, $problem) = AppSourceFileRead($file);
    $SourceText = $text;
    @SourceView{qw(file problem stamp)} = ($file, $problem, AppSourceStamp($file));
    my $view = $SV{text};
    my $gutter = $SV{gutter};
    GuiTextClear($_) for $view, $gutter;
    $SV{path}->configure(-text => $file);
    if ($problem ne '') {
        $view->insert('end', $problem, 'problem');
        @SourceView{qw(lines form)} = (0, '');
        $SV{edit}->configure(-state => -e $file && !-d _ ? 'normal' : 'disabled');
    } else {
        GuiViewportTextSet($view, $text);
        my $lines = ($text =~ tr/\n//) + ($text eq '' || $text =~ /\n\z/ ? 0 : 1);
        $lines = 1 if $lines < 1;
        my $width = length $lines;
        $width = 4 if $width < 4;
        $gutter->configure(-width => $width + 2);
        $gutter->insert('end', join("\n", map { sprintf '%*d ', $width + 1, $_ } 1 .. $lines));
        my $form = AppFortranFormGet($file, $text, $Project{DATA_ENTRY_SOURCE_FORMAT});
        my $columns = UtilBooleanParse($Project{OPT_BOX_132_COLUMNS}, 0) ? 132 : 72;
        my $ranges = AppFortranSyntaxRanges($text, $form, $columns);
        for my $tag (sort keys %$ranges) {
            $view->tagAdd("syn_$tag", @{$ranges->{$tag}}) if @{$ranges->{$tag}};
        }
        @SourceView{qw(lines form)} = ($lines, $form);
        $SV{edit}->configure(-state => 'normal');
    }
    $view->markSet('insert', '1.0');
    GuiFindBarReset($view);
    AppSourceViewMarksShow();
    return;
}

# The marks of the file on show: its findings that the filter shows, and
# the places in it that are the other side of a finding elsewhere.
sub AppSourceViewMarksShow {
    my $rtn = 'AppSourceViewMarksShow';
    $RefDebug->($rtn) if $DEBUG;
    my $file = $SourceView{file};
    my $view = $SV{text};
    my $gutter = $SV{gutter};
    %SourceMarks = ();
    for my $i (grep { AppFindingIsShown($_) } AppFindingsOfFile($file)) {
        my $f = AppFindingGet($i);
        push @{$SourceMarks{$f->{line}}}, [$f->{severity}, $i, 0] if $f->{line} > 0;
    }
    for my $place (grep { AppFindingIsShown($_->[0]) } AppFindingsRelatedInFile($file)) {
        my ($i, $r) = @$place;
        my $line = AppFindingGet($i)->{related}[$r - 1]{line};
        push @{$SourceMarks{$line}}, ['related', $i, $r] if $line > 0;
    }
    for my $kind (@SeverityOrder, 'related') {
        $view->tagRemove("tint_$kind", '1.0', 'end');
        $gutter->tagRemove("mark_$kind", '1.0', 'end');
    }
    my $lines = $SourceView{lines};
    my %rank = (error => 0, warning => 1, fyi => 2, related => 3);
    my %ranges;
    for my $line (keys %SourceMarks) {
        next if $line > $lines;
        my ($top) = sort { $rank{$a} <=> $rank{$b} } map { $_->[0] } @{$SourceMarks{$line}};
        push @{$ranges{$top}}, $line;
    }
    for my $kind (keys %ranges) {
        $view->tagAdd("tint_$kind", map { ("$_.0", ($_ + 1) . '.0') } @{$ranges{$kind}});
        $gutter->tagAdd("mark_$kind", map { ("$_.0", "$_.end") } @{$ranges{$kind}});
    }
    $view->tagLower("tint_$_") for @SeverityOrder, 'related';
    AppSourceViewListShow();
    return;
}

# The list below the text: each message of the file by line, with its
# other side, and the places here that are the other side of a message
# elsewhere. A click on an entry goes there.
sub AppSourceViewListShow {
    my $list = $SV{list};
    GuiTextClear($list);
    @SourceListActions = (undef);
    %SourceListLines = ();
    my $file = $SourceView{file};
    my $n = 0;
    my @all;
    my $add = sub {
        my ($action, @pieces) = @_;
        push @all, "\n", '' if $n++;
        push @all, @pieces;
        push @SourceListActions, $action;
        $SourceListLines{"$action->{at}:$action->{finding}"} = $n if $action && defined $action->{at};
    };
    for my $line (sort { $a <=> $b } keys %SourceMarks) {
        for my $mark (@{$SourceMarks{$line}}) {
            my ($kind, $i, $r) = @$mark;
            my $f = AppFindingGet($i);
            my $word = AppFindingSeverityWord($f->{severity}) . " $f->{number}";
            my $unit = $f->{unit} ne '' ? " [in $f->{unit}]" : '';
            if ($kind ne 'related') {
                $add->({file => $file, line => $line, column => $f->{column}, finding => $i, at => $line},
                       sprintf('%6d  ', $line), '', " $word ", "sev_$kind", " $f->{text}$unit", '');
                my $k = 0;
                for my $rel (@{$f->{related}}) {
                    $k++;
                    my $where = $rel->{file} ne '' ? AppPathNameGet($rel->{file}) . "($rel->{line})" : '';
                    $add->($rel->{file} ne '' ? {file => $rel->{file}, line => $rel->{line}, column => $rel->{column},
                                                 finding => $i, side => $k} : undef,
                           '        ', '', ' other side ', 'related', " $where $rel->{note}", 'dim');
                }
            } else {
                my $rel = $f->{related}[$r - 1];
                my $where = AppPathNameGet($f->{file}) . "($f->{line})";
                $add->({file => $f->{file}, line => $f->{line}, column => $f->{column}, finding => $i, at => $line},
                       sprintf('%6d  ', $line), '', ' other side ', 'related',
                       " $rel->{note} - of $word at $where: $f->{text}", 'dim');
            }
        }
    }
    $add->(undef, 'No messages about this file', 'dim') unless $n || $SourceView{problem} ne '';
    $list->insert('end', @all) if @all;
    return;
}

# The target line highlighted and in the middle, the margin, the banner of
# the other side, the buttons and the status line.
sub AppSourceViewTargetShow {
    my $view = $SV{text};
    my $gutter = $SV{gutter};
    my ($line, $column) = @SourceView{qw(line column)};
    $view->tagRemove($_, '1.0', 'end') for qw(target targetcol);
    $gutter->tagRemove('target', '1.0', 'end');
    $line = $SourceView{lines} if $line > $SourceView{lines};
    $SV{top}->title("$SourceViewTitle - " . AppPathNameGet($SourceView{file}) . ($line > 0 ? ":$line" : ''));
    if ($line > 0) {
        $view->tagAdd('target', "$line.0", ($line + 1) . '.0');
        $gutter->tagAdd('target', "$line.0", "$line.end");
        if ($column > 0) {
            my $at = "$line." . ($column - 1);
            $view->tagAdd('targetcol', $at, "$at wordend");
        }
        $view->markSet('insert', $column > 0 ? "$line." . ($column - 1) : "$line.0");
        AppSourceViewCentre($line);
    }
    my $list = $SV{list};
    $list->tagRemove('current', '1.0', 'end');
    my $entry = defined $SourceView{finding} ? $SourceListLines{"$SourceView{line}:$SourceView{finding}"} : undef;
    if ($entry) {
        $list->tagAdd('current', "$entry.0", ($entry + 1) . '.0');
        $list->see("$entry.0");
    }
    my $f = AppFindingGet($SourceView{finding});
    my @related = $f ? grep { $_->{file} ne '' } @{$f->{related}} : ();
    $SV{other}->configure(-state => @related ? 'normal' : 'disabled');
    if (@related) {
        my $word = AppFindingSeverityWord($f->{severity}) . " $f->{number}";
        my $text;
        if ($SourceView{side}) {
            my $rel = $f->{related}[$SourceView{side} - 1];
            $text = "Other side of $word at " . AppPathNameGet($f->{file}) . "($f->{line}): $f->{text}\n"
                  . "Here: $rel->{note}.   Alt-o: back to the message";
        } else {
            my $rel = $related[0];
            $text = "$word has another side: " . AppPathNameGet($rel->{file}) . "($rel->{line}) $rel->{note}."
                  . "   Alt-o: go there";
        }
        $SV{banner}->configure(-text => $text);
        $SV{banner}->pack(-side => 'top', -fill => 'x', -after => $SV{path}->parent) unless $SV{banner}->manager;
    } elsif ($SV{banner}->manager) {
        $SV{banner}->packForget;
    }
    my $shown = grep { $_->[0] ne 'related' } map { @$_ } values %SourceMarks;
    my @status = $SourceView{problem} ne '' ? ('not shown')
               : ("$SourceView{form} form", "$SourceView{lines} lines",
                  $shown == 1 ? '1 message' : "$shown messages");
    unshift @status, "line $line" if $line > 0;
    $SV{status}->configure(-text => ' ' . join('   |   ', @status));
    my $any = @{AppFindingsShownOrderGet()};
    $SV{$_}->configure(-state => $any ? 'normal' : 'disabled') for qw(next prev);
    return;
}

# LINE in the middle of the text's height.
sub AppSourceViewCentre {
    my ($line) = @_;
    my $view = $SV{text};
    $view->idletasks;
    my ($top) = split /\./, $view->index('@0,0');
    my ($bottom) = split /\./, $view->index('@0,' . $view->height);
    my $rows = $bottom - $top;
    $rows = $view->cget(-height) if $rows < 2;
    my $first = $line - int($rows / 2);
    $first = 1 if $first < 1;
    $view->yview("$first.0");
    AppSourceViewGutterFollow();
    return;
}

# Next (1) or previous (-1) message that the filter shows, in the order of
# the Analysis Report: on into the next file after the last of this one,
# and round from the end to the start.
sub AppSourceViewMessageStep {
    my ($step) = @_;
    my $rtn = 'AppSourceViewMessageStep';
    $RefDebug->($rtn) if $DEBUG;
    my $order = AppFindingsShownOrderGet();
    return 0 unless @$order;
    my $current = $SourceView{finding};
    my $pos = defined $current && !$SourceView{side} ? AppFindingShownPositionGet($current) : undef;
    if (defined $pos) {
        $pos = ($pos + $step) % @$order;
    } else {
        # Between messages: the first one after the line on show (or before it).
        my ($file, $line) = @SourceView{qw(file line)};
        my @here = sort { $a <=> $b } grep { defined } map { AppFindingShownPositionGet($_) } AppFindingsOfFile($file);
        if ($step > 0) {
            ($pos) = grep { AppFindingGet($order->[$_])->{line} > $line } @here;
            $pos = @here ? ($here[-1] + 1) % @$order : 0 unless defined $pos;
        } else {
            ($pos) = reverse grep { AppFindingGet($order->[$_])->{line} < $line } @here;
            $pos = @here ? ($here[0] - 1) % @$order : $#$order unless defined $pos;
        }
    }
    my $f = AppFindingGet($order->[$pos]);
    return AppSourceViewShow(file => $f->{file}, line => $f->{line}, column => $f->{column}, finding => $order->[$pos]);
}

# The other side of the finding on show, and back: its own place, then each
# related place in turn.
sub AppSourceViewOtherSide {
    my $rtn = 'AppSourceViewOtherSide';
    $RefDebug->($rtn) if $DEBUG;
    return 0 unless AppSourceViewExists();
    my $index = $SourceView{finding};
    my $f = AppFindingGet($index) or return 0;
    my @related = @{$f->{related}};
    return 0 unless grep { $_->{file} ne '' } @related;
    my $side = $SourceView{side};
    do { $side = ($side + 1) % (@related + 1) } while $side && $related[$side - 1]{file} eq '';
    return AppSourceViewShow(file => $f->{file}, line => $f->{line}, column => $f->{column}, finding => $index)
        if $side == 0;
    my $rel = $related[$side - 1];
    return AppSourceViewShow(file => $rel->{file}, line => $rel->{line}, column => $rel->{column},
                             finding => $index, side => $side);
}

sub AppSourceViewEdit {
    my $rtn = 'AppSourceViewEdit';
    $RefDebug->($rtn) if $DEBUG;
    return 0 unless AppSourceViewExists() && $SourceView{file} ne '';
    return 0 if $SV{edit}->cget(-state) eq 'disabled';
    my ($line) = split /\./, $SV{text}->index('insert');
    $line = $SourceView{line} if !$line || $SourceView{problem} ne '';
    return AppEditorOpen($SourceView{file}, $line || 1);
}

# New findings or another filter: the marks follow; the file is read again
# when it changed.
sub AppSourceViewRefresh {
    return unless AppSourceViewExists();
    if ($SourceView{file} ne '' && AppSourceStamp($SourceView{file}) ne $SourceView{stamp}) {
        AppSourceViewLoad($SourceView{file});
    } else {
        AppSourceViewMarksShow();
    }
    # Other findings (a new run): the message on show is the one at its line now.
    if ($SourceView{generation} != AppFindingsGenerationGet()) {
        $SourceView{finding} = AppSourceViewFindingAt($SourceView{line});
        $SourceView{side} = 0;
        $SourceView{generation} = AppFindingsGenerationGet();
    }
    AppSourceViewTargetShow();
    return;
}

# The texts of the marks on the line under the pointer, after a moment.
sub AppSourceViewPointer {
    my ($w) = @_;
    my $e = $w->XEvent;
    my ($line) = split /\./, $w->index('@' . $e->x . ',' . $e->y);
    my $marks = $SourceMarks{$line};
    if (!$marks) {
        AppSourceViewTipHide();
        return;
    }
    return if $SourceTip && $SourceTip->{line} == $line;
    AppSourceViewTipHide();
    my ($x, $y) = ($e->X, $e->Y);
    my $after = $w->after(350, sub { AppSourceViewTipShow($line, $x, $y) });
    $SourceTip = {line => $line, after => $after};
    return;
}

sub AppSourceViewTipShow {
    my ($line, $x, $y) = @_;
    return unless $SourceTip && $SourceTip->{line} == $line && AppSourceViewExists();
    my @texts;
    for my $mark (@{$SourceMarks{$line} || []}) {
        my ($kind, $i, $r) = @$mark;
        my $f = AppFindingGet($i);
        my $word = AppFindingSeverityWord($f->{severity}) . " $f->{number}";
        push @texts, $kind eq 'related'
            ? "$f->{related}[$r - 1]{note}: other side of $word at " . AppPathNameGet($f->{file}) . "($f->{line})"
            : "$word: $f->{text}";
    }
    my $tip = $SV{top}->Toplevel(-background => 'black', -borderwidth => 1);
    $tip->overrideredirect(1);
    $tip->Label(-text => join("\n", @texts), -justify => 'left', -background => '#FFFDE7', -foreground => 'black',
                -padx => 6, -pady => 3)->pack;
    $tip->geometry('+' . ($x + 14) . '+' . ($y + 14));
    $SourceTip->{window} = $tip;
    return;
}

sub AppSourceViewTipHide {
    return unless $SourceTip;
    $SV{top}->afterCancel($SourceTip->{after}) if $SourceTip->{after} && AppSourceViewExists();
    $SourceTip->{window}->destroy if $SourceTip->{window} && Tk::Exists($SourceTip->{window});
    $SourceTip = undef;
    return;
}
