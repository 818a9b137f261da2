# The real program's command line: help and version without a display,
# and Fortran files (or a directory) named instead of a project.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

my $build = e2e_build();
my $program = "$build/stage/main/quarlgui";
plan(skip_all => "no program at $program") unless -x $program;
my $base = -x "$build/stage/main/quarl" ? e2e_base() : stage_install();

subtest 'help and version need no display' => sub {
    for my $c (['--help', qr/\AUsage: quarlgui .*PROJECT\.vqx.*\n.*FILE\|DIRECTORY.*--version.*press F1\.\n\z/s],
               ['--version', qr/\AQuarlCheck 5\.00\.15\n\z/]) {
        my $dir = tempdir(CLEANUP => 1);
        my $pid = program_start(argv => [$program, $c->[0]], env => {VQXAPPBASE => $base, DISPLAY => undef},
                                out => "$dir/out", err => "$dir/err");
        is(child_wait($pid), 0, "$c->[0]: status 0");
        like(slurp("$dir/out"), $c->[1], "$c->[0]: its text on standard output");
        is(slurp("$dir/err"), '', "$c->[0]: nothing on standard error");
        ok(!-e "/tmp/quarltmp$>-$pid", "$c->[0]: no report directory left behind");
    }
};

subtest 'Fortran files named instead of a project' => sub {
    plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $src = tempdir(CLEANUP => 1);
    mkdir "$src/lib";
    spew("$src/$_", slurp(repo_root() . "/examples/$_")) for qw(heat.f solver.f);
    spew("$src/lib/util.f90", "      END\n");
    my $hook = hook_new();
    my $cases = [
        [['heat.f', 'solver.f'], ["$src/heat.f", "$src/solver.f"], 'Added 2 files', []],
        [['./lib', 'gone.f'], ["$src/lib/util.f90"], 'Added 1 file', ["Not added to the project:\n\"$src/gone.f\" doesn't exist"]],
    ];
    for my $c (@$cases) {
        my ($args, $files, $status, $warnings) = @$c;
        my $pid = program_start(argv => [$program, @$args], dir => $src,
                                env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook}, err => "$src/err");
        my $id = x_window_wait('^QuarlCheck$');
        unless (ok($id, "@$args: the window is up")) {
            diag('status ' . (child_wait($pid, 0) // 'running') . ', said: ' . slurp("$src/err"));
            next;
        }
        for my $w (@$warnings) {
            my $box = x_window_wait('^Warning$');
            ok($box && hook_where($hook, $w), "@$args: a warning names what is not there");
            keys_to($box, 'Return') if $box;
        }
        is(hook_wait($hook, 'status', qr/\AAdded/), $status, "@$args: $status");
        is(hook_ask($hook, 'title'), 'Project - project1', "@$args: to a new project");
        is(hook_ask($hook, 'files'), join('', map { "+$_\n" } @$files), "@$args: all of them selected");
        x_run("$build/tools/xwin", 'close', $id);
        box_answer($hook, 'Question', 'No');
        is(child_wait($pid), 0, "@$args: the program ends with status 0");
        is(slurp("$src/err"), '', "@$args: quietly");
    }
};

done_testing();
