# The source view after a run of the real analyzer on the example: the file
# with its line numbers and colours, the line in the middle, the margin
# marks and the list of messages, next and previous, the other side, files
# that cannot be shown, and Edit with the user's editor.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use POSIX ();
use QuarlTest;
use NavigateTest;

my $build = nav_app();
no warnings qw(once redefine);
my ($project, $dir) = nav_project($build);
nav_run();
my $heat = "$dir/heat.f";

sub sv_state { return AppSourceViewStateGet() }
sub sv_at { my $s = sv_state(); return "$s->{file}:$s->{line}" }
sub sv_w { return sv_state()->{widgets}{$_[0]} }
sub sv_tag_at { my ($w, $tag, $index) = @_; return (grep { $_ eq $tag } $w->tagNames($index)) ? 1 : 0 }

subtest 'a file at a line' => sub {
    my ($index) = grep { $main::Findings[$_]{number} == 14 } 0 .. $#main::Findings;
    ok(AppSourceViewShow(file => $heat, line => 44, column => 12, finding => $index), 'shown');
    my $text = sv_w('text');
    is($text->get('1.0', 'end - 1 char'), slurp($heat), 'the whole file, read-only');
    my @numbers = split /\n/, sv_w('gutter')->get('1.0', 'end - 1 char');
    is(scalar @numbers, 69, 'a number for every line');
    like($numbers[43], qr/\A\s+44 \z/, 'in the margin');
    ok(sv_tag_at($text, 'target', '44.0'), 'the line highlighted');
    ok(!sv_tag_at($text, 'target', '43.0') && !sv_tag_at($text, 'target', '45.0'), 'only that line');
    is($text->get('targetcol.first', 'targetcol.last'), 'FLUX', 'the name at the column marked');
    $text->update;
    my ($top) = split /\./, $text->index('@0,0');
    my ($bottom) = split /\./, $text->index('@0,' . $text->height);
    ok($top < 44 && 44 < $bottom && abs(($top + $bottom) / 2 - 44) <= 2, "in the middle ($top-$bottom)");
    my ($gtop) = split /\./, sv_w('gutter')->index('@0,0');
    is($gtop, $top, 'the margin shows the same lines');
    is(sv_w('top')->title, 'Source - heat.f:44', 'the title names file and line');
    is(sv_w('top')->state, 'normal', 'the window is up');

    # The colours of the fixed form; then free form.
    ok(sv_tag_at($text, 'syn_comment', '43.3'), 'a comment line');
    ok(sv_tag_at($text, 'syn_keyword', '44.7') && !sv_tag_at($text, 'syn_keyword', '44.12'), 'CALL, not FLUX');
    my $format = nav_line_of($text, qr/^\s+900 FORMAT/);
    ok(sv_tag_at($text, 'syn_label', "$format.3"), 'a label');
    ok(sv_tag_at($text, 'syn_string', "$format.20"), 'a string');
    AppSourceViewShow(file => "$dir/checks.f90", line => 8);
    is(sv_state()->{form}, 'free', 'checks.f90 is free form');
    my $bang = index(sv_w('text')->get('8.0', '8.end'), '!');
    ok($bang >= 0 && sv_tag_at(sv_w('text'), 'syn_comment', "8.$bang") && sv_tag_at(sv_w('text'), 'syn_comment', '8.end - 1 char'),
       'a ! comment to the end of its line');
    ok(sv_tag_at(sv_w('text'), 'syn_keyword', '4.0'), 'module');
};

subtest 'marks, the list and the way between messages' => sub {
    AppSourceViewShow(file => $heat, line => 1);
    my $gutter = sv_w('gutter');
    my @in_heat = grep { $_->{file} eq $heat } @main::Findings;
    ok(scalar @in_heat >= 3, 'heat.f has messages');
    for my $f (@in_heat) {
        ok(sv_tag_at($gutter, "mark_$f->{severity}", "$f->{line}.1"), "line $f->{line}: marked as $f->{severity}");
    }
    ok(sv_tag_at($gutter, 'mark_error', '44.1') && !sv_tag_at($gutter, 'mark_warning', '44.1'), 'by its severity');
    my @list = nav_lines(sv_w('list'));
    is(scalar(grep { /\A\s+\d+\s+(?:error|warning|FYI) \d+ / } @list), scalar @in_heat, 'each message listed');
    like((grep { /\A\s+44 / } @list)[0], qr/error 14  FLUX is a function but is called as a subroutine \[in HEAT\]/,
         'with its text and unit');

    # Next and previous in the order of the report, on into the next file.
    my @order = grep { $main::Findings[$_]{file} ne '' } 0 .. $#main::Findings;
    AppSourceViewShow(file => $main::Findings[$order[0]]{file}, line => $main::Findings[$order[0]]{line},
                      finding => $order[0]);
    my @seen;
    for (@order) {
        my $s = sv_state();
        push @seen, $s->{finding};
        AppSourceViewMessageStep(1);
    }
    is_deeply(\@seen, \@order, 'next goes through every message in the report\'s order');
    is(sv_state()->{finding}, $order[0], 'and round to the first');
    AppSourceViewMessageStep(-1);
    is(sv_state()->{finding}, $order[-1], 'previous goes round to the last');

    # The filter decides which messages the view shows.
    $main::ReportFilter{warning} = 0;
    AppReportFilterChanged();
    AppSourceViewShow(file => $heat, line => 1);
    ok(!sv_tag_at($gutter, 'mark_warning', '12.1'), 'hidden warnings are not marked');
    AppSourceViewMessageStep(1);
    isnt($main::Findings[sv_state()->{finding}]{severity}, 'warning', 'nor visited');
    $main::ReportFilter{warning} = 1;
    AppReportFilterChanged();

    # The pointer resting on a mark shows its text.
    AppSourceViewShow(file => $heat, line => 44);
    my ($x, $y, undef, $h) = $gutter->bbox('44.1');
    $gutter->eventGenerate('<Motion>', -x => $x, -y => $y + 1, -when => 'now');
    my $tip;
    ok(nav_wait(sub { ($tip) = grep { $_->isa('Tk::Toplevel') && $_->overrideredirect } sv_w('top')->children; $tip }),
       'a tip comes up');
    my ($label) = $tip ? $tip->children : ();
    like($label ? $label->cget(-text) : '', qr/\Aerror 14: FLUX is a function but is called as a subroutine\z/,
         'with the message');
    sv_w('text')->eventGenerate('<Leave>', -when => 'now');
    ok(!Tk::Exists($tip), 'and goes when the pointer leaves');
};

subtest 'the other side of a finding' => sub {
    my ($index) = grep { $main::Findings[$_]{number} == 14 } 0 .. $#main::Findings;
    my $rel = $main::Findings[$index]{related}[0];
    ok($rel && $rel->{file} ne '', 'error 14 has another side') or return;
    AppSourceViewShow(file => $heat, line => 44, finding => $index);
    like(sv_w('banner')->cget(-text), qr/\Aerror 14 has another side: solver\.f\(72\)/, 'the banner says where');
    sv_w('top')->focusForce;
    sv_w('text')->update;
    sv_w('text')->eventGenerate('<Alt-o>', -when => 'now');
    is(sv_at(), "$rel->{file}:$rel->{line}", 'Alt-o goes there');
    like(sv_w('banner')->cget(-text), qr/\AOther side of error 14 at heat\.f\(44\)/, 'the banner says of what');
    ok(sv_tag_at(sv_w('gutter'), 'mark_related', "$rel->{line}.1"), 'marked as the other side');
    AppSourceViewOtherSide();
    is(sv_at(), "$heat:44", 'and back');
    # From the list: the entry of the other side.
    my $list = sv_w('list');
    my $n = nav_line_of($list, qr/other side .*solver\.f\(72\)/);
    my ($x, $y) = $list->bbox("$n.10");
    GuiTextInner($list)->eventGenerate('<Button-1>', -x => $x, -y => $y, -when => 'now');
    is(sv_at(), "$rel->{file}:$rel->{line}", 'a click on it goes there too');
    AppSourceViewShow(file => $heat, line => 12);
    is(sv_w('other')->cget(-state), 'disabled', 'a message with one side: no other side');
    ok(!sv_w('banner')->manager, 'and no banner');
};

subtest 'files that cannot be shown' => sub {
    mkdir "$dir/adir";
    spew("$dir/bin.f", "\x7fELF\0\0\x01binary");
    spew("$dir/huge.f", 'C' . ("\n" x 10) . ('x' x ($main::MAX_FILE_READ_SIZE + 1)));
    my @cases = (["$dir/gone.f", qr/\AThere is no file\n\Q$dir\E\/gone\.f\z/, 'disabled'],
                 ["$dir/adir", qr/is a directory/, 'disabled'],
                 ["$dir/bin.f", qr/is a binary file, not a source file/, 'normal'],
                 ["$dir/huge.f", qr/is too large to show here \(5\.0 MB; the limit is 5 MB\)/, 'normal']);
    if ($> != 0) {
        spew("$dir/locked.f", "      END\n");
        chmod 0, "$dir/locked.f";
        push @cases, ["$dir/locked.f", qr/cannot be read: Permission denied/, 'normal'];
    }
    for my $c (@cases) {
        ok(AppSourceViewShow(file => $c->[0], line => 3), "$c->[0]: the view comes up");
        like(sv_w('text')->get('1.0', 'end - 1 char'), $c->[1], "$c->[0]: says why it shows nothing");
        is(sv_w('edit')->cget(-state), $c->[2], "$c->[0]: Edit $c->[2]");
    }
    AppSourceViewShow(file => $heat, line => 5);
    is(sv_state()->{problem}, '', 'a readable file afterwards shows again');
    like(sv_w('text')->get('1.0', '1.end'), qr/\AC -+/, 'from its first line');
};

# A program that writes its arguments, one a line, to a file.
my $record = "$dir/record";
sub recorder {
    my ($path) = @_;
    spew($path, "#!/bin/sh\nfor a in \"\$@\"; do printf '%s\\n' \"\$a\"; done > $record.tmp\nmv $record.tmp $record\n");
    chmod 0755, $path;
    return $path;
}
sub recorded {
    nav_wait(sub { -e $record }, 20);
    my $got = -e $record ? [split /\n/, slurp($record)] : ['(nothing)'];
    unlink $record;
    return $got;
}

subtest 'Edit opens the editor' => sub {
    my $odd = "$dir/my src %l \"q\".f";
    spew($odd, "      PROGRAM ODD\n      END\n");
    my $bin = "$dir/bin";
    mkdir $bin;
    my $editor = recorder("$bin/my editor");
    local $ENV{PATH} = "$bin:/usr/bin:/bin";
    {
        local $main::InitSettings{editor} = "\"$editor\" --line=%l %f --%%";
        AppSourceViewShow(file => $heat, line => 44);
        ok(AppSourceViewEdit(), 'started');
        is_deeply(recorded(), ['--line=44', $heat, '--%'], 'the settings file\'s command: %l, %f and %% filled in');
        AppSourceViewShow(file => $odd, line => 2);
        sv_w('top')->focusForce;
        sv_w('text')->update;
        sv_w('text')->eventGenerate('<Control-e>', -when => 'now');
        is_deeply(recorded(), ['--line=2', $odd, '--%'], 'Ctrl-E; a path with blanks, quotes and % stays one argument');
        local $main::InitSettings{editor} = "\"$editor\" -n";
        AppSourceViewEdit();
        is_deeply(recorded(), ['-n', $odd], 'without %f the file comes last');
    }
    recorder("$bin/x-terminal-emulator");
    {
        local @ENV{qw(VISUAL EDITOR)} = ('vim -p', 'nano');
        AppSourceViewShow(file => $heat, line => 47);
        AppSourceViewEdit();
        is_deeply(recorded(), ['-e', 'vim', '-p', '+47', $heat], '$VISUAL in a terminal, at the line');
        local $ENV{VISUAL} = '';
        local $ENV{EDITOR} = 'my-own-editor';
        AppSourceViewEdit();
        is_deeply(recorded(), ['-e', 'my-own-editor', $heat], '$EDITOR; one that takes no line gets the file only');
    }
    unlink "$bin/x-terminal-emulator";
    recorder("$bin/xdg-open");
    {
        local @ENV{qw(VISUAL EDITOR)} = ('', '');
        AppSourceViewEdit();
        is_deeply(recorded(), [$heat], 'else the desktop\'s opener');
    }
    {
        local $main::InitSettings{editor} = "$dir/no-such-editor %f";
        nav_boxes();
        ok(!AppSourceViewEdit(), 'an editor that is not there');
        like(nav_boxes()->[0], qr/\AThe editor named in the settings file was not found:\n\Q$dir\E\/no-such-editor\n/,
             'is said so');
    }
    # Never waited for: the window goes on while the editor runs.
    spew("$bin/slow", "#!/bin/sh\nsleep 30\n");
    chmod 0755, "$bin/slow";
    local $main::InitSettings{editor} = "$bin/slow %f";
    my $t0 = time;
    ok(AppSourceViewEdit(), 'a slow editor started');
    ok(time - $t0 < 20, 'and not waited for');
};

subtest 'editor command words' => sub {
    my @cases = (['gvim +%l %f', ['gvim', '+%l', '%f']], ['"/opt/my ed/ed" -x', ['/opt/my ed/ed', '-x']],
                 ["code --goto '%f:%l'", ['code', '--goto', '%f:%l']], ['  ', []], ['a"b c"d', ['ab cd']]);
    is_deeply([AppEditorWordsSplit($_->[0])], $_->[1], "split: $_->[0]") for @cases;
    is(AppEditorWordFill('--goto=%f:%l%%', '/a%l.f', 7), '--goto=/a%l.f:7%', 'filled once, the file as it is');
};

done_testing();
