# Bounded fuzz loops for the hangs that probing found: help pages of
# generated shapes, parsed and shown in the real help browser at its
# default size on a 1280 by 1024 screen, and reports of generated shapes,
# post-processed. Seeded, so a failure is reproduced by its seed
# (QUARL_FUZZ_SEED=N tries another). Each loop runs in a child under a
# deadline that only catches a hang: it lies far above what the work takes,
# while the faults it catches (a layout that never settles, rewrites that
# take time growing with the square of the text) take hours.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use POSIX ();
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
app_load();
no warnings 'once';

my $seed = defined $ENV{QUARL_FUZZ_SEED} ? $ENV{QUARL_FUZZ_SEED} : 17;
diag("fuzz seed $seed (QUARL_FUZZ_SEED)");

# Runs CODE in a child that reports through the line writer it is given;
# the child is stopped after SECONDS. Returns the exit status (undef when
# stopped) and the lines.
sub bounded {
    my ($seconds, $code) = @_;
    my $log = tempdir(CLEANUP => 1) . '/log';
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        open my $fh, '>', $log or POSIX::_exit(2);
        $fh->autoflush(1);
        my $ok = eval { $code->(sub { print {$fh} "@_\n" }); 1 };
        print {$fh} "died: $@" unless $ok;
        POSIX::_exit($ok ? 0 : 1);
    }
    my $status = child_wait($pid, $seconds);
    return ($status, [split /\n/, slurp($log)]);
}

# A loop's verdict: it ended within its deadline, and no case was bad. The
# child writes "case NAME" before each case and "bad NAME: why" for a
# failed one.
sub loop_is {
    my ($name, $seconds, $code) = @_;
    my ($status, $lines) = bounded($seconds, $code);
    my ($last) = reverse grep { /^case / } @$lines;
    ok(defined $status && $status == 0, "$name: ends within $seconds s")
        or diag(defined $status ? join("\n", grep { !/^case / } @$lines)
                                : 'stopped during ' . ($last // 'the set-up') . " (seed $seed)");
    my @bad = grep { /^bad / } @$lines;
    is(scalar @bad, 0, "$name: every case holds") or diag(join "\n", @bad[0 .. ($#bad < 9 ? $#bad : 9)]);
    return;
}

# Seeded choices, the same on every machine.
sub pick { return $_[int rand @_] }

# ---------------------------------------------------------------- help pages

# A piece of a page: ordinary mark-up, or a shape that would make the
# parsing take quadratic time, at a size of about N characters.
my @HelpShapes = (
    sub { ' ' x $_[0] . qq(<A HREF="p.smhtml">link</A>\n) },
    sub { 'a' . ' ' x $_[0] . "b\n" },
    sub { "<PRE>\n" . ' ' x $_[0] . "x\n" },
    sub { qq(<A TOPIC="COPY_LINE">t ) x ($_[0] / 24) . "\n" },
    sub { qq(<A NAME="n$_[0]">) . "\r" x $_[0] . "x\n" },
    sub { 'x' . ("\n" x 3 . '<P>') x ($_[0] / 6) },
    sub { qq(<A TOPIC="COPY_LINE">) . '.' x $_[0] . " \n" },
    sub { '<!-- ' x ($_[0] / 5) . "-->\n" },
    sub { qq(<FONT COLOR="#12ab34">) x ($_[0] / 22) . "\n" },
    sub { qq(<A TOPIC="x) . ' ' x $_[0] . qq(y => z.smhtml">\n) },
);
my @HelpMarkup = (
    sub { join(' ', map { pick(qw(word text the page of a help manual)) } 1 .. 1 + rand 12) . "\n\n" },
    sub { "<HR>\n" },
    sub { "<PRE>\n" . ('code ' x (1 + rand 30)) . "\n</PRE>\n" },
    sub { qq(<A TOPIC="Topic $_[0]">) . "Title\n\n" },
    sub { qq(<A NAME="place$_[0]"><B>bold</B> <EM>em</EM> <A HREF="#place1">back</A>\n\n) },
    sub { "<CENTER>mid</CENTER> <NOTE>note</NOTE> <B>unclosed\n\n" },
);

sub help_page {
    my ($size) = @_;
    my $page = '';
    my $n = 0;
    while (length $page < $size) {
        $page .= rand() < 0.3 ? pick(@HelpShapes)->(int($size / 4 + rand $size / 4))
                              : pick(@HelpMarkup)->(++$n);
    }
    return $page;
}

# The browser the Help menu opens, at its default size, on pages written
# into a help directory of its own.
sub help_browser {
    my ($help) = @_;
    my $mw = $main::MW = MainWindow->new;
    ($main::ScreenWidth, $main::ScreenHeight) = ($mw->screenwidth, $mw->screenheight);
    ($main::SysHelpDir, $main::SysHelpFile) = ($help, "$help/index.smhtml");
    spew("$help/index.smhtml", "Index\n");
    AppHelpHighLevelIndex();
    my $b = $main::HelpBrowser;
    $b->{MainWindow}->update;
    return $b;
}

# The scroll bars of the text area, by the direction they scroll.
sub text_bars {
    my ($widget, $bars) = @_;
    $bars ||= {};
    for my $child ($widget->children) {
        $bars->{$child->cget(-orient) eq 'vertical' ? 'y' : 'x'} = $child if $child->isa('Tk::Scrollbar');
        text_bars($child, $bars);
    }
    return $bars;
}

# Shown, settled and complete: the load has returned, every line of the
# page is in the text, and what does not fit has its scroll bar.
sub help_shown_check {
    my ($b, $say, $case) = @_;
    my $text = $b->{TextBox};
    $b->{MainWindow}->update;
    my ($lines) = $text->index('end - 1c') =~ /^(\d+)/;
    $say->("bad $case: $lines lines shown, $b->{LineNumMax} in the page") if $lines != $b->{LineNumMax};
    my $bars = text_bars($b->{FrameRight});
    for my $axis (sort keys %$bars) {
        my @view = $axis eq 'y' ? $text->yview : $text->xview;
        next if $bars->{$axis}->ismapped || ($view[0] <= 0 && $view[1] >= 1);
        $say->("bad $case: the $axis view is @view and it has no scroll bar");
    }
    return;
}

# Runs CODE in a child, under the deadline, with the browser that the Help
# menu opens at 1280 by 1024. CODE is given a routine that shows one page:
# its file name, its text and what the case is.
sub help_loop {
    my ($name, $code) = @_;
    my $help = tempdir(CLEANUP => 1);
    with_xvfb('1280x1024', sub {
        loop_is($name, 240, sub {
            my ($say) = @_;
            srand $seed;
            my $b = help_browser($help);
            $code->(sub {
                my ($file, $page, $case) = @_;
                spew("$help/$file", $page);
                $say->("case $file" . (defined $case ? " ($case)" : ''));
                $b->loadfile($file);
                help_shown_check($b, $say, $file);
            });
        });
    });
    return;
}

subtest 'help pages of generated shapes, parsed and shown' => sub {
    help_loop('help pages', sub {
        my ($show) = @_;
        $show->(sprintf('page%02d.smhtml', $_), help_page(300_000)) for 1 .. 10;
    });
};

# Short paragraphs and a rule: the optional scroll bars of the toolkit
# chased each other for ever where the rule stood at the bottom edge of the
# view (at 1280 by 1024, fifteen paragraphs with the rule after the
# fourteenth). Every count of paragraphs that fills the view, the rule near
# its end, and some preformatted lines of any width.
subtest 'help pages of short paragraphs and a rule: the layout settles' => sub {
    help_loop('short paragraphs', sub {
        my ($show) = @_;
        my $i = 0;
        for my $count (1 .. 40) {
            for my $rule (grep { $_ >= 0 } $count - 2, $count - 1, $count, int rand $count) {
                my $page = '';
                for my $p (1 .. $count) {
                    $page .= join(' ', ('word') x (1 + int rand 6)) . "\n\n";
                    $page .= "<HR>\n\n" if $p == $rule;
                    $page .= "<PRE>\n" . ('x' x (20 + int rand 120)) . "\n</PRE>\n\n" if rand() < 0.05;
                }
                $show->(sprintf('short%03d.smhtml', ++$i), $page, "$count paragraphs, the rule after paragraph $rule");
            }
        }
    });
};

# ------------------------------------------------------------------- reports

# The source files of a code base of 20,000 files, their paths long enough
# to be clipped.
my @Files = map { sprintf '/home/user/projects/climate-model-version-7/src/component-%02d/physics/module_%05d/unit_%05d.f90',
                          $_ % 40, $_, $_ } 1 .. 20_000;

# Lines of the reports' own shapes, naming a file; and shapes that would
# make a rewrite take quadratic time, of about N characters.
my @ReportLines = (
    sub { "$_[0](12): warning 102: variable V is declared but never used  \n" },
    sub { "*** Program: P\n\n  Source files:\n" . (' ' x 30) . "$_[0]\n\n    in ($_[0]) is PROGRAM P, lines 8-49\n\n" },
    sub { (' ' x 69) . "30-ARG\n" . (' ' x 31) . "(/inc/params.inc) 5-DEC\n\n\n\n" },
    sub { "  S  SUBROUTINE  defined at line 44 of \U$_[0]\E\r\n" },
);
my @ReportShapes = (
    sub { 'x' . ' ' x $_[0] . "x\n" },
    sub { "\r" x $_[0] . "x\n" },
    sub { "  A defined at line 1 of $_[1] " x ($_[0] / 150) . "\n" },
    sub { ((' ' x 60) . "(x)  \n") x ($_[0] / 67) },
    sub { '    in (' . ('/x' x ($_[0] / 2)) . ") is\n" },
    sub { ("\n" x 5 . "\f") x ($_[0] / 6) },
);

sub report_text {
    my ($size) = @_;
    my $text = "QuarlCheck rev. 2.04   Report\n\nDefault options:\n    -x\nCommand options:\n    -x\n\n";
    while (length $text < $size) {
        my $file = pick(@Files);
        $text .= rand() < 0.02 ? pick(@ReportShapes)->(int($size / 8 + rand $size / 8), $file)
                               : pick(@ReportLines)->($file);
    }
    return $text;
}

subtest 'reports of generated shapes, post-processed' => sub {
    loop_is('reports', 120, sub {
        my ($say) = @_;
        srand $seed;
        AppReportInit();
        %main::Project = (OPT_BOX_CLIP_PATHS => 1, OPT_BOX_CTREE_TRIM => 1, DATA_ENTRY_REPORT_WIDTH => '75');
        @main::LastFileGroup = @Files;
        for my $i (1 .. 12) {
            my $key = $i % 2 ? 'REPORT_ANALYSIS' : 'REPORT_XREF';
            my $case = "report $i ($key)";
            $main::ReportText{$key} = report_text(2_000_000);
            $say->("case $case");
            QUARL_ReportPostprocessor($key, 1);
            my $text = lc $main::ReportText{$key};
            my @long = grep { index($text, lc $_) >= 0 } @Files[map { int rand @Files } 1 .. 100];
            $say->("bad $case: $long[0] is not clipped") if @long;
            $say->("bad $case: a line ends in a blank") if $text =~ /[ \t]\n/;
            $say->("bad $case: more than one blank line") if index($text, "\n\n\n") >= 0;
            $say->("bad $case: a carriage return before a line end") if index($text, "\r\n") >= 0;
        }
    });
};

# Defines with quoted values: a list of many is split at its blanks, the
# quoted blanks kept.
subtest 'long lists of quoted defines' => sub {
    loop_is('quoted defines', 60, sub {
        my ($say) = @_;
        srand $seed;
        for my $count (20_000, 800_000) {
            my @items = map { rand() < 0.5 ? qq(D$_="a b") : "D$_=$_" } 1 .. $count;
            $say->("case $count defines");
            my @got = QUARL_QuotedItemsGet(join ' ', @items);
            $say->("bad $count defines: " . scalar(@got) . ' items') unless "@got" eq "@items";
        }
    });
};

done_testing();
