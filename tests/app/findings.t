# The findings document: the JSON reader on a table of texts, a document
# written by hand tied to the lines of the post-processed Analysis Report,
# and the copy kept beside auto-saved reports.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

app_load();
no warnings 'once';
AppReportInit();

subtest 'JSON reader' => sub {
    my @cases = (
        ['scalars', '[1, -2.5e1, "x", true, false, null]', [1, -25, 'x', 1, 0, undef]],
        ['escapes, \u in UTF-8, a surrogate pair', '"a\"b\\\\c\/d\n\u00e9\ud83d\ude00"',
         "a\"b\\c/d\n\xc3\xa9\xf0\x9f\x98\x80"],
        ['a lone surrogate is U+FFFD', '"\udc00"', "\xef\xbf\xbd"],
        ['raw UTF-8 bytes stay bytes', "\"\xc3\xa9\"", "\xc3\xa9"],
        ['objects of the findings shape in any member order, with unknown members',
         '[{"line": 3, "new": {"deep": [1, {"a": 2}]}, "file": "f", "related": []}, {"x": "}{]["}]',
         [{line => 3, new => {deep => [1, {a => 2}]}, file => 'f', related => []}, {x => '}{]['}]],
        ['blanks of all kinds', " \r\n\t{ \"a\" :\n[ ]\t}\n", {a => []}],
        ['empty containers', '{"a": {}, "b": []}', {a => {}, b => []}],
    );
    for my $c (@cases) {
        my ($data, $why) = UtilJsonDecode($c->[1]);
        is($why, '', "$c->[0]: read");
        is_deeply($data, $c->[2], $c->[0]);
    }
    for my $bad ('', '{"a": 1,}', '[1 2]', '{"a" 1}', '"open', '[1]x', '{"a": tru}', '[01]', "{'a': 1}") {
        my ($data, $why) = UtilJsonDecode($bad);
        ok(!defined $data && $why ne '', "refused: $bad ($why)");
    }
};

# A report file as the analyzer writes it: banner, option blocks, then the
# messages; CR LF line ends, a form feed and a run of blank lines on the way.
my $dir = tempdir(CLEANUP => 1);
my $raw = join '', map { "$_\r\n" }
    'QuarlCheck rev. 2.04   Sat Dec 12 22:33:20 2026   Analysis Report', '', 'Default options:', '    --e --a',
    'Command options:', '    -g', '', 'Files analyzed:', "    $dir/a.f  (fixed form)", '', '', '', 'Messages:', '',
    "$dir/a.f(12): warning 102: variable SCRAP is declared but never used [in HEAT]",
    "$dir/a.f(44): error 14: FLUX is a function but is called as a subroutine [in HEAT]   ",
    "\f$dir/b.f90(7): FYI 261: name TMIN_ALLOWED is longer than six characters [in LIMITS]", '',
    'Summary: 1 errors, 1 warnings, 1 FYIs';
my $doc = <<"JSON";
{"format": "quarl-findings", "version": 1, "tool": {"name": "quarl", "version": "2.04"},
 "files": ["$dir/a.f", "$dir/b.f90"],
 "counts": {"error": 1, "warning": 1, "fyi": 1, "suppressed": 0, "baselined": 0},
 "findings": [
  {"severity": "warning", "number": 102, "rule": "Q102", "text": "variable SCRAP is declared but never used",
   "file": "$dir/a.f", "line": 12, "column": 12, "unit": "HEAT", "reportLine": 15, "related": [], "fingerprint": "a1"},
  {"severity": "error", "number": 14, "rule": "Q14", "text": "FLUX is a function but is called as a subroutine",
   "file": "$dir/a.f", "line": 44, "column": 12, "unit": "HEAT", "reportLine": 16,
   "related": [{"file": "$dir/b.f90", "line": 72, "column": 0, "note": "definition of FLUX"}], "fingerprint": "b2"},
  {"severity": "fyi", "number": 261, "rule": "Q261", "text": "name TMIN_ALLOWED is longer than six characters",
   "file": "$dir/b.f90", "line": 7, "column": 8, "unit": "LIMITS", "reportLine": 17, "related": [], "fingerprint": "c3"}
 ],
 "units": [{"name": "HEAT", "kind": "program", "file": "$dir/a.f", "line": 1, "endLine": 50},
           {"name": "FLUX", "kind": "function", "file": "$dir/b.f90", "line": 72, "endLine": 80}]}
JSON

# The report loaded as after a run: post-processed, its findings read.
sub load_run {
    my ($report, $json) = @_;
    $main::RptBase = "$dir/run";
    spew("$dir/run.lnt", $report);
    spew("$dir/run.json", $json);
    $main::ReportText{REPORT_ANALYSIS} = $report;
    QUARL_ReportPostprocessor('REPORT_ANALYSIS', 1);
    return AppFindingsLoad(1, $report);
}

sub shown_lines {
    my @lines = split /\n/, $main::ReportText{REPORT_ANALYSIS}, -1;
    return map { $_->{shownLine} ? $lines[$_->{shownLine} - 1] : '(none)' } @main::Findings;
}

%main::Project = (OPT_BOX_CLIP_PATHS => 0, DATA_ENTRY_REPORT_WIDTH => '75');
subtest 'findings tied to the shown report' => sub {
    is(load_run($raw, $doc), 3, 'three findings read');
    my @lines = shown_lines();
    like($lines[0], qr/a\.f\(12\): warning 102: variable SCRAP/, 'the first message, though the options went');
    like($lines[1], qr/a\.f\(44\): error 14: FLUX/, 'the second');
    like($lines[2], qr/b\.f90\(7\): FYI 261: name TMIN/, 'the third, after a form feed');
    my $f = $main::Findings[1];
    is(substr($lines[1], $f->{wordCol}, $f->{wordLen}), 'error 14', 'the severity words found in the line');
    is(AppFindingAtLine($f->{shownLine}), 1, 'the line leads back to its finding');
    is_deeply([map { $_->{name} } AppFindingsUnitsGet('flux')], ['FLUX'], 'units by name, any case');
    is($main::Findings[1]{related}[0]{note}, 'definition of FLUX', 'related places kept');

    # With the source listing, each message also stands under its line
    # further up; the document's line is the one in the list of messages.
    my $listing = "Source listing of $dir/a.f:\r\n\r\n    12        REAL SCRAP\r\n"
                . "        *** warning 102: variable SCRAP is declared but never used\r\n"
                . "    44        CALL FLUX(0.5)\r\n"
                . "        *** error 14: FLUX is a function but is called as a subroutine\r\n\r\n";
    (my $with = $raw) =~ s/(Messages:)/$listing$1/;
    (my $with_doc = $doc) =~ s/"reportLine": (\d+)/'"reportLine": ' . ($1 + 7)/ge;
    load_run($with, $with_doc);
    my @with = shown_lines();
    like($with[0], qr/\A\Q$dir\E\/a\.f\(12\): warning 102/, 'the message in the list, not in the listing');
    like($with[1], qr/\A\Q$dir\E\/a\.f\(44\): error 14/, 'the next one too');

    # A document whose lines are off (an edited report): each message is
    # looked for further on; one that is not there is tied to no line.
    (my $off = $doc) =~ s/"reportLine": (\d+)/'"reportLine": ' . ($1 - 3)/ge;
    $off =~ s/name TMIN_ALLOWED is longer/name TMAX is longer/;
    load_run($raw, $off);
    @lines = shown_lines();
    like($lines[0], qr/warning 102/, 'found further on');
    like($lines[1], qr/error 14/, 'and the next after it');
    is($lines[2], '(none)', 'a message that is not in the report is tied to no line');

    for my $c (['not our format', $doc =~ s/quarl-findings/other-findings/r],
               ['a version we do not know', $doc =~ s/"version": 1/"version": 2/r],
               ['broken JSON', substr($doc, 0, 200)]) {
        is(load_run($raw, $c->[1]), 0, "no findings from $c->[0]");
    }
    $main::RptBase = "$dir/none";
    is(AppFindingsLoad(1, $raw), 0, 'no findings without a document');
    load_run($raw, $doc);
    $main::ReportText{REPORT_ANALYSIS} = '';
    is(AppFindingsLoad(1, ''), 0, 'none for a run that left no report');
};

subtest 'the copy kept with auto-saved reports' => sub {
    load_run($raw, $doc);
    my $shown = $main::ReportText{REPORT_ANALYSIS};
    my @before = map { $_->{shownLine} } @main::Findings;
    my $save = "$dir/save";
    mkdir $save;
    spew("$save/proj.lnt", $shown);
    ok(AppFindingsSaveToDir($save, 'proj'), 'saved');
    ok(-f "$save/proj.findings.json" && !-e "$save/proj.json", 'as NAME.findings.json, never NAME.json');
    # Reopened: the saved report, only cleaned up, and the copy.
    $main::RptBase = "$save/proj";
    $main::ReportText{REPORT_ANALYSIS} = $shown;
    QUARL_ReportPostprocessor('REPORT_ANALYSIS', 0);
    is(AppFindingsLoad(0, $shown), 3, 'read back');
    is_deeply([map { $_->{shownLine} } @main::Findings], \@before, 'tied to the same lines');
    is(ref AppFindingsSavedSourcesGet(), 'ARRAY', 'with the times of its sources');
    # Saved again from what was read: still one member of ours.
    ok(AppFindingsSaveToDir($save, 'proj'), 'saved again');
    my $text = slurp("$save/proj.findings.json");
    is(() = $text =~ /"quarlgui"/g, 1, 'our member once');
    my ($data, $why) = UtilJsonDecode($text);
    is($why, '', 'still JSON');
    # Without findings, an old copy of ours goes; a stranger's file stays.
    AppFindingsClear();
    ok(AppFindingsSaveToDir($save, 'proj'), 'saved without findings');
    ok(!-e "$save/proj.findings.json", 'the old copy is gone');
    spew("$save/mine.findings.json", '{"something": "else"}');
    AppFindingsSaveToDir($save, 'mine');
    ok(-e "$save/mine.findings.json", 'a file that is not ours stays');
};

subtest 'clipped paths made whole' => sub {
    load_run($raw, $doc);
    is(AppFindingsPathResolve('.../b.f90'), "$dir/b.f90", 'the known source that ends so');
    is(AppFindingsPathResolve('/x/y.f'), '/x/y.f', 'a whole path stays');
    is(AppFindingsPathResolve('.../nowhere.f'), '.../nowhere.f', 'an unknown one too');
    is(AppPathNameGet('/a/b/c.f'), 'c.f', 'the last part of a path');
    is(AppPathNameGet('/a/b/'), 'b', 'also with a separator at the end');
};

done_testing();
