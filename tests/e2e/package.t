# The package a user installs: what it holds, what it depends on, and that
# the programs it puts on the search path work from wherever it is unpacked.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use Time::HiRes qw(time sleep);
use POSIX ();
use QuarlTest;

my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
plan(skip_all => "no build at $build") unless -x "$build/stage/main/quarlgui";
plan(skip_all => 'no analyzer in this build') unless -x "$build/stage/main/quarl";
for my $tool (qw(cpack dpkg-deb readelf)) {
    plan(skip_all => "no $tool") unless grep { -x "$_/$tool" } split /:/, $ENV{PATH};
}

my $out = tempdir(CLEANUP => 1);
my $log = qx(cd '$build' && cpack -G 'DEB;TGZ' -B '$out' 2>&1);
my ($deb) = glob("$out/quarlgui_*.deb");
my ($tgz) = glob("$out/quarlgui-*.tar.gz");
ok($deb && $tgz, 'cpack makes a Debian package and a tarball') or diag($log);
$deb && $tgz or done_testing(), exit;

subtest 'the Debian package' => sub {
    my $depends = qx(dpkg-deb -f '$deb' Depends);
    like($depends, qr/\bperl-tk\b/, 'depends on the toolkit');
    like($depends, qr/\blibtk-dirselect-perl\b/, 'and the directory chooser');
    like($depends, qr/\blibperl5\.\d+\b/, 'and the interpreter library');
    my %listed = map { my @f = split ' '; ($f[5] => join(' ', @f[5 .. $#f])) } split /\n/, qx(dpkg-deb -c '$deb');
    for my $path (qw(./usr/local/quarlgui/main/quarlgui ./usr/local/quarlgui/main/quarl
                     ./usr/local/quarlgui/main/quarl.ini ./usr/local/quarlgui/icons/vqlogo.gif
                     ./usr/local/share/applications/quarlcheck.desktop
                     ./usr/local/share/icons/hicolor/64x64/apps/quarlcheck.png
                     ./usr/local/share/man/man1/quarlgui.1 ./usr/local/share/man/man1/quarl.1
                     ./usr/local/quarlgui/help/index.smhtml ./usr/local/quarlgui/help/13_messages.smhtml)) {
        ok($listed{$path}, "holds $path");
    }
    is($listed{'./usr/local/bin/quarlgui'}, './usr/local/bin/quarlgui -> ../quarlgui/main/quarlgui',
       'quarlgui on the search path');
    is($listed{'./usr/local/bin/quarl'}, './usr/local/bin/quarl -> ../quarlgui/main/quarl', 'quarl too');
};

my $root = tempdir(CLEANUP => 1);
system('dpkg-deb', '-x', $deb, $root) == 0 or die "dpkg-deb -x failed\n";

subtest 'the unpacked tree' => sub {
    for my $prog (qw(quarlgui quarl)) {
        my $sections = qx(readelf -S '$root/usr/local/quarlgui/main/$prog');
        like($sections, qr/\.text/, "$prog is a program");
        unlike($sections, qr/\.debug_info|\.symtab/, "$prog is stripped");
    }
    my $entry = slurp("$root/usr/local/share/applications/quarlcheck.desktop");
    like($entry, qr/^Exec=quarlgui %f$/m, 'the menu entry starts quarlgui');
    like($entry, qr/^Icon=quarlcheck$/m, 'with the logo');
    my $png = slurp("$root/usr/local/share/icons/hicolor/64x64/apps/quarlcheck.png");
    is(substr($png, 0, 8), "\x89PNG\r\n\x1a\n", 'which is a picture the desktop reads');
    my $help = qx('$root/usr/local/bin/quarl' --help 2>&1);
    like($help, qr/quarl/i, 'quarl runs through its link');
};

subtest 'quarlgui finds its installation through the link' => sub {
    plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $dir = tempdir(CLEANUP => 1);
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        delete $ENV{VQXAPPBASE};
        open STDIN, '<', '/dev/null';
        open STDERR, '>', "$dir/err";
        { exec "$root/usr/local/bin/quarlgui"; }
        POSIX::_exit(127);
    }
    my $id = x_window_wait('^QuarlCheck$');
    ok($id, 'its window appears, with no VQXAPPBASE set');
    # As the window manager's close button asks.
    x_run("$build/tools/xwin", 'close', $id) if $id;
    is(child_wait($pid) // 'running', 0, 'and it ends with status 0');
    is(slurp("$dir/err"), '', 'saying nothing on the console');
};

subtest 'the tarball' => sub {
    my @paths = split /\n/, qx(tar tzf '$tgz');
    ok(@paths, 'lists files');
    is_deeply([grep { !m{\Ausr/} } @paths], [], 'every path begins at usr/, to unpack at /');
    ok((grep { $_ eq 'usr/local/quarlgui/main/quarlgui' } @paths), 'and it holds the program');
};

done_testing();
