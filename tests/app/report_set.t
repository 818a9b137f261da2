# The report set: its tables as start-up builds them, the keys the rest of
# the application may use, and which reports are enabled.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;

app_load();
no warnings 'once';

AppReportInit();

subtest 'tables built from the product set' => sub {
    my @keys = qw(REPORT_ANALYSIS REPORT_STATISTICS REPORT_CALLTREE REPORT_XREF);
    is_deeply([AppReportKeysGet()], \@keys, 'ordered by sequence, without the merged report');
    is_deeply([@main::ReportExten{@keys, 'REPORT_MERGED'}], [qw(lnt stt tre xrf none)], 'extensions');
    is_deeply([@main::ReportLabel{@keys, 'REPORT_MERGED'}],
              ['Analysis Report', 'Statistics', 'Call Tree', 'Cross Reference', 'Merged Report'], 'labels');
    is_deeply([@main::ReportBox{@keys}], [qw(none STATISTICS CTREE XREF)], 'checkboxes');
    is_deeply([map { $main::ReportPath{$_} . $main::ReportText{$_} } @keys, 'REPORT_MERGED'], [('') x 5],
              'no saved paths, no texts');
    is($main::RefHookReportLoadOne, \&main::QUARL_ReportPostprocessor, 'the load hook is the post-processor');
};

subtest 'the order follows the sequence numbers, not the keys' => sub {
    local %main::QUARL_ReportMaster = (
        REPORT_A      => '03:a:A:none',
        REPORT_B      => '01:b:B:none',
        REPORT_MERGED => '02:none:Merged Report:none',
        REPORT_C      => '10:c:C:none',
    );
    AppReportInit();
    is_deeply([AppReportKeysGet()], [qw(REPORT_B REPORT_A REPORT_C)], 'B, A, C');
};
AppReportInit();

subtest 'a broken product set is an internal error' => sub {
    internal_errors_are(
        [sub { %main::QUARL_ReportMaster = (); AppReportInit() },
             "Internal error:\nAppReportInit-1: QUARL_ReportMaster"],
        [sub { undef &main::QUARL_ReportPostprocessor; AppReportInit() },
             "Internal error:\nAppReportInit-2: QUARL_ReportPostprocessor"],
        [sub { $main::QUARL_ReportMaster{REPORT_lower} = '06:x:X:none'; AppReportInit() },
             "Internal error:\nAppReportInit-3: REPORT_lower"],
        [sub { $main::QUARL_ReportMaster{REPORT_XREF} = '04:xrf:Cross Reference'; AppReportInit() },
             "Internal error:\nAppReportInit-4: REPORT_XREF"],
        [sub { $main::QUARL_ReportMaster{REPORT_XREF} = '04:xrf:Cross:Reference:XREF'; AppReportInit() },
             "Internal error:\nAppReportInit-4: REPORT_XREF"],
    );
};

subtest 'report keys' => sub {
    is(AppReportKeyCheck('Caller', 'REPORT_MERGED', 1), undef, 'the merged key where it is allowed');
    is(AppReportKeyCheck('Caller', 'REPORT_XREF'), undef, 'a report key');
    internal_errors_are(
        [sub { AppReportKeyCheck('Caller', 'REPORT_MERGED') },
             "Internal error:\nCaller:\nThe merged report is not allowed here"],
        [sub { AppReportKeyCheck('Caller', 'REPORT_OPENMP', 1) }, "Internal error:\nCaller:\nUnknown report key \"REPORT_OPENMP\""],
        [sub { AppReportKeyCheck('Caller', 'report_xref') }, "Internal error:\nCaller:\nInvalid report key \"report_xref\""],
        [sub { AppReportKeyCheck('Caller', 'REPORT_') }, "Internal error:\nCaller:\nInvalid report key \"REPORT_\""],
        [sub { AppReportKeyCheck('Caller', undef) }, "Internal error:\nCaller:\nInvalid report key \"\""],
        [sub { AppReportBoxKeyGet('REPORT_MERGED') },
             "Internal error:\nAppReportBoxKeyGet:\nThe merged report is not allowed here"],
        [sub { QUARL_ReportPostprocessor('REPORT_MERGED', 1) },
             "Internal error:\nQUARL_ReportPostprocessor:\nThe merged report is not allowed here"],
    );
};

subtest 'enabled reports follow their checkboxes' => sub {
    local %main::CheckboxKeyToProjectKey = (
        STATISTICS => 'OPT_BOX_STATISTICS', CTREE => 'OPT_BOX_CTREE', XREF => 'OPT_BOX_XREF');
    local %main::Project = (OPT_BOX_STATISTICS => '0', OPT_BOX_CTREE => '1', OPT_BOX_XREF => '');
    is(AppReportBoxKeyGet('REPORT_ANALYSIS'), '', 'the analysis report has no checkbox');
    is(AppReportBoxKeyGet('REPORT_CALLTREE'), 'CTREE', 'the call tree has one');
    is_deeply({map { $_ => AppReportEnabledGet($_) } AppReportKeysGet()},
              {REPORT_ANALYSIS => 1, REPORT_STATISTICS => 0, REPORT_CALLTREE => 1, REPORT_XREF => 0},
              'always, set, unset, empty');
    $main::Project{OPT_BOX_XREF} = 'yes';
    is(AppReportEnabledGet('REPORT_XREF'), 1, 'a setting toggled on enables its report');
    delete $main::CheckboxKeyToProjectKey{XREF};
    internal_error_is(sub { AppReportEnabledGet('REPORT_XREF') }, "Internal error:\nAppReportEnabledGet: XREF",
                      'a checkbox the settings do not know');
};

done_testing();
