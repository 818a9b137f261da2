# The window manager's close button, pressed at awkward moments: the
# instant the window appears, while a box or a chooser is open; and a
# question box closed by it, or with Escape, does no more than its most
# careful button would.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use POSIX ();
use QuarlTest;

my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
my $program = "$build/stage/main/quarlgui";
my $xwin = "$build/tools/xwin";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => "no $xwin") unless -x $xwin;
plan(skip_all => 'no display') unless $ENV{DISPLAY};

my $base = -x "$build/stage/main/quarl" ? e2e_base() : stage_install();

sub wait_file {
    my ($path) = @_;
    return wait_until(sub { -s $path }) ? slurp($path) : undef;
}

subtest 'closed the instant it appears' => sub {
    for my $try (1 .. 5) {
        my $dir = tempdir(CLEANUP => 1);
        # The shell records the program's process and status; xwin reports the map.
        my $run = "VQXAPPBASE='$base' '$program' '$build/examples/example.vqx' 2>'$dir/err' </dev/null &"
                . " echo \$! >'$dir/pid'; wait \$!; echo \$? >'$dir/status'";
        my ($ms, $shell, $window) = split ' ', x_run($xwin, 'mapwait', $QuarlTest::PATIENCE * 1000, 'sh', '-c', $run);
        my $pid = wait_file("$dir/pid");
        chomp $pid if defined $pid;
        if (ok($window, "try $try: the window was mapped")) {
            x_run($xwin, 'close', $window);
        }
        my $status = wait_file("$dir/status");
        # A program that did not end is asked to, and then killed.
        unless (defined $status) {
            kill 'TERM', $pid if $pid;
            wait_until(sub { -s "$dir/status" }, 10) or kill 'KILL', $pid;
        }
        is($status, "0\n", "try $try: the program ends with status 0");
        is(slurp("$dir/err"), '', "try $try: and says nothing on the console");
    }
};

subtest 'closed while a fatal error box is open' => sub {
    with_xvfb('800x600', sub {
        my $dir = tempdir(CLEANUP => 1);
        my $pid = fork;
        die "fork: $!" unless defined $pid;
        if ($pid == 0) {
            $ENV{VQXAPPBASE} = $base;
            open STDIN, '<', '/dev/null';
            open STDERR, '>', "$dir/err";
            { exec $program; }
            POSIX::_exit(127);
        }
        my $box = x_window_wait('^Fatal Error$');
        my $main = x_window_wait('^QuarlCheck$');
        ok($main && $box, 'a screen too small ends in a fatal error box') or do { child_wait($pid, 0); return };
        x_run($xwin, 'close', $main);
        is(child_wait($pid) // 'still running', 1,
           'closing the main window ends the program with status 1, as OK would');
    });
};

subtest 'the window destroyed from outside while a box is open' => sub {
    # Another X client destroys the main window (xdotool windowclose does);
    # the box waiting for an answer goes with it and cannot be answered.
    my $dir = tempdir(CLEANUP => 1);
    my $bad = spew("$dir/bad.vqx", "not a project\n");
    my $pid = program_start(argv => [$program, $bad], env => {VQXAPPBASE => $base, HOME => $dir}, err => "$dir/err");
    my $box = x_window_wait('^Error$');
    my $main = x_window_wait('^QuarlCheck$');
    ok($main && $box, 'a damaged project file: an error box') or do { child_wait($pid, 0); return };
    x_run('xdotool', 'windowclose', $main);
    is(child_wait($pid) // 'still running', 0, 'the program ends, not left waiting without a window');
    is(slurp("$dir/err"), '', 'quietly');
    ok(!-e "/tmp/quarltmp$>-$pid", 'its report directory is gone');
};

subtest 'closed while the analyzer runs' => sub {
    my $dir = tempdir(CLEANUP => 1);
    # An analyzer that takes its time and says where it runs.
    my $slow = stage_install(analyzer => "#!/bin/sh\necho \$\$ > $dir/analyzer.pid\nsleep 600\n");
    my $hook = hook_new();
    my $pid = program_start(argv => [$program, "$build/examples/example.vqx"],
                            env => {VQXAPPBASE => $slow, QUARL_TEST_HOOK => $hook}, err => "$dir/err");
    my $id = x_window_wait('^QuarlCheck$');
    ok($id && hook_wait($hook, 'title', qr/example/), 'the window is up with the project')
        or return diag('window ' . ($id // 'none') . ', status ' . (child_wait($pid, 0) // 'running')
                       . ', said: ' . slurp("$dir/err"));
    keys_to($id, 'alt+t');
    chomp(my $analyzer = wait_file("$dir/analyzer.pid") // '');
    ok($analyzer, 'the analyzer runs');
    x_run($xwin, 'close', $id);
    my $question = x_window_wait('^Question$');
    ok($question, 'the close button asks about saving the analyzed project');
    x_run('xdotool', 'windowfocus', '--sync', $question, 'key', 'Tab', 'space') if $question;
    is(child_wait($pid), 0, 'No ends the program with status 0');
    is(slurp("$dir/err"), '', 'quietly');
    ok($analyzer && !kill(0, $analyzer), 'and the analyzer is stopped with it');
    ok(!-e "/tmp/quarltmp$>-$pid", 'no report directory is left behind');
};

subtest 'a question closed without an answer' => sub {
    my $dir = tempdir(CLEANUP => 1);
    my $project = spew("$dir/work.vqx", slurp("$build/examples/example.vqx"));
    my $hook = hook_new();
    my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook},
                            err => "$dir/err");
    my $id = x_window_wait('^QuarlCheck$');
    ok($id && hook_wait($hook, 'title', qr/\AProject - work\z/), 'the project is open') or return;
    hook_click($hook, 'FYIs');
    ok(hook_wait($hook, 'value FYIs', qr/\A1\z/), 'and changed');
    # Each way out of a question: the request that opens it, and how it is closed.
    my @cases = (
        [sub { x_run($xwin, 'close', $id) }, 'window close', 'Save current project before closing?',
         sub { x_run($xwin, 'close', $_[0]) }, 'the close button'],
        [sub { x_run($xwin, 'close', $id) }, 'window close', 'Save current project before closing?',
         sub { keys_to($_[0], 'Escape') }, 'Escape'],
        [sub { keys_to($id, 'alt+e') }, 'Exit', 'Save current project before closing?',
         sub { x_run($xwin, 'close', $_[0]) }, 'the close button'],
        [sub { keys_to($id, 'alt+w') }, 'New', 'Save current project before proceeding?',
         sub { keys_to($_[0], 'Escape') }, 'Escape'],
        [sub { keys_to($id, 'alt+o') }, 'Open', 'Save current project before closing?',
         sub { x_run($xwin, 'close', $_[0]) }, 'the close button'],
    );
    for my $c (@cases) {
        my ($ask, $what, $text, $close, $how) = @$c;
        $ask->();
        my $question = x_window_wait('^Question$');
        ok($question && hook_where($hook, $text), "$what asks \"$text\"") or next;
        $close->($question);
        ok(wait_until(sub { !x_window_wait('^Question$', 0) }), "$what: $how closes the question");
        is(hook_ask($hook, 'sync'), 'ok', "$what: the program runs on");
        is(hook_ask($hook, 'title') . ' ' . hook_ask($hook, 'value FYIs'), 'Project - work 1',
           "$what: with the project and its change");
        ok(!x_window_wait('^(Open|Save As)$', 0), "$what: and nothing more happens");
    }
    is(slurp($project), slurp("$build/examples/example.vqx"), 'nothing was saved meanwhile');

    # A close request while the Add File chooser is open brings the chooser to the front.
    hook_click($hook, 'Add File');
    my $chooser = x_window_wait('^Add File$');
    ok($chooser, 'Add File opens its chooser') or return;
    x_run($xwin, 'close', $id);
    is(hook_ask($hook, 'sync'), 'ok', 'a close request meanwhile ends nothing');
    ok(!x_window_wait('^Question$', 0), 'and asks nothing while the chooser is open');
    keys_to($chooser, 'Escape');
    my $warning = x_window_wait('^Warning$');
    ok($warning, 'Escape cancels the chooser: nothing chosen');
    keys_to($warning, 'Escape') if $warning;
    ok(wait_until(sub { !x_window_wait('^Warning$', 0) }), 'and Escape takes the warning, as OK would');

    x_run($xwin, 'close', $id);
    my $question = x_window_wait('^Question$');
    keys_to($question, 'Return') if $question;
    is(child_wait($pid), 0, 'answered Yes, the close request saves and ends');
    like(slurp($project), qr/^Enable FYIs +=\s+Yes$/m, 'with the change');
    is(slurp("$dir/err"), '', 'quietly');
};

done_testing();
