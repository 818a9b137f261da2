# The manual as built: every page loads into the browser, every link,
# topic, Previous and Next leads somewhere real, every image shows, every
# page is reachable from the first, the message catalog and the switches of
# the analyzer are all documented, and the manual pages are where man finds
# them after an installation.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use File::Spec;
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
my $help = "$build/stage/help";
plan(skip_all => "no manual at $help") unless -f "$help/index.smhtml" && -f "$help/13_messages.smhtml";
app_load(base => "$build/stage");
my $mw = gui_window();
no warnings 'once';

opendir my $dh, $help or die;
my @pages = sort grep { /\.smhtml\z/ } readdir $dh;
closedir $dh;
my $b = Browser->new(HomePage => "$help/index.smhtml", MainWidth => 819, MainHeight => 512);
my $text = $b->{TextBox};

sub show {
    my ($page) = @_;
    $b->loadfile("$help/$page");
    return $text->get('1.0', 'end -1c');
}

my (%reached, %problems);
for my $page (@pages) {
    my $shown = show($page);
    my $parsed = Browser::PageParse(Browser::PageFileRead("$help/$page"), 1);
    my @problems;
    push @problems, 'does not load' if $shown =~ /\AError/;
    push @problems, 'shows a tag' if $shown =~ /<\/?[A-Za-z_]+[ >]/;
    push @problems, 'no topics' unless @{$parsed->{topics}};
    my $images = () = map { $_->[0] eq 'IMG' ? 1 : () } @{$parsed->{ranges}};
    push @problems, "$images images, " . @{$b->{PageImages}} . ' shown' if $images != @{$b->{PageImages}};
    my @targets = map { $_->[3] } grep { $_->[0] eq 'LINK' } @{$parsed->{ranges}};
    push @targets, grep { defined } $parsed->{previous}, $parsed->{next};
    push @targets, grep { !/\A\d+\z/ } values %{$parsed->{names}};
    for my $target (@targets) {
        show($page);
        $b->JumpLink($target);
        my $doc = $b->{DocName} =~ s{.*/}{}r;
        $reached{$doc}++;
        if ($text->get('1.0', '1.end') =~ /\AError/) {
            push @problems, "$target: no such page";
        } elsif ($target =~ /#(.+)\z/ && !defined $b->{TextLocHighlight}) {
            push @problems, "$target: no such place";
        }
    }
    $b->{DocName} = undef;
    show($page);
    for my $row (grep { $_ ne '' } $b->{ListBox}->get(0, 'end')) {
        my $key = Browser::AppBrowserLinkNameAdjust('test', $row);
        push @problems, "topic $row leads nowhere" unless defined $b->{HTML_NameToLink}{$key};
    }
    $problems{$page} = \@problems;
}
is_deeply(\%problems, {map { $_ => [] } @pages}, 'every page loads; its links, topics and images resolve');

subtest 'every page is reached from the first' => sub {
    my %seen = ('index.smhtml' => 1);
    my @todo = ('index.smhtml');
    while (my $page = shift @todo) {
        my $parsed = Browser::PageParse(Browser::PageFileRead("$help/$page"), 1);
        my @to = (map({ $_->[3] } grep { $_->[0] eq 'LINK' } @{$parsed->{ranges}}),
                  grep { defined } $parsed->{previous}, $parsed->{next}, values %{$parsed->{names}});
        for my $t (@to) {
            my ($p) = $t =~ /\A([^#]+)/ or next;
            push @todo, $p unless $seen{$p}++;
        }
    }
    is_deeply([grep { !$seen{$_} } @pages], [], 'no page is left out');
    my @chain = ('index.smhtml');
    while (1) {
        my $next = Browser::PageParse(Browser::PageFileRead("$help/$chain[-1]"), 1)->{next};
        last unless defined $next && @chain <= @pages;
        push @chain, $next;
    }
    is(scalar @chain, scalar @pages, 'Next leads through every page once');
};

subtest 'section labels' => sub {
    show('index.smhtml');
    is($b->{FieldLocation}->cget(-text), ' ', 'the first page has none');
    show('04_source.smhtml');
    is($b->{FieldLocation}->cget(-text), 'Section 4: The Source Config tab', 'a chapter has its number and title');
};

my $quarl = "$build/stage/main/quarl";
subtest "the analyzer's messages and switches are all documented" => sub {
    plan(skip_all => 'no analyzer') unless -x $quarl;
    my @numbers = map { /\A(\d+)\t/ ? $1 : () } split /\n/, qx($quarl --list-messages);
    ok(@numbers > 10, 'the analyzer lists its messages');
    my $catalog = Browser::PageParse(Browser::PageFileRead("$help/13_messages.smhtml"), 1);
    is_deeply([grep { !defined $catalog->{names}{"M$_"} } @numbers], [], 'each has its place in the catalog page');
    my %note = map { /\A(\d+)\s/ ? ($1 => 1) : () } split /\n/, slurp(repo_root() . '/share/helpgen/messages.txt');
    is_deeply([grep { !$note{$_} } @numbers], [], 'and a note saying what it means');
    my @switches = map { /\A  (-\S+)/ ? $1 : () } split /\n/, qx($quarl --help);
    my $man = slurp("$build/man/quarl.1") =~ s/\\-/-/gr;
    is_deeply([grep { index($man, $_) < 0 } @switches], [], 'every switch of --help is in quarl(1)');
    my $cmdline = show('14_cmdline.smhtml');
    is_deeply([grep { index($cmdline, $_) < 0 } @switches], [], 'and in the help page of the command');
};

subtest 'manual pages' => sub {
    plan(skip_all => 'no groff or man') unless -x '/usr/bin/groff' && -x '/usr/bin/man';
    for my $page ("$build/man/quarl.1", repo_root() . '/share/man/quarlgui.1') {
        my $out = qx(groff -man -Tutf8 -ww -z $page 2>&1);
        is($out, '', "$page formats without a warning");
    }
    my $prefix = tempdir(CLEANUP => 1);
    system("cmake --install '$build' --prefix '$prefix' >/dev/null 2>&1");
    for my $name (qw(quarl quarlgui)) {
        chomp(my $found = qx(MANPATH='$prefix/share/man' man -w $name 2>/dev/null));
        is($found, "$prefix/share/man/man1/$name.1", "man finds $name once installed");
    }
    ok(-f "$prefix/quarlgui/help/13_messages.smhtml", 'the generated help pages are installed');
};

done_testing();
