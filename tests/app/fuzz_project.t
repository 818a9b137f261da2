# Damaged project files, generated at random but reproducibly: opening one
# never dies, warns or raises an internal error; it is refused with one box
# or read; and what was read, written and read again is the same project
# (what the program writes it reads back). Bounded in time; the seed
# (QUARL_FUZZ_SEED) and the case number of a failure reproduce it.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use Time::HiRes ();
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
no warnings qw(once redefine);
my $base = stage_install();
app_load(base => $base);
AnalyzerSetup();
my @shown;
boxes_script(\@shown);
SetARGV();
Main(1);
my $dir = tempdir(CLEANUP => 1);
my $seed = $ENV{QUARL_FUZZ_SEED} || 20261212;
my $seconds = $ENV{QUARL_FUZZ_SECONDS} || 5;
note("seed $seed, $seconds s");

# The starting point: a project with something in every section.
AppFileListAdd('/src/a.f', '/src/with blank.f', '/src/two  blanks.f', "/src/tab\there.f", '/src/pct%41.f');
$main::Project{SWITCH_LIST_DEFINES}   = 'FOO BAR=1 "Q=a b" X="c d"';
$main::Project{SWITCH_LIST_INCLDIRS}  = '"/inc/my dir" /inc';
$main::Project{SWITCH_LIST_DISABLE}   = '76 207';
$main::Project{DATA_ENTRY_LANGUAGE}   = 'Fortran 90/95';
$main::Project{DATA_ENTRY_PRINTER_CMD} = 'lpr -P office %s';
$main::Project{OPT_BOX_PORTABILITY}   = '1';
$main::Project{OPT_BOX_XREF_TABULAR}  = '1';
my $start = QUARL_ProjectText();

sub pick { return $_[int rand @_] }

my @bytes = ("\0", "\r", "\n", "\f", "\t", ' ', '"', '[', ']', '=', '%', ';', '#', "\x01", "\xff", 'a', 'Z', '0', '/');
my @lines = ('[project files]', '[misc checkboxes]', '[defines]', '[Defines]', '[portability target systems]',
             'Format = QUARL_020301', 'format=quarl_x', 'Format = FTNCHEK_1', '%"/tmp/a%0', '%"/src/a%20%20b.f"',
             '%"/src/nul%00.f"', 'Report width = 999999999999', 'None', '"', '[' x 300, 'Auto-save reports = maybe',
             'Use \'C\' preprocessor = TRUE', 'sun, hpux', 'relative.f', 'Printer command =', '"a b" c', 'X="',
             ('/src/' . 'x' x 3000 . '.f'));

# Case N of the run: the project text, from the seed and N alone.
sub case_text {
    my ($n) = @_;
    srand($seed * 1_000_003 + $n);
    my $text = $start;
    for (1 .. 1 + int rand 6) {
        my $op = int rand 7;
        my $at = int rand(length($text) + 1);
        my @l = split /\n/, $text, -1;
        if ($op == 0 && length $text) {
            substr($text, int rand length $text, 1) = pick(@bytes);
        } elsif ($op == 1) {
            substr($text, $at, int rand 60) = '';
        } elsif ($op == 2) {
            my $i = int rand @l;
            splice @l, $i, 0, $l[$i];
            $text = join "\n", @l;
        } elsif ($op == 3) {
            substr($text, $at, 0) = "\n" . pick(@lines) . "\n";
        } elsif ($op == 4) {
            my ($i, $j) = (int rand @l, int rand @l);
            @l[$i, $j] = @l[$j, $i];
            $text = join "\n", @l;
        } elsif ($op == 5) {
            substr($text, $at, 0) = substr($text, $at, int rand 80) x (1 + int rand 20);
        } else {
            $text = substr($text, 0, $at);
        }
    }
    return $text;
}

# Reads a project file as Open does; the result, or the reason it died.
sub read_project {
    my ($path) = @_;
    @shown = ();
    my $result = eval {
        local $SIG{__WARN__} = sub { die "warning: $_[0]" };
        local *main::UtilInternalError = sub { die "internal error: $_[0]\n" };
        local *main::UtilFatalError = sub { die "fatal error: $_[0]\n" };
        AppProjectRead($path);
    };
    return defined $result ? $result : "died: $@";
}

my (@failed, %outcomes);
my $deadline = Time::HiRes::time() + $seconds;
my $n = 0;
while (Time::HiRes::time() < $deadline && $n < 50_000 && @failed < 5) {
    my $path = spew("$dir/case.vqx", case_text($n));
    my $result = read_project($path);
    if ($result ne '0' && $result ne '1') {
        push @failed, "case $n: $result";
    } elsif ($result eq '0') {
        push @failed, "case $n: refused with " . scalar(@shown) . ' boxes' unless @shown == 1;
        $outcomes{refused}++;
    } else {
        push @failed, "case $n: read, but with a box: $shown[0]{text}" if @shown;
        # Written and read again, the project is the same.
        my $written = QUARL_ProjectText();
        spew("$dir/again.vqx", $written);
        my $again = read_project("$dir/again.vqx");
        my $rewritten = QUARL_ProjectText();
        push @failed, "case $n: what was written reads as $again" unless $again eq '1' && !@shown;
        push @failed, "case $n: read back, the project differs" unless $rewritten eq $written;
        $outcomes{read}++;
    }
    $n++;
}
note("$n project files: " . join(', ', map { "$outcomes{$_} $_" } sort keys %outcomes));
is_deeply(\@failed, [], 'every damaged project file is read or refused, and what is read comes back')
    or diag("seed $seed");
ok($outcomes{read} && $outcomes{refused}, 'both outcomes were met');

done_testing();
