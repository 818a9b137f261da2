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
use QuarlTest;
use QuarlFuzz;

no warnings qw(once redefine);
my @shown;
my $base = app_main_window(\@shown);
SetARGV();
Main(1);
my $dir = tempdir(CLEANUP => 1);
my ($seed, $seconds) = fuzz_seed(5);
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

my @bytes = ("\0", "\r", "\n", "\f", "\t", ' ', '"', '[', ']', '=', '%', ';', '#', "\x01", "\xff", 'a', 'Z', '0', '/');
my @lines = ('[project files]', '[misc checkboxes]', '[defines]', '[Defines]', '[portability target systems]',
             'Format = QUARL_020301', 'format=quarl_x', 'Format = FTNCHEK_1', '%"/tmp/a%0', '%"/src/a%20%20b.f"',
             '%"/src/nul%00.f"', 'Report width = 999999999999', 'None', '"', '[' x 300, 'Auto-save reports = maybe',
             'Use \'C\' preprocessor = TRUE', 'sun, hpux', 'relative.f', 'Printer command =', '"a b" c', 'X="',
             ('/src/' . 'x' x 3000 . '.f'));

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
my $n = fuzz_loop(seconds => $seconds, case => sub {
    my ($case) = @_;
    my $path = spew("$dir/case.vqx", fuzz_mutate(start => $start, seed => $seed, case => $case, bytes => \@bytes,
                                                  insert => sub { fuzz_pick(@lines, split /\n/, $start) }));
    my $before = @failed;
    my $result = read_project($path);
    if ($result ne '0' && $result ne '1') {
        push @failed, "case $case: $result";
    } elsif ($result eq '0') {
        push @failed, "case $case: refused with " . scalar(@shown) . ' boxes' unless @shown == 1;
        $outcomes{refused}++;
    } else {
        push @failed, "case $case: read, but with a box: $shown[0]{text}" if @shown;
        # Written and read again, the project is the same.
        my $written = QUARL_ProjectText();
        spew("$dir/again.vqx", $written);
        my $again = read_project("$dir/again.vqx");
        my $rewritten = QUARL_ProjectText();
        push @failed, "case $case: what was written reads as $again" unless $again eq '1' && !@shown;
        push @failed, "case $case: read back, the project differs" unless $rewritten eq $written;
        $outcomes{read}++;
    }
    return @failed == $before;
});
note("$n project files: " . join(', ', map { "$outcomes{$_} $_" } sort keys %outcomes));
is_deeply(\@failed, [], 'every damaged project file is read or refused, and what is read comes back')
    or diag("seed $seed");
ok($outcomes{read} && $outcomes{refused}, 'both outcomes were met');

done_testing();
