# The help on the simulated Windows of tests/lib/win: help fonts with large
# fonts from the registry, the documentation folder, drive-letter page
# names, and the maker's pages in the browser the registry names.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

app_load(windows => 1);
no warnings 'once';

subtest 'help fonts with large fonts' => sub {
    for my $c (['96', 1280, [11, 10, 10]], ['120', 1280, [9, 8, 8]], ['120', 1024, [9, 7, 8]], [undef, 1024, [10, 9, 9]]) {
        my ($dpi, $width, $want) = @$c;
        local %Win32::TieRegistry::Values = defined $dpi
            ? ('HKEY_CURRENT_CONFIG/Display/Settings//DPILogicalX' => $dpi) : ();
        local ($main::ScreenWidth, $main::ScreenHeight) = ($width, 768);
        local ($main::IsLargeFonts, $main::HelpFontTextSize);
        AppHelpFontsSet();
        is_deeply([$main::HelpFontIndexSize, $main::HelpFontPreSize, $main::HelpFontTextSize], $want,
                  'DPI ' . ($dpi // 'missing') . ", $width pixels");
        is($main::HelpFontTextFamily, 'arial', 'running text in arial');
    }
};

subtest 'page names and the documentation folder' => sub {
    local $main::SysHelpDir = 'C:\\progra~1\\ostrelle\\quarl\\main/help';
    is(Browser::FixPath('x.smhtml'), 'C:/progra~1/ostrelle/quarl/main/help/x.smhtml', 'relative: in the help folder');
    is(Browser::FixPath('d:\\\\other\\y.smhtml'), 'd:/other/y.smhtml', 'a drive letter makes it absolute');
    is(Browser::FixPath('\\z.smhtml'), 'C:/progra~1/ostrelle/quarl/main/help/z.smhtml', 'a rooted name is not');
    my @cases = (['C:\\progra~1\\ostrelle\\quarl\\main', 'C:\\Program Files\\ostrelle\\quarl\\doc'],
                 ['C:\\PROGRA~1\\q\\MAIN', 'C:\\Program Files\\q\\doc'],
                 ['D:\\tools\\quarl\\bin', 'D:\\tools\\quarl\\bin\\doc']);
    for my $c (@cases) {
        local $main::SysProgDir = $c->[0];
        like(Browser::PageTextPrepare('<$DOCDIR>'), qr/\Q$c->[1]\E/, "$c->[0] -> $c->[1]");
    }
};

subtest "the maker's pages in the browser from the registry" => sub {
    my $dir = tempdir(CLEANUP => 1);
    my $exe = spew("$dir/browser.exe", "#!/bin/sh\n");
    chmod 0755, $exe;
    local %Win32::TieRegistry::Values = ('HKEY_CLASSES_ROOT/HTTP/shell/open/command//' => "\"$exe\" -osint -url \"%1\"");
    local $main::SysBrowser = UtilBrowserFind();
    is($main::SysBrowser, $exe, 'the browser the registry names');
    local @Win32::Process::Created;
    local $main::CompanySiteMain = 'www.ostrelle.example';
    AppHelpHighLevelContact();
    AppHelpHighLevelHomepage();
    is_deeply([map { [$_->[0], $_->[1]] } @Win32::Process::Created],
              [[$exe, "$exe https://www.ostrelle.example/service/"], [$exe, "$exe http://www.ostrelle.example"]],
              'started detached on each address');
    select undef, undef, undef, 0.3;
};

done_testing();
