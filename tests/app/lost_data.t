# Nothing the user has is lost by a save: the reports beside a project are
# only ever replaced by reports of that project, a project that is saved
# opens again whatever its size and its file names, a second program that
# wrote the project file meanwhile is noticed, a report that fails to save
# is never reported saved, and what a killed save left is cleared away.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use Fcntl qw(:flock);
use Errno ();
use Encode ();
use QuarlTest;

no warnings qw(once redefine);
my (@shown, @answers, @picked);
my $build = app_scripted(\@shown, \@answers, \@picked);
sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub tab    { return report_tab_text($_[0]) }

my $dir = tempdir(CLEANUP => 1);
SetARGV();
Main(1);
my @ext = qw(lnt stt tre xrf);
my $example = slurp("$build/examples/example.vqx");

# A project file beside its four reports, each holding a marker line.
sub project_with_reports {
    my ($name, $text) = @_;
    my $path = spew("$dir/$name.vqx", $text // $example);
    (my $base = $path) =~ s/\.vqx\z//;
    spew("$base.$_", "report $_ of $name\n") for @ext;
    return $path;
}

sub reports_of {
    my ($base) = @_;
    return {map { $_ => -e "$base.$_" ? slurp("$base.$_") : undef } @ext};
}

subtest 'Auto-save reports writes only reports of this project' => sub {
    # Each case: how the project comes to be saved, and the base whose
    # reports must come through as they were.
    my @cases = (
        ['Auto-load off: open and save', sub {
            my $p = project_with_reports('noload', $example =~ s/^(Auto-load reports\s*=\s*)Yes/${1}No/mr);
            AppProjectLoad($p);
            $main::Project{OPT_BOX_FYIS} = '1';
            AppProjectHighLevelSave();
            return "$dir/noload";
        }],
        ['a new project saved as heat.v2.vqx beside heat.vqx', sub {
            project_with_reports('heat');
            AppProjectHighLevelNew();
            @picked = ("$dir/heat.v2.vqx");
            AppProjectHighLevelSave();
            is($main::ProjectName, 'heat', 'the project is named heat');
            return "$dir/heat";
        }],
        ['a report that could not be loaded', sub {
            my $p = project_with_reports('big');
            spew("$dir/big.xrf", 'x' x 2000);
            local $main::MAX_FILE_READ_SIZE = 1000;
            AppProjectLoad($p);
            $main::Project{OPT_BOX_FYIS} = '1';
            AppProjectHighLevelSave();
            return ("$dir/big", {xrf => 'x' x 2000});
        }],
        ['a run that failed', sub {
            my $p = project_with_reports('failed');
            AppProjectLoad($p);
            my $fake = spew("$dir/fails", "#!/bin/sh\nkill -KILL \$\$\n");
            chmod 0755, $fake;
            local $main::ProgPath = $fake;
            AnalyzerExecute();
            AppProjectHighLevelSave();
            return "$dir/failed";
        }],
        ['a run of another project before New', sub {
            AppProjectLoad("$build/examples/example.vqx");
            AnalyzerExecute();
            AppProjectHighLevelNew();
            project_with_reports('other');
            @picked = ("$dir/other.vqx");
            AppProjectHighLevelSave();
            return "$dir/other";
        }],
    );
    for my $c (@cases) {
        @answers = ('No', 'No');
        my ($base, $special) = $c->[1]->();
        my $name = $base =~ s{.*/}{}r;
        texts();
        is_deeply(reports_of($base), {(map { $_ => "report $_ of $name\n" } @ext), %{$special || {}}},
                  "$c->[0]: the reports are as they were");
        like(status(), qr/ - (Saved|Unchanged)\z/, "$c->[0]: the project is saved");
    }
    # The loaded reports are this project's: saved again, they stay whole.
    my $p = project_with_reports('loaded');
    AppProjectLoad($p);
    @picked = ("$dir/copy.vqx");
    AppProjectHighLevelSaveAs();
    is_deeply(reports_of("$dir/copy"), {map { $_ => "report $_ of loaded\n" } @ext}, 'loaded reports go with Save As');
    # A run's reports are written, and a report of a kind not made is removed.
    $main::Project{OPT_BOX_STATISTICS} = '0';
    AnalyzerExecute();
    AppProjectHighLevelSave();
    like(slurp("$dir/copy.lnt"), qr/\AQUARL rev\./, 'a run\'s reports replace them');
    ok(!-e "$dir/copy.stt", 'and the statistics not made are gone');
};

subtest 'a report that fails to save' => sub {
    AppProjectLoad(project_with_reports('full'));
    AnalyzerExecute();
    texts();
    my $replace = \&main::UtilFileReplace;
    # The disk is full when the analysis report is written.
    local *main::UtilFileReplace = sub {
        return $replace->(@_) unless $_[0] =~ /\.lnt\z/;
        $! = Errno::ENOSPC();
        return 'write';
    };
    is(AppProjectHighLevelSave(), 0, 'the save fails');
    like(texts()->[0], qr/\ACan't flush file "\Q$dir\E\/full\.lnt":\nNo space left on device/, 'the box says why');
    is(status(), 'full - Saved, but not its reports', 'the status line does not say "Saved" alone');
    ok(AppProjectIsChanged(), 'the project stays changed');
    @answers = ('Yes');
    AppProjectHighLevelClose();
    like(texts()->[-1], qr/\ACan't flush file/, 'so closing offers to save, and fails again');
    is($main::ProjectName, 'full', 'leaving the project open');
    is(slurp("$dir/full.lnt"), "report lnt of full\n", 'the old report file is whole');
};

subtest 'a project saved opens again' => sub {
    @answers = ('No');
    AppProjectHighLevelNew();
    texts();
    # 90,000 files make a project file of some 6 MB.
    my @many = map { sprintf "/home/someone/projects/climate-model/src/module%03d/file_%06d.f90", $_ % 500, $_ } 1 .. 90_000;
    AppFileListAdd(@many);
    # And names that the lines of the file could change: each must come back.
    my @odd = map { "$dir/names/$_" } ('two  blanks.f', ' lead.f', 'trail .f', "tab\there.f", "line\nfeed.f",
        "cr\rhere.f", "ctl\x01.f", 'pct%41.f', '%"quoted".f', "\xC3\xBC-bytes.f");
    my $wide = "$dir/names/\x{444}\x{430}\x{439}\x{43B}.f";
    AppFileListAdd(@odd, $wide);
    my $path = "$dir/many.vqx";
    @picked = ($path);
    is(AppProjectHighLevelSaveAs(), 1, 'saved');
    cmp_ok(-s $path, '>', 5_000_000, 'a file of more than 5 MB');
    AppProjectUnload();
    is(AppProjectLoad($path), 1, 'opens again');
    is_deeply(texts(), [], 'without a box');
    my %have = map { $_ => 1 } @main::ProjFileList;
    is(scalar @main::ProjFileList, 90_000 + @odd + 1, 'with all its files');
    ok(!grep({ !$have{$_} } @many), 'the many');
    ok($have{$_}, 'and ' . ($_ =~ s/[^ -~]/?/gr)) for @odd, Encode::encode('UTF-8', $wide);
    like(slurp($path), qr/^%"\Q$dir\E\/names\/two%20%20blanks\.f"$/m, 'an odd name in the escaped form');
    like(slurp($path), qr/^\Q$dir\E\/names\/pct%41\.f$/m, 'a name the lines keep, as it is');
    AppProjectHighLevelNew();
    texts();
};

subtest 'another program wrote the project file meanwhile' => sub {
    my $path = spew("$dir/shared.vqx", $example);
    AppProjectLoad($path);
    # A second QuarlCheck saves the same project meanwhile, as it saves:
    # a new file that takes the old one's place.
    (my $second = $example) =~ s/^(\[defines\]\n)None$/${1}SECOND/m;
    spew("$dir/.shared.new", $second);
    rename "$dir/.shared.new", $path or die "rename: $!";
    $main::Project{OPT_BOX_FYIS} = '1';
    # Each answer, and whether this program's project is then in the file.
    for my $c (['Cancel', 0], ['', 0], ['Overwrite', 1]) {
        @answers = ($c->[0]);
        is(AppProjectHighLevelSave(), $c->[1], "answer '$c->[0]': the save's result");
        my $t = texts();
        is(scalar @$t, 1, "answer '$c->[0]': one question");
        like($t->[0], qr/\AThe project file\n\n\Q$path\E\n\nhas changed on disk since it was opened or saved here/,
             "answer '$c->[0]': naming the file");
        if ($c->[1]) {
            unlike(slurp($path), qr/^SECOND$/m, 'Overwrite writes this project');
            is(status(), 'shared - Saved', 'shared - Saved');
        } else {
            is(slurp($path), $second, "answer '$c->[0]': the other program's file stays");
            is(status(), 'shared - Not saved', "answer '$c->[0]': shared - Not saved");
            ok(AppProjectIsChanged(), "answer '$c->[0]': the project stays changed");
        }
    }
    # A file touched, or written again with what it held, has not changed.
    utime undef, undef, $path;
    my $same = slurp($path);
    unlink $path;
    spew($path, $same);
    $main::Project{OPT_BOX_DATA_FLOW} = '1';
    AppProjectHighLevelSave();
    is_deeply(texts(), [], 'the same content under a new time: no question');
    is(status(), 'shared - Saved', 'saved');
};

subtest 'what a killed save left is removed by the next save' => sub {
    my $path = spew("$dir/killed.vqx", $example);
    AppProjectLoad($path);
    # A save killed after writing its new file, before putting it in place.
    my $r = run_child(sub {
        *main::UtilFileSync = sub { kill 'KILL', $$ };
        UtilFileReplace($path, $example);
    });
    is($r->{status}, -9, 'the save was killed');
    my @left = glob("$dir/.killed.vqx.*.tmp");
    is(scalar @left, 1, 'and left its hidden file');
    # Others that must stay: one being written by a save going on now, one
    # that is a link, one of another name.
    my $busy = spew("$dir/.killed.vqx.BUSY0001.tmp", 'busy');
    open my $lock, '<', $busy or die;
    flock $lock, LOCK_EX or die;
    my $target = spew("$dir/target", 'keep');
    symlink $target, "$dir/.killed.vqx.LINK0001.tmp" or die;
    my $other = spew("$dir/.killed.vqx.lower123.tmp", 'other');
    my $pid = fork;
    if ($pid == 0) {
        # The save in progress holds its lock in another process.
        open my $l, '<', $busy or POSIX::_exit(1);
        flock $l, LOCK_EX;
        sleep 30;
        POSIX::_exit(0);
    }
    close $lock;
    select undef, undef, undef, 0.2;
    $main::Project{OPT_BOX_FYIS} = '1';
    AppProjectHighLevelSave();
    is(status(), 'killed - Saved', 'the project is saved');
    ok(!-e $left[0], 'the killed save\'s file is gone');
    ok(-e $busy, 'a file a save is writing stays');
    ok(-l "$dir/.killed.vqx.LINK0001.tmp" && slurp($target) eq 'keep', 'a link stays, and what it points to');
    ok(-e $other, 'a name not of ours stays');
    kill 'KILL', $pid;
    waitpid $pid, 0;
};

done_testing();
