# From a finding to its line in the real program: run the example, find a
# message with Find, double-click it, and the source view shows that line;
# F8 goes on to the next message.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

my $e2e = e2e_prepare(analyzer => 1);
my ($build, $program, $base, $hook, $shots) = @{$e2e}{qw(build program base hook shots)};

my $dir = tempdir(CLEANUP => 1);
my $project = spew("$dir/nav.vqx", slurp("$build/examples/example.vqx"));
my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook, HOME => $dir},
                        err => "$dir/err");
my $id = x_window_wait('^QuarlCheck$');
ok($id, 'the window is up') or BAIL_OUT('no window');
ok(hook_wait($hook, 'title', qr/\AProject - nav\z/), 'with the project open');

sub shot { x_run('import', '-window', 'root', "$shots/$_[0].png"); return "$shots/$_[0].png" }

# The run: its reports and its findings in the temporary report directory.
my $tmpdir = "/tmp/quarltmp$>-$pid";
keys_to($id, 'alt+t');
ok(hook_wait($hook, 'status', qr/\Anav - Analyzed\z/), 'Alt-t runs the analyzer to its end');
ok(-s "$tmpdir/quarl.json", 'which writes the findings');

# Find the message: Ctrl-F, its words, Return. The program says where its
# current match is; that is where the double click goes.
keys_to($id, 'ctrl+f');
x_run('xdotool', 'type', '--delay', '20', 'FLUX is a function');
keys_to($id, 'Return');
my $found = hook_wait($hook, 'found', qr/\A-?\d+ -?\d+ \d+ \d+\z/);
ok($found, 'Find marks the message') or diag('no match marked');
shot('found');
if ($found) {
    my ($x, $y, $w, $h) = split ' ', $found;
    x_run('xdotool', 'mousemove', '--sync', int($x + $w / 2), int($y + $h / 2),
          'click', '--repeat', '2', '--delay', '60', '1');
}
my $view = x_window_wait('^Source - heat\.f:44$');
ok($view, 'a double click on it: the source view shows heat.f at line 44');
shot('source view');

if ($view) {
    keys_to($view, 'F8');
    ok(x_window_wait('^Source - heat\.f:47$'), 'F8: the next message, line 47');
    keys_to($view, 'alt+o');
    hook_wait($hook, 'sync', qr/\Aok\z/);
    ok(x_window_wait('^Source - heat\.f:47$', 0), 'Alt-o on a message with one side: it stays');
    keys_to($view, 'shift+F8');
    ok(x_window_wait('^Source - heat\.f:44$'), 'Shift-F8: back to line 44');
    keys_to($view, 'alt+o');
    ok(x_window_wait('^Source - solver\.f:72$'), 'Alt-o: the other side, the function FLUX');
}

# Exit: the run changed the project; answer No to saving it.
keys_to($id, 'alt+e');
ok(box_answer($hook, 'Question', 'No'), 'Exit asks whether to save; No');
is(child_wait($pid), 0, 'No ends the program');
is(slurp("$dir/err"), '', 'quietly');
ok(!-e $tmpdir, 'its report directory is gone');

done_testing();
