# The file and directory choosers of the real program, used as a new user
# uses them: Add File with names typed into "File name", then Project >
# Open, which once came up as Add File and ended the program; Add
# Directory on the directory it offers.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Path qw(make_path);
use QuarlTest;

my $e2e = e2e_prepare(analyzer => 1);
my ($build, $program, $base, $hook, $shots) = @{$e2e}{qw(build program base hook shots)};

# A project beside its sources, one of them a level down.
my $dir = tempdir(CLEANUP => 1);
make_path("$dir/src/sub");
spew("$dir/src/$_", "      END\n") for qw(a.f b.f c.f);
spew("$dir/src/sub/d.f90", "      END\n");
(my $text = slurp("$build/examples/example.vqx")) =~ s/^\[project files\]\n.*?\n\n/[project files]\nNone\n\n/ms;
my $project = spew("$dir/src/work.vqx", $text);

sub shot { x_run('import', '-window', 'root', "$shots/$_[0].png") }
sub files { return [map { s/\A[ +]//r } split /\n/, hook_ask($hook, 'files') // ''] }

my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook},
                        err => "$dir/err");
my $id = x_window_wait('^QuarlCheck$');
ok($id && hook_wait($hook, 'title', qr/\AProject - work\z/), 'the project is open')
    or BAIL_OUT('no window: ' . slurp("$dir/err"));

subtest 'Add File: names typed into File name' => sub {
    ok(hook_click($hook, 'Add File'), 'the Add File button');
    my $chooser = x_window_wait('^Add File$');
    ok($chooser, 'opens the chooser') or return;
    keys_to($chooser, 'ctrl+a', 'ctrl+k');
    x_run('xdotool', 'type', '--delay', '5', 'a.f sub/d.f90');
    keys_to($chooser, 'Return');
    ok(hook_wait($hook, 'status', qr/\AAdded 2 files\z/), 'two typed names: two files added');
    is_deeply(files(), ["$dir/src/a.f", "$dir/src/sub/d.f90"], 'these two');
    shot('added');
};

subtest 'Add File cancelled, then Project > Open' => sub {
    hook_click($hook, 'Add File');
    my $chooser = x_window_wait('^Add File$');
    ok($chooser, 'Add File again') or return;
    keys_to($chooser, 'Escape');
    my $warning = x_window_wait('^Warning$');
    ok($warning && hook_where($hook, 'No files are selected'), 'Escape: "No files are selected"');
    keys_to($warning, 'Return') if $warning;
    ok(wait_until(sub { !x_window_wait('^Warning$', 0) }), 'dismissed');
    keys_to($id, 'alt+o');
    ok(box_answer($hook, 'Question', 'No'), 'Alt-o offers to save the changed project: No') or return;
    my $open = x_window_wait('^Open$');
    ok($open, 'the dialog that opens is titled Open');
    ok(!x_window_wait('^Add File$', 0), 'not Add File');
    shot('open');
    if ($open) {
        keys_to($open, 'ctrl+a', 'ctrl+k');
        x_run('xdotool', 'type', '--delay', '5', "$project");
        keys_to($open, 'Return');
    }
    ok(defined hook_wait($hook, 'files', qr/\A\z/), 'the typed project file opens (its file list is empty)');
    is(hook_ask($hook, 'title'), 'Project - work', 'the project is open');
    is(hook_ask($hook, 'sync'), 'ok', 'and the program runs on');
};

subtest 'Add Directory' => sub {
    ok(hook_click($hook, 'Add Directory'), 'the Add Directory button');
    my $chooser = x_window_wait('^Add Directory$');
    ok($chooser, 'opens the directory chooser') or return;
    shot('directory');
    ok(hook_click($hook, 'OK'), 'OK takes the directory it starts in, the project\'s');
    ok(hook_wait($hook, 'status', qr/\AAdded 4 files\z/), 'the files below it are added, counted on the status line');
    is_deeply(files(), [map { "$dir/src/$_" } qw(a.f b.f c.f sub/d.f90)], 'from every level');
};

x_run("$build/tools/xwin", 'close', $id);
box_answer($hook, 'Question', 'No');
is(child_wait($pid), 0, 'the program ends with status 0');
is(slurp("$dir/err"), '', 'having said nothing on the console');

done_testing();
