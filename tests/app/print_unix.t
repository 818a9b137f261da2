# Printing on UNIX through the printer command: the pipe and template
# forms, the commands refused, failures that must show as failures, and
# the temporary file that nobody else may plant or swap.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

app_load();
no warnings 'once';

my $dir = tempdir(CLEANUP => 1);
my $tmpfile = "/tmp/print$main::UID$main::PID.tmp";
END { unlink $tmpfile if defined $tmpfile && (-l $tmpfile || -e _) }

# Prints TEXT with the printer command CMD in a child; its warnings, the
# result and whatever the command wrote come back.
sub print_with {
    my ($cmd, $text) = @_;
    my $r = run_child(sub {
        $main::Project{DATA_ENTRY_PRINTER_CMD} = $cmd;
        my $ok = UtilPrintFile($text);
        print "[returned $ok]";
    });
    ($r->{returned}) = $r->{out} =~ /\[returned (\d)\]\z/;
    $r->{out} =~ s/\[returned \d\]\z//;
    return $r;
}

my $text = "line1\r\r\nline2\rX\n\nend";
my $crlf = "line1\r\nline2X\r\n\r\nend";

subtest 'commands that are refused, and never run' => sub {
    my $four = "\nUse something like\n|lpr -options (pipe format) or\nlpr -options %s (template format)";
    spew("$dir/victim", 'precious');
    my @cases = (
        ['', "No printer command is specified\nSee the option setup screens"],
        [" \t ", "No printer command is specified\nSee the option setup screens"],
        ["|touch $dir/ran | cat", "Invalid printer command: Malformed pipe:\n|touch $dir/ran | cat"],
        ["touch $dir/ran", "Invalid printer command \"touch $dir/ran\"$four"],
        ["%s touch $dir/ran", "Invalid printer command \"%s touch $dir/ran\"$four"],
        ['|  ', "Invalid printer command \"|\"$four"],
        ["touch $dir/ran; cat %s", "Unsupported printer command:\ntouch $dir/ran; cat %s"],
        ["cat %s > $dir/ran", "Unsupported printer command:\ncat %s > $dir/ran"],
        ["touch $dir/ran* %s", "Unsupported printer command:\ntouch $dir/ran* %s"],
        ["rm %s $dir/victim", "Unsupported printer command:\nrm %s $dir/victim"],
        ["rmdir %s $dir", "Unsupported printer command:\nrmdir %s $dir"],
        ["mkdir %s $dir/ran", "Unsupported printer command:\nmkdir %s $dir/ran"],
    );
    for my $c (@cases) {
        my $r = print_with($c->[0], $text);
        is($r->{err}, "Warning: $c->[1]\n", $c->[1] =~ s/\n/ /gr);
        is($r->{returned}, 0, '  reported as not printed');
    }
    ok(!-e "$dir/ran" && !-e $tmpfile, 'none of them ran, no temporary file left');
    is(slurp("$dir/victim"), 'precious', 'nothing removed');
};

subtest 'pipe form' => sub {
    my $r = print_with("|cat > $dir/piped", $text);
    is(slurp("$dir/piped"), $crlf, 'the text on standard input, with CR LF line ends');
    is_deeply([@$r{qw(err returned status)}], ['', 1, 0], 'printed, without a word');
    $r = print_with("|   cat > $dir/a; echo more > $dir/b", "x\n");
    is(slurp("$dir/a") . slurp("$dir/b"), "x\r\nmore\n", 'blanks after the bar; ";" and ">" are the shell\'s');
    $r = print_with("|touch $dir/ran", "\r\r");
    ok(!-e "$dir/ran" && $r->{err} eq '' && $r->{returned} eq '0', 'an empty text: nothing happens, not printed');
};

subtest 'template form' => sub {
    my $r = print_with("cp %s $dir/copy", $text);
    is(slurp("$dir/copy"), $crlf, 'the text in the temporary file, with CR LF line ends');
    is_deeply([@$r{qw(err returned)}], ['', 1], 'printed, without a word');
    ok(!-e $tmpfile, 'the temporary file is removed');
    $r = print_with('cmp %s %s && stat -c %a %s', $text);
    is($r->{out}, "600\n", 'every %s is the file; only its owner may read it');
    $r = print_with("cp %s $dir/rm", $text);
    ok(-e "$dir/rm" && $r->{returned}, 'rm further on is no rm command');
};

subtest 'failures are reported, never as printed' => sub {
    my @cases = (
        ['|no-such-printer-xyz', qr/\AWarning: Invalid printer command: Pipe failed:\n\|no-such-printer-xyz\n.*not found\n\z/,
         'a pipe command that cannot start'],
        ['no-such-printer-xyz %s', qr/\AWarning: Invalid printer command: Can't run:\nno-such-printer-xyz %s\n.*not found\n\z/,
         'a template command that cannot start'],
        ['|cat >/dev/null; echo paper jam >&2; exit 3',
         qr/\AWarning: Printing failed: the printer command ended with status 3:\n.*\npaper jam\n\z/,
         'a command that fails, with its own words'],
        ['false %s', qr/\AWarning: Printing failed: the printer command ended with status 1:\nfalse %s\n\z/,
         'a template command that fails'],
        ['|kill -KILL $$', qr/\AWarning: Printing failed: the printer command was stopped by signal 9:\n/,
         'a command killed'],
    );
    for my $c (@cases) {
        my $r = print_with($c->[0], $text);
        like($r->{err}, $c->[1], $c->[2]);
        is($r->{returned}, 0, '  not printed');
    }
    ok(!-e $tmpfile, 'no temporary file left');

    my $r = print_with('|head -c 10 >/dev/null', "x\n" x 1_000_000);
    is($r->{status}, 0, 'a command that stops reading early does not end the program');
    is($r->{err}, "Warning: Printing failed: the printer command ended before it had read the whole text:\n"
        . "|head -c 10 >/dev/null\n", 'and the print is reported as failed');
};

subtest 'the temporary file is made by us alone' => sub {
    my $victim = spew("$dir/victim", 'precious');
    my @planted = (
        ['a link to a file', sub { symlink $victim, $tmpfile }],
        ['a link to nothing', sub { symlink "$dir/created", $tmpfile }],
        ['a file', sub { spew($tmpfile, 'theirs') }],
    );
    for my $p (@planted) {
        $p->[1]->() or die "can't plant $p->[0]: $!";
        my $r = print_with("cp %s $dir/copy-of-planted", $text);
        is($r->{err}, "Warning: Can't create printer temporary file \"$tmpfile\":\nFile exists\n", "$p->[0]: refused");
        is($r->{returned}, 0, "$p->[0]: not printed");
        ok(!-e "$dir/copy-of-planted" && !-e "$dir/created", "$p->[0]: the command did not run");
        ok(-l $tmpfile || -f $tmpfile, "$p->[0]: and stays");
        unlink $tmpfile;
    }
    is(slurp($victim), 'precious', 'the file a link pointed to is unchanged');

    # A command that puts a file of its own in the place of ours: that one stays.
    spew("$dir/other", "other\n");
    my $r = print_with(qq{sh -c 'mv "\$0" "\$0.moved" && cp $dir/other "\$0"' %s}, $text);
    is($r->{returned}, 1, 'printed');
    is(-f $tmpfile ? slurp($tmpfile) : undef, "other\n", 'a file we did not make is not removed');
    is(slurp("$tmpfile.moved"), $crlf, 'the one we made held the text');
    unlink $tmpfile, "$tmpfile.moved";
};

done_testing();
