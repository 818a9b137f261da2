# Loading one report: its file read, post-processed and shown in its tab.
# A large report keeps the window drawn while it loads; a report too large
# to load is named in a box, and its file stays on the disk as it is: a
# save copies the file instead of writing the placeholder over it.
use strict;
use warnings;
use Time::HiRes ();

our ($MW, %ReportLabel, %ReportText, $ReportAnalysisRaw, $RefHookReportLoadOne, $GuiCloseDeferred, $DEBUG, $RefDebug);

# Reports up to this size are loaded; a code base of a million and a half
# lines gives a cross-reference of 10 MB.
our $MAX_REPORT_READ_SIZE = 256_000_000;

# The text that stands for a report too large to load, and for each such
# report, its file.
our $ReportTooLargeText = "\nError: File is too large\n";
our %ReportFileKept = ();

# A report larger than this loads under the busy cursor, the window drawn
# again every so often.
my $ReportLoadBusySize = 4_000_000;
my $ReportLoadRedraw   = 0.1;
my $ReportLoadBusy     = 0;
my $ReportLoadDrawn    = 0;

# Reads the report at PATH (nothing when PATH is empty), post-processes it
# and shows it in VIEWPORT.
sub AppReportFileLoad {
    my ($viewport, $key, $path, $generated) = @_;
    my $rtn = 'AppReportFileLoad';
    $RefDebug->($rtn) if $DEBUG;
    $ReportText{$key} = $path ne '' ? AppReportFileRead($key, $path) : '';
    # Held for saving only when the text is the whole file, or stands for a
    # file too large to load that a save copies.
    AppReportHeldSet($key, $ReportText{$key} ne ''
        && ($ReportFileKept{$key} || length $ReportText{$key} == (-s $path || 0)));
    # The analysis report as its file holds it: the findings name its lines.
    $ReportAnalysisRaw = $ReportText{$key} if $key eq 'REPORT_ANALYSIS';
    my $busy = length $ReportText{$key} > $ReportLoadBusySize && GuiMainWindowExists();
    # A close request waits for the end of the load: the window goes only
    # once its reports are whole.
    my $deferred = $GuiCloseDeferred;
    if ($busy) {
        GuiCloseDefer(1);
        $MW->Busy(-recurse => 1);
        ($ReportLoadBusy, $ReportLoadDrawn) = (1, 0);
    }
    UtilHookCall($RefHookReportLoadOne, $key, $generated);
    # The window may have gone while it was drawn between pieces.
    GuiViewportTextSet($viewport, $ReportText{$key}, -pause => \&AppReportLoadPause) if Tk::Exists($viewport);
    if ($busy) {
        $ReportLoadBusy = 0;
        $MW->Unbusy if GuiMainWindowExists();
        GuiCloseDefer($deferred);
    }
    return;
}

# Between two pieces of a load: the window is drawn again, at most every
# tenth of a second. False when the window has gone.
sub AppReportLoadPause {
    return 1 unless $ReportLoadBusy;
    return 0 unless GuiMainWindowExists();
    my $now = Time::HiRes::time();
    return 1 if $now - $ReportLoadDrawn < $ReportLoadRedraw;
    $MW->update;
    $ReportLoadDrawn = Time::HiRes::time();
    return GuiMainWindowExists();
}

# The text of the report file: empty when the file is missing, empty or
# not text; the placeholder, after a box that says so, when it is larger
# than the limit. Never reads more than the limit.
sub AppReportFileRead {
    my ($key, $path) = @_;
    my $rtn = 'AppReportFileRead';
    $RefDebug->($rtn) if $DEBUG;
    delete $ReportFileKept{$key};
    return '' unless UtilPathIsAbsolute($path) && -f $path;
    my $size = -s _;
    return '' unless $size && UtilFileIsText($path);
    if ($size > $MAX_REPORT_READ_SIZE) {
        $ReportFileKept{$key} = $path;
        GuiWarningShow("The $ReportLabel{$key} is too large to show:\n$path\nholds $size bytes, "
                     . "more than $MAX_REPORT_READ_SIZE.\nThe file is kept as it is.");
        return $ReportTooLargeText;
    }
    open my $fh, '<:raw', $path or return '';
    my $data = '';
    read $fh, $data, $size;
    close $fh;
    return $data;
}

# Saving a report that was too large to load: its file is copied to PATH,
# and left alone when PATH is that file. Undef for any other report (its
# text is written); otherwise true when saved, false after an error box.
sub AppReportKeptCopy {
    my ($key, $path) = @_;
    my $kept = $ReportFileKept{$key};
    return undef unless defined $kept && defined $ReportText{$key} && $ReportText{$key} eq $ReportTooLargeText;
    my @from = stat $kept;
    my @to   = stat $path;
    return 1 if @from && @to && $from[0] == $to[0] && $from[1] == $to[1];
    my $in;
    unless (@from && open $in, '<:raw', $kept) {
        GuiErrorShow("Can't read file \"$kept\":\n$!");
        return 0;
    }
    my $ok = AppReportTextWrite($path, sub {
        my ($out) = @_;
        while (1) {
            my $n = read $in, my $block, 1 << 20;
            return 0 unless defined $n;
            return 1 if $n == 0;
            print {$out} $block or return 0;
        }
    });
    close $in;
    return $ok;
}
