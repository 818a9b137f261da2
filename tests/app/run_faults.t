# Runs that must neither run what nobody asked for nor pass a failure off
# as success, and that the user can stop: the analyzer started without a
# shell from any installation path, how it ended judged, every character
# of a path carried through the command file, Cancel and the status line
# while the analyzer runs.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use File::Copy qw(copy);
use Time::HiRes ();
use Encode ();
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
my $real = "$build/stage/main/quarl";
plan(skip_all => 'no analyzer in this build') unless -x $real;
no warnings qw(once redefine);
app_load(base => "$build/stage");
AnalyzerSetup();
my $mw = $main::MW;
my @shown;
boxes_script(\@shown);
sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub tab    { return report_tab_text($_[0]) }
sub on     { return join ' ', map { ($_->[0]->entrycget($_->[1], -state) eq 'disabled') ? 0 : 1 } @_ }

my $dir = tempdir(CLEANUP => 1);
chdir $dir or die "chdir: $!";
SetARGV("$build/examples/example.vqx");
Main(1);
my $files = scalar @main::ProjFileList;

# Whether a process has ended: gone, or a zombie nobody has reaped yet.
sub gone {
    my ($pid) = @_;
    my $stat = eval { slurp("/proc/$pid/stat") };
    return !defined $stat || (split ' ', $stat =~ s/.*\)\s//sr)[0] eq 'Z' ? 1 : 0;
}

# A program that runs the real analyzer first, then does TAIL.
sub wrapper {
    my ($path, $tail) = @_;
    spew($path, "#!/bin/sh\n'$real' \"\$@\"\n$tail\n");
    chmod 0755, $path;
    return $path;
}

subtest 'an installation path with shell characters' => sub {
    # Through a shell these broke every run, or ran a command of their own.
    for my $name ('inst;x&y(z)', q{inst'q"}, 'i;touch${IFS}PWNED;x', 'i$(touch${IFS}PWNED)') {
        my $inst = "$dir/$name";
        mkdir $inst or die "mkdir $inst: $!";
        copy($real, "$inst/quarl") or die "copy: $!";
        chmod 0755, "$inst/quarl";
        local $main::ProgPath = "$inst/quarl";
        AnalyzerExecute();
        is_deeply(texts(), [], "$name: no box");
        is(status(), 'example - Analyzed', "$name: analyzed");
        like(tab('REPORT_ANALYSIS'), qr/\AQUARL rev\./, "$name: the report");
        ok(!-e "$dir/PWNED", "$name: nothing else ran");
    }
};

subtest 'how the analyzer ended' => sub {
    my $ok_box = [];
    my $how = sub {
        ["Internal execution error\n$_[0]\nContact Ostrelle Software at $main::CompanyPhone\n\n"
         . "For assistance, contact Ostrelle Software:\nPhone: $main::CompanyPhone\nEmail: $main::SupportMail"];
    };
    # Each case: what the program does after the real analyzer, the box,
    # and the status line. The output file looks normal in all of them.
    my @cases = (
        ['kill -KILL $$', $how->('The analyzer was stopped by signal 9 (SIGKILL)'), 'Analysis failed', 'killed'],
        ['kill -SEGV $$', $how->('The analyzer was stopped by signal 11 (SIGSEGV)'), 'Analysis failed', 'crashed'],
        ['exit 3',        $how->('The analyzer ended with exit status 3'), 'Analysis failed', 'status 3'],
        ['exit 1',        $ok_box, 'Analyzed', 'status 1: faults found'],
        ['exit 0',        $ok_box, 'Analyzed', 'status 0'],
    );
    for my $c (@cases) {
        local $main::ProgPath = wrapper("$dir/wrapped", $c->[0]);
        AnalyzerExecute();
        is_deeply(texts(), $c->[1], "$c->[3]: the box");
        is(status(), "example - $c->[2]", "$c->[3]: example - $c->[2]");
        if (@{$c->[1]}) {
            is(tab('REPORT_ANALYSIS'), '', "$c->[3]: no report passes for the run's result");
        } else {
            like(tab('REPORT_ANALYSIS'), qr/\AQUARL rev\./, "$c->[3]: the reports");
        }
        is(on([$main::MenuAction, 'Analyze Files']), '1', "$c->[3]: the window is usable again");
    }
};

# The command file as the analyzer reads it: comment lines, then one item a
# line, plain, quoted (a quote inside written twice) or escaped (%"...",
# %HH for a byte).
sub cmdfile_decode {
    my ($text) = @_;
    my @items;
    for my $line (split /\n/, $text) {
        next if $line =~ /\A!/;
        if ($line =~ /\A%"(.*)"\z/s) {
            (my $body = $1) =~ s/%([0-9A-Fa-f]{2})/chr hex $1/ge;
            push @items, $body;
        } elsif ($line =~ /\A"(.*)"\z/s) {
            push @items, $1 =~ s/""/"/gr;
        } else {
            push @items, $line;
        }
    }
    return \@items;
}

subtest 'every character of a path reaches the analyzer' => sub {
    mkdir "$dir/src";
    my @names = ("line\n-Sevil\nfeed.f", "tab\there.f", "cr\rhere.f", "pct%41\x7F.f", "q\"uote.f",
                 'two  blanks.f', " lead.f", "%\"not-escaped\".f", "\xC3\xBC-utf8.f", "-Sx.f");
    my @paths = map { spew("$dir/src/$_", "      SUBROUTINE S\n      END\n") } @names;
    # The paths as a file dialog gives them: characters, not bytes.
    my $wide = "$dir/src/\x{444}\x{430}\x{439}\x{43B}.f";
    spew(Encode::encode('UTF-8', $wide), "      END\n");
    AppFileListClear();
    AppFileListAdd(@paths, $wide);
    AppFileListboxUpdate();
    AppFileHighLevelSelectAll();
    my $seen;
    my $wait = \&main::UtilProcessWait;
    local *main::UtilProcessWait = sub {
        my ($command) = @_;
        my ($cmdfile) = map { /\A-E(.+)/s ? $1 : () } @$command;
        $seen = slurp($cmdfile);
        return $wait->(@_);
    };
    AnalyzerExecute();
    is_deeply(texts(), [], 'the run goes through');
    my @lines = split /\n/, $seen;
    my @want = (grep({ /\S/ } @main::ArgList),
                map { utf8::is_utf8($_) ? Encode::encode('UTF-8', $_) : $_ } sort(@paths, $wide));
    is(scalar @lines, 3 + @want, 'one line an item');
    is_deeply(cmdfile_decode($seen), \@want, 'each item decodes to the path as it is, a name as its bytes');
    ok(!-e "$dir/evil.lnt", 'a line feed in a path smuggles no switch in');
    my @escaped = grep { /\A%"/ } @lines;
    is(scalar @escaped, 4, 'the escaped form only for items with control characters');
    ok(!grep({ /[\x00-\x1F\x7F]/ } @lines), 'no control character stands in the file');
    like($seen, qr/^%"\Q$dir\E\/src\/pct%2541%7F\.f"$/m, 'the percent sign and DEL as %HH');
    like($seen, qr/^"\Q$dir\E\/src\/%""not-escaped""\.f"$/m, 'a name that looks escaped is quoted as before');
    SKIP: {
        # Once the analyzer reads the escaped form, it must find every file.
        skip('this analyzer does not read the escaped form', 1) unless qx('$real' --help 2>&1) =~ /%"/;
        unlike(tab('REPORT_ANALYSIS'), qr/\(not read\)|cannot read source file/, 'the analyzer reads every file');
    }
    AppProjectLoad("$build/examples/example.vqx");
};

subtest 'Cancel: the previous reports stay, nothing runs on' => sub {
    AnalyzerExecute();
    texts();
    my %before = map { $_ => tab($_) } @main::OrderedReportKeys;
    like($before{REPORT_ANALYSIS}, qr/\AQUARL rev\./, 'reports of a finished run are shown');
    # A program that starts a helper of its own and runs until stopped
    # (or, should stopping fail, for a minute).
    my $slow = spew("$dir/slow", "#!/bin/sh\nsleep 60 &\necho \$! > '$dir/helper'\necho \$\$ > '$dir/pid'\n"
                    . "for a; do case \$a in -E*) cp \"\${a#-E}\" '$dir/cmd';; esac; done\nwait\n");
    chmod 0755, $slow;
    local $main::ProgPath = $slow;
    my $deadline = Time::HiRes::time() + 60;
    # Each way: how the user cancels, once the program runs.
    my @ways = (['the Cancel button', sub { $main::StatusCancel->invoke }],
                ['Escape', sub { $mw->focusForce; $mw->eventGenerate('<KeyPress>', -keysym => 'Escape') }],
                ['Escape on the button', sub { $main::StatusCancel->focusForce;
                                               $main::StatusCancel->eventGenerate('<KeyPress>', -keysym => 'Escape') }]);
    for my $way (@ways) {
        unlink "$dir/pid", "$dir/helper", "$dir/cmd";
        my (%during, $timer);
        $timer = $mw->repeat(20, sub {
            # The run is on and the window waits for it, Escape bound.
            my $waiting = $main::StatusCancel && $main::StatusCancel->ismapped && $mw->bind('Busy', '<Escape>');
            return unless -s "$dir/pid" && -s "$dir/helper" && $waiting || Time::HiRes::time() > $deadline;
            $timer->cancel;
            %during = (status => status(), shown => $main::StatusCancel->ismapped,
                       usable => on([$main::MenuAction, 'Analyze Files'], [$main::MenuProject, 'Save']));
            $way->[1]->();
        });
        my $t0 = Time::HiRes::time();
        AnalyzerExecute();
        my $pid = slurp("$dir/pid") + 0;
        my $helper = slurp("$dir/helper") + 0;
        is_deeply(texts(), [], "$way->[0]: no box");
        like($during{status}, qr/\AAnalyzing $files files\x{2026} \(\d+ s\)\z/, "$way->[0]: the status line during the run");
        is($during{shown}, 1, "$way->[0]: the Cancel button shows meanwhile");
        is($during{usable}, '0 0', "$way->[0]: while the rest waits");
        is(status(), 'example - Analysis cancelled', "$way->[0]: example - Analysis cancelled");
        ok(gone($pid), "$way->[0]: the analyzer is stopped");
        ok(gone($helper), "$way->[0]: and what it started");
        is_deeply({map { $_ => tab($_) } @main::OrderedReportKeys}, \%before, "$way->[0]: the previous reports stay");
        ok(!$main::StatusCancel->ismapped, "$way->[0]: the Cancel button is gone");
        is(on([$main::MenuAction, 'Analyze Files'], [$main::MenuProject, 'Save'], [$main::MenuReport, 'Save']),
           '1 1 1', "$way->[0]: the window is usable, with the reports");
        ok(!-e "$main::ReportTmpBase.out", "$way->[0]: no output file is left");
        ok(-s "$dir/cmd", "$way->[0]: the command file was there for the run");
        is_deeply([glob(sprintf '/tmp/quarlcmd.%d%d*', $$, $>)], [], "$way->[0]: and is gone");
    }
};

subtest 'the status line counts the seconds' => sub {
    my $slow = spew("$dir/ticks", "#!/bin/sh\nn=0\nwhile [ ! -e '$dir/go' ] && [ \$n -lt 1200 ]; do sleep 0.05; n=\$((n+1)); done\n"
                    . "'$real' \"\$@\"\n");
    chmod 0755, $slow;
    local $main::ProgPath = $slow;
    unlink "$dir/go";
    $main::FrameListbox->selectionClear(0, 'end');
    $main::FrameListbox->selectionSet(0);
    my (@seen, $timer);
    my $deadline = Time::HiRes::time() + 30;
    $timer = $mw->repeat(20, sub {
        push @seen, status() unless @seen && $seen[-1] eq status();
        if ($seen[-1] =~ /\(1 s\)/ || Time::HiRes::time() > $deadline) {
            spew("$dir/go", '');
            $timer->cancel;
        }
    });
    AnalyzerExecute();
    is_deeply([grep { /\AAnalyzing/ } @seen], ["Analyzing 1 file\x{2026} (0 s)", "Analyzing 1 file\x{2026} (1 s)"],
              'one file, and the seconds as they pass');
    is(status(), 'example - Analyzed', 'then the outcome');
    AppFileHighLevelSelectAll();
};

done_testing();
