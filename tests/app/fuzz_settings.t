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
use Time::HiRes ();
use QuarlTest;

app_load();
no warnings qw(once redefine);
my $dir = tempdir(CLEANUP => 1);
my $seed = $ENV{QUARL_FUZZ_SEED} || 20261212;
my $seconds = $ENV{QUARL_FUZZ_SECONDS} || 4;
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

sub pick { return $_[int rand @_] }

# A size token as a careless or hostile hand writes it.
sub size_token {
    return pick(int(rand 200_000) - 100_000, int(rand 100), '1e' . int(rand 40), rand(1000), '0x' . int(rand 1000),
                '+' . int(rand 100), '-' . int(rand 100), 'inf', 'nan', '2147483648', '99999', ' 12', '012', '',
                '[1 0 0 1]', '1e10', '-0', '9' x (1 + rand 30));
}

sub font_value {
    my @xlfd = ('', 'adobe', 'helvetica', 'medium', 'r', 'normal', '', '12', '120', '75', '75', 'p', '70', 'iso8859', '1');
    $xlfd[pick(6 .. 10, 12)] = size_token() for 1 .. 1 + rand 3;
    return pick('Helvetica ' . size_token(), '{Courier New} ' . size_token() . ' bold',
                '-family Times -size ' . size_token(), join('-', @xlfd), '-*-helvetica-*-*-*-*-' . size_token() . '-*',
                '{Helvetica ' . size_token(), '"Helvetica ' . size_token() . '"', 'Helvetica ' . size_token() . ' -size',
                '-foo x-a-b-c-d-e-' . size_token() . '-*', 'fixed', pick('Helvetica', 'Courier') . ' { ' . size_token() . '}');
}

my @bytes = ("\0", "\r", "\n", "\f", "\t", ' ', '"', '[', ']', '=', '#', ';', '{', '}', "\x01", "\xff", 'a', '1', '-');

# Case N of the run: the settings text, from the seed and N alone.
sub case_text {
    my ($n) = @_;
    srand($seed * 1_000_003 + $n);
    my $text = $start;
    for (1 .. 1 + int rand 6) {
        my $op = int rand 6;
        my $at = int rand(length($text) + 1);
        if ($op == 0 && length $text) {
            substr($text, int rand length $text, 1) = pick(@bytes);
        } elsif ($op == 1) {
            substr($text, $at, int rand 40) = '';
        } elsif ($op == 2 || $op == 3) {
            my $tag = pick('menu bar', 'menu items', 'config tabs', 'configuration tabs', 'report labels', 'text buttons');
            substr($text, $at, 0) = "\n$tag = " . font_value() . "\n";
        } elsif ($op == 4) {
            substr($text, $at, 0) = pick("\n[fonts]\n", "\n[Fonts]\n", "\n[general]\n", "\n[font]\n", '"', "\n= x\n");
        } else {
            $text = substr($text, 0, $at);
        }
    }
    return $text;
}

my (%accepted, @failed);
my $deadline = Time::HiRes::time() + $seconds;
my $n = 0;
while (Time::HiRes::time() < $deadline && $n < 50_000) {
    my $path = spew("$dir/quarl.ini", case_text($n));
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
    push @failed, "case $n: $@" unless $ok;
    for my $var (@vars) {
        $accepted{${$var}} = $n if ${$var} ne $before{$var};
        ${$var} = $before{$var};
    }
    $n++;
}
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
