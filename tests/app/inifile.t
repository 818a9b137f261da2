# The settings file.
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
my $default = $main::FontID_MenuBar;

# Each case: file contents, then the expected menu-bar font and general settings.
my @cases = (
    ["[fonts]\nMenu Bar = Courier 12 bold\n",                 'Courier 12 bold', {}, 'a font'],
    ["[fonts]\nmenu bar = default\n",                          $default, {}, 'default keeps the built-in font'],
    ["[fonts]\nmenu bar = NONE\n",                             $default, {}, 'none in any case too'],
    ["[general]\nx=1\n[Fonts]\nmenu bar = Courier 12 bold\n",  $default, {x => 1, menubar => 'Courier 12 bold'},
        'a capitalised header is no header: its lines belong to the section before'],
    ["[fonts]\nmenu bar = \"Courier 12 bold\"\n",              'Courier 12 bold', {}, 'quoted value'],
    ["[fonts]\n\"menu bar = Courier 12 bold\"\n",              'Courier 12 bold', {}, 'quoted line'],
    ["[fonts]\nmenu bar = Courier 12 bold # larger\n",         'Courier 12 bold', {}, 'trailing comment'],
    ["[fonts]\n; menu bar = Courier 12\n# menu bar = X 1\n",   $default, {}, 'comment lines'],
    ["[font]\r\n\tmenu\t  bar=Times 9\r\n",                    'Times 9', {}, 'section font, tabs and CR LF'],
    ["menu bar = Courier 12\n[other]\nmenu bar = Courier 14\n", $default, {}, 'text before any section and other sections'],
    ["[general]\nDefault VQX-file directory = /home/p\nopenMP = yes\nopenmp = no\n", $default,
        {defaultvqxfiledirectory => '/home/p', openmp => 'no'}, 'general settings, later lines win'],
    ["[general settings]\nkey =\n= value\nnoequals\n",          $default, {}, 'lines without key or value'],
    ["[fonts]\nconfiguration tabs = Times 8\n",                $default, {}, 'configuration tabs is config tabs'],
);

for my $c (@cases) {
    my $path = spew("$dir/quarl.ini", $c->[0]);
    local $main::FontID_MenuBar = $default;
    local $main::FontID_ConfigTabs = $default;
    local %main::InitSettings;
    is(AppIniFileRead($path), 1, "$c->[3]: read");
    is($main::FontID_MenuBar, $c->[1], "$c->[3]: font");
    is_deeply(\%main::InitSettings, $c->[2], "$c->[3]: general settings");
    is($main::FontID_ConfigTabs, 'Times 8', 'configuration tabs sets the tab font')
        if $c->[0] =~ /configuration tabs/;
}

subtest 'files that are not read' => sub {
    is(AppIniFileRead("$dir/missing.ini"), 0, 'missing');
    is(AppIniFileRead(spew("$dir/empty.ini", '')), 0, 'empty');
    is(AppIniFileRead(spew("$dir/bin.ini", "[fonts]\nmenu bar = X\0")), 0, 'binary');
    is(AppIniFileRead($dir), 0, 'a directory');
    is($main::FontID_MenuBar, $default, 'nothing changed');
    my $r = run_child(sub { AppIniFileRead('quarl.ini') });
    like($r->{err}, qr/\AInternal error:\nAppIniFileRead-2: quarl.ini\n\z/, 'a relative path is an internal error');
};

subtest 'sizes out of reason are refused with a warning' => sub {
    my $big = "$dir/big.ini";
    spew($big, "[fonts]\nmenu bar = Courier 12 bold\n" . ("; padding\n" x 110_000));
    local $main::FontID_MenuBar = $default;
    local @main::IniFileWarnings;
    is(AppIniFileRead($big), 0, 'a settings file over 1 MB is not read');
    is($main::FontID_MenuBar, $default, 'and changes nothing');
    is_deeply(\@main::IniFileWarnings, ["The settings file \"$big\" is larger than 1 MB and was ignored."],
              'a warning says so');
    # Each case: the menu-bar value, and why it is refused (empty: taken).
    my ($range, $odd) = ('a font size outside 6 to 72 points', 'a font size that is not a whole number');
    my @fonts = (
        ['Helvetica 200', $range], ['Helvetica 5 bold', $range], ['{Courier New} -80', $range],
        ['Helvetica 0', $range], ['-family Times -size 99', $range],
        # The toolkit crashes on these, or ends the program with an X error.
        ['Helvetica 1e10', $odd], ['Helvetica 99999', $range], ['Helvetica 2147483648', $range],
        ['Helvetica 12.5', $odd], ['Helvetica 0x40', $odd], ['Helvetica inf', $odd], ['{Helvetica} { 1e3}', $odd],
        ['-family Helvetica -size 1e10', $odd],
        ['-*-helvetica-*-*-*-*-100000-*-*-*-*-*-*-*', $odd], ['-*-helvetica-*-*-*-*-*-99999-*-*-*-*-*-*', $range],
        ['-*-helvetica-*-*-*-*-[1 0 0 1]-*-*-*-*-*-*-*', $odd], ['-adobe-times-medium-r-*-500-*-*', $range],
        ['-foo x-a-b-c-d-e-100000-*', $odd], ['{Helvetica 10', 'a font description that cannot be read'],
        ['Helvetica 6', ''], ['{Courier New} 72 bold', ''], ['Courier -12', ''], ['Helvetica +12', ''],
        ['-family Times -size 14', ''], ['Courier', ''], ['fixed', ''], ['Helvetica bold', ''],
        ['-adobe-helvetica-medium-r-normal--12-120-75-75-p-70-iso8859-1', ''], ['-*-courier-*-*-*-*-*-*-*-*-*-*-*-*', ''],
    );
    for my $f (@fonts) {
        local $main::FontID_MenuBar = $default;
        local $main::FontID_MenuItems = $default;
        local @main::IniFileWarnings;
        my $path = spew("$dir/size.ini", "[fonts]\nmenu items = Times 11\nmenu bar = $f->[0]\n");
        AppIniFileRead($path);
        if ($f->[1] eq '') {
            is($main::FontID_MenuBar, $f->[0], "$f->[0]: taken");
            is(scalar @main::IniFileWarnings, 0, "$f->[0]: no warning");
        } else {
            is($main::FontID_MenuBar, $default, "$f->[0]: ignored");
            is_deeply(\@main::IniFileWarnings, ["The settings file \"$path\" gives $f->[1]"
                . " in the line\nmenu bar = $f->[0]\nThe line was ignored."], "$f->[0]: the warning names it");
        }
        is($main::FontID_MenuItems, 'Times 11', "$f->[0]: the other lines still count");
    }
    my $r = run_child(sub { @main::IniFileWarnings = ('first', 'second'); AppIniFileWarningsShow() });
    is($r->{err}, "Warning: first\nWarning: second\n", 'the warnings are shown when the window is up');
};

subtest 'a font the toolkit cannot take never reaches it' => sub {
    plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $program = e2e_build() . '/stage/main/quarlgui';
    plan(skip_all => "no program at $program") unless -x $program;
    # Each of these crashed the start (SIGSEGV) or ended it with an X error.
    for my $line ('menu bar = Helvetica 1e10', 'menu items = Helvetica 99999',
                  'text buttons = -*-helvetica-*-*-*-*-100000-*-*-*-*-*-*-*',
                  'config tabs = -*-helvetica-*-*-*-*-*-99999-*-*-*-*-*-*') {
        my $base = stage_install(files => {'main/quarl.ini' => "[fonts]\n$line\n"});
        my $pid = program_start(argv => [$program], env => {VQXAPPBASE => $base}, err => "$dir/err");
        ok(x_window_wait('^Warning$', 60), "$line: the program starts and says what it ignored")
            or diag(slurp("$dir/err"));
        kill 'TERM', $pid;
        is(child_wait($pid, 30), 128 + 15, "$line: and runs until it is stopped");
    }
};

subtest 'the shipped settings file changes nothing' => sub {
    local %main::InitSettings;
    is(AppIniFileRead(repo_root() . '/share/quarl.ini'), 1, 'read');
    is($main::FontID_MenuBar, $default, 'fonts stay');
    is_deeply(\%main::InitSettings, {}, 'no general setting');
};

done_testing();
