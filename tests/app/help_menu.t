# The Help menu: help fonts for the screen, F1, the Help button and the menu
# entry opening the one help browser, the web pages in the web browser, the
# About box, and where the web browser is looked for.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use Time::HiRes qw(sleep);
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
no warnings qw(once redefine);
my $base = stage_install(files => {
    'help/index.smhtml' => qq(<A TOPIC="Contents">First page. <A HREF="02_next.smhtml">Next</A>\n),
    'help/02_next.smhtml' => qq(<A TOPIC="2. Next">Second page.\n),
});
app_load(base => $base);

subtest 'help fonts for the screen' => sub {
    my @cases = ([1280, 0, 11, 10, 10], [1152, 0, 11, 10, 10], [1280, 1, 9, 8, 8],
                 [1024, 0, 10, 9, 9], [1151, 1, 9, 7, 8]);
    for my $c (@cases) {
        my ($width, $large, @want) = @$c;
        local ($main::ScreenWidth, $main::ScreenHeight) = ($width, 1024);
        local *main::GuiIsLargeFonts = sub { $large };
        local $main::HelpFontTextSize;
        AppHelpFontsSet();
        is_deeply([$main::HelpFontIndexSize, $main::HelpFontPreSize, $main::HelpFontTextSize], \@want,
                  "$width pixels, large fonts $large: topics, preformatted, text");
        local $main::ScreenWidth = 640;
        AppHelpFontsSet();
        is($main::HelpFontTextSize, $want[2], 'computed once');
    }
    is_deeply([$main::HelpFontIndexFamily, $main::HelpFontPreFamily, $main::HelpFontTextFamily],
              ['times', 'courier', 'helvetica'], 'families on UNIX');
};

subtest 'web addresses' => sub {
    my @cases = (['www.ostrelle.example/', 'http://www.ostrelle.example/'],
                 ['http://www.ostrelle.example/x', 'http://www.ostrelle.example/x'],
                 ['HTTP:///www.ostrelle.example', 'http://www.ostrelle.example'],
                 ['https://www.ostrelle.example/service/', 'https://www.ostrelle.example/service/'],
                 ['ftp_2://files.example/', 'ftp_2://files.example/'],
                 ['mailto:someone@example', 'http://mailto:someone@example']);
    is(AppHelpWebAddressGet($_->[0]), $_->[1], "$_->[0] -> $_->[1]") for @cases;
};

subtest 'the web browser is looked for by name' => sub {
    my $bin = tempdir(CLEANUP => 1);
    my @order = qw(netscape mozilla opera xdg-open firefox chromium);
    for my $name (reverse @order) {
        spew("$bin/$name", "#!/bin/sh\n");
        chmod 0755, "$bin/$name";
        local $ENV{PATH} = $bin;
        is(UtilBrowserFind(), "$bin/$name", "$name when nothing before it is there");
    }
};

subtest 'the maker pages need a browser and an address' => sub {
    internal_errors_are(
        [sub { $main::SysBrowser = ''; AppHelpHighLevelContact() }, 'Internal error: AppHelpHighLevelContact'],
        [sub { $main::SysBrowser = '/bin/true'; $main::CompanySiteMain = ''; AppHelpHighLevelHomepage() },
         'Internal error: AppHelpHighLevelHomepage'],
    );
};

# From here on this process holds the application's window, with a web
# browser of our own that writes down what it was asked to show.
my $bin = tempdir(CLEANUP => 1);
my $seen = "$bin/seen";
spew("$bin/firefox", "#!/bin/sh\necho \"\$*\" >> $seen\n");
chmod 0755, "$bin/firefox";
local $ENV{PATH} = "$bin:/usr/bin:/bin";
AnalyzerSetup();
# As start-up leaves it before the first project: the Help button usable.
AnalyzerStateInitial();
my $mw = $main::MW;
is($main::SysBrowser, "$bin/firefox", 'the browser found at start');

sub browsers { return grep { Tk::Exists($_->{MainWindow}) } @Browser::AllBrowsers }

subtest 'F1, the Help button and Contents and Index open one help browser' => sub {
    $mw->focusForce;
    $mw->update;
    $mw->eventGenerate('<KeyPress>', -keysym => 'F1', -when => 'now');
    $mw->update;
    my $help = $main::HelpBrowser;
    ok($help && $help->IsOpen, 'F1 opens the help browser');
    my $window = $help->{MainWindow};
    $window->update;
    is($window->title, 'QuarlCheck Help', 'titled for the program');
    like($window->geometry, qr/^819x512/, 'at 0.64 by 0.50 of a 1280 by 1024 screen');
    is($help->{DocName}, "$base/help/index.smhtml", 'on the first page');
    is_deeply([@{$help}{qw(FontIndexSize FontPreSize FontTextSize FontTextFamily)}], [11, 10, 10, 'helvetica'],
              'with the help fonts of a wide screen');
    $help->JumpLink('02_next.smhtml');
    $mw->eventGenerate('<KeyPress>', -keysym => 'F1', -when => 'now');
    $main::ImgButtonHelp->invoke;
    $main::MenuHelp->invoke(0);
    is(scalar(browsers()), 1, 'pressing again makes no second window');
    is($main::HelpBrowser, $help, 'the same browser');
    like($help->{DocName}, qr/02_next/, 'which stays where it was');
    $help->{ButtonExit}->invoke;
    $window->update;
    is($window->state, 'withdrawn', 'Exit hides it');
    $main::ImgButtonHelp->invoke;
    $window->update;
    is($window->state, 'normal', 'the Help button shows it again');
    is($main::HelpBrowser->{MainWindow}, $window, 'the same window');
    is($help->{DocName}, "$base/help/index.smhtml", 'at the first page');
    is_deeply([map { $help->{$_}->cget(-state) } qw(ButtonBack ButtonForward)], ['disabled', 'disabled'],
              'with an empty history');
};

subtest 'the maker pages open in the web browser' => sub {
    my @labels = map { $main::MenuHelp->type($_) eq 'separator' ? '-' : $main::MenuHelp->entrycget($_, -label) }
        0 .. $main::MenuHelp->index('end');
    is_deeply(\@labels, ['Contents and Index', '-', 'Contact Ostrelle', 'Ostrelle home page', '-', 'About QuarlCheck'],
              'the web entries are there');
    $main::MenuHelp->invoke('Contact Ostrelle');
    $main::MenuHelp->invoke('Ostrelle home page');
    my $waited = 0;
    sleep 0.05 until (-s $seen && slurp($seen) =~ tr/\n// >= 2) || $waited++ > 100;
    is_deeply([sort split /\n/, slurp($seen)],
              ['https://www.ostrelle.example/', 'https://www.ostrelle.example/service/'],
              'the browser is started on each address');
};

subtest 'About box' => sub {
    my @shown;
    local *main::AppHelpAboutWait = sub {
        my ($box) = @_;
        $box->update;
        my @labels;
        my @todo = $box->children;
        while (my $w = shift @todo) {
            push @labels, $w->cget(-text) if $w->class eq 'Label';
            push @todo, $w->children;
        }
        push @shown, [$box->title, join('x', $box->minsize), grep { $_ ne '' } @labels];
        push @shown, $box->bind('<Escape>') ? 'Escape closes it' : 'Escape does nothing';
        return 'OK';
    };
    $main::MenuHelp->invoke('About QuarlCheck');
    is_deeply(\@shown, [['About QuarlCheck', '250x175', 'QuarlCheck Static Source Code Analyzer',
                         'Copyright (c) 1999-2026 Ostrelle Software. All rights reserved.', 'Version 5.00.15',
                         'https://www.ostrelle.example'], 'Escape closes it'],
              'title, size, heading, copyright, version and home page; Escape closes it as OK does');
    is(scalar(grep { $_->class eq 'DialogBox' || $_->class eq 'Toplevel' } $mw->children), 0, 'and it is gone after OK');
};

subtest 'the application clean-up closes the help windows' => sub {
    my @windows = map { $_->{MainWindow} } browsers();
    UtilCleanup();
    is(scalar(grep { Tk::Exists($_) } @windows), 0, 'no help window is left');
    ok(!$main::HelpBrowser->IsOpen, 'the help browser is not open');
};

done_testing();
