# Add Directory and the files named on the command line: the source files
# below a directory join the project, in the real main window.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

no warnings qw(once redefine);
my @shown;
my $base = app_main_window(\@shown);
my @chosen;
my @started;
*main::AppDirSelectWait = sub { push @started, $_[0]; return shift @chosen };

sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub rows   { return [$main::FrameListbox->get(0, 'end')] }
sub chosen { return [map { $main::FrameListbox->get($_) } $main::FrameListbox->curselection] }

# A source tree with what a search must pass over: hidden files and
# directories, build trees, other files, links that loop or lead nowhere.
my $top = tempdir(CLEANUP => 1);
my $tree = "$top/tree";
mkdir $_ for $tree, map { "$tree/$_" } qw(.git build cmake-build-debug out sub sub/deep empty);
spew("$tree/$_", "      END\n") for qw(a.f B.F c.f90 notes.txt .hidden.f .git/x.f build/y.f
                                       cmake-build-debug/z.f out/CMakeCache.txt out/w.f sub/deep/e.for);
symlink '..', "$tree/sub/deep/up" or die;
symlink 'sub', "$tree/again" or die;
symlink 'nowhere.f', "$tree/dangling.f" or die;
my @sources = ("$tree/B.F", "$tree/a.f", "$tree/c.f90", "$tree/sub/deep/e.for");

subtest 'the search' => sub {
    my ($found, $unreadable) = AppFileDirWalk($tree);
    is_deeply($found, \@sources, 'the source files of every level, by the open types, sorted: '
              . 'no hidden, build or other files, each directory once however many links lead to it');
    is($unreadable, 0, 'every directory could be read');
    ($found) = AppFileDirWalk("$tree/build");
    is_deeply($found, ["$tree/build/y.f"], 'a build directory chosen by the user is searched');
    SKIP: {
        skip('root reads every directory', 2) if $> == 0;
        mkdir "$top/locked";
        mkdir "$top/locked/closed";
        spew("$top/locked/l.f", "      END\n");
        chmod 0, "$top/locked/closed";
        ($found, $unreadable) = AppFileDirWalk("$top/locked");
        chmod 0755, "$top/locked/closed";
        is_deeply($found, ["$top/locked/l.f"], 'an unreadable directory is passed over');
        is($unreadable, 1, 'and counted');
    }
};

subtest 'Add Directory' => sub {
    AppFileHighLevelAddDir();
    is_deeply(texts(), ['No project is open'], 'no project: a warning');
    SetARGV();
    Main(1);
    is_deeply([map { $main::MenuFile->entrycget($_, -state) } 'Add File', 'Add Directory'], ['normal', 'normal'],
              'the menu entry is usable with the project');
    is($main::TextButtonDirAdd->cget(-state), 'normal', 'so is the button');
    @chosen = ($tree);
    my $defdir = $main::defdir;
    $main::TextButtonDirAdd->invoke;
    is($started[-1], $defdir, 'the chooser starts in the default directory');
    is_deeply(rows(), \@sources, 'the files below the directory join the list');
    is(status(), 'Added 4 files', 'counted on the status line');
    is_deeply(chosen(), [], 'none selected, as after Add File of several');
    is($main::TextButtonFileRemove->cget(-state), 'normal', 'they can be removed');
    ok(AppProjectIsChanged(), 'the project is changed');
    is($main::defdir, "$tree/sub/deep", 'the next chooser starts beside the last file');
    @chosen = ($tree);
    $main::MenuFile->invoke('Add Directory');
    is(status(), 'Added 0 files', 'again: nothing new');
    @chosen = ("$tree/empty");
    AppFileHighLevelAddDir();
    is_deeply(texts(), ["No source files were found in\n$tree/empty"], 'a directory without sources: a warning');
    is(status(), 'Added 0 files', 'and the count');
    @chosen = (undef);
    AppFileHighLevelAddDir();
    is_deeply(texts(), [], 'the chooser cancelled: nothing happens');
    is_deeply(rows(), \@sources, 'and the list is as it was');
};

subtest 'files and directories named on the command line' => sub {
    local $main::ORIGDIR = $top;
    my @paths = AnalyzerSourceArgsGet('tree/a.f', './tree/sub/../c.f90', '-geometry', 'x.vqx', 'tree/sub', "$top/gone.f");
    is_deeply(\@paths, ["$top/tree/a.f", "$top/tree/sub/../c.f90", "$top/tree/sub", "$top/gone.f"],
              'relative to the start directory; options and projects are not sources');
    AppProjectSavedSet();
    AppProjectHighLevelNew();
    AppFileListAddNamed(@paths);
    is_deeply(rows(), ["$tree/a.f", "$tree/c.f90", "$tree/sub/deep/e.for"], 'files, and the sources below directories');
    is_deeply(chosen(), rows(), 'all selected');
    is(status(), 'Added 3 files', 'counted');
    is_deeply(texts(), ["Not added to the project:\n\"$top/gone.f\" doesn't exist"], 'what is not there is named once');
};

done_testing();
