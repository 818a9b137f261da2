# A project worked as a user works it, in the real program: change a
# setting, save with the key, exit, start again and find it kept; exit
# with a change and answer the save question. Widgets are found where the
# program says they are, whatever the fonts and the window manager.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

my $e2e = e2e_prepare(analyzer => 1);
my ($build, $program, $base, $hook, $shots) = @{$e2e}{qw(build program base hook shots)};
my $xwin = "$build/tools/xwin";

my $dir = tempdir(CLEANUP => 1);
my $project = "$dir/work.vqx";
spew($project, slurp("$build/examples/example.vqx"));

sub shot { x_run('import', '-window', 'root', "$shots/$_[0].png") }

sub start {
    my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook},
                            err => "$dir/err");
    my $id = x_window_wait('^QuarlCheck$');
    # Open once the title names the project.
    hook_wait($hook, 'title', qr/\AProject - work\z/);
    return ($pid, $id);
}

sub fyis { return hook_ask($hook, 'value FYIs') }

# A click on the FYIs box, and the value it then holds.
sub fyis_click {
    my $before = fyis();
    hook_click($hook, 'FYIs') or return 'not shown';
    return hook_wait($hook, 'value FYIs', sub { $_[0] ne $before }) // $before;
}

subtest 'change, save with the key, exit' => sub {
    my ($pid, $id) = start();
    ok($id, 'the window is up') or return;
    is(fyis(), '0', 'FYIs is unset in the example');
    is(fyis_click(), '1', 'a click sets it');
    shot('clicked');
    keys_to($id, 'alt+s');
    ok(wait_until(sub { slurp($project) =~ /^Enable FYIs +=\s+Yes$/m }), 'Alt-s saves it to the project file');
    keys_to($id, 'alt+e');
    my $question = x_window_wait('^Question$');
    ok($question, 'Exit asks first');
    keys_to($question, 'Return') if $question;
    is(child_wait($pid), 0, 'OK ends the program');
    is(slurp("$dir/err"), '', 'quietly');
};

subtest 'start again: the setting is kept' => sub {
    my ($pid, $id) = start();
    ok($id, 'the window is up') or return;
    is(fyis(), '1', 'FYIs is set');
    is(fyis_click(), '0', 'unset it again');
    x_run($xwin, 'close', $id);
    my $question = x_window_wait('^Question$');
    ok($question, 'closing the window with a change asks to save');
    shot('question');
    keys_to($question, 'Return') if $question;
    is(child_wait($pid), 0, 'Yes saves and ends');
    like(slurp($project), qr/^Enable FYIs +=\s+No$/m, 'the change is in the file');
    my @left = glob("$dir/.work.vqx.*");
    is_deeply(\@left, [], 'no temporary file beside it');
};

done_testing();
