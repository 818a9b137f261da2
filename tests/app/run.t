# Analysis runs through the window's own routines with the real analyzer:
# the command file, the reports in their tabs, the states during and after
# a run, failed runs, and the Report menu's saves.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

no warnings qw(once redefine);
my (@shown, @answers, @picked);
my $build = app_scripted(\@shown, \@answers, \@picked);
sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub tab    { return report_tab_text($_[0]) }
sub on     { return join ' ', map { ($_->[0]->entrycget($_->[1], -state) eq 'disabled') ? 0 : 1 } @_ }

# The example's sources, and one more in a directory whose name holds a
# blank and whose file name a quote.
my $dir = tempdir(CLEANUP => 1);
mkdir "$dir/my src";
my $odd = spew("$dir/my src/odd \"q\".f", "      SUBROUTINE ODD\n      END\n");
SetARGV("$build/examples/example.vqx");
Main(1);

# Watches one run: the command file and the states while the analyzer runs.
my %seen;
my $wait = \&main::UtilProcessWait;
*main::UtilProcessWait = sub {
    my ($command) = @_;
    my ($cmdfile) = map { /\A-E(.+)/s ? $1 : () } @$command;
    %seen = (command => $command, cmdfile => $cmdfile, text => -f $cmdfile ? slurp($cmdfile) : undef,
             mode => (stat $cmdfile)[2] & 07777,
             states => on([$main::MenuProject, 'Exit'], [$main::MenuProject, 'Save'], [$main::MenuFile, 'Add File'],
                          [$main::MenuAction, 'Analyze Files']),
             tabs => $main::SetupTabNotebook->pagecget('analysis', -state));
    return $wait->(@_);
};

subtest 'a run on the example project' => sub {
    AnalyzerExecute();
    is_deeply(texts(), [], 'no box');
    is(status(), 'example - Analyzed', 'example - Analyzed');
    my ($pid, $uid) = ($$, $>);
    is(scalar @{$seen{command}}, 4, 'the analyzer is started with four arguments');
    like(join('|', @{$seen{command}}),
         qr{\A\Q$build\E/stage/main/quarl\|-o\|/tmp/quarltmp$uid-$pid/quarl\.out\|-E/tmp/quarlcmd\.$pid$uid\d{9}\z},
         'the program, -o and the output file, -E and the command file');
    is($seen{mode}, 0600, 'the command file is ours alone');
    my @lines = split /\n/, $seen{text};
    like($lines[$_], qr/\A! [0-9A-Z]{5}( [0-9A-Z]{5}){5}\z/, 'a comment line with a random code') for 0 .. 2;
    is_deeply([@lines[3 .. $#lines]], [@main::ArgList, sort @main::ProjFileList], 'then the switches and the files');
    is($seen{states}, '1 0 0 0', 'during the run only Exit is usable');
    is($seen{tabs}, 'disabled', 'and the setup tabs are off');
    ok(!-e $seen{cmdfile}, 'the command file is gone afterwards');
    ok(!-e "$main::RptBase.out", 'so is the output file');
    like(tab('REPORT_ANALYSIS'), qr/\AQUARL rev\. 5\.00\.15 core \d+ .*\n\n/, 'the analysis report, with the banner');
    like(tab('REPORT_ANALYSIS'), qr/FLUX is a function but is called as a subroutine/, 'and the example\'s faults');
    unlike(tab('REPORT_ANALYSIS'), qr/Default options:|Command options:/, 'without the option blocks');
    like(tab('REPORT_STATISTICS'), qr/={70}\n\nDefault options:/, 'statistics end with the default options');
    like(tab('REPORT_CALLTREE'), qr/HEAT/, 'the call tree');
    like(tab('REPORT_XREF'), qr/\*\*\* Program: HEAT/, 'the cross-reference');
    is($main::ReportViewport{REPORT_XREF}->cget(-foreground), '#000088', 'in the report colour');
    is($main::ReportViewport{REPORT_XREF}->cget(-background), 'white', 'on white');
    is(on([$main::MenuReport, 'Save'], [$main::MenuReportSave, 'Statistics'], [$main::MenuReportSave, 'All Reports'],
          [$main::MenuAction, 'Analyze Files']), '1 1 1 1', 'the Report menu and the next run are usable');
    ok(AppProjectIsChanged(), 'the run counts as a change of the project');
};

subtest 'the report tabs follow their options' => sub {
    $main::Checkbox{STATISTICS}->invoke;
    is($main::viewopt->pagecget('REPORT_STATISTICS', -state), 'disabled', 'unsetting Statistics greys its tab');
    is(on([$main::MenuReportPrint, 'Statistics']), '0', 'and its Print entry');
    $main::Checkbox{STATISTICS}->invoke;
    is($main::viewopt->pagecget('REPORT_STATISTICS', -state), 'normal', 'setting it again brings both back');
};

subtest 'a file with a blank and a quote, and a switch with a blank' => sub {
    AppFileListAdd($odd);
    AppFileListboxUpdate();
    AppFileHighLevelSelectAll();
    local $main::Project{SWITCH_LIST_INCLDIRS} = "\"$dir/my src\"";
    AnalyzerExecute();
    is_deeply(texts(), [], 'no box');
    my @lines = split /\n/, $seen{text};
    ok((grep { $_ eq "\"$dir/my src/odd \"\"q\"\".f\"" } @lines), 'the file stands whole in quotes, its quote doubled');
    ok((grep { $_ eq "\"-I$dir/my src\"" } @lines), 'the switch with a blank in quotes');
    like(tab('REPORT_ANALYSIS'), qr/odd "q"\.f/, 'and the analyzer read that file');
    @picked = ();
    $main::FrameListbox->selectionClear(0, 'end');
    my @all = sort @main::ProjFileList;
    my ($i) = grep { $all[$_] eq $odd } 0 .. $#all;
    $main::FrameListbox->selectionSet($i);
    @answers = ('OK');
    AppFileHighLevelRemove();
    texts();
    AppFileHighLevelSelectAll();
};

subtest 'runs that fail or do not start' => sub {
    my $fake = "$dir/fake-quarl";
    my @cases = (
        ["#!/bin/sh\nfor a; do case \$a in -o) o=1;; *) [ -n \"\$o\" ] && { echo 'quarl (fatal): cannot' > \$a; o=; };; esac; done\n",
         "quarl (fatal): cannot\n", 'the fatal marker'],
        ["#!/bin/sh\nexit 0\n", '', 'no output file'],
    );
    for my $c (@cases) {
        spew($fake, $c->[0]);
        chmod 0755, $fake;
        local $main::ProgPath = $fake;
        AnalyzerExecute();
        is_deeply(texts(), ["Internal execution error\n$c->[1]Contact Ostrelle Software at $main::CompanyPhone\n\n"
            . "For assistance, contact Ostrelle Software:\nPhone: $main::CompanyPhone\nEmail: $main::SupportMail"],
            "$c->[2]: the execution error box");
        is(tab('REPORT_ANALYSIS'), '', "$c->[2]: the reports come up empty");
        is(status(), 'example - Analysis failed', "$c->[2]: the status line says the run failed");
        is(on([$main::MenuAction, 'Analyze Files']), '1', "$c->[2]: the window is usable again");
    }
    {
        local $main::ProgPath = "$dir/none";
        AnalyzerExecute();
        is_deeply(texts(), ['QuarlCheck executable is missing'], 'no analyzer');
    }
    AppFileHighLevelSelectNone();
    AnalyzerExecute();
    is_deeply(texts(), ['No files are selected'], 'nothing selected');
    AppFileHighLevelSelectAll();
    {
        local $main::Project{SWITCH_LIST_DISABLE} = 'x';
        AnalyzerExecute();
        like(texts()->[0], qr/\AError in Disable Message settings/, 'an invalid setting');
    }
    # A link planted at the command file's name is refused, and what it
    # points to stays as it was.
    my $target = spew("$dir/target", "keep\n");
    local *main::UtilRandomNumberGet = sub { 7 };
    my $planted = sprintf '/tmp/quarlcmd.%d%d%09d', $$, $>, 7;
    symlink $target, $planted or die "symlink: $!";
    AnalyzerExecute();
    like(texts()->[0], qr/\ACan't create file "\Q$planted\E":\nFile exists/, 'a planted command file is refused');
    is(slurp($target), "keep\n", 'and its target is untouched');
    unlink $planted;
    # So is a link planted where the temporary report directory goes.
    my $r = run_child(sub {
        $main::MW = undef;
        $main::ReportTmpDir = "$dir/planted";
        symlink $dir, $main::ReportTmpDir or die "symlink: $!";
        AppReportBaseSet(0, -make => 1);
    });
    is($r->{err}, "Error: Can't create directory \"$dir/planted\":\n"
       . "It exists and is not a private directory of this user\n", 'a planted report directory stops the program');
    is($r->{status}, 1, 'with status 1');
    unlink "$dir/planted";
    AppProjectUnload();
    AnalyzerExecute();
    is_deeply(texts(), ['No project is open'], 'no project');
};

subtest 'the Report menu' => sub {
    AppProjectLoad("$build/examples/example.vqx");
    AnalyzerExecute();
    texts();
    my $out = tempdir(CLEANUP => 1);
    spew("$out/results.stt", 'stale');
    $main::Project{OPT_BOX_STATISTICS} = '0';
    @picked = ("$out/results.txt");
    AppReportSaveAllAs();
    ok(-s "$out/results.$_", "Save All Reports As wrote results.$_") for qw(lnt tre xrf);
    ok(!-e "$out/results.stt", 'and removed the stale report of a kind not enabled');
    is(slurp("$out/results.lnt"), tab('REPORT_ANALYSIS'), 'the report as shown');
    $main::Project{OPT_BOX_STATISTICS} = '1';
    AppReportSaveAll();
    ok(-s "$out/results.stt", 'Save All Reports again: same place, without asking');
    @picked = ("$out/merged.txt");
    AppReportSaveAs('REPORT_MERGED');
    is(status(), 'Merged Report - Saved', 'Merged Report - Saved');
    is(slurp("$out/merged.txt"), join("\n", map { tab($_) } @main::OrderedReportKeys), 'all reports, a line end between');
    @picked = ('');
    AppReportSaveAs('REPORT_CALLTREE');
    is(status(), 'Call Tree - Not saved', 'cancelled: Call Tree - Not saved');
    mkdir "$out/ro";
    @picked = ("$out/ro");
    AppReportSaveAs('REPORT_CALLTREE');
    like(texts()->[0], qr/\ACan't create file "\Q$out\E\/ro"/, 'a name that cannot be written: the error box');
    is(status(), 'Call Tree - Not saved', 'and not "Saved"');
    is(AppReportSaveAllToDir($out, 'my.reports'), 0, 'a base name with a dot');
    is_deeply(texts(), ["Invalid base name:\nmy.reports\nCan't use periods or spaces"], 'is refused');
    is(AppReportSaveAllToDir('/', 'x'), 0, 'the root directory');
    is_deeply(texts(), ["Invalid directory:\n/\nExecute Save All Reports again"], 'is refused too');
    # Printing through a template command that copies the text to a file.
    $main::Project{DATA_ENTRY_PRINTER_CMD} = "cp %s $out/printed";
    AppReportPrint('REPORT_MERGED');
    is(status(), 'Merged Report - Printed', 'Merged Report - Printed');
    like(slurp("$out/printed"), qr/\f/, 'all reports, a form feed between');
    $main::Project{DATA_ENTRY_PRINTER_CMD} = 'false %s';
    AppReportPrint('REPORT_ANALYSIS');
    like(texts()->[0], qr/Printing failed/, 'a printer command that fails: a warning');
    isnt(status(), 'Analysis Report - Printed', 'and not "Printed"');
};

subtest 'auto-save beside the project, auto-load on open' => sub {
    my $pdir = tempdir(CLEANUP => 1);
    @picked = ("$pdir/saved.vqx");
    AppProjectHighLevelSaveAs();
    ok(-s "$pdir/saved.$_", "saving the project saved saved.$_ beside it") for qw(lnt stt tre xrf);
    AppProjectUnload();
    is(tab('REPORT_ANALYSIS'), '', 'closed: no report');
    is(on([$main::MenuReport, 'Save']), '0', 'and the Report menu off');
    AppProjectLoad("$pdir/saved.vqx");
    like(tab('REPORT_XREF'), qr/\*\*\* Program: HEAT/, 'opening it loads the saved reports');
    is(on([$main::MenuReport, 'Save']), '1', 'with the Report menu on');
    $main::Project{OPT_BOX_LOAD_REPORTS} = '0';
    AppProjectHighLevelSave();
    AppProjectUnload();
    AppProjectLoad("$pdir/saved.vqx");
    is(tab('REPORT_XREF'), '', 'with Auto-load reports off, nothing is loaded');
    is(on([$main::MenuReport, 'Save'], [$main::MenuAction, 'Analyze Files']), '0 1',
       'the Report menu stays off; a run can start');
};

done_testing();
