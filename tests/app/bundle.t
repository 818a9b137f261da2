# The bundling step refuses a script whose files or shared state are
# muddled, naming the file and the variable.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

my $bundle = repo_root() . '/scripts/bundle';

# Each case: files (name => text), the list, and what the bundler says.
my @cases = (
    [{'a.pl' => "our \$X = 1;\n", 'b.pl' => "our (\$X);\nsub f { \$X }\n"}, "a.pl\nb.pl\n", '',
     'one owner, one user'],
    [{'a.pl' => "our \$X = 1;\n", 'b.pl' => "our \$Y = 2;\n"}, "a.pl\nb.pl\na.pl\n",
     "bundle: LIST lists a.pl twice\n", 'a file listed twice'],
    [{'a.pl' => "our \$X = 1;\n", 'b.pl' => "our (\$Y, \$X) = (2, 3);\n"}, "a.pl\nb.pl\n",
     "bundle: \$X has two owners: app/a.pl and app/b.pl both give it a value\n", 'two owners'],
    [{'a.pl' => "our \%T = ();\n", 'b.pl' => "our (\$A,\n     \%T)\n    = (1, ());\n"}, "a.pl\nb.pl\n",
     "bundle: \%T has two owners: app/a.pl and app/b.pl both give it a value\n",
     'a declaration over several lines'],
    [{'a.pl' => "our \$X = 1;\n", 'b.pl' => "our (\$X, \@Lost);\n"}, "a.pl\nb.pl\n",
     "bundle: app/b.pl uses \@Lost, which no file owns (declare it with a value in its owner)\n",
     'a variable nobody owns'],
    [{'a.pl' => "package Other;\nour \$Q;\npackage main;\nour \$X = 1;\n"}, "a.pl\n", '',
     'another package keeps its own'],
);

for my $c (@cases) {
    my ($files, $list, $said, $name) = @$c;
    my $dir = tempdir(CLEANUP => 1);
    spew("$dir/$_", $files->{$_}) for keys %$files;
    my $listfile = spew("$dir/bundle.list", $list);
    my $err = qx($^X '$bundle' --list '$listfile' --root '$dir' --script '$dir/out.pl' --container '$dir/out.cpp' 2>&1);
    $said =~ s/LIST/$listfile/;
    is($err, $said, $name);
    is(-s "$dir/out.cpp" ? 1 : 0, $said eq '' ? 1 : 0, "$name: " . ($said eq '' ? 'built' : 'nothing built'));
}

done_testing();
