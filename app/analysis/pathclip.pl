# Clipping long source paths in the reports: each path of the last run
# that is longer than the report width allows is shown with its leading
# directories folded into "...".
use strict;
use warnings;

our (%Project, @LastFileGroup);

# The longest source path a report shows whole: the report width, kept
# within 45 to 128, less 25.
sub QUARL_ReportPathLimitGet {
    my $width = $Project{DATA_ENTRY_REPORT_WIDTH};
    $width = 75 unless defined $width && $width =~ /\A\d+\z/;
    $width = 45  if $width < 45;
    $width = 128 if $width > 128;
    return $width - 25;
}

# The path with its leading directories folded into "...", one at a time,
# until it fits the limit or only its last directory is left.
sub QUARL_ReportPathShorten {
    my ($name, $limit) = @_;
    while (length $name > $limit && ($name =~ tr{/\\}{}) >= 2) {
        $name =~ s{\A[^/\\]*+[/\\][^/\\]*+}{...};
    }
    return $name;
}

# A path as it is compared: in lower case, and every character that may be
# spelt otherwise (all but letters, digits and "_:/\ .-") turned into byte
# 0, which stands for any such character.
sub QUARL_ReportPathKeyGet {
    my ($path) = @_;
    $path =~ tr/A-Z/a-z/;
    $path =~ tr{a-z0-9_:/\\ .\-}{\0}c;
    return $path;
}

# The paths of the last run that the limit clips, ready for one pass over
# a report, or undef when there are none: the path by key (its short name
# is made when the report first names it), the directories (for every directory a path lies in, the lengths of the keys
# of the paths directly in it), the longest key, and a pattern for the
# places where a path may begin: its text up to its second separator (up to
# its first when there are very many such beginnings).
my ($PathsTableFor, $PathsTable) = ('', undef);

sub QUARL_ReportPathsTableGet {
    my ($limit) = @_;
    # A run's reports share their files: the table is made once for them.
    my $for = join "\0", $limit, map { defined $_ ? $_ : '' } @LastFileGroup;
    ($PathsTableFor, $PathsTable) = ($for, QUARL_ReportPathsTableMake($limit)) if $for ne $PathsTableFor;
    return $PathsTable;
}

sub QUARL_ReportPathsTableMake {
    my ($limit) = @_;
    my (%path, %dirs, %heads, %roots);
    my ($longest, $count) = (0, 0);
    for my $file (@LastFileGroup) {
        # Tens of thousands of files take a while: the window is drawn.
        AppReportLoadPause() unless ++$count % 4096;
        next unless defined $file;
        (my $full = $file) =~ s/[ \t]++\z//;
        # Shortening folds a path longer than the limit that has two
        # separators at least.
        next unless length $full > $limit && ($full =~ tr{/\\}{}) >= 2;
        my $key = QUARL_ReportPathKeyGet($full);
        next if exists $path{$key};
        $path{$key} = $full;
        $longest = length $key if length $key > $longest;
        my ($dir) = $key =~ m{\A(.*[/\\])}s;
        push @{$dirs{$dir}}, length $key;
        my ($root, $head) = $key =~ m{\A([^/\\]*+[/\\])([^/\\]*+[/\\])};
        $roots{$root} = 1;
        $heads{$root . $head} = 1;
    }
    return undef unless %path;
    @$_ = sort { $b <=> $a } @$_ for values %dirs;
    my @starts = keys %heads > 200 ? keys %roots : keys %heads;
    my $anchor = join '|', map { QUARL_ReportPathPatternGet($_) } sort { length $b <=> length $a || $a cmp $b } @starts;
    return {path => \%path, short => {}, limit => $limit, dirs => \%dirs, longest => $longest,
            anchor => qr/$anchor/i};
}

# The pattern of a key's text: its characters, any odd one for byte 0.
sub QUARL_ReportPathPatternGet {
    my ($key) = @_;
    return join '', map { $_ eq "\0" ? '[^A-Za-z0-9_:/\\\\ .\-]' : quotemeta } split //, $key;
}

# Every path of the table is shown short wherever the text names it, in
# any case. The text is read once, left to right: where paths begin, the
# longest that the text holds there is taken, so a path never loses its
# head to a shorter one that it ends with, nor its tail to one that it
# begins with. A path never spans a line end.
sub QUARL_ReportPathsClip {
    my ($text, $table) = @_;
    my ($path, $short, $dirs, $anchor, $longest) = @{$table}{qw(path short dirs anchor longest)};
    my ($out, $last) = ('', 0);
    pos($$text) = 0;
    while ($$text =~ /$anchor/g) {
        my $at = $-[0];
        my $found = QUARL_ReportPathFind(QUARL_ReportPathKeyGet(substr($$text, $at, $longest)), $path, $dirs);
        if ($found eq '') {
            pos($$text) = $at + 1;
            next;
        }
        $short->{$found} = QUARL_ReportPathShorten($path->{$found}, $table->{limit}) unless exists $short->{$found};
        $out .= substr($$text, $last, $at - $last) . $short->{$found};
        $last = $at + length $found;
        pos($$text) = $last;
    }
    $$text = $out . substr($$text, $last) if $last;
    return;
}

# The longest key that the window begins with, or the empty string. Its
# directory is the window up to one of its separators, tried from the last:
# a path in a deeper directory is longer than any in a directory above it
# that the window could begin with.
sub QUARL_ReportPathFind {
    my ($window, $paths, $dirs) = @_;
    $window =~ s/\n.*\z//s;
    my $sep = length $window;
    while ($sep > 0) {
        my ($slash, $backslash) = (rindex($window, '/', $sep - 1), rindex($window, '\\', $sep - 1));
        $sep = $slash > $backslash ? $slash : $backslash;
        last if $sep < 0;
        my $lengths = $dirs->{substr($window, 0, $sep + 1)} or next;
        for my $length (@$lengths) {
            next if $length > length $window;
            my $key = substr($window, 0, $length);
            return $key if exists $paths->{$key};
        }
    }
    return '';
}
