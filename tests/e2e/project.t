# A project worked as a user works it, in the real program: change a
# setting, save with the key, exit, start again and find it kept; exit
# with a change and answer the save question.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use Time::HiRes qw(sleep);
use QuarlTest;

my $build = e2e_build();
my $program = "$build/stage/main/quarlgui";
my $xwin = "$build/tools/xwin";
plan(skip_all => "no program at $program") unless -x $program;
plan(skip_all => 'no analyzer in this build') unless -x "$build/stage/main/quarl";
plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $shots = e2e_shots();

my $dir = tempdir(CLEANUP => 1);
my $project = "$dir/work.vqx";
spew($project, slurp("$build/examples/example.vqx"));

# The FYIs box of the Analysis Options tab, in the 980x710 window at the
# top left of the screen, and the colour of its indicator.
my ($fyi_x, $fyi_y) = (43, 478);
sub fyis_set {
    my ($name) = @_;
    system('import', '-window', 'root', "$shots/$name.png");
    my ($r) = qx(convert '$shots/$name.png' -crop 1x1+$fyi_x+$fyi_y txt: 2>/dev/null) =~ /\((\d+),/;
    return defined $r && $r < 200 ? 1 : 0;
}

sub start {
    my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => "$build/stage"}, err => "$dir/err");
    my $id = x_window_wait('^QuarlCheck$', 20);
    sleep 0.5;
    return ($pid, $id);
}

sub keys_to {
    my ($window, @keys) = @_;
    system('xdotool', 'windowfocus', '--sync', $window, 'key', @keys);
    sleep 0.3;
    return;
}

subtest 'change, save with the key, exit' => sub {
    my ($pid, $id) = start();
    ok($id, 'the window is up') or return;
    is(fyis_set('before'), 0, 'FYIs is unset in the example');
    system('xdotool', 'mousemove', $fyi_x, $fyi_y, 'click', '1');
    sleep 0.3;
    is(fyis_set('clicked'), 1, 'a click sets it');
    keys_to($id, 'alt+s');
    like(slurp($project), qr/^Enable FYIs +=\s+Yes$/m, 'Alt-s saves it to the project file');
    keys_to($id, 'alt+e');
    my $question = x_window_wait('^Question$', 10);
    ok($question, 'Exit asks first');
    keys_to($question, 'Return') if $question;
    is(child_wait($pid, 20), 0, 'OK ends the program');
    is(slurp("$dir/err"), '', 'quietly');
};

subtest 'start again: the setting is kept' => sub {
    my ($pid, $id) = start();
    ok($id, 'the window is up') or return;
    is(fyis_set('again'), 1, 'FYIs is set');
    system('xdotool', 'mousemove', $fyi_x, $fyi_y, 'click', '1');
    sleep 0.3;
    is(fyis_set('unset'), 0, 'unset it again');
    system($xwin, 'close', $id);
    my $question = x_window_wait('^Question$', 10);
    ok($question, 'closing the window with a change asks to save');
    keys_to($question, 'Return') if $question;
    is(child_wait($pid, 20), 0, 'Yes saves and ends');
    like(slurp($project), qr/^Enable FYIs +=\s+No$/m, 'the change is in the file');
    my @left = glob("$dir/.work.vqx.*");
    is_deeply(\@left, [], 'no temporary file beside it');
};

done_testing();
