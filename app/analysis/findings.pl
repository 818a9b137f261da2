# The findings of the reports on show, from the analyzer's findings
# document: each tied to the line of the Analysis Report where its message
# begins, the program units with their lines, and a copy kept beside the
# auto-saved reports so a reopened project navigates as after its run.
use strict;
use warnings;

our (%ReportText, @ArgList, @LastFileGroup, @ProjFileList, $RptBase, $ReportTmpBase, $DEBUG, $RefDebug);

# Each finding: the document's members, and where its message stands in the
# shown report (shownLine and shownEnd, 0 when it is not found there) with
# the column and length of its "warning 102" words.
our @Findings        = ();
our %FindingAtLine   = ();
our %FindingsUnits   = ();
our @FindingsFiles   = ();
# File => the indexes of its findings by line, and the places in it that
# are the other side of a finding: [index, number of the related place].
our %FindingsByFile  = ();
our %FindingsRelatedByFile = ();
# The document as the analyzer wrote it, for the copy beside the reports.
our $FindingsText    = '';
# The times and sizes of the sources kept in the copy with the project.
our $FindingsSavedSources = undef;
# Counts the sets of findings, so that what is made from one is made again
# for the next.
our $FindingsGeneration = 0;
# Whether a run asks the analyzer for the document.
our $FindingsRequest = 1;

my %SeverityWord = (error => 'error', warning => 'warning', fyi => 'FYI');
# The copy beside the auto-saved reports: a name of its own, so that it
# cannot take the place of a file the user keeps there.
my $FindingsSavedSuffix = '.findings.json';
# Our own member in that copy, written last.
my $FindingsOwnMember = '"quarlgui"';

sub AppFindingSeverityWord {
    my ($severity) = @_;
    return defined $severity && exists $SeverityWord{$severity} ? $SeverityWord{$severity} : '';
}

sub AppFindingsClear {
    @Findings = ();
    %FindingAtLine = ();
    %FindingsUnits = ();
    @FindingsFiles = ();
    %FindingsByFile = ();
    %FindingsRelatedByFile = ();
    $FindingsText = '';
    $FindingsSavedSources = undef;
    $FindingsGeneration++;
    return;
}

sub AppFindingsGenerationGet { return $FindingsGeneration }

sub AppFindingsSavedSourcesGet { return $FindingsSavedSources }

sub AppFindingsCount { return scalar @Findings }

# The findings whose message was found in the shown Analysis Report.
sub AppFindingsShownInReport { return grep { $_->{shownLine} } @Findings }

sub AppFindingGet {
    my ($index) = @_;
    return defined $index && $index =~ /\A\d+\z/ && $index < @Findings ? $Findings[$index] : undef;
}

# The index of the finding whose message covers LINE of the shown
# Analysis Report, or undef.
sub AppFindingAtLine {
    my ($line) = @_;
    return defined $line ? $FindingAtLine{$line} : undef;
}

# Before a run: the document of an earlier run goes, and the run is asked
# for a new one beside its reports.
sub AppFindingsRunPrepare {
    my (@files) = @_;
    my $rtn = 'AppFindingsRunPrepare';
    $RefDebug->($rtn) if $DEBUG;
    my $path = "$RptBase.json";
    unlink $path if -e $path || -l $path;
    push @ArgList, "--json=$path" if $FindingsRequest;
    AppStaleRunBegin(@files);
    return;
}

# The findings for the reports just loaded from the report base: the
# analyzer's document after a run (GENERATED), the copy kept with the
# project otherwise. RAW is the Analysis Report as its file holds it.
sub AppFindingsLoad {
    my ($generated, $raw) = @_;
    my $rtn = 'AppFindingsLoad';
    $RefDebug->($rtn) if $DEBUG;
    AppFindingsClear();
    # No report, no findings to show in it (a run that failed).
    return 0 if $RptBase eq '' || !defined $ReportText{REPORT_ANALYSIS} || $ReportText{REPORT_ANALYSIS} eq '';
    my $path = $RptBase . ($generated ? '.json' : $FindingsSavedSuffix);
    my ($doc, $text) = AppFindingsDocumentRead($path);
    return 0 unless $doc;
    my $own = ref $doc->{quarlgui} eq 'HASH' ? $doc->{quarlgui} : {};
    # The copy keeps the analyzer's text; our member, written last, goes.
    my $own_at = $generated ? -1 : rindex($text, ",$FindingsOwnMember:");
    $text = substr($text, 0, $own_at) . "}\n" if $own_at >= 0;
    $FindingsText = $text;
    @Findings = grep { ref $_ eq 'HASH' } @{ref $doc->{findings} eq 'ARRAY' ? $doc->{findings} : []};
    for my $f (@Findings) {
        $f->{$_} = '' for grep { !defined $f->{$_} || ref $f->{$_} } qw(severity text file unit);
        $f->{$_} = 0 for grep { !defined $f->{$_} || $f->{$_} !~ /\A\d+\z/ } qw(number line column reportLine);
        $f->{severity} = lc $f->{severity};
        $f->{related} = [grep { ref $_ eq 'HASH' } @{ref $f->{related} eq 'ARRAY' ? $f->{related} : []}];
        for my $r (@{$f->{related}}) {
            $r->{$_} = '' for grep { !defined $r->{$_} || ref $r->{$_} } qw(file note);
            $r->{$_} = 0 for grep { !defined $r->{$_} || $r->{$_} !~ /\A\d+\z/ } qw(line column);
        }
    }
    for my $u (grep { ref $_ eq 'HASH' } @{ref $doc->{units} eq 'ARRAY' ? $doc->{units} : []}) {
        next if !defined $u->{name} || ref $u->{name} || $u->{name} eq '';
        $u->{$_} = '' for grep { !defined $u->{$_} || ref $u->{$_} } qw(kind file);
        $u->{$_} = 0 for grep { !defined $u->{$_} || $u->{$_} !~ /\A\d+\z/ } qw(line endLine);
        push @{$FindingsUnits{uc $u->{name}}}, $u;
    }
    @FindingsFiles = grep { defined && !ref && $_ ne '' } @{ref $doc->{files} eq 'ARRAY' ? $doc->{files} : []};
    my $shown = ref $own->{shownLines} eq 'ARRAY' && !$generated ? $own->{shownLines} : undef;
    AppFindingsLinesMap($raw, $shown);
    for my $i (0 .. $#Findings) {
        my $f = $Findings[$i];
        push @{$FindingsByFile{$f->{file}}}, $i if $f->{file} ne '';
        my $r = 0;
        for my $rel (@{$f->{related}}) {
            $r++;
            push @{$FindingsRelatedByFile{$rel->{file}}}, [$i, $r] if $rel->{file} ne '';
        }
    }
    for my $list (values %FindingsByFile) {
        @$list = sort { $Findings[$a]{line} <=> $Findings[$b]{line} || $a <=> $b } @$list;
    }
    $FindingsGeneration++;
    $FindingsSavedSources = $own->{sources} if !$generated && ref $own->{sources} eq 'ARRAY';
    return scalar @Findings;
}

# The document at PATH and its text, or nothing when there is none or it
# is not one of ours in a version we know.
sub AppFindingsDocumentRead {
    my ($path) = @_;
    my $rtn = 'AppFindingsDocumentRead';
    $RefDebug->($rtn) if $DEBUG;
    return unless -f $path && -r _;
    open my $fh, '<:raw', $path or return;
    my $text = do { local $/; <$fh> };
    close $fh;
    return unless defined $text;
    my ($doc, $why) = UtilJsonDecode($text);
    if (!$doc || ref $doc ne 'HASH' || !defined $doc->{format} || $doc->{format} ne 'quarl-findings'
        || !defined $doc->{version} || $doc->{version} ne '1') {
        UtilLogWrite("Findings document $path not used" . ($why ne '' ? ": $why" : ''));
        return;
    }
    return ($doc, $text);
}

# Where each finding's message stands in the shown Analysis Report. The
# document counts the lines of the report file; the post-processing then
# cleans up line ends and blank lines and takes the option blocks out near
# the top, so a line keeps its distance from the end of the cleaned text.
# SHOWN, from a copy kept with the project, gives the lines directly. A
# line that does not carry the finding's words is looked for further on.
sub AppFindingsLinesMap {
    my ($raw, $shown) = @_;
    my $rtn = 'AppFindingsLinesMap';
    $RefDebug->($rtn) if $DEBUG;
    my @lines = split /\n/, $ReportText{REPORT_ANALYSIS}, -1;
    my @cleaned;
    if (!$shown && defined $raw) {
        my $raw_lines = AppReportRawLinesCleaned($raw);
        my $offset = @lines - $raw_lines->[0];
        @cleaned = map { $_ > 0 && $_ < @$raw_lines ? $raw_lines->[$_] + $offset : 0 }
                   map { $_->{reportLine} } @Findings;
    }
    my $next = 1;
    for my $i (0 .. $#Findings) {
        my $f = $Findings[$i];
        my $words = AppFindingSeverityWord($f->{severity}) . " $f->{number}:";
        my $at = $shown ? $shown->[$i] : $cleaned[$i];
        $at = 0 unless defined $at && $at =~ /\A\d+\z/ && $at >= 1 && $at <= @lines;
        my $col = $at ? index($lines[$at - 1], $words) : -1;
        if ($col < 0 && ($f->{reportLine} || $shown)) {
            # Not where it should be: the next line on that carries it.
            $at = 0;
            for my $n ($next .. @lines) {
                next if ($col = index($lines[$n - 1], $words)) < 0
                     || ($f->{text} ne '' && index($lines[$n - 1], $f->{text}) < 0);
                $at = $n;
                last;
            }
        }
        @$f{qw(shownLine shownEnd wordCol wordLen blankBefore)} = (0, 0, 0, 0, 0);
        next unless $at && $col >= 0;
        my $end = $at;
        $end++ while $end < @lines && !exists $FindingAtLine{$end + 1} && $lines[$end] =~ /\A[ \t]+\S/
                  && index($lines[$end], $words) < 0;
        @$f{qw(shownLine shownEnd wordCol wordLen)} = ($at, $end, $col, length($words) - 1);
        $f->{blankBefore} = $at > 1 && $lines[$at - 2] eq '' ? $at - 1 : 0;
        $FindingAtLine{$_} = $i for $at .. $end;
        $next = $end + 1;
    }
    return;
}

# The line of the cleaned report on which each line of RAW begins: element
# 0 holds the number of cleaned lines, element N the cleaned line of raw
# line N. The clean-up is the
# post-processing's own: line ends, blanks before them, form feeds, runs
# of blank lines.
sub AppReportRawLinesCleaned {
    my ($raw) = @_;
    my @map = (0);
    my $blank = 0;
    my $count = 0;
    my @raw = split /\n/, $raw, -1;
    for my $i (0 .. $#raw) {
        my $line = $raw[$i];
        $line =~ s/\r+\z// if $i < $#raw;
        $line =~ s/[ \t]+\z//;
        my $first = 0;
        my @pieces = split /\f/, $line, -1;
        for my $piece (@pieces ? @pieces : ('')) {
            if ($piece eq '') {
                next if $blank;
                $blank = 1;
            } else {
                $blank = 0;
            }
            $count++;
            $first ||= $count;
        }
        push @map, $first || $count;
    }
    $map[0] = $count;
    return \@map;
}

# The copy of the findings beside the auto-saved reports in DIR, named
# after the project; with none to keep, an old copy of ours there goes, so
# it is never taken for the findings of other reports.
sub AppFindingsSaveToDir {
    my ($dir, $name) = @_;
    my $rtn = 'AppFindingsSaveToDir';
    $RefDebug->($rtn) if $DEBUG;
    $dir =~ s{[/\\]+\z}{};
    my $path = "$dir/$name$FindingsSavedSuffix";
    if ($FindingsText eq '') {
        unlink $path if -f $path && AppFindingsDocumentRead($path);
        return 1;
    }
    my $own = '{"shownLines":[' . join(',', map { $_->{shownLine} || 0 } @Findings) . '],"sources":['
            . join(',', map { sprintf '{"path":%s,"mtime":%d,"size":%d}', UtilJsonStringEncode($_->[0]), $_->[1], $_->[2] }
                        AppStaleStampsGet()) . ']}';
    (my $text = $FindingsText) =~ s/\}[ \t\r\n]*\z/,$FindingsOwnMember:$own}\n/;
    my $failed = UtilFileReplace($path, $text);
    return 1 if $failed eq '';
    UtilWarning("Can't write file \"$path\":\n$!");
    return 0;
}

sub UtilJsonStringEncode {
    my ($s) = @_;
    $s =~ s/(["\\])/\\$1/g;
    $s =~ s/([\x00-\x1f])/sprintf '\\u%04x', ord $1/ge;
    return "\"$s\"";
}

# The units of that name (upper case, as the reports print them).
sub AppFindingsUnitsGet {
    my ($name) = @_;
    return () if !defined $name || $name eq '';
    return @{$FindingsUnits{uc $name} || []};
}

sub AppFindingsHaveUnits { return %FindingsUnits ? 1 : 0 }

# The indexes of the findings in FILE, by line.
sub AppFindingsOfFile {
    my ($file) = @_;
    return () if !defined $file;
    return @{$FindingsByFile{$file} || []};
}

# The places in FILE that are the other side of a finding: [index, number
# of the related place].
sub AppFindingsRelatedInFile {
    my ($file) = @_;
    return () if !defined $file;
    return @{$FindingsRelatedByFile{$file} || []};
}

# The last part of a path, for short mentions; the path itself when it has
# no last part.
sub AppPathNameGet {
    my ($path) = @_;
    return '' unless defined $path;
    return $path =~ m{([^/\\]+)[/\\]*\z} ? $1 : $path;
}

# A source path as a report shows it, made whole: a path clipped to
# ".../dir/name" is the known source that ends so.
sub AppFindingsPathResolve {
    my ($shown) = @_;
    return '' if !defined $shown || $shown eq '';
    return $shown unless $shown =~ /\A\.\.\.([\/\\].*)\z/;
    my $tail = $1;
    my %seen;
    my @known = grep { !$seen{$_}++ } @FindingsFiles, (map { $_->{file} } @Findings),
                (map { map { $_->{file} } @$_ } values %FindingsUnits), @LastFileGroup, @ProjFileList;
    for my $path (@known) {
        return $path if length $path > length $tail && lc(substr $path, -length $tail) eq lc $tail;
    }
    return $shown;
}
