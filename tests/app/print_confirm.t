# A printer command that came only from a project file is shown and must be
# confirmed before it first runs; the default, a command typed on the setup
# screen and one confirmed before (remembered in the user's home) run as
# they are.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
no warnings qw(once redefine);
my $dir = tempdir(CLEANUP => 1);
$ENV{HOME} = "$dir/home";
mkdir $ENV{HOME};
my $base = stage_install();
app_load(base => $base);
AnalyzerSetup();
my (@shown, @answers);
boxes_script(\@shown);
# Unless told otherwise, a question whether to save is answered No.
*main::GuiDialogWait = do {
    my $record = \&main::GuiDialogWait;
    sub {
        my $r = $record->(@_);
        return shift @answers if @answers;
        return (grep { $_ eq 'No' } @{$shown[-1]{buttons}}) ? 'No' : $r;
    };
};
*main::GuiFileDialogWait = sub { '' };
sub status { return status_text() }
SetARGV();
Main(1);
my $remembered = "$dir/home/.quarlcheck-printer-commands";

# A project file that carries COMMAND as its printer command.
sub project_with {
    my ($cmd) = @_;
    AppProjectHighLevelNew();
    $main::Project{DATA_ENTRY_PRINTER_CMD} = $cmd;
    my $path = "$dir/p.vqx";
    QUARL_ProjectWrite($path);
    AppProjectLoad($path);
    @shown = ();
    return $path;
}

# Prints a report; what the boxes said, and whether the command ran.
sub print_report {
    unlink "$dir/ran";
    $main::ReportText{REPORT_ANALYSIS} = "the report\n";
    AppReportPrint('REPORT_ANALYSIS');
    my @t = map { $_->{text} } @shown;
    @shown = ();
    return (\@t, -e "$dir/ran" ? 1 : 0);
}

my $pipe = "|cat > /dev/null && touch $dir/ran";
my $question = "The printer command of this project came with its project file.\n"
    . "It runs through the shell, so it can do anything you can:\n\n    $pipe\n\nRun it?";

subtest 'a command from a project file asks first' => sub {
    project_with($pipe);
    # Each answer: whether the command runs.
    for my $c (['Cancel', 0], ['', 0], ['Run', 1]) {
        @answers = ($c->[0]);
        my ($boxes, $ran) = print_report();
        is_deeply($boxes, [$question], "answer '$c->[0]': the command is shown whole first");
        is($ran, $c->[1], "answer '$c->[0]': " . ($c->[1] ? 'it runs' : 'it does not run'));
        is(status() eq 'Analysis Report - Printed' ? 1 : 0, $c->[1], "answer '$c->[0]': the status line");
        ok(-e $remembered ? $c->[1] : !$c->[1], "answer '$c->[0]': remembered only when confirmed");
    }
    my ($boxes, $ran) = print_report();
    is_deeply([$boxes, $ran], [[], 1], 'confirmed once, it runs without asking');
    like(slurp($remembered), qr/^\Q$pipe\E$/m, 'the home file holds the command');
    # A later run of the program finds it there.
    local %main::PrinterCmdConfirmed;
    local $main::PrinterCmdsRead = 0;
    ($boxes, $ran) = print_report();
    is_deeply([$boxes, $ran], [[], 1], 'and so does a later run');
};

subtest 'commands that run as they are' => sub {
    my $template = "cp %s $dir/ran";
    # Each case: how the command comes to be the project's.
    my @cases = (
        ['typed on the setup screen', sub { AppProjectHighLevelNew(); $main::Project{DATA_ENTRY_PRINTER_CMD} = $template }],
        ['typed over one from the file', sub { project_with("cp %s $dir/other"); $main::Project{DATA_ENTRY_PRINTER_CMD} = $template }],
        ['the default, from a file', sub { project_with('|lpr') }],
    );
    for my $c (@cases) {
        $c->[1]->();
        if ($main::Project{DATA_ENTRY_PRINTER_CMD} eq '|lpr') {
            is(UtilPrintCommandConfirm('|lpr'), 1, "$c->[0]: runs");
            is_deeply([map { $_->{text} } @shown], [], "$c->[0]: without a question");
            next;
        }
        my ($boxes, $ran) = print_report();
        is_deeply($boxes, [], "$c->[0]: no question");
        is($ran, 1, "$c->[0]: it runs");
    }
    # A project opened after one with a file's command asks nothing.
    project_with("cp %s $dir/other");
    AppProjectHighLevelNew();
    $main::Project{DATA_ENTRY_PRINTER_CMD} = "cp %s $dir/other";
    is(UtilPrintCommandConfirm("cp %s $dir/other"), 1, 'a new project has no command from a file');
};

subtest 'a command too long to show is not run from a file' => sub {
    my $long = "|cat > /dev/null && touch $dir/ran" . (' ' . 'x' x 69) x 14;
    project_with($long);
    my ($boxes, $ran) = print_report();
    is(scalar @$boxes, 1, 'one box');
    like($boxes->[0], qr/\AThe printer command of this project came with its project file\nand is too long to be shown here/,
         'saying why it does not run');
    is($ran, 0, 'and it does not');
    # Files the program did not write are not read.
    unlink $remembered;
    symlink "$dir/elsewhere", $remembered;
    spew("$dir/elsewhere", "$pipe\n");
    local %main::PrinterCmdConfirmed;
    local $main::PrinterCmdsRead = 0;
    project_with($pipe);
    @answers = ('Cancel');
    ($boxes, $ran) = print_report();
    is_deeply([$boxes, $ran], [[$question], 0], 'a link at the home file is not taken as confirmation');
};

done_testing();
