# The report tabs after a run of the real analyzer on the example: severity
# colours, the filter bar, Find, and going to the source from each kind of
# report.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;
use NavigateTest;

my $build = nav_app();
no warnings 'once';
my ($project, $dir) = nav_project($build);
nav_run();
my $vp = $main::ReportViewport{REPORT_ANALYSIS};
my $report = $main::ReportText{REPORT_ANALYSIS};
my @lines = split /\n/, $report, -1;
my ($errors, $warnings, $fyis) = $report =~ /^Summary: (\d+) errors, (\d+) warnings, (\d+) FYIs$/m;
my %word = (error => 'error', warning => 'warning', fyi => 'FYI');

# The report's message lines by the kind the report gives them.
sub message_lines {
    my ($pattern) = @_;
    return grep { $lines[$_ - 1] =~ $pattern } 1 .. @lines;
}

# The lines a tag covers, each once.
sub tag_lines {
    my ($tag) = @_;
    my @ranges = $vp->tagRanges($tag);
    my %lines;
    while (my ($from, $to) = splice @ranges, 0, 2) {
        my ($a) = split /\./, $from;
        my ($b, $c) = split /\./, $to;
        $b-- if $c == 0;
        $lines{$_} = 1 for $a .. $b;
    }
    return sort { $a <=> $b } keys %lines;
}

subtest 'colours by severity' => sub {
    ok($errors && $warnings && $fyis, "the run found errors, warnings and FYIs ($errors, $warnings, $fyis)");
    is(scalar @main::Findings, $errors + $warnings + $fyis, 'a finding for every message');
    for my $severity (qw(error warning fyi)) {
        my @ranges = $vp->tagRanges("sev_$severity");
        my @words;
        while (my ($from, $to) = splice @ranges, 0, 2) {
            push @words, $vp->get($from, $to);
        }
        my @expected = map { $lines[$_ - 1] =~ /: (\Q$word{$severity}\E \d+): / ? $1 : () }
                       message_lines(qr/\): \Q$word{$severity}\E \d+: /);
        is_deeply(\@words, \@expected, "$severity: the words with their numbers, and only those");
        my $style = $main::SeverityStyle{$severity};
        is($vp->tagCget("sev_$severity", -background), $style->{badge}, "$severity: on its badge colour");
        is($vp->tagCget("sev_$severity", -foreground), $style->{ink}, "$severity: in its own ink");
    }
    # Readable on every report colour: the badge's ink is its own, and it
    # stands apart from its badge.
    for my $name (sort keys %main::GuiToTkColorMap) {
        $main::Project{DATA_ENTRY_REPORT_COLOR} = $name;
        AppReportColorApply();
        is($vp->tagCget('sev_error', -foreground), '#FFFFFF', "report colour $name: the badge keeps its ink");
    }
    $main::Project{DATA_ENTRY_REPORT_COLOR} = 'Blue';
    AppReportColorApply();
};

my $bar = AppReportFilterBarWidgetsGet();
sub count_label { return $bar->{count}->cget(-text) }

subtest 'the filter bar' => sub {
    is($bar->{error}->cget(-text), "Errors ($errors)", 'errors counted');
    is($bar->{warning}->cget(-text), "Warnings ($warnings)", 'warnings counted');
    is($bar->{fyi}->cget(-text), "FYIs ($fyis)", 'FYIs counted');
    my $total = $errors + $warnings + $fyis;
    is(count_label(), "All $total messages shown", 'all shown');
    is_deeply([tag_lines('filtered')], [], 'no line hidden');
    # At the window's own size every part of the bar shows whole.
    $main::MW->update;
    for my $part (qw(error warning fyi numbers file count)) {
        my $w = $bar->{$part};
        ok($w->ismapped && $w->width >= $w->reqwidth,
           "$part: shown whole (" . $w->width . ' of ' . $w->reqwidth . ' pixels)');
    }

    $bar->{fyi}->invoke;
    is(count_label(), ($total - $fyis) . " of $total messages shown", 'FYIs off: the count');
    my @hidden = tag_lines('filtered');
    my @fyi_lines = message_lines(qr/: FYI \d+: /);
    is_deeply([grep { $lines[$_ - 1] ne '' } @hidden], \@fyi_lines, 'the FYI lines are hidden, no other message');
    ok(!grep({ $lines[$_ - 1] ne '' && $lines[$_ - 1] !~ /: FYI \d+: / } @hidden), 'nothing else but blank lines');
    # A file whose messages are all FYIs loses its blank line too.
    for my $blank (grep { $lines[$_ - 1] eq '' } @hidden) {
        like($lines[$blank], qr/: FYI \d+: /, "the blank line $blank stood before FYIs only");
    }
    ok(AppProjectIsChanged(), 'the project keeps the filter, so it has changed');
    $bar->{fyi}->invoke;

    $main::ReportFilter{numbers} = '176 102';
    AppReportFilterChanged();
    is_deeply([grep { $lines[$_ - 1] ne '' } tag_lines('filtered')], [message_lines(qr/: \w+ (?:176|102): /)],
              'numbers hide their messages');
    $main::ReportFilter{numbers} = '100-109';
    AppReportFilterChanged();
    is_deeply([grep { $lines[$_ - 1] ne '' } tag_lines('filtered')], [message_lines(qr/: \w+ 10\d: /)],
              'and ranges of numbers');
    $main::ReportFilter{numbers} = '';
    for my $c (['*.f90', qr/\.f90\(/], ['solver', qr/solver\.f\(/], ['HEAT.F', qr/heat\.f\(/]) {
        $main::ReportFilter{file} = $c->[0];
        AppReportFilterChanged();
        my @shown = grep { $lines[$_ - 1] =~ /\): (?:error|warning|FYI) \d+: / } 1 .. @lines;
        my %hidden = map { $_ => 1 } tag_lines('filtered');
        is_deeply([grep { !$hidden{$_} } @shown], [grep { $lines[$_ - 1] =~ $c->[1] } @shown],
                  "file filter $c->[0]: only its messages show");
    }
    my @choices = $bar->{file}->cget(-choices);
    @choices = @{$choices[0]} if ref $choices[0];
    is($choices[0], 'All files', 'the drop-down offers all files');
    ok((grep { m{/heat\.f\z} } @choices), 'and each file with messages');

    # The view only: the report's text, saved and printed, stays whole.
    $main::ReportFilter{file} = '*.f90';
    $main::ReportFilter{fyi} = 0;
    AppReportFilterChanged();
    is($main::ReportText{REPORT_ANALYSIS}, $report, 'the report text is whole');
    AppReportFileWrite('REPORT_ANALYSIS', "$dir/saved.lnt");
    is(slurp("$dir/saved.lnt"), $report, 'Save writes the whole report');
    my $printed;
    {
        no warnings 'redefine';
        local *main::UtilPrintFile = sub { $printed = $_[0]; 1 };
        AppReportPrint('REPORT_ANALYSIS');
    }
    is($printed, $report, 'so does Print');
};

subtest 'the filter in the project file' => sub {
    ok(AppProjectWrite($project), 'written');
    my $text = slurp($project);
    my $section = "\n\n[report filter]\nShow errors            = Yes\nShow warnings          = Yes\n"
                . "Show FYIs              = No\nHidden messages        = \nFiles shown            = *.f90\n";
    is(substr($text, -length $section), $section,
         'in a section of its own, at the end');
    AppReportFilterReset();
    ok(AppProjectRead($project), 'read back');
    is_deeply({map { $_ => $main::ReportFilter{$_} } qw(error warning fyi numbers file)},
              {error => 1, warning => 1, fyi => 0, numbers => '', file => '*.f90'}, 'the filter as it was');
    # An older reader knows no such section: it reads the file as one
    # without it.
    my %with;
    {
        no warnings 'redefine';
        local *main::AppReportFilterSectionRead = sub { 0 };
        ok(AppProjectRead($project), 'an older reader reads it');
        %with = %main::Project;
    }
    (my $without = $text) =~ s/\n\[report filter\]\n.*\z//s;
    spew("$dir/without.vqx", $without);
    ok(AppProjectRead("$dir/without.vqx"), 'and the file without the section');
    is_deeply(\%with, \%main::Project, 'to the same settings');
    is_deeply({map { $_ => $main::ReportFilter{$_} } qw(fyi file)}, {fyi => 1, file => ''},
              'a file without the section shows everything');
    ok(AppProjectWrite("$dir/plain.vqx"), 'written with nothing filtered');
    unlike(slurp("$dir/plain.vqx"), qr/report filter/, 'without the section');
    AppProjectRead($project);
    AppReportFilterReset();
};

subtest 'Find' => sub {
    GuiFindBarOpen($vp);
    my $entry = $main::GuiFindBars{$vp}{entry};
    $entry->delete(0, 'end');
    $entry->insert(0, 'flux');
    GuiFindBarSearch($vp, 1);
    my $state = GuiFindBarStateGet($vp);
    my $count = () = $report =~ /flux/gi;
    ok($count >= 2, "FLUX is in the report $count times");
    is($state->{count}, $count, 'every match counted, without regard to case');
    like($state->{label}, qr/\A\d+ of \Q$count\E\z/, 'the count shown');
    # Beside the report at the window's own size every part shows whole.
    $main::MW->update;
    for my $part (qw(entry prev next casebox count close)) {
        my $w = $main::GuiFindBars{$vp}{$part};
        ok($w->ismapped && $w->width >= $w->reqwidth,
           "find bar, $part: shown whole (" . $w->width . ' of ' . $w->reqwidth . ' pixels)');
    }
    my @at;
    for (1 .. $count) {
        push @at, GuiFindBarStateGet($vp)->{at};
        GuiFindBarStep($vp, 1);
    }
    is(GuiFindBarStateGet($vp)->{at}, $at[0], 'next goes round the end to the first again');
    my @expected;
    while ($report =~ /flux/gi) {
        my $before = substr($report, 0, $-[0]);
        my $line = ($before =~ tr/\n//) + 1;
        push @expected, "$line." . ($-[0] - (rindex($before, "\n") + 1));
    }
    is_deeply([sort @at], [sort @expected], 'each match at its place');
    is(lc $vp->get($at[0], "$at[0] + 4 chars"), 'flux', 'the text there');
    is_deeply([$vp->tagRanges('findcurrent')], [$at[0], "$at[0] + 4 chars" =~ s/\.(\d+) \+ 4 chars/'.' . ($1 + 4)/er],
              'the current match marked');
    GuiFindBarStep($vp, -1);
    is(GuiFindBarStateGet($vp)->{at}, $at[-1], 'previous goes round the start to the last');

    $main::GuiFindBars{$vp}{case} = 1;
    GuiFindBarSearch($vp, 1);
    is(GuiFindBarStateGet($vp)->{count}, scalar(() = $report =~ /flux/g), 'Match case: only "flux"');
    $main::GuiFindBars{$vp}{case} = 0;

    # Lines the filter hides are passed over.
    $entry->delete(0, 'end');
    $entry->insert(0, 'longer than six characters');
    GuiFindBarSearch($vp, 1);
    my $all = GuiFindBarStateGet($vp)->{count};
    ok($all > 0, 'FYI 261 texts found');
    $main::ReportFilter{fyi} = 0;
    AppReportFilterChanged();
    GuiFindBarSearch($vp, 1);
    is(GuiFindBarStateGet($vp)->{count}, 0, 'none while FYIs are hidden');
    is(GuiFindBarStateGet($vp)->{label}, 'No matches', 'No matches');
    $main::ReportFilter{fyi} = 1;
    AppReportFilterChanged();

    $main::GuiFindBars{$vp}{entry}->focusForce;
    $main::MW->update;
    $main::GuiFindBars{$vp}{entry}->eventGenerate('<Escape>', -when => 'now');
    ok(!GuiFindBarStateGet($vp)->{open}, 'Escape closes the bar');
    is_deeply([$vp->tagRanges('findmatch')], [], 'and its marks go');

    # Every report tab has its own.
    my $xref = $main::ReportViewport{REPORT_XREF};
    GuiNotebookPageRaise('REPORT_XREF');
    $main::MW->focusForce;
    $main::MW->eventGenerate('<Control-f>', -when => 'now');
    ok(GuiFindBarStateGet($xref)->{open}, 'Ctrl-F opens the bar of the tab on top');
    my $xentry = $main::GuiFindBars{$xref}{entry};
    $xentry->insert(0, 'EDGES');
    GuiFindBarSearch($xref, 1);
    is(GuiFindBarStateGet($xref)->{count}, scalar(() = $main::ReportText{REPORT_XREF} =~ /EDGES/gi),
       'and finds in the cross-reference');
    GuiFindBarClose($xref);
    GuiNotebookPageRaise('REPORT_ANALYSIS');
};

# The source view's file and line.
sub goto_at { my $s = AppSourceViewStateGet(); return "$s->{file}:$s->{line}" }

subtest 'go to source from each report' => sub {
    my $n = nav_line_of($vp, qr/heat\.f\(44\): error 14: /);
    nav_event_at($vp, "$n.5");
    is(GuiTextInner($vp)->cget(-cursor), 'hand2', 'a hand over a message');
    my $banner = 1;
    nav_event_at($vp, "$banner.2");
    isnt(GuiTextInner($vp)->cget(-cursor), 'hand2', 'none over the banner');
    nav_event_at($vp, "$n.5", 'double-click');
    is(goto_at(), "$dir/heat.f:44", 'a double click on a message: its file and line');
    my $f90 = nav_line_of($vp, qr/report\.f90\(39\): error 17/);
    GuiTextInner($vp)->markSet('insert', "$f90.3");
    GuiTextInner($vp)->focusForce;
    GuiTextInner($vp)->eventGenerate('<Return>', -when => 'now');
    is(goto_at(), "$dir/report.f90:39", 'Return on a message: its file and line');

    my $xref = $main::ReportViewport{REPORT_XREF};
    GuiNotebookPageRaise('REPORT_XREF');
    my @x = (
        [qr/EDGES\s+SUBROUTINE\s+defined at line 61 of/, 10, "$dir/solver.f:61", 'defined at line N of FILE'],
        [qr/in \(.*heat\.f\) is PROGRAM HEAT, lines/, 6, "$dir/heat.f:8", 'a unit\'s lines'],
        [qr/^  SUBROUTINE SETUP$/, 4, "$dir/heat.f:54", 'a unit\'s name'],
        [qr/^\s+file .*plateio\.f$/, 6, "$dir/plateio.f:1", 'a file of the program'],
    );
    for my $c (@x) {
        my $line = nav_line_of($xref, $c->[0]);
        nav_event_at($xref, "$line.$c->[1]", 'double-click');
        is(goto_at(), $c->[2], "cross-reference, $c->[3]");
    }
    my $calls = nav_line_of($xref, qr/called at\s+\(SETUP\) 67-SUB/);
    my $col = index(($xref->get("$calls.0", "$calls.end")), '(SETUP)') + 2;
    nav_event_at($xref, "$calls.$col", 'double-click');
    is(goto_at(), "$dir/heat.f:67", 'cross-reference, a call at its line');

    my $tree = $main::ReportViewport{REPORT_CALLTREE};
    GuiNotebookPageRaise('REPORT_CALLTREE');
    my $edges = nav_line_of($tree, qr/^\s+EDGES$/);
    nav_event_at($tree, "$edges.10", 'double-click');
    is(goto_at(), "$dir/solver.f:61", 'call tree: the unit where it begins');
    my $intrinsic = nav_line_of($tree, qr/\(intrinsic\)/);
    nav_event_at($tree, "$intrinsic.10");
    isnt(GuiTextInner($tree)->cget(-cursor), 'hand2', 'an intrinsic leads nowhere');
    GuiNotebookPageRaise('REPORT_ANALYSIS');
};

subtest 'report shapes that lead to the source' => sub {
    my @report;
    my $getline = sub { my ($n) = @_; return $n >= 1 && $n <= @report ? $report[$n - 1] : '' };
    my $long = '/home/user/a-long-directory-name/for-the/fortran-sources/solver.f';
    (my $clipped = "$dir/heat.f") =~ s{\A.*(/[^/]+/heat\.f)\z}{$1};
    my @cases = (
        ['REPORT_XREF', ["    BOUND  SUBROUTINE  defined at line 44", "                       of $long"], 1, 5,
         "$long:44", 'defined at line N, the file on the next line'],
        ['REPORT_XREF', ["    BOUND  SUBROUTINE  defined at line 44", "                       of $long"], 2, 25,
         "$long:44", 'and from that line'],
        ['REPORT_XREF', ["    in $long", "    is SUBROUTINE BOUND, lines 44-58", ''], 2, 8, "$long:44",
         'a unit whose path went to a line of its own'],
        ['REPORT_XREF', ["    in $long", "    is SUBROUTINE BOUND, lines 44-58"], 1, 8, "$long:44", 'from its path'],
        ['REPORT_XREF', ["    in (...$clipped) is PROGRAM HEAT, lines 8-49"], 1, 4, "$dir/heat.f:8",
         'a clipped path is the source that ends so'],
        ['REPORT_XREF', ["    in (/s/a.f) is PROGRAM P, lines 1-9", '', '    Name  Type  Class  References',
                         '    X     REAL  variable  (/s/inc.h) 5-DEC 7-SET'], 4, 28, '/s/inc.h:5',
         'a reference in another file'],
        ['REPORT_XREF', ["    in (/s/a.f) is PROGRAM P, lines 1-9", '', '    Name  Type  Class  References',
                         '    X     REAL  variable  (/s/inc.h) 5-DEC 7-SET'], 4, 44, '/s/a.f:7',
         'a reference in the unit\'s own file'],
        ['REPORT_XREF', ['    SUMMRY  SUBROUTINE  not defined'], 1, 5, '', 'a routine nobody defines'],
        ['REPORT_ANALYSIS', ["Source listing of $dir/heat.f:", '', '    43  C     FAULT', '    44        CALL FLUX(0.5)',
                             '        *** error 14: FLUX is a function'], 5, 12, "$dir/heat.f:44",
         'a message in the source listing'],
        ['REPORT_CALLTREE', ['HEAT', '    SETUP', '        REAL (intrinsic)'], 2, 5, "$dir/heat.f:54", 'a unit'],
        ['REPORT_CALLTREE', ['HEAT', '    SETUP', '        REAL (intrinsic)'], 3, 9, '', 'an intrinsic'],
        ['REPORT_STATISTICS', ['Lines: 12'], 1, 1, '', 'statistics lead nowhere'],
    );
    for my $c (@cases) {
        my ($key, $text, $line, $col, $expected, $name) = @$c;
        @report = @$text;
        my $t = AppReportTargetAt($key, $line, $col, $getline);
        is($t && $t->{file} ? "$t->{file}:$t->{line}" : '', $expected, $name);
    }
};

done_testing();
