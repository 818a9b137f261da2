# Damaged settings files, generated at random but reproducibly: reading
# one never dies or warns, and no font it lets through can crash the
# toolkit or end the program with an X error. Bounded in time; the seed
# (QUARL_FUZZ_SEED) and the case number of a failure reproduce it.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;
use QuarlFuzz;

app_load();
no warnings qw(once redefine);
my $dir = tempdir(CLEANUP => 1);
my ($seed, $seconds) = fuzz_seed(4);
note("seed $seed, $seconds s");

my $start = <<'INI';
; QuarlCheck settings
[general]
Default VQX-file directory = none
OpenMP = no

[fonts]
config tabs = Helvetica 10 normal
menu bar = {Courier New} 12 bold
menu items = -family Times -size 11
report labels = -adobe-helvetica-medium-r-normal--12-120-75-75-p-70-iso8859-1
text buttons = "Helvetica 9 italic"
INI

# A size token as a careless or hostile hand writes it.
sub size_token {
    return fuzz_pick(int(rand 200_000) - 100_000, int(rand 100), '1e' . int(rand 40), rand(1000), '0x' . int(rand 1000),
                '+' . int(rand 100), '-' . int(rand 100), 'inf', 'nan', '2147483648', '99999', ' 12', '012', '',
                '[1 0 0 1]', '1e10', '-0', '9' x (1 + rand 30));
}

sub font_value {
    my @xlfd = ('', 'adobe', 'helvetica', 'medium', 'r', 'normal', '', '12', '120', '75', '75', 'p', '70', 'iso8859', '1');
    $xlfd[fuzz_pick(6 .. 10, 12)] = size_token() for 1 .. 1 + rand 3;
    return fuzz_pick('Helvetica ' . size_token(), '{Courier New} ' . size_token() . ' bold',
                '-family Times -size ' . size_token(), join('-', @xlfd), '-*-helvetica-*-*-*-*-' . size_token() . '-*',
                '{Helvetica ' . size_token(), '"Helvetica ' . size_token() . '"', 'Helvetica ' . size_token() . ' -size',
                '-foo x-a-b-c-d-e-' . size_token() . '-*', 'fixed', fuzz_pick('Helvetica', 'Courier') . ' { ' . size_token() . '}');
}

my @bytes = ("\0", "\r", "\n", "\f", "\t", ' ', '"', '[', ']', '=', '#', ';', '{', '}', "\x01", "\xff", 'a', '1', '-');

# A line a hand might add: a font with a size of any kind, or a header.
sub line_added {
    return fuzz_pick("[fonts]", "[Fonts]", "[general]", "[font]", '"', '= x', (map {
        fuzz_pick('menu bar', 'menu items', 'config tabs', 'configuration tabs', 'report labels', 'text buttons')
            . ' = ' . font_value() } 1 .. 4));
}

my (%accepted, @failed);
my $n = fuzz_loop(seconds => $seconds, case => sub {
    my ($case) = @_;
    my $path = spew("$dir/quarl.ini", fuzz_mutate(start => $start, seed => $seed, case => $case, bytes => \@bytes,
                                                   insert => \&line_added));
    no strict 'refs';
    my @vars = map { "main::$_" } values %main::FontID_TagToVariable;
    my %before = map { $_ => ${$_} } @vars;
    local @main::IniFileWarnings;
    local %main::InitSettings;
    my $ok = eval {
        local $SIG{__WARN__} = sub { die "warning: $_[0]" };
        local *main::UtilInternalError = sub { die "internal error: $_[0]\n" };
        AppIniFileRead($path);
        1;
    };
    push @failed, "case $case: $@" unless $ok;
    for my $var (@vars) {
        $accepted{${$var}} = $case if ${$var} ne $before{$var};
        ${$var} = $before{$var};
    }
    return $ok;
});
note("$n settings files read, " . scalar(keys %accepted) . ' fonts let through');
is_deeply(\@failed, [], 'no settings file makes the reader die or warn') or diag("seed $seed");
cmp_ok($n, '>', 0, 'cases were run');

SKIP: {
    skip('no display', 2) unless $ENV{DISPLAY};
    # Every font let through goes to the toolkit, in a program of its own:
    # the last one named before a crash is the culprit.
    my $progress = "$dir/progress";
    my $r = run_child(sub {
        my $mw = MainWindow->new;
        open my $fh, '>', $progress or die;
        $fh->autoflush(1);
        for my $font (sort keys %accepted) {
            print {$fh} "$accepted{$font}\t$font\n";
            eval { $mw->fontActual($font) };
            eval { $mw->Label(-text => 'x', -font => $font)->pack; $mw->update };
        }
        print {$fh} "done\n";
        $mw->destroy;
    });
    my @lines = split /\n/, slurp($progress);
    is($lines[-1], 'done', 'the toolkit took every font let through') or diag("seed $seed, case and font: $lines[-2]");
    is($r->{status}, 0, 'without ending the program') or diag($r->{err});
}

done_testing();
