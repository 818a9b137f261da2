# A project moved or copied together with its sources (a clone of a
# repository, say): the files that the project file's absolute paths no
# longer reach are found relative to where the project file is now. The
# user is told once, and the next Save writes the new paths.
use strict;
use warnings;

our (%SavedProj, $DIRSEPNAME, $DEBUG, $RefDebug);

# What the last project read found elsewhere: [path in the file, path now]
# pairs, the file list as the file has it, and the files found nowhere.
our @ProjRelocated     = ();
our $ProjRelocatedFrom = '';
our $ProjMissingCount  = 0;

# How far above the project file's directory moved sources are looked for
# (sources beside the project's directory, ../src and the like).
our $RELOCATE_LEVELS_UP = 3;
our $RELOCATE_LIST_MAX  = 15;

# The project file's paths as they are to be used: each one that no longer
# exists is replaced by the file found for it, if any.
sub AppProjectPathsRelocate {
    my ($project, @paths) = @_;
    my $rtn = 'AppProjectPathsRelocate';
    $RefDebug->($rtn) if $DEBUG;
    @ProjRelocated = ();
    $ProjRelocatedFrom = '';
    $ProjMissingCount = 0;
    return @paths if !defined $project || $project eq '' || !UtilPathIsAbsolute($project);
    my @missing = grep { !-e $_ } @paths;
    return @paths unless @missing;
    my %found = AppProjectMovedFind($project, @missing);
    $ProjMissingCount = @missing - keys %found;
    return @paths unless %found;
    @ProjRelocated = map { [$_, $found{$_}] } sort keys %found;
    my %unique = map { $_ => 1 } @paths;
    $ProjRelocatedFrom = join "\x01", sort keys %unique;
    return map { exists $found{$_} ? $found{$_} : $_ } @paths;
}

# Where the MISSING files of the project file PROJECT are now. A moved tree
# keeps its shape: a missing file is an old directory A followed by a tail
# T, and its new place is a directory B (the project file's directory or
# one above it) followed by the same tail. Each pair A, B that finds files
# is a way the tree may have moved; the pair finding most files wins
# (then the longer tail and the nearer B), and files it leaves go to the
# next pair, so sources beside the project's directory move with it too.
sub AppProjectMovedFind {
    my ($project, @missing) = @_;
    my @bases;
    my @dir = UtilPathSplit($project);
    pop @dir;
    for my $up (0 .. $RELOCATE_LEVELS_UP) {
        last if @dir < 1;
        push @bases, [$up, UtilPathJoin(@dir)];
        last if @dir == 1;
        pop @dir;
    }
    my %ways;
    for my $path (@missing) {
        my @parts = UtilPathSplit($path);
        for my $keep (1 .. $#parts) {
            my $tail = join $DIRSEPNAME, @parts[$keep .. $#parts];
            my $old = UtilPathJoin(@parts[0 .. $keep - 1]);
            for my $base (@bases) {
                my $candidate = UtilPathClean("$base->[1]$DIRSEPNAME$tail");
                next unless -f $candidate;
                my $way = $ways{"$old\0$base->[1]"} ||= {keep => $keep, up => $base->[0], files => {}};
                $way->{files}{$path} = $candidate;
            }
        }
    }
    my %found;
    while (%ways) {
        my ($best) = sort {
            keys %{$ways{$b}{files}} <=> keys %{$ways{$a}{files}}
                || $ways{$a}{keep} <=> $ways{$b}{keep}
                || $ways{$a}{up} <=> $ways{$b}{up}
                || $a cmp $b
        } keys %ways;
        my $files = delete($ways{$best})->{files};
        $found{$_} = $files->{$_} for keys %$files;
        for my $key (keys %ways) {
            delete @{$ways{$key}{files}}{keys %$files};
            delete $ways{$key} unless %{$ways{$key}{files}};
        }
    }
    return %found;
}

# Once the project is open: the user is told which files were found where,
# and the project counts as changed until it is saved with the new paths.
sub AppProjectRelocatedTell {
    my ($project) = @_;
    return unless @ProjRelocated;
    $SavedProj{FILE_LIST} = $ProjRelocatedFrom;
    my @dir = UtilPathSplit($project);
    pop @dir;
    my $prefix = UtilPathJoin(@dir);
    $prefix .= $DIRSEPNAME unless $prefix =~ m{[/\\]\z};
    my @shown = map { index($_->[1], $prefix) == 0 ? substr($_->[1], length $prefix) : $_->[1] } @ProjRelocated;
    my $n = @shown;
    my $more = $n > $RELOCATE_LIST_MAX ? $n - $RELOCATE_LIST_MAX + 1 : 0;
    splice @shown, $RELOCATE_LIST_MAX - 1 if $more;
    my $text = ($n == 1 ? 'One file of this project was' : "$n files of this project were")
        . " not where the project file\nsays; " . ($n == 1 ? 'it was' : 'they were')
        . " found relative to the project file instead:\n\n"
        . join("\n", map { "  $_" } @shown) . "\n"
        . ($more ? "  ... and $more more\n" : '')
        . ($ProjMissingCount ? "\n$ProjMissingCount " . ($ProjMissingCount == 1 ? 'file was' : 'files were')
                               . " found nowhere.\n" : '')
        . "\nSave the project to keep the new paths.";
    GuiMessageShow('Project moved', $text);
    @ProjRelocated = ();
    return;
}
