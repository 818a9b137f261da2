# Large reports: a cross-reference beyond the old limit of 5 MB is shown
# whole after a run; while a large report loads the window is drawn and a
# close request waits for the report to be whole; beyond the read limit a
# box says so, the tab shows the placeholder and the file stays on the
# disk as it is (a save copies it, a save onto it leaves it alone).
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
no warnings qw(once redefine);

# Stands in for the analyzer: the reports prepared in QUARL_TEST_REPORTS
# go to the report base that the command file names.
my $reports = tempdir(CLEANUP => 1);
$ENV{QUARL_TEST_REPORTS} = $reports;
my $analyzer = <<'PERL';
#!/usr/bin/perl
use strict;
use warnings;
use File::Copy qw(copy);
my ($out, $cmd);
for my $i (0 .. $#ARGV) {
    $out = $ARGV[$i + 1] if $ARGV[$i] eq '-o';
    $cmd = $1 if $ARGV[$i] =~ /\A-E(.+)/;
}
open my $fh, '<', $cmd or die "no command file\n";
my ($base) = map { /\A"?-S(.+?)"?\r?\n\z/ ? $1 : () } <$fh>;
opendir my $dh, $ENV{QUARL_TEST_REPORTS} or die;
copy("$ENV{QUARL_TEST_REPORTS}/$_", "$base.$_") or die "copy $_: $!\n" for grep { !/\A\./ } readdir $dh;
open my $o, '>', $out or die;
PERL
app_load(base => stage_install(analyzer => $analyzer));
AnalyzerSetup();
my $mw = $main::MW;
my (@shown, @picked);
boxes_script(\@shown);
*main::GuiFileDialogWait = sub { my $answer = shift @picked; return defined $answer ? $answer : '' };
sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub tab    { return report_tab_text($_[0]) }

# Compares a tab's text; a mismatch shows only the start of what is there.
sub tab_is {
    my ($key, $want, $name) = @_;
    my $got = tab($key);
    return pass($name) if $got eq $want;
    fail($name);
    diag('the tab holds ' . length($got) . ' characters: ' . substr($got, 0, 200));
    return;
}
SetARGV("$build/examples/example.vqx");
Main(1);

# A cross-reference of about SIZE bytes: programs with their long paths.
sub xref {
    my ($size) = @_;
    my $path = '/home/user/projects/climate-model/src/physics/radiation/module.f90';
    my $block = "*** Program: P\n\n  PROGRAM P\n    in ($path) is PROGRAM P, lines 8-49\n\n"
              . ("    V             REAL             variable      1-DEC 2-SET\n" x 40)
              . "\n  Routines:\n    S             SUBROUTINE  defined at line 44 of $path\n\n";
    return "QuarlCheck rev. 2.04   Report\n\n" . $block x int($size / length $block);
}

subtest 'a cross-reference of 10 MB after a run' => sub {
    spew("$reports/xrf", xref(10_000_000));
    AnalyzerExecute();
    is_deeply(texts(), [], 'no box');
    is(status(), 'example - Analyzed', 'example - Analyzed');
    my $shown = tab('REPORT_XREF');
    cmp_ok(length $shown, '>', 9_000_000, 'the report is shown whole');
    ok($shown eq $main::ReportText{REPORT_XREF}, 'as post-processed');
    like($shown, qr/\AQUARL rev\. 5\.00\.15 core 04 +Report\n\n\*\*\* Program: P\n/, 'from its banner on');
    unlike($shown, qr/File is too large/, 'with no error in its place');
    unlink "$reports/xrf";
};

subtest 'while a large report loads, the window is drawn and a close request waits' => sub {
    spew("$main::RptBase.xrf", xref(10_000_000));
    my ($loading, @events) = (0);
    local $main::RefHookExitRequest = sub {
        push @events, length(tab('REPORT_XREF')) == length($main::ReportText{REPORT_XREF})
            ? 'the close request, with the report whole' : 'the close request, with the report in part';
    };
    $mw->after(0, sub {
        return unless $loading;
        push @events, 'drawn during the load';
        GuiCloseRequest();
    });
    $loading = 1;
    AppReportLoadAll(1);
    $loading = 0;
    $mw->update;
    is_deeply(\@events, ['drawn during the load', 'the close request, with the report whole'],
              'the window is served during the load; the close request is carried out after it');
};

subtest 'beyond the read limit: a box, the placeholder, and the file kept as it is' => sub {
    local $main::MAX_REPORT_READ_SIZE = 1_000_000;
    # The settings are bound to their widgets: set, never localised.
    $main::Project{OPT_BOX_CTREE_TRIM} = '0';
    my $xref = spew("$reports/xrf", xref(2_000_000));
    my $tree = spew("$reports/tre", "Call tree\n" . ("  SUB\n" x 200_000));
    AnalyzerExecute();
    my $base = $main::RptBase;
    is_deeply(texts(), [map { "The $_->[0] is too large to show:\n$base.$_->[1]\nholds " . (-s $_->[2])
                                . " bytes, more than 1000000.\nThe file is kept as it is." }
                        ['Call Tree', 'tre', $tree], ['Cross Reference', 'xrf', $xref]],
              'a box for each report too large, naming its file and size');
    is(status(), 'example - Analyzed', 'the run is done');
    tab_is('REPORT_XREF', "\nError: File is too large\n", 'the tab says so');
    tab_is('REPORT_CALLTREE', "\nError: File is too large\n\nTurn Trim Tree option ON for call trees\n",
           'with the hint for a call tree');

    my $out = tempdir(CLEANUP => 1);
    @picked = ("$out/copy.xrf");
    AppReportSaveAs('REPORT_XREF');
    is(status(), 'Cross Reference - Saved', 'Save As: Cross Reference - Saved');
    ok(slurp("$out/copy.xrf") eq slurp($xref), 'the report file is copied, not the placeholder');

    # Saved with the project, loaded back with it, saved again: the file
    # beside the project stays the very same file.
    my $pdir = tempdir(CLEANUP => 1);
    @picked = ("$pdir/big.vqx");
    AppProjectHighLevelSaveAs();
    ok(slurp("$pdir/big.xrf") eq slurp($xref), 'auto-save copies it beside the project');
    my @before = (stat "$pdir/big.xrf")[1, 9];
    utime 1_000_000_000, 1_000_000_000, "$pdir/big.xrf";
    AppProjectUnload();
    texts();
    AppProjectLoad("$pdir/big.vqx");
    like(texts()->[-1], qr/\AThe Cross Reference is too large to show:\n\Q$pdir\E\/big\.xrf\n/,
         'loaded with the project: the box again');
    $main::Project{DATA_ENTRY_REPORT_WIDTH} = '80';
    AppProjectHighLevelSave();
    is_deeply([(stat "$pdir/big.xrf")[1, 9]], [$before[0], 1_000_000_000], 'saving the project leaves it alone');
    ok(slurp("$pdir/big.xrf") eq slurp($xref), 'whole');
    unlink $xref, $tree;
};

subtest 'a report file far beyond the limit is not read' => sub {
    # A sparse file of 300 MB whose first blocks are text.
    my $path = "$main::RptBase.xrf";
    open my $fh, '>:raw', $path or die;
    print {$fh} xref(10_000);
    truncate $fh, 300_000_000 or die "truncate: $!";
    close $fh;
    AppReportLoadAll(1);
    like(texts()->[0], qr/\AThe Cross Reference is too large to show:\n\Q$path\E\nholds 300000000 bytes/,
         'the box');
    tab_is('REPORT_XREF', "\nError: File is too large\n", 'the placeholder');
    is(-s $path, 300_000_000, 'the file as it was');
    unlink $path;
};

done_testing();
