# Stale reports: the sources of the reports on show are remembered by time
# and size when the analysis starts; when one of them changes, or reports
# loaded with the project are older than a source, the report area says so.
use strict;
use warnings;

our (@ProjFileList, @FindingsFiles, @Findings, $RptBase, $MW, $FontID_TabDataLabels, $DEBUG, $RefDebug);

our $StaleNoticeText = 'Sources changed since this analysis: Alt-t to run again';
# Source path => [time, size] of the reports on show; while a run goes on,
# those of its sources.
our %StaleStamps  = ();
our %StalePending = ();
# Reports loaded with a project that kept no times of their own: any
# source newer than this time (the reports' file) is newer than they are.
our $StaleSince   = 0;
our $StaleNotice  = undef;
# What the notice is packed before, and what its balloon says.
my ($StaleNoticeBefore, $StaleNoticeBalloon) = (undef, '');
# How often the sources are looked at, in milliseconds.
our $StaleInterval = 2000;

sub AppStaleStamp {
    my ($path) = @_;
    my @st = stat $path;
    return @st ? [$st[9], $st[7]] : [0, -1];
}

sub AppStaleRunBegin {
    my (@files) = @_;
    %StalePending = map { $_ => AppStaleStamp($_) } @files;
    return;
}

sub AppStaleClear {
    %StaleStamps = ();
    $StaleSince = 0;
    AppStaleNoticeUpdate();
    return;
}

# The reports at the report base were just loaded: after a run the times
# taken when it began, with the files it read besides; with the project,
# the times kept with its reports (SOURCES), or else the reports' age.
sub AppStaleReportsLoaded {
    my ($generated, $sources) = @_;
    my $rtn = 'AppStaleReportsLoaded';
    $RefDebug->($rtn) if $DEBUG;
    %StaleStamps = ();
    $StaleSince = 0;
    if ($generated) {
        %StaleStamps = %StalePending;
        for my $path (@FindingsFiles, map { $_->{file} } @Findings) {
            $StaleStamps{$path} ||= AppStaleStamp($path) if $path ne '';
        }
    } elsif (ref $sources eq 'ARRAY') {
        for my $s (grep { ref $_ eq 'HASH' && defined $_->{path} && !ref $_->{path} } @$sources) {
            $StaleStamps{$s->{path}} = [map { defined $_ && /\A-?\d+\z/ ? $_ : 0 } @$s{qw(mtime size)}];
        }
    } elsif ($RptBase ne '' && -f "$RptBase.lnt") {
        $StaleSince = (stat _)[9];
    }
    %StalePending = ();
    AppStaleNoticeUpdate();
    return;
}

sub AppStaleStampsGet {
    return map { [$_, @{$StaleStamps{$_}}] } sort keys %StaleStamps;
}

# The sources that changed since the reports on show were made.
sub AppStaleFilesGet {
    my @changed;
    for my $path (sort keys %StaleStamps) {
        my $now = AppStaleStamp($path);
        push @changed, $path if $now->[0] != $StaleStamps{$path}[0] || $now->[1] != $StaleStamps{$path}[1];
    }
    if ($StaleSince) {
        push @changed, grep { my @st = stat $_; @st && $st[9] > $StaleSince } @ProjFileList;
    }
    return @changed;
}

# The notice above the report notebook, made hidden; the sources are
# looked at from then on, every few seconds.
sub AppStaleNoticeCreate {
    my ($parent, $before) = @_;
    my $rtn = 'AppStaleNoticeCreate';
    $RefDebug->($rtn) if $DEBUG;
    my @font = defined $FontID_TabDataLabels && $FontID_TabDataLabels ne '' ? (-font => $FontID_TabDataLabels) : ();
    $StaleNotice = $parent->Label(-text => $StaleNoticeText, -anchor => 'w', -justify => 'left',
        -background => '#FFF1C2', -foreground => '#5C4400', -padx => 8, -pady => 3, -relief => 'groove',
        -borderwidth => 1, -cursor => 'hand2', @font);
    $StaleNoticeBefore = $before;
    $StaleNotice->bind('<Button-1>' => sub { AnalyzerExecute() });
    $StaleNotice->repeat($StaleInterval, \&AppStaleNoticeUpdate);
    return $StaleNotice;
}

sub AppStaleNoticeShown {
    return $StaleNotice && Tk::Exists($StaleNotice) && $StaleNotice->ismapped ? 1 : 0;
}

sub AppStaleNoticeUpdate {
    return unless $StaleNotice && Tk::Exists($StaleNotice);
    my @changed = (%StaleStamps || $StaleSince) ? AppStaleFilesGet() : ();
    my $packed = $StaleNotice->manager ? 1 : 0;
    if (@changed && !$packed) {
        my $before = $StaleNoticeBefore;
        $StaleNotice->pack(-side => 'top', -fill => 'x',
                           ($before && Tk::Exists($before) && $before->manager ? (-before => $before) : ()));
    } elsif (!@changed && $packed) {
        $StaleNotice->packForget;
    }
    if (@changed) {
        my @names = map { AppPathNameGet($_) } @changed;
        splice @names, 8, @names - 8, '...' if @names > 9;
        my $balloon = "Changed: @names\nClick to analyze again";
        GuiBalloonAttach($StaleNotice, $balloon) if $balloon ne $StaleNoticeBalloon;
        $StaleNoticeBalloon = $balloon;
    }
    return;
}
