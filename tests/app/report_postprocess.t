# Report post-processing: one table of input and output for each rewrite,
# then the analyzer's own reports of the example project.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Path qw(make_path);
use QuarlTest;

app_load();
no warnings 'once';
AppReportInit();

# The text of one report after post-processing.
sub post {
    my ($key, $generated, $text) = @_;
    $main::ReportText{$key} = $text;
    QUARL_ReportPostprocessor($key, $generated);
    return $main::ReportText{$key};
}

# Each case: [name, input, output], for the given report and flag.
sub table_is {
    my ($key, $generated, @cases) = @_;
    for my $c (@cases) {
        my ($name, $in, $out) = @$c;
        is(post($key, $generated, $in), $out, $name);
    }
    return;
}

%main::Project = (OPT_BOX_CLIP_PATHS => 0, OPT_BOX_CTREE_TRIM => 1, DATA_ENTRY_REPORT_WIDTH => '75');

subtest 'clean-up, the only step for a saved report' => sub {
    table_is('REPORT_ANALYSIS', 0,
        ['CR LF and CR CR LF', "a\r\nb\r\r\r\nc\n", "a\nb\nc\n"],
        ['a lone CR stays', "c\rd\n", "c\rd\n"],
        ['blanks before line ends', "x  \t\ny \r\nz   ", "x\ny\nz   "],
        ['form feeds become line ends', "p1\fp2\n", "p1\np2\n"],
        ['blanks before a form feed stay', "end   \fnext", "end   \nnext"],
        ['three blank lines become one', "a\n\n\n\nb\n", "a\n\nb\n"],
        ['blank lines made of blanks and form feeds', "a\n  \n\f\n\t\nb", "a\n\nb"],
        ['one blank line stays', "a\n\nb", "a\n\nb"],
        ['banner and options stay',
         "QuarlCheck rev. 2.57   Analysis Report\n\nDefault options:\n  -x\nCommand options:\n  -y\n\nbody\n",
         "QuarlCheck rev. 2.57   Analysis Report\n\nDefault options:\n  -x\nCommand options:\n  -y\n\nbody\n"],
        ['an empty report', '', ''],
    );
    $main::ReportText{REPORT_XREF} = undef;
    QUARL_ReportPostprocessor('REPORT_XREF', 1);
    is($main::ReportText{REPORT_XREF}, '', 'a report that was never read stays empty');
};

subtest 'banner' => sub {
    table_is('REPORT_ANALYSIS', 1,
        ['blanks that make room are taken', "QuarlCheck rev. 2.57   Sat Analysis\n",
         "QUARL rev. 5.00.15 core 57 Sat Analysis\n"],
        ['the column of the text after it is kept', 'QuarlCheck rev. 2.57' . (' ' x 30) . "X\n",
         'QUARL rev. 5.00.15 core 57' . (' ' x 24) . "X\n"],
        ['any case, other spellings', "quarl-CHECK Revision: 3.1.4 Z\n", "QUARL rev. 5.00.15 core 1.4 Z\n"],
        ['a version that ends its line', "QuarlCheck rev. 2.57\nbody\n", "QuarlCheck rev. 2.57\nbody\n"],
        ['not at the top', "\n QuarlCheck rev. 2.57 x\n", "\n QuarlCheck rev. 2.57 x\n"],
        ['another product', "QuarlTest rev. 2.57 x\n", "QuarlTest rev. 2.57 x\n"],
        ['white space after it goes too', "QuarlCheck rev. 2.57 \t x\n", "QUARL rev. 5.00.15 core 57 x\n"],
    );
};

subtest 'call-tree hint' => sub {
    my $big = "\nError: File is too large\n";
    my $hint = "$big\nTurn Trim Tree option ON for call trees\n";
    local $main::Project{OPT_BOX_CTREE_TRIM} = 0;
    table_is('REPORT_CALLTREE', 1,
        ['a call tree too large to load', $big, $hint],
        ['in any case', "  error: FILE IS TOO LARGE\n", "  error: FILE IS TOO LARGE\n\nTurn Trim Tree option ON for call trees\n"],
        ['the message further down', "Tree\nError: File is too large\n", "Tree\nError: File is too large\n"],
    );
    is(post('REPORT_XREF', 1, $big), $big, 'only for the call tree');
    is(post('REPORT_CALLTREE', 0, $big), $big, 'only for a report just made');
    $main::Project{OPT_BOX_CTREE_TRIM} = 1;
    is(post('REPORT_CALLTREE', 1, $big), $big, 'not when Trim Tree is set');
};

subtest 'long paths' => sub {
    my @short = (
        [20, 'C:\\projects\\physics\\solver\\src\\main.f', '...\\src\\main.f'],
        [28, 'C:\\projects\\physics\\solver\\src\\main.f', '...\\solver\\src\\main.f'],
        [3,  '/a/b', '.../b'],
        [5,  'C:\\a-very-long-file-name.f', 'C:\\a-very-long-file-name.f'],
        [40, 'C:\\projects\\physics\\solver\\src\\main.f', 'C:\\projects\\physics\\solver\\src\\main.f'],
    );
    is(QUARL_ReportPathShorten($_->[1], $_->[0]), $_->[2], "$_->[1] within $_->[0]") for @short;

    my @limits = (['60', 35], ['20', 20], ['500', 103], ['45', 20], ['128', 103], ['abc', 50], [' 60', 50], [undef, 50]);
    for my $l (@limits) {
        local $main::Project{DATA_ENTRY_REPORT_WIDTH} = $l->[0];
        is(QUARL_ReportPathLimitGet(), $l->[1], 'width ' . ($l->[0] // 'missing') . " clips at $l->[1]");
    }

    local $main::Project{OPT_BOX_CLIP_PATHS} = 1;
    local $main::Project{DATA_ENTRY_REPORT_WIDTH} = '60';
    local @main::LastFileGroup = ('/home/user/projects/physics/solver/src/main.f  ',
                                  '/home/user/my (old) files/solver/src/io.f', '/short/x.f');
    my $in = "/HOME/User/projects/physics/solver/src/main.f(12): unused\n"
           . "see /home/user/projects/physics/solver/src/main.f and /home/user/my (old) files/solver/src/io.f\n"
           . "/home/user/my [old] files/solver/src/io.f /short/x.f\n";
    my $out = ".../physics/solver/src/main.f(12): unused\n"
            . "see .../physics/solver/src/main.f and .../my (old) files/solver/src/io.f\n"
            . ".../my (old) files/solver/src/io.f /short/x.f\n";
    is(post('REPORT_ANALYSIS', 1, $in), $out,
       'every spelling in any case; characters other than letters, digits and _:/\\ .- match any');
    is(post('REPORT_XREF', 1, $in), $out, 'the cross-reference too');
    is(post('REPORT_STATISTICS', 1, $in), $in, 'not the statistics');
    is(post('REPORT_CALLTREE', 1, $in), $in, 'nor the call tree');
    is(post('REPORT_ANALYSIS', 0, $in), $in, 'nor a saved report');

    # Paths that begin or end with one another: where the report names the
    # longer, the longer is clipped; an odd character matches odd ones.
    my $src = '/home/user/projects/physics/solver/src';
    @main::LastFileGroup = ("$src/main.f", "$src/main.f-kept-as-it-was-before.f", "$src/io.f", "/data$src/io.f",
                            "$src/my+file.f");
    my %short = map { $_ => QUARL_ReportPathShorten($_, 35) } @main::LastFileGroup;
    my @cases = (
        ["$src/main.f-kept-as-it-was-before.f(3): x", "$short{qq($src/main.f-kept-as-it-was-before.f)}(3): x",
         'the longer of two that begin alike'],
        ["$src/main.f(3): x", "$short{qq($src/main.f)}(3): x", 'and the shorter where it stands alone'],
        ["/data$src/io.f", $short{"/data$src/io.f"}, 'a path that ends with another keeps its head'],
        ["$src/my~file.f $src/myxfile.f", "$short{qq($src/my+file.f)} $src/myxfile.f",
         'an odd character matches an odd one, not a letter'],
        ["$src/main.f\n90", "$short{qq($src/main.f)}\n90", 'a path never spans a line end'],
    );
    is(post('REPORT_ANALYSIS', 1, "$_->[0]\n"), "$_->[1]\n", $_->[2]) for @cases;
    $main::Project{OPT_BOX_CLIP_PATHS} = 0;
    is(post('REPORT_ANALYSIS', 1, $in), $in, 'nor with Clip long paths unset');
};

subtest 'cross-reference reflow' => sub {
    my $head = "*** Program: HEAT\n\n";
    my $path = '/work/projects/fortran/examples/heat-transfer/heat.f';    # 52 characters
    my $p = sub { "/src/fortran/$_[0]" . ('x' x 35) };
    my @cases = (
        ['in (path) is ...', "  PROGRAM HEAT\n    in ($path) is PROGRAM HEAT, lines 8-49\n\n    Name\n",
         "  PROGRAM HEAT\n    in $path\n    is PROGRAM HEAT, lines 8-49\n\n    Name\n"],
        ['in (short path) stays', "    in (/src/heat.f) is PROGRAM HEAT\n", "    in (/src/heat.f) is PROGRAM HEAT\n"],
        ['a long token far right', (' ' x 30) . "$path\nnext\n", "$path\n\nnext\n"],
        ['not far enough right', (' ' x 29) . "$path\nnext\n", (' ' x 29) . "$path\nnext\n"],
        ['two tokens', (' ' x 30) . "$path x\n", (' ' x 30) . "$path x\n"],
        ['paths that follow one another', join("\n\n", map { $p->($_) } 1 .. 3) . "\n\nend\n",
         join("\n", map { $p->($_) } 1 .. 3) . "\n\nend\n"],
        ['relative paths too', "../a/" . ('y' x 35) . "\n\n./b/" . ('z' x 35) . "\n",
         "../a/" . ('y' x 35) . "\n./b/" . ('z' x 35) . "\n"],
        ['a path with text after it', $p->(1) . " x\n\n" . $p->(2) . "\n", $p->(1) . " x\n\n" . $p->(2) . "\n"],
        ['defined at line ... of path', "    BOUND          SUBROUTINE  defined at line 44 of $path\n",
         "    BOUND          SUBROUTINE  defined at line 44\n" . (' ' x 31) . "of $path\n"],
        ['in any case', "    X  DEFINED AT LINE 7 OF $path\n", "    X  DEFINED AT LINE 7\n" . (' ' x 7) . "OF $path\n"],
        ['defined at line ... of path, twice on a line: each under its own "defined"',
         "    A defined at line 1 of $path B defined at line 2 of $path\n",
         "    A defined at line 1\n      of $path B defined at line 2\n" . (' ' x (length($path) + 30))
         . "of $path\n"],
        ['a short path after defined', "    X defined at line 7 of /src/heat.f\n", "    X defined at line 7 of /src/heat.f\n"],
        ['\001 characters go', "a\001b\n", "ab\n"],
        ['references far right go under the line before', "    NSTEPS  variable  10-DEC\n" . (' ' x 69)
         . "28-SET\n\n" . (' ' x 69) . "39-ARG\n    NX\n",
         "    NSTEPS  variable  10-DEC\n" . (' ' x 10) . "28-SET\n" . (' ' x 10) . "39-ARG\n\n    NX\n"],
        ['with the file they are in', "    T  common  (/p.inc) 4-DEC\n" . (' ' x 88) . "(/p.inc)   6-DEC\nnext\n",
         "    T  common  (/p.inc) 4-DEC\n" . (' ' x 10) . "(/p.inc) 6-DEC\n\nnext\n"],
        ['not far enough right', (' ' x 59) . "12-SUB\n", (' ' x 59) . "12-SUB\n"],
        ['no reference', (' ' x 60) . "12-Sub\n" . (' ' x 60) . "SUB-12\n",
         (' ' x 60) . "12-Sub\n" . (' ' x 60) . "SUB-12\n"],
    );
    for my $c (@cases) {
        is(post('REPORT_XREF', 1, $head . $c->[1]), $head . $c->[2], $c->[0]);
    }
    for my $c (@cases[0, 2, 12]) {
        (my $in = $c->[1]) =~ s/\A/*** Program HEAT\n\n/;
        is(post('REPORT_XREF', 1, $in), $in, "$c->[0]: not without the program marker");
    }
    is(post('REPORT_ANALYSIS', 1, $head . $cases[0][1]), $head . $cases[0][1], 'only in the cross-reference');
};

subtest 'options block' => sub {
    my $opts = "Default options:\n    --e --a\n    -W75\nCommand options:\n    -s -x\n\n";
    my $rule = '=' x 70;
    table_is('REPORT_STATISTICS', 1,
        ['the default options move to the end of the statistics', "BANNER\n${opts}Body\nmore\n",
         "BANNER\n\nBody\nmore\n\n$rule\n\nDefault options:\n    --e --a\n    -W75\n"],
        ['white space at the end of the body goes', "BANNER\n${opts}Body\n\n", "BANNER\n\nBody\n\n$rule\n\nDefault options:\n    --e --a\n    -W75\n"],
    );
    table_is('REPORT_ANALYSIS', 1,
        ['both blocks leave the other reports', "BANNER\n${opts}Body\nmore\n", "BANNER\n\nBody\nmore\n"],
        ['blank lines before the banner and the blocks', "\n  BANNER\n\n\n${opts}\nBody\n", "BANNER\n\nBody\n"],
        ['no command options', "BANNER\nDefault options:\n  -x\n\nBody\n", "BANNER\nDefault options:\n  -x\n\nBody\n"],
        ['no blank line after them', "BANNER\n${opts}" =~ s/\n\n\z/\n/r, "BANNER\n${opts}" =~ s/\n\n\z/\n/r],
        ['nothing after them', "BANNER\n$opts", "BANNER\n$opts"],
        ['another line before them', "BANNER\nintro\n${opts}Body\n", "BANNER\nintro\n${opts}Body\n"],
    );
};

# The example project analyzed from a directory with a long name, and
# every report post-processed as after a run.
subtest "the analyzer's reports" => sub {
    my $quarl = "$ENV{QUARL_BUILD}/stage/main/quarl";
    plan(skip_all => 'no analyzer in this build') unless $ENV{QUARL_BUILD} && -x $quarl;
    my $dir = tempdir(CLEANUP => 1) . '/a-long-directory-name/for-the/example-sources';
    make_path($dir);
    my $examples = repo_root() . '/examples';
    opendir my $dh, $examples or die;
    my @sources = sort grep { /\.(?:f|f90|inc)\z/ } readdir $dh;
    spew("$dir/$_", slurp("$examples/$_")) for @sources;
    my @run = map { "$dir/$_" } grep { !/\.inc\z/ } @sources;
    # Status 1: the example's faults were found, as they should be.
    system($quarl, '-s', '-t', '-x', '-g', '-Xlinenumbers', "-S$dir/q", @run);
    die "quarl: $?" if $? & 127 || $? >> 8 > 1;

    local @main::LastFileGroup = @run;
    my $all = sub {
        my (%settings) = @_;
        local %main::Project = (OPT_BOX_CTREE_TRIM => 1, DATA_ENTRY_REPORT_WIDTH => '75', %settings);
        my %text;
        for my $key (AppReportKeysGet()) {
            $main::ReportText{$key} = UtilFileRead("$dir/q.$main::ReportExten{$key}", -verbose => 1);
            UtilHookCall($main::RefHookReportLoadOne, $key, 1);
            $text{$key} = $main::ReportText{$key};
        }
        return %text;
    };

    my %text = $all->(OPT_BOX_CLIP_PATHS => 1);
    for my $key (AppReportKeysGet()) {
        like($text{$key}, qr/\AQUARL rev\. 5\.00\.15 core \d+ /, "$key: banner");
        unlike($text{$key}, qr/[ \t]\n|\n\n\n/, "$key: no blanks at line ends, no two blank lines");
        is(post($key, 0, $text{$key}), $text{$key}, "$key: reloaded as a saved report, it stays as it is");
    }
    for my $key (qw(REPORT_ANALYSIS REPORT_CALLTREE REPORT_XREF)) {
        unlike($text{$key}, qr/(?:Default|Command) options:/, "$key: no option blocks");
    }
    like($text{REPORT_STATISTICS}, qr/\n={70}\n\nDefault options:\n(?: .*\n)+\z/, 'statistics end with the default options');
    unlike($text{REPORT_STATISTICS}, qr/Command options:/, 'and without the command options');
    my @full = grep { index($text{REPORT_ANALYSIS}, $_) >= 0 || index($text{REPORT_XREF}, $_) >= 0 } @run;
    is_deeply(\@full, [], 'no source path in full in the analysis report and the cross-reference');
    like($text{REPORT_ANALYSIS}, qr{^\.\.\./for-the/example-sources/heat\.f\(\d+\): }m, 'paths clipped at 50');
    like($text{REPORT_STATISTICS}, qr{\Q$dir/heat.f\E}, 'the statistics keep them whole');

    %text = $all->(OPT_BOX_CLIP_PATHS => 0);
    my $xref = $text{REPORT_XREF};
    like($xref, qr{^    in \Q$dir\E/heat\.f\n    is PROGRAM HEAT, lines}m, 'cross-reference: where a unit is');
    like($xref, qr{^    file\n\Q$dir\E/heat\.f\n\n    file\n}m, 'long source paths at the left');
    like($xref, qr{defined at line 44\n {31}of \Q$dir\E/solver\.f\n}, 'where a routine is defined');
    like($xref, qr{ 14-DEC 24-SET 30-SET\n {10}36-USE\n\n}, 'references under their line');
};

# Large reports are rewritten a piece at a time; where the pieces end, no
# rewrite may notice. Reports of the shapes every rewrite looks for, cut
# into pieces as small as a line, come out as they do whole.
subtest 'in pieces as whole' => sub {
    my @files = map { "/home/user/projects/climate/src/comp$_/physics/unit_$_.f90" } 1 .. 30;
    local @main::LastFileGroup = @files;
    local $main::Project{OPT_BOX_CLIP_PATHS} = 1;
    local $main::Project{OPT_BOX_CTREE_TRIM} = 0;
    my @lines = (
        sub { "$_[0](12): warning 102: variable V is declared  \n" },
        sub { "*** Program: P\n\n  Source files:\n" . (' ' x 30) . "$_[0]\n\n    in ($_[0]) is PROGRAM P, lines 8\n\n" },
        sub { (' ' x 69) . "30-ARG\n" . (' ' x 31) . "(/inc/params.inc) 5-DEC\n" },
        sub { (' ' x 88) . "(/p.inc)   6-DEC\n" },
        sub { "  S  SUBROUTINE  defined at line 44 of $_[0]\r\n" },
        sub { (' ' x 30) . '/src/fortran/' . ('x' x 40) . "\n\n" },
        sub { '../a/' . ('y' x 35) . "\n\n" },
        sub { "    NSTEPS  variable  10-DEC\n" },
        sub { "a line\n" }, sub { "\n" }, sub { "\n\n\n" }, sub { "\f" }, sub { "  \t \n" }, sub { "x\r\r\n" },
        sub { "\001x\n" },
    );
    srand 11;
    my @differ;
    for my $case (1 .. 400) {
        my $text = $case % 3 ? "QuarlCheck rev. 2.04   Report\n\nDefault options:\n  -x\nCommand options:\n  -s\n\n" : '';
        $text .= $lines[rand @lines]->($files[rand @files]) for 1 .. 1 + rand 60;
        my $key = (qw(REPORT_ANALYSIS REPORT_XREF REPORT_STATISTICS REPORT_XREF))[$case % 4];
        my $whole = post($key, 1, $text);
        local $main::ReportPieceSize = 1 + $case % 97;
        push @differ, $case if post($key, 1, $text) ne $whole;
    }
    is_deeply(\@differ, [], 'no report differs');
};

done_testing();
