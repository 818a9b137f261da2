# From a finding to its line in the real program: run the example, find a
# message with Find, double-click it, and the source view shows that line;
# F8 goes on to the next message.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use Time::HiRes qw(sleep time);
use QuarlTest;

my $build = e2e_build();
my $program = "$build/stage/main/quarlgui";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => 'no analyzer in this build') unless -x "$build/stage/main/quarl";
plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $shots = e2e_shots();

my $dir = tempdir(CLEANUP => 1);
my $project = spew("$dir/nav.vqx", slurp("$build/examples/example.vqx"));
my $heat = repo_root() . '/examples/heat.f';
my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => "$build/stage"}, err => "$dir/err");
my $id = x_window_wait('^QuarlCheck$', 20);
ok($id, 'the window is up') or BAIL_OUT('no window');

sub keys_to {
    my ($window, @keys) = @_;
    system('xdotool', 'windowfocus', '--sync', $window, 'key', '--delay', '30', @keys);
    return;
}
sub shot { system('import', '-window', 'root', "$shots/$_[0].png"); return "$shots/$_[0].png" }
sub wait_for { my ($code, $t) = @_; my $end = time + $t; sleep 0.1 until $code->() || time > $end; return $code->() }

# The run: its reports and its findings in the temporary report directory.
# The window shows before the project is open; Alt-t pressed before that
# only says "No project is open", and is pressed again.
my $tmpdir = "/tmp/quarltmp$>-$pid";
my $done = sub { -s "$tmpdir/quarl.json" && -s "$tmpdir/quarl.lnt" && !-e "$tmpdir/quarl.out" };
for my $try (1 .. 20) {
    keys_to($id, 'alt+t');
    last if wait_for(sub { $done->() || x_window_wait('^Warning$', 0) }, 60) && $done->();
    keys_to(x_window_wait('^Warning$', 1), 'Return');
    sleep 0.2;
}
ok($done->(), 'Alt-t runs the analyzer, which writes the findings');

# Find the message: Ctrl-F, its words, Return. The match is marked in its
# own colour; that is where the double click goes. (Ctrl-F again selects
# the words typed, so a second try replaces them.)
my $where;
for my $try (1 .. 50) {
    sleep 0.2;
    keys_to($id, 'ctrl+f');
    system('xdotool', 'type', '--delay', '20', 'FLUX is a function');
    keys_to($id, 'Return');
    sleep 0.3;
    my $shot = shot('found');
    my $info = qx(convert '$shot' -fill black +opaque '#FF9F1C' -trim info: 2>/dev/null);
    if ($info =~ /\s(\d+)x(\d+)\s+\d+x\d+\+(\d+)\+(\d+)\s/ && $1 > 20) {
        $where = [$3 + int($1 / 2), $4 + int($2 / 2)];
        last;
    }
}
ok($where, 'Find marks the message') or diag('no match marked');
if ($where) {
    system('xdotool', 'mousemove', @$where, 'sleep', '0.2', 'click', '--repeat', '2', '--delay', '60', '1');
}
my $view = x_window_wait('^Source - heat\.f:44$', 20);
ok($view, 'a double click on it: the source view shows heat.f at line 44');
shot('source view');

if ($view) {
    keys_to($view, 'F8');
    ok(x_window_wait('^Source - heat\.f:47$', 10), 'F8: the next message, line 47');
    keys_to($view, 'alt+o');
    ok(x_window_wait('^Source - heat\.f:47$', 2), 'Alt-o on a message with one side: it stays');
    keys_to($view, 'shift+F8');
    ok(x_window_wait('^Source - heat\.f:44$', 10), 'Shift-F8: back to line 44');
    keys_to($view, 'alt+o');
    ok(x_window_wait('^Source - solver\.f:72$', 10), 'Alt-o: the other side, the function FLUX');
}

# Exit: the run changed the project; answer No to saving it.
keys_to($id, 'alt+e');
my $question = x_window_wait('^Question$', 10);
ok($question, 'Exit asks whether to save');
keys_to($question, 'Tab', 'space') if $question;
is(child_wait($pid, 20), 0, 'No ends the program');
is(slurp("$dir/err"), '', 'quietly');
ok(!-e $tmpdir, 'its report directory is gone');

done_testing();
