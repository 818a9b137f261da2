# The report set: which reports there are, their file extensions, labels
# and the checkboxes they depend on, the order of their tabs and menu
# entries, and each report's text and last saved path.
use strict;
use warnings;

our (%Project, %CheckboxKeyToProjectKey, $RefHookReportLoadOne, $ReportSaveAllBase, $DEBUG, $RefDebug);

# The product's report set: key => "sequence:extension:label:checkbox key".
# The merged report is no file; its key stands for all reports together.
our %QUARL_ReportMaster = (
    REPORT_ANALYSIS   => '01:lnt:Analysis Report:none',
    REPORT_STATISTICS => '02:stt:Statistics:STATISTICS',
    REPORT_CALLTREE   => '03:tre:Call Tree:CTREE',
    REPORT_XREF       => '04:xrf:Cross Reference:XREF',
    REPORT_MERGED     => '05:none:Merged Report:none',
);

our $ReportMergedKey   = 'REPORT_MERGED';
our %ReportMaster      = ();
our %ReportExten       = ();
our %ReportLabel       = ();
our %ReportBox         = ();
our %ReportPath        = ();
our %ReportText        = ();
our @OrderedReportKeys = ();

# Start-up: the report tables from the product's set, and the product's
# post-processor behind the load hook.
sub AppReportInit {
    my $rtn = 'AppReportInit';
    $RefDebug->($rtn) if $DEBUG;
    my $master = \%QUARL_ReportMaster;
    my $postprocessor = defined &QUARL_ReportPostprocessor ? \&QUARL_ReportPostprocessor : undef;
    UtilInternalError("$rtn-1: QUARL_ReportMaster") unless %$master;
    UtilInternalError("$rtn-2: QUARL_ReportPostprocessor") unless $postprocessor;
    %ReportMaster = %ReportExten = %ReportLabel = %ReportBox = %ReportPath = %ReportText = ();
    for my $key (sort keys %$master) {
        UtilInternalError("$rtn-3: $key") unless AppReportKeyIsWellFormed($key);
        my $row = defined $master->{$key} ? $master->{$key} : '';
        my @fields = split /:/, $row, -1;
        UtilInternalError("$rtn-4: $key") unless @fields == 4;
        $ReportMaster{$key} = $row;
        (undef, $ReportExten{$key}, $ReportLabel{$key}, $ReportBox{$key}) = @fields;
        $ReportPath{$key} = '';
        $ReportText{$key} = '';
    }
    # The rows begin with their sequence numbers, so the rows' order is
    # the order of the tabs, the menu entries and the merged output.
    @OrderedReportKeys = sort { $ReportMaster{$a} cmp $ReportMaster{$b} }
                         grep { !/MERGED/ } keys %ReportMaster;
    $RefHookReportLoadOne = $postprocessor;
    # Runs write to the temporary base; what an earlier use left there goes.
    $ReportSaveAllBase = '';
    AppReportBaseSet(0);
    AppReportTmpFilesDelete();
    return;
}

sub AppReportKeyIsWellFormed {
    my ($key) = @_;
    return defined $key && $key =~ /\AREPORT_[A-Z0-9_]+\z/ ? 1 : 0;
}

sub AppReportKeysGet {
    return @OrderedReportKeys;
}

# An internal error in the caller's name for a key outside the set, or
# for the merged key where the caller does not allow it.
sub AppReportKeyCheck {
    my ($caller, $key, $merged_ok) = @_;
    my $rtn = 'AppReportKeyCheck';
    $RefDebug->($rtn) if $DEBUG;
    UtilArgsCheck($rtn, $caller);
    my $shown = defined $key ? $key : '';
    UtilInternalError("$caller:\nInvalid report key \"$shown\"") unless AppReportKeyIsWellFormed($key);
    UtilInternalError("$caller:\nUnknown report key \"$key\"") unless exists $ReportMaster{$key};
    UtilInternalError("$caller:\nThe merged report is not allowed here")
        if $key eq $ReportMergedKey && !UtilBooleanParse($merged_ok, 0);
    return;
}

sub AppReportBoxKeyGet {
    my ($key) = @_;
    my $rtn = 'AppReportBoxKeyGet';
    $RefDebug->($rtn) if $DEBUG;
    AppReportKeyCheck($rtn, $key);
    return $ReportBox{$key} eq 'none' ? '' : $ReportBox{$key};
}

# Enabled: the report depends on no checkbox, or its checkbox is set.
sub AppReportEnabledGet {
    my ($key) = @_;
    my $rtn = 'AppReportEnabledGet';
    $RefDebug->($rtn) if $DEBUG;
    my $box = AppReportBoxKeyGet($key);
    return 1 if $box eq '';
    my $projkey = $CheckboxKeyToProjectKey{$box};
    UtilInternalError("$rtn: $box") unless defined $projkey;
    return UtilBooleanParse($Project{$projkey}, 0);
}
