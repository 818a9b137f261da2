# A project moved or copied together with its sources (a clone of a
# repository): its files are found relative to the project file, the user
# is told once, and the next Save writes the new paths.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Path qw(make_path);
use QuarlTest;

no warnings qw(once redefine);
my @shown;
my $base = app_main_window(\@shown);

sub rows { return [$main::FrameListbox->get(0, 'end')] }
sub seen { my @s = map { [$_->{title}, $_->{text}] } @shown; @shown = (); return \@s }

# Where the project was (gone now) and where it is.
my $old = tempdir(CLEANUP => 1);
rmdir $old or die;
my $new = tempdir(CLEANUP => 1);
my $other = tempdir(CLEANUP => 1);
sub files {
    my ($root, @rel) = @_;
    for my $rel (@rel) {
        (my $d = "$root/$rel") =~ s{/[^/]*\z}{};
        make_path($d);
        spew("$root/$rel", "      END\n");
    }
    return map { "$root/$_" } @rel;
}
sub project_file {
    my ($path, @files) = @_;
    (my $text = slurp(repo_root() . '/examples/example.vqx.in'))
        =~ s/^\[project files\]\n.*?\n\n/"[project files]\n" . join('', map { "$_\n" } @files) . "\n"/mse;
    (my $d = $path) =~ s{/[^/]*\z}{};
    make_path($d);
    return spew($path, $text);
}

subtest 'a clone of a repository' => sub {
    my @now = files("$new/clone", qw(proj/local.f src/a.f src/b.f));
    my ($keep) = files($other, 'keep.f');
    my $project = project_file("$new/clone/proj/app.vqx", "$old/repo/proj/local.f", "$old/repo/src/a.f",
                               "$old/repo/src/b.f", $keep, "$old/repo/src/gone.f");
    AppProjectLoad($project);
    is_deeply(rows(), [sort @now, $keep, "$old/repo/src/gone.f"],
              'files that moved with the project are found beside it, also beside its directory; '
              . 'one still where it was stays, one found nowhere too');
    is_deeply(seen(), [['Project moved',
        "3 files of this project were not where the project file\n"
        . "says; they were found relative to the project file instead:\n\n"
        . "  local.f\n  $new/clone/src/a.f\n  $new/clone/src/b.f\n\n"
        . "1 file was found nowhere.\n\nSave the project to keep the new paths."]],
        'the user is told once, after the project is open');
    is($main::ProjectName, 'app', 'the project is open');
    ok(AppProjectIsChanged(), 'and counts as changed');
    ok(AppProjectHighLevelSave(), 'Save');
    my $text = slurp($project);
    like($text, qr{^\Q$new/clone/src/a.f\E$}m, 'writes the new paths');
    unlike($text, qr{\Q$old/repo/src/a.f\E}, 'instead of the old ones');
    AppProjectLoad($project);
    is_deeply(seen(), [], 'opened again, there is nothing to tell');
    ok(!AppProjectIsChanged(), 'and nothing changed');
};

subtest 'a project directory renamed' => sub {
    my @now = files("$new/renamed", qw(p.f sub/q.f));
    my $project = project_file("$new/renamed/p.vqx", "$old/work/p.f", "$old/work/sub/q.f");
    AppProjectLoad($project);
    is_deeply(rows(), \@now, 'the files are found');
    is(scalar @{seen()}, 1, 'and the user told');
};

subtest 'nothing moved' => sub {
    my @now = files("$new/still", qw(s.f t.f));
    my $project = project_file("$new/still/s.vqx", @now);
    AppProjectLoad($project);
    is_deeply([rows(), seen()], [\@now, []], 'all files where they were: nothing to tell');
    ok(!AppProjectIsChanged(), 'nothing changed');
    unlink $now[1];
    AppProjectLoad($project);
    is_deeply([rows(), seen()], [\@now, []], 'a file deleted is no move: it stays in the list, the run will say');
};

done_testing();
