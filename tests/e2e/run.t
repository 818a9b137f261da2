# The product's main road in the real program, driven as a user drives it:
# open the example, analyze with Alt-t, switch tabs, save all reports,
# print through a template command, exit.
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
my $out = "$dir/out";
mkdir $out;
my $printed = "$dir/printed.txt";
# The example project, printing through a command that copies the text.
(my $text = slurp("$build/examples/example.vqx")) =~ s/^Printer command .*$/Printer command        = cp %s $printed/m;
my $project = spew("$dir/road.vqx", $text);

my $pid = program_start(argv => [$program, $project], env => {VQXAPPBASE => "$build/stage", HOME => $dir},
                        err => "$dir/err");
my $id = x_window_wait('^QuarlCheck$', 20);
ok($id, 'the window is up') or BAIL_OUT('no window');
sleep 0.5;

sub keys_to {
    my ($window, @keys) = @_;
    system('xdotool', 'windowfocus', '--sync', $window, 'key', @keys);
    sleep 0.3;
    return;
}

sub shot { system('import', '-window', 'root', "$shots/$_[0].png"); return "$shots/$_[0].png" }

# The reports of a run: the status line says "road - Analyzed" when done;
# the analyzer's report files sit in the temporary report directory.
my $tmpdir = "/tmp/quarltmp$>-$pid";
keys_to($id, 'alt+t');
my $deadline = time + 30;
sleep 0.2 until (-s "$tmpdir/quarl.lnt" && !-e "$tmpdir/quarl.out") || time > $deadline;
sleep 1;
ok(-s "$tmpdir/quarl.xrf", 'Alt-t runs the analyzer, which writes the reports');

# The Cross Reference tab: the fourth tab of the report notebook.
system('xdotool', 'mousemove', 790, 95, 'click', 1);
sleep 0.5;
my $xref_shot = shot('cross-reference');
my ($r, $g, $b) = qx(convert '$xref_shot' -crop 300x300+460+130 -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:) =~ /(\S+) (\S+) (\S+)/;
ok(defined $b && $b > $r, 'the cross-reference shows, blue text on white');

# Report > Save As > All Reports, typing the name into the dialog.
keys_to($id, 'alt+r');
system('xdotool', 'key', 'Down', 'Right');
sleep 0.3;
system('xdotool', 'key', 'Up', 'Return');
my $dialog = x_window_wait('^Save As$', 10);
ok($dialog, 'Save All Reports As asks for a name');
if ($dialog) {
    keys_to($dialog, 'ctrl+a', 'ctrl+k');
    system('xdotool', 'type', '--delay', '5', "$out/results");
    keys_to($dialog, 'Return');
}
sleep 0.5;
ok(-s "$out/results.$_", "results.$_ is written") for qw(lnt stt tre xrf);
like(slurp("$out/results.xrf"), qr/\*\*\* Program: HEAT/, 'the cross-reference as shown');

# Report > Print > All Reports.
keys_to($id, 'alt+r');
system('xdotool', 'key', 'Down', 'Down', 'Right');
sleep 0.3;
system('xdotool', 'key', 'Up', 'Return');
# The command came with the project file: it is shown and confirmed first.
my $confirm = x_window_wait('^Printer Command$', 10);
ok($confirm, 'the printer command from the project file asks first');
keys_to($confirm, 'Return') if $confirm;
$deadline = time + 10;
sleep 0.2 until -s $printed || time > $deadline;
ok(-s $printed, 'printing copies the text through the template command');
like(slurp($printed), qr/QUARL rev\. 5\.00\.15.*\f.*\*\*\* Program: HEAT/s, 'every report, form feeds between');
like(slurp($printed), qr/\r\n/, 'with the printer\'s line ends');

# Exit: the run changed the project; answer No to saving it.
keys_to($id, 'alt+e');
my $question = x_window_wait('^Question$', 10);
ok($question, 'Exit asks whether to save the analyzed project');
keys_to($question, 'Tab', 'space') if $question;
is(child_wait($pid, 20), 0, 'No ends the program');
is(slurp("$dir/err"), '', 'quietly');
is_deeply([grep { -e } "$tmpdir/quarl.lnt", $tmpdir], [], 'its report directory is gone');
is(slurp($project), $text, 'the project file is as it was');

done_testing();
