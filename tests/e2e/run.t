# The product's main road in the real program, driven as a user drives it:
# open the example, analyze with Alt-t, switch tabs, save all reports,
# print through a template command, exit. Every wait is for a state the
# program shows; widgets are found where the program says they are.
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
my $out = "$dir/out";
mkdir $out;
my $printed = "$dir/printed.txt";
# The example project, printing through a command that copies the text.
(my $text = slurp("$build/examples/example.vqx")) =~ s/^Printer command .*$/Printer command        = cp %s $printed/m;
my $project = spew("$dir/road.vqx", $text);

my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => $base, QUARL_TEST_HOOK => $hook, HOME => $dir},
                        err => "$dir/err");
my $id = x_window_wait('^QuarlCheck$');
ok($id, 'the window is up') or BAIL_OUT('no window');
ok(hook_wait($hook, 'title', qr/\AProject - road\z/), 'with the project open');

sub shot { x_run('import', '-window', 'root', "$shots/$_[0].png"); return "$shots/$_[0].png" }

# Keys into a menu opened from the keyboard, each once the menu shows
# what the key before it did.
sub menu_keys {
    my (@steps) = @_;
    for my $step (@steps) {
        my ($keys, $shows) = @$step;
        x_run('xdotool', 'key', '--clearmodifiers', @$keys);
        hook_wait($hook, 'menus', $shows) or return 0;
    }
    return 1;
}

# The reports of a run: the status line says "road - Analyzed" when done;
# the analyzer's report files sit in the temporary report directory.
my $tmpdir = "/tmp/quarltmp$>-$pid";
keys_to($id, 'alt+t');
ok(hook_wait($hook, 'status', qr/\Aroad - Analyzed\z/), 'Alt-t runs the analyzer to its end');
ok(-s "$tmpdir/quarl.xrf", 'which writes the reports');

# The Cross Reference tab, where the program says it is.
ok(hook_click($hook, 'Cross Reference'), 'the Cross Reference tab is shown');
my $page = hook_wait($hook, 'page Cross Reference', qr/\A\d+ \d+ \d+ \d+\z/);
ok($page, 'a click raises its page');
my ($px, $py, $pw, $ph) = split ' ', $page // '0 0 1 1';
my $blue_on_white = wait_until(sub {
    my $xref_shot = shot('cross-reference');
    my $mean = '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]';
    my ($r, $g, $b) = qx(convert '$xref_shot' -crop ${pw}x$ph+$px+$py +repage -format '$mean' info:)
        =~ /(\S+) (\S+) (\S+)/;
    return defined $b && $r > 0.5 && $b > $r;
});
ok($blue_on_white, 'the cross-reference shows, blue text on white');

# Report > Save As > All Reports, typing the name into the dialog.
keys_to($id, 'alt+r');
ok(menu_keys([['Down'], qr/\[Save As\]/], [['Right'], qr/Merged Report/], [['Up'], qr/\[All Reports\]/]),
   'Report > Save As > All Reports from the keyboard');
x_run('xdotool', 'key', 'Return');
my $dialog = x_window_wait('^Save As$');
ok($dialog, 'Save All Reports As asks for a name');
if ($dialog) {
    keys_to($dialog, 'ctrl+a', 'ctrl+k');
    x_run('xdotool', 'type', '--delay', '5', "$out/results");
    keys_to($dialog, 'Return');
}
ok(wait_until(sub { 4 == grep { -s "$out/results.$_" } qw(lnt stt tre xrf) }), 'results.lnt, .stt, .tre and .xrf are written');
ok(wait_until(sub { slurp("$out/results.xrf") =~ /\*\*\* Program: HEAT/ }), 'the cross-reference as shown');

# Report > Print > All Reports.
keys_to($id, 'alt+r');
ok(menu_keys([['Down', 'Down'], qr/\[Print\]/], [['Right'], qr/All Reports/], [['Up'], qr/\[All Reports\]/]),
   'Report > Print > All Reports from the keyboard');
x_run('xdotool', 'key', 'Return');
# The command came with the project file: it is shown and confirmed first.
my $confirm = x_window_wait('^Printer Command$');
ok($confirm, 'the printer command from the project file asks first');
keys_to($confirm, 'Return') if $confirm;
ok(wait_until(sub { -s $printed && slurp($printed) =~ /QUARL rev\. 5\.00\.15.*\f.*\*\*\* Program: HEAT/s }),
   'printing copies every report through the template command, form feeds between');
like(slurp($printed), qr/\r\n/, 'with the printer\'s line ends');

# Exit: the run changed the project; answer No to saving it.
keys_to($id, 'alt+e');
ok(box_answer($hook, 'Question', 'No'), 'Exit asks whether to save the analyzed project');
is(child_wait($pid), 0, 'No ends the program');
is(slurp("$dir/err"), '', 'quietly');
is_deeply([grep { -e } "$tmpdir/quarl.lnt", $tmpdir], [], 'its report directory is gone');
is(slurp($project), $text, 'the project file is as it was');

done_testing();
