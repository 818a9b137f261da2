# The help browser window and its navigation: size and fonts on small
# screens, reuse of a closed browser, links clicked with the mouse, topics,
# Back and Forward with their stacks, Home, Previous and Next, Reload, Find,
# Top and Bottom, redirections through names.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
app_load();
no warnings 'once';

# Small screens, each in a child with a display of its own, before this
# process opens its own.
for my $case (['1024x768', '655x384 655x384 655x384 9 9'], ['800x600', '512x300 512x300 512x300 8 8']) {
    my ($screen, $want) = @$case;
    my $r = with_xvfb($screen, sub {
        run_child(sub {
            $main::MW = MainWindow->new;
            my $b = Browser->new(FontTextSize => 9);
            my $mw = $b->{MainWindow};
            $mw->update;
            my ($geometry) = $mw->geometry =~ /^(\d+x\d+)/;
            print join ' ', $geometry, join('x', $mw->minsize), join('x', $mw->maxsize), $b->{FontTextSize},
                $mw->fontConfigure($b->{FontTextNormal}, -size);
        });
    });
    is($r->{out}, $want, "$screen: size fixed at 0.64 by 0.50 of the screen; text font size") or diag($r->{err});
}

my $mw = gui_window();
my $help = tempdir(CLEANUP => 1);
$main::SysHelpDir = $help;

sub page {
    my ($name, $source) = @_;
    open my $fh, '>:raw', "$help/$name" or die;
    print {$fh} $source;
    close $fh;
    return "$help/$name";
}

# Page a: thirty preformatted lines; a link to b on line 12, a long line 20
# with a topic, a chain of names, Previous and Next.
my @a = map { "line $_" } 1 .. 30;
$a[11] = 'line 12 <A HREF="b.smhtml">to b</A>';
$a[19] = '<A TOPIC="Line twenty">line 20 ' . ('x' x 80);
$a[24] = '<A NAME="Third">line 25';
$a[0] = '<A TOPIC="First => #Second"><A TOPIC="Second => #Third"><A TOPIC="next => b.smhtml">line 1';
page('a.smhtml', "<PRE>\n" . join("\n", @a) . "\n</PRE>\n");
page('b.smhtml', qq(<A TOPIC="previous => a.smhtml#20">Page b. <A HREF="a.smhtml#Third">Back to a</A>\n));

my $b = Browser->new(HomePage => "$help/a.smhtml", Title => 'Help', MainWidth => 640, MainHeight => 480);
my ($text, $list) = @{$b}{qw(TextBox ListBox)};
$b->{MainWindow}->geometry('640x480+0+0');
$b->home;
$b->{MainWindow}->update;

sub state_of {
    my ($button) = @_;
    return $b->{$button}->cget(-state);
}

sub stacks {
    return [map { [map { s/\Q$help\E\///r =~ s/\0link/+link/r } @$_] } $b->{StackBack}, $b->{StackForward}];
}

sub shown { return $b->{DocName} =~ s{.*/}{}r }

# A click with the mouse on the character at INDEX of the text area.
sub click_text {
    my ($index) = @_;
    $text->see($index);
    $b->{MainWindow}->update;
    my ($x, $y) = $text->bbox($index);
    $text->eventGenerate('<Motion>', -x => $x + 2, -y => $y + 2);
    $text->eventGenerate('<ButtonPress-1>', -x => $x + 2, -y => $y + 2, -button => 1);
    $text->eventGenerate('<ButtonRelease-1>', -x => $x + 2, -y => $y + 2, -button => 1);
    $b->{MainWindow}->update;
    return;
}

sub click_topic {
    my ($title) = @_;
    my ($row) = grep { $list->get($_) eq $title } 0 .. $list->size - 1;
    $list->see($row);
    $b->{MainWindow}->update;
    my ($x, $y) = $list->bbox($row);
    $list->eventGenerate('<ButtonPress-1>', -x => $x + 2, -y => $y + 2, -button => 1);
    $list->eventGenerate('<ButtonRelease-1>', -x => $x + 2, -y => $y + 2, -button => 1);
    $b->{MainWindow}->update;
    return;
}

subtest 'the window' => sub {
    my @labels = map { $_->cget(-text) } grep { $_->class eq 'Button' } $b->{FrameLabel}->children;
    is_deeply(\@labels, ['Back', 'Forward', 'Home', 'Previous', 'Next  ', 'Exit'], 'buttons of the help browser');
    is($b->{MainWindow}->title, 'Help', 'title');
    is(shown(), 'a.smhtml', 'home page on show');
    is_deeply([map { state_of($_) } qw(ButtonBack ButtonForward ButtonHome ButtonNext ButtonPrev ButtonExit)],
              [qw(disabled disabled normal normal disabled normal)], 'button states');
};

subtest 'a link clicked, then Back and Forward' => sub {
    click_text('12.10');
    is(shown(), 'b.smhtml', 'the link leads to page b');
    is_deeply(stacks(), [['a.smhtml#12+link'], []], 'the place left is recorded with the link mark');
    is_deeply([state_of('ButtonBack'), state_of('ButtonForward')], ['normal', 'disabled'], 'Back enabled');
    $b->{ButtonBack}->invoke;
    is(shown(), 'a.smhtml', 'Back shows page a again');
    is($b->{TextLocHighlight}, undef, 'without a highlight');
    ok(defined $text->bbox('12.0'), 'with line 12 in view');
    is_deeply(stacks(), [[], ['b.smhtml']], 'page b waits on the forward stack');
    is_deeply([state_of('ButtonBack'), state_of('ButtonForward')], ['disabled', 'normal'], 'Forward enabled');
    $b->{ButtonForward}->invoke;
    is(shown(), 'b.smhtml', 'Forward shows b');
    is_deeply(stacks(), [['a.smhtml'], []], 'and a is on the back stack');
};

subtest 'a link to a name on another page' => sub {
    click_text($text->tagRanges('link0001'));
    is(shown(), 'a.smhtml', 'page a');
    is($b->{TextLocHighlight}, '25.0', 'at the named line, highlighted');
    is_deeply([$text->tagRanges('highlight')], ['25.0', '25.7'], 'the whole short line');
};

subtest 'a topic of the same page' => sub {
    click_topic('Line twenty');
    is_deeply([$text->tagRanges('highlight')], ['20.0', '20.70'], 'highlights the first 70 characters of its line');
    is(stacks()->[0][-1], 'a.smhtml#25', 'the earlier place is on the back stack');
    is($list->curselection, undef, 'the selection is cleared');
    $b->{ButtonBack}->invoke;
    is($b->{TextLocHighlight}, '25.0', 'Back returns to it');
    click_topic('');
    is($b->{TextLocHighlight}, '25.0', 'the empty first row does nothing');
};

subtest 'a name that leads to a name that leads on: one redirection' => sub {
    $b->JumpLineNumber(3);
    $b->JumpLink('#First');
    is($b->{TextLocHighlight}, '3.0', 'the second redirection is not followed');
    $b->JumpLink('#Second');
    is($b->{TextLocHighlight}, '25.0', 'one redirection is');
    $b->JumpLink('#Nowhere');
    is($b->{TextLocHighlight}, '25.0', 'a name not on the page leaves it as it is');
    $b->JumpLink('nothere.smhtml');
    like($text->get('1.0', '1.end'), qr/^Error 404: Couldn't read \Q$help\E\/nothere.smhtml/, 'a missing page says so');
    $b->back;
};

subtest 'Previous and Next' => sub {
    $b->home;
    $b->{ButtonNext}->invoke;
    is(shown(), 'b.smhtml', 'Next follows the page target');
    is(state_of('ButtonPrev'), 'normal', 'b has a Previous target');
    $b->{ButtonPrev}->invoke;
    is(shown(), 'a.smhtml', 'Previous leads back');
    is($b->{TextLocHighlight}, '20.0', 'to its line');
};

subtest 'the history keeps one entry for one place' => sub {
    my @stack;
    $b->PushLocation(\@stack, 'a.smhtml');
    $b->PushLocation(\@stack, "$help//a.smhtml#1");
    $b->PushLocation(\@stack, "a.smhtml#1\0link");
    is_deeply(\@stack, ["$help/a.smhtml"], 'a page and its first line, with and without the mark');
    $b->PushLocation(\@stack, 'a.smhtml#2');
    is(scalar @stack, 2, 'another line is another place');
};

subtest 'Home on the first page' => sub {
    $b->home;
    $b->JumpLink('b.smhtml');
    $b->back;
    $b->JumpLineNumber(20);
    $b->{FieldLocation}->configure(-text => 'Somewhere');
    page('a.smhtml', "changed\n");
    $b->{ButtonHome}->invoke;
    is_deeply(stacks(), [[], []], 'empties the history');
    is($b->{FieldLocation}->cget(-text), ' ', 'blanks the label');
    like($text->get('1.0', '1.end'), qr/^line 1/, 'does not read the page again');
    is($b->{TextLocHighlight}, '20.0', 'and keeps the highlight');
};

subtest 'reload' => sub {
    $b->JumpLink('b.smhtml');
    $b->JumpLink('a.smhtml');
    my $before = stacks();
    $b->reload;
    is($text->get('1.0', '1.end'), 'changed ', 'reads the page again');
    is_deeply(stacks(), $before, 'leaves the stacks alone');
};

subtest 'closing and reuse' => sub {
    my $window = $b->{MainWindow};
    $b->{ButtonExit}->invoke;
    $window->update;
    is($b->IsOpen, 0, 'Exit closes');
    is($window->state, 'withdrawn', 'the window is withdrawn, not destroyed');
    is_deeply(\@Browser::FreeBrowsers, [$b], 'and kept for reuse');
    is($text->get('1.0', 'end -1c'), '', 'empty');
    my $again = Browser->new(Title => 'Again', -UseWrap => 0, Bogus => 1, TextBox => 'not a widget',
                             MainWidth => 500, MainHeight => 300);
    $window->update;
    is($again, $b, 'the next creation hands the same browser out');
    is($again->{MainWindow}, $window, 'with the same window');
    is($window->state, 'normal', 'shown again');
    is($window->title, 'Again', 'with the new title');
    is(join('x', $window->minsize) . ' ' . join('x', $window->maxsize), '500x300 500x300', 'and size');
    is($again->{UseWrap}, 0, 'options are applied, a leading hyphen ignored');
    ok(!exists $again->{Bogus} && ref $again->{TextBox}, 'unknown options and widgets are ignored');
    is($again->{HomePage}, 'index.smhtml', 'fields return to their defaults');
    is_deeply(stacks(), [[], []], 'the history is empty');
    is_deeply([state_of('ButtonBack'), state_of('ButtonForward'), state_of('ButtonHome')],
              [qw(disabled disabled disabled)], 'Back, Forward and Home are off');
    is_deeply(\@Browser::FreeBrowsers, [], 'no longer free');
    $b->{MainWindow}->protocol('WM_DELETE_WINDOW')->Call;
    is($b->IsOpen, 0, "the window manager's close request closes it too");
};

subtest 'a browser with every button' => sub {
    my $reused = Browser->new(HomePage => "$help/a.smhtml");
    is($reused, $b, 'the closed browser is handed out first');
    my $full = Browser->new(UseTopBottom => 1, UseFind => 1, UseReload => 1, HomePage => 'b.smhtml',
                            MainWidth => 600, MainHeight => 400);
    my @labels = map { $_->cget(-text) } grep { $_->class eq 'Button' } $full->{FrameLabel}->children;
    is_deeply(\@labels, ['Back', 'Forward', 'Home', '  Top  ', 'Bottom', 'Previous', 'Next  ', 'Find', 'Reload', 'Exit'],
              'all buttons, in order');
    is_deeply([map { $full->{$_}->cget(-state) } qw(ButtonTop ButtonFind ButtonReload)], [('disabled') x 3],
              'off before a page is shown');
    page('long.smhtml', "<PRE>\n" . join("\n", map { "row $_" } 1 .. 200) . "\n</PRE>\n");
    $full->loadfile('long.smhtml');
    is_deeply([map { $full->{$_}->cget(-state) } qw(ButtonTop ButtonBottom ButtonFind ButtonReload)], [('normal') x 4],
              'on once a page is shown');
    $full->{ButtonBottom}->invoke;
    $full->{MainWindow}->update;
    ok(defined $full->{TextBox}->bbox('200.0'), 'Bottom shows the last line');
    $full->{ButtonTop}->invoke;
    $full->{MainWindow}->update;
    is($full->{TextLocHighlight}, '1.0', 'Top highlights the first');
    ok(defined $full->{TextBox}->bbox('1.0'), 'and shows it');
    my @before = $full->{MainWindow}->children;
    $full->{ButtonFind}->invoke;
    my ($find) = grep { $_->class eq 'Toplevel' } $full->{TextBox}->children;
    ok($find, 'Find opens a search window');
    is($find && $find->title, 'Find', 'titled Find');
    $find->destroy if $find;
    $full->close;
};

subtest 'clean-up at the end destroys every window' => sub {
    my @windows = map { $_->{MainWindow} } @Browser::AllBrowsers;
    is(scalar @windows, 2, 'two browsers were made');
    Browser->cleanup;
    is(scalar(grep { Tk::Exists($_) } @windows), 0, 'their windows are gone');
    is($b->IsOpen, 0, 'none is open');
    is_deeply([\@Browser::AllBrowsers, \@Browser::FreeBrowsers], [[], []], 'none is kept');
};

done_testing();
