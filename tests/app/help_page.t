# Help pages rendered into a real browser: the text, its styled ranges,
# links, colours and images, the topics list, the name map, Previous and
# Next, and the location label, for each construct of the page language and
# for pages that are broken.
use strict;
use warnings;
use utf8;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

app_load();
my $mw = gui_window();
no warnings 'once';
my $help = tempdir(CLEANUP => 1);
$main::SysHelpDir = $help;
$main::SysProgDir = '/opt/quarl/main';

my $b = Browser->new(HomePage => "$help/index.smhtml", MainWidth => 600, MainHeight => 400);
my $text = $b->{TextBox};
my @tags = qw(bold center italics link pre prebold wrap);

# Writes the page and loads it; returns what the user sees.
my $count = 0;
sub render {
    my ($source, $name) = @_;
    $name //= sprintf 'case%03d.smhtml', ++$count;
    open my $fh, '>:raw', "$help/$name" or die;
    print {$fh} $source;
    close $fh;
    $b->loadfile($name);
    my %ranges;
    for my $tag ($text->tagNames) {
        my @r = $text->tagRanges($tag);
        $ranges{$tag} = [map { "$_" } @r] if @r;
    }
    my %fg = map { $_ => uc $text->tagCget($_, -foreground) } grep { /^font\d{4}$/ } $text->tagNames;
    # The page's closing line break ends its wrapped text, as a blank.
    my $raw = $text->get('1.0', 'end -1c');
    (my $shown = $raw) =~ s/ \z//;
    return {
        raw    => $raw,
        text   => $shown,
        ranges => \%ranges,
        colours => \%fg,
        topics => [$b->{ListBox}->get(0, 'end')],
        names  => $b->{HTML_NameToLink},
        previous => $b->{previous},
        next   => $b->{next},
        label  => $b->{FieldLocation}->cget(-text),
        lines  => $b->{LineNumMax},
    };
}

# Compares only what the case names; for ranges, the listed text tags
# (absent ones must have no range) and any per-page tags listed.
sub check {
    my ($got, $want, $name) = @_;
    for my $field (sort keys %$want) {
        if ($field eq 'ranges') {
            my %r = %{$want->{ranges}};
            my @names = ((grep { exists $r{$_} || 1 } @tags), grep { !/^(?:bold|center|italics|link|pre|prebold|wrap)$/ } keys %r);
            my %g = map { $_ => $got->{ranges}{$_} || [] } @names;
            my %w = map { $_ => $r{$_} || [] } @names;
            delete @g{grep { !exists $r{$_} } qw(wrap)};
            delete @w{grep { !exists $r{$_} } qw(wrap)};
            is_deeply(\%g, \%w, "$name: ranges");
        } else {
            is_deeply($got->{$field}, $want->{$field}, "$name: $field");
        }
    }
    return;
}

my $dashes = '-' x 100;
my @cases = (
    ['paragraphs: lines joined, a blank line breaks, three count as one',
     "one\ntwo\n\nthree\n\n\n\nfour\n",
     {raw => "one two\n\nthree\n\nfour ", lines => 5, ranges => {wrap => ['1.0', '5.5']}}],
    ['P tags; tabs, CR LF and form feeds in running text are blanks',
     "a<p>b\tc\r\nd\fe\n",
     {text => "a\n\nb c d e"}],
    ['tags in either case',
     "<b>bold</B> <Em>em</eM> <i>it</I> <center>mid</CENTER>\n",
     {text => 'bold em it mid',
      ranges => {bold => ['1.0', '1.4'], italics => ['1.5', '1.7', '1.8', '1.10'], center => ['1.11', '1.14']}}],
    ['two bold ranges in a row',
     "<B>a</B> <B>b</B> c\n",
     {ranges => {bold => ['1.0', '1.1', '1.2', '1.3']}}],
    ['a second start before the end replaces the first; a stray end does nothing',
     "<B>a <B>b</B> c</B>\n",
     {text => 'a b c', ranges => {bold => ['1.2', '1.3']}}],
    ['an unclosed tag styles nothing and hides nothing',
     "<B>never closed <EM>nor this\n",
     {text => 'never closed nor this', ranges => {bold => [], italics => []}}],
    ['unknown tags: letters and underscores vanish, a digit keeps the tag',
     "<TITLE>t</TITLE> <my_tag>x <H1>Head</H1>\n",
     {text => 't x <H1>Head</H1>'}],
    ['comments are removed',
     "a<!-- a note, spread\nover lines -->b\n",
     {text => 'ab'}],
    ['preformatted block: breaks kept, no leading empty line, no wrapping',
     "Text\n\n<PRE>\n  x = 1\n  y = 2\n</PRE>\n\nafter\n",
     {text => "Text\n\n  x = 1\n  y = 2\n\nafter", ranges => {pre => ['3.0', '4.7']}}],
    ['bold preformatted, written two ways',
     "<PRE><B>k = 1</B></PRE>\n\n<BP>j</BP>\n",
     {text => "k = 1\n\nj", ranges => {prebold => ['1.0', '1.5', '3.0', '3.1'], pre => []}}],
    ['a rule is 100 hyphens, preformatted, on a line of its own',
     "above\n<HR>\nbelow\n",
     {text => "above\n\n$dashes\n\nbelow", ranges => {pre => ['3.0', '3.100']}}],
    ['colours: FONT, NOTE, HBLOCK, REFBOOK; FONT without a colour does nothing',
     qq(<FONT COLOR = "#12ab34" >g</FONT> <NOTE>n</NOTE> <hblock>h</hblock> <REFBOOK>r</REFBOOK> <FONT SIZE="2">s</FONT>\n),
     {text => 'g n h r s',
      colours => {font0001 => '#12AB34', font0002 => '#880000', font0003 => '#000088', font0004 => '#006600'},
      ranges => {font0001 => ['1.0', '1.1'], font0004 => ['1.6', '1.7']}}],
    ['links: the link style and a tag of their own each',
     qq(see <a href="x.smhtml#Part">this</A> and <A HREF="#12">that</A>\n),
     {text => 'see this and that',
      ranges => {link => ['1.4', '1.8', '1.13', '1.17'], link0001 => ['1.4', '1.8'], link0002 => ['1.13', '1.17']}}],
    ['white space after an anchor is taken up, with the blanks before it',
     qq(go <A HREF="a.smhtml">\n there</A> now\n),
     {text => 'gothere now', ranges => {link => ['1.2', '1.7']}}],
    ['named places and topics',
     qq(<A TOPIC="Start">First line.\n\n<a name="Middle part">Second.\n\n)
       . qq(<A TOPIC="SEPARATOR"><A TOPIC=" copy_line "><B>Copied</B> title....  \n\n)
       . qq(<A TOPIC="Elsewhere => 02_x.smhtml#Top">Third.\n),
     {topics => ['', 'Start', '', '<B>Copied</B> title', 'Elsewhere'],
      names => {START => 1, MIDDLEPART => 3, BCOPIEDBTITLE => 5, ELSEWHERE => '02_x.smhtml#Top'},
      text => "First line.\n\nSecond.\n\nCopied title....  \n\nThird."}],
    ['a name and a topic with one key: the later one wins',
     qq(<A NAME="getting started">a\n\n<A TOPIC="Getting Started">b\n\n<A NAME="Getting_started!">c\n),
     {names => {GETTINGSTARTED => 3, GETTING_STARTED => 5}}],
    ['previous and next set the buttons and make no rows',
     qq(<A TOPIC="previous => 01_intro.smhtml"><A TOPIC="Next=>03_more.smhtml">Body\n),
     {topics => [''], previous => '01_intro.smhtml', next => '03_more.smhtml', text => 'Body'}],
    ['placeholders',
     "<\$DOCDIR> <\$MANFILE> <\$PROGREV> <LINKMAN>\n",
     {text => '/opt/quarl/doc quarlman.pdf 5.00.15 QuarlCheck manual',
      ranges => {link => ['1.36', '1.53'], link0001 => ['1.36', '1.53']}}],
    ['UTF-8 is counted in characters',
     "café <B>crème</B>\n",
     {text => 'café crème', ranges => {bold => ['1.5', '1.10']}}],
);
for my $c (@cases) {
    my ($name, $source, $want) = @$c;
    check(render($source), $want, $name);
}

subtest 'copied titles: the rest of the line as it stands, at most 200 characters of it' => sub {
    my $words = join ' ', map { "word$_" } 1 .. 100;
    my $got = render(qq(<A TOPIC="COPY_LINE"> first <A TOPIC="COPY_LINE">second...\n\n<A TOPIC="COPY_LINE">$words\n));
    is_deeply($got->{topics}, ['', 'first <A TOPIC="COPY_LINE">second', 'second', substr($words, 0, 200)],
              'the tags after a topic are in its title; a long line gives its first 200 characters');
};

subtest 'the link is clickable and shows the hand' => sub {
    render(qq(<A HREF="#5">go</A>\n));
    is_deeply([sort $text->tagBind('link0001')], ['<Button-1>', '<Enter>', '<Leave>'], 'bound to click, enter and leave')
        or diag(join ' ', $text->tagBind('link0001'));
    $text->tagBind('link0001', '<Enter>')->Call;
    is($text->cget(-cursor), 'hand2', 'hand over a link');
    $text->tagBind('link0001', '<Leave>')->Call;
    is($text->cget(-cursor), 'xterm', 'text cursor off it');
    render("plain\n");
    is_deeply([grep { /^(?:link|font)\d/ } $text->tagNames], [], 'the next page starts without the old page tags');
};

subtest 'with Previous/Next off, previous is an ordinary topic' => sub {
    local $b->{UsePrevNext} = 0;
    my $got = render(qq(<A TOPIC="previous => 01_intro.smhtml">Body\n));
    is_deeply($got->{topics}, ['', 'previous'], 'a row');
    is($got->{names}{PREVIOUS}, '01_intro.smhtml', 'leading to its target');
    is($got->{previous}, undef, 'no Previous target');
    is($b->{ButtonPrev}->cget(-state), 'disabled', 'Previous disabled');
};

subtest 'buttons follow the page' => sub {
    render(qq(<A TOPIC="next => b.smhtml">x\n));
    is($b->{ButtonNext}->cget(-state), 'normal', 'Next enabled');
    is($b->{ButtonNext}->cget(-foreground), 'black', 'in black');
    is($b->{ButtonPrev}->cget(-state), 'disabled', 'Previous disabled');
    is($b->{ButtonPrev}->cget(-foreground), 'grey', 'in grey');
    is($b->{ButtonHome}->cget(-state), 'normal', 'Home enabled');
};

subtest 'location label' => sub {
    my @labels = (
        ['03_usage.smhtml', qq(<A TOPIC="3. Usage">x\n), 'Section 3: Usage'],
        ['007_x.smhtml', qq(<A TOPIC="SEPARATOR"><A TOPIC=" -- 7.1 ">x<A TOPIC="_Keys:_">\n), 'Section 7: Keys'],
        ['0_zero.smhtml', "x\n", 'Section 0'],
        ['index.smhtml', qq(<A TOPIC="Contents">x\n), ' '],
        ['12x_y.smhtml', qq(<A TOPIC="T">x\n), ' '],
    );
    is(render($_->[1], $_->[0])->{label}, $_->[2], "$_->[0] gives '$_->[2]'") for @labels;
};

subtest 'the page on show is not read again' => sub {
    render("first\n", 'same.smhtml');
    open my $fh, '>', "$help/same.smhtml" or die;
    print {$fh} "second\n";
    close $fh;
    $b->loadfile('same.smhtml');
    is($text->get('1.0', 'end -1c'), 'first ', 'asking for it again does nothing');
};

subtest 'pages that cannot be shown' => sub {
    my $got = render_missing('04_missing.smhtml');
    is($got->{text}, "Error 404: Couldn't read $help/04_missing.smhtml ", 'a missing page says so in one line');
    is_deeply($got->{topics}, [''], 'the topics list has its empty row only');
    is($got->{label}, 'Section 4', 'the label comes from the name');

    open my $fh, '>:raw', "$help/binary.smhtml" or die;
    print {$fh} "\x00\x01\x02" x 100;
    close $fh;
    like(render_missing('binary.smhtml')->{text}, qr/^Error 404: Couldn't read /, 'a binary file is not shown');

    open $fh, '>:raw', "$help/huge.smhtml" or die;
    print {$fh} ("x" x 99 . "\n") x 50_001;
    close $fh;
    like(render_missing('huge.smhtml')->{text}, qr/^Error: \Q$help\E\/huge.smhtml is too large to show \(5000100 bytes; at most 5000000\)\./,
         'an enormous file is refused with its size');

    mkdir "$help/dir.smhtml";
    like(render_missing('dir.smhtml')->{text}, qr/^Error 404: /, 'a directory is no page');
    like(render_missing('/nowhere//else/x.smhtml')->{text}, qr{^Error 404: Couldn't read /nowhere/else/x\.smhtml },
         'an absolute name is used as it is, its separators folded');
};

sub render_missing {
    my ($name) = @_;
    $b->loadfile($name);
    return {text => $text->get('1.0', 'end -1c'), topics => [$b->{ListBox}->get(0, 'end')],
            label => $b->{FieldLocation}->cget(-text)};
}

subtest 'images are scaled to the window' => sub {
    # The window is 600 by 400: an image keeps its size while narrower than
    # 200 and lower than 200 pixels.
    my %size = (wide => [400, 10], small => [150, 10], edge => [200, 10], tall => [10, 450]);
    for my $name (sort keys %size) {
        my $photo = $mw->Photo(-width => $size{$name}[0], -height => $size{$name}[1]);
        $photo->put('#ff0000', -to => 0, 0, @{$size{$name}});
        $photo->write("$help/$name." . ($name eq 'edge' ? 'GIF' : 'gif'), -format => 'gif');
        $photo->delete;
    }
    # Damaged files of kinds that crash the toolkit's decoder when handed to it.
    my $real = do { local $/; open my $in, '<:raw', "$help/small.gif" or die; <$in> };
    my %damaged = ('broken.gif' => "GIF89a not really\n", 'garbage.gif' => "GIF89a\x10\x00\x10\x00garbage",
                   'cut.gif' => substr($real, 0, length($real) / 2), 'vast.gif' => "GIF89a\xff\xff\xff\xff\x00\x00\x00;",
                   'noend.png' => "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x10\x00\x00\x00\x10junk",
                   'bad.jpg' => "\xFF\xD8\xFF\xE0\x00\x10JFIF");
    for my $name (keys %damaged) {
        open my $fh, '>:raw', "$help/$name" or die;
        print {$fh} $damaged{$name};
        close $fh;
    }
    my $got = render(qq(<IMG SRC="wide.gif"><img src = "small.gif" > <IMG SRC="edge.GIF"> <IMG SRC="tall.gif">\n)
                     . qq(x <IMG SRC="missing.gif"> <IMG SRC="broken.gif"> <IMG SRC="$help/small.gif"> <IMG SRC="notes.txt"> y\n)
                     . join(' ', map { qq(<IMG SRC="$_">) } sort keys %damaged) . "\n");
    my @places = sort { $::a <=> $::b } map { $text->index($_) =~ /^1\.(\d+)$/ } $text->imageNames;
    my @sizes = sort map { join 'x', $_->width, $_->height } @{$b->{PageImages}};
    is_deeply(\@places, [0, 1, 3, 5, 11], 'images stand where their tags stood') or diag("@places");
    is_deeply(\@sizes, ['100x5', '134x4', '150x10', '150x10', '4x150'],
              'subsampled by 3, kept, halved at the limit, halved for height; missing, broken and unknown ones show nothing');
    is($got->{text}, '   x     y      ', 'the text around them is intact')
        or diag($got->{text});
};

# The bytes this process has read so far (Linux counts them).
sub bytes_read {
    open my $io, '<', "/proc/$$/io" or return undef;
    my ($n) = map { /^rchar: (\d+)/ ? $1 : () } <$io>;
    return $n;
}

subtest 'an image is judged by its size and its header before it is read' => sub {
    plan(skip_all => 'no count of the bytes read') unless defined bytes_read();
    # A sparse file of 2 GB that begins as a small GIF, and one of 8 MB
    # whose header asks for 65535 by 65535 pixels.
    my %file = ('vast-file.gif' => 2**31, 'vast-header.gif' => 8_000_000);
    for my $name (sort keys %file) {
        open my $fh, '>:raw', "$help/$name" or die;
        print {$fh} $name eq 'vast-file.gif' ? "GIF89a\x10\x00\x10\x00\x00\x00\x00" : "GIF89a\xff\xff\xff\xff\x00\x00\x00";
        truncate $fh, $file{$name} or die "truncate: $!";
        close $fh;
        my $before = bytes_read();
        render(qq(<IMG SRC="$name">x\n));
        my $read = bytes_read() - $before;
        is(scalar(() = $text->imageNames), 0, "$name: not shown");
        cmp_ok($read, '<', 1_000_000, "$name: hardly read ($read bytes)");
        unlink "$help/$name";
    }
};

subtest 'styles after an image on its line stay on their words' => sub {
    $mw->Photo(-width => 8, -height => 8)->write("$help/dot.gif", -format => 'gif');
    render(qq(<IMG SRC="dot.gif"> <B>bold</B> <A HREF="#1">link</A>\n));
    is($text->get($text->tagRanges('bold')), 'bold', 'the bold range covers the bold word');
    is($text->get($text->tagRanges('link0001')), 'link', 'the link covers the link text');
};

done_testing();
