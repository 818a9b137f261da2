# The help page language: from the text of a page file to its lines, its
# topics and named places, and the ranges to style, link and illustrate.
# Nothing here touches a widget.
package Browser;
use strict;
use warnings;

# A page larger than this is not read: the browser would stall on it.
my $MAX_PAGE_READ_SIZE = 5_000_000;

my %BlockColour = (HBLOCK => '#000088', NOTE => '#880000', REFBOOK => '#006600');

# Page name to path: absolute names stay, others are taken in the help
# directory; runs of separators become one slash.
sub FixPath {
    my ($name) = @_;
    $name = '' unless defined $name;
    my $path = $name =~ m{\A(?:/|[A-Za-z]:[/\\])} ? $name : main::GetHelpDir() . '/' . $name;
    $path =~ s{[/\\]+}{/}g;
    return $path;
}

# The key of a name, topic title or link fragment; empty when the text has
# no letter, digit or underscore.
sub AppBrowserLinkNameAdjust {
    my ($caller, $text) = @_;
    my $rtn = 'AppBrowserLinkNameAdjust';
    main::UtilInternalError($rtn) if !defined $caller || $caller eq '';
    main::UtilInternalError("$caller-name") unless defined $text;
    (my $key = $text) =~ tr/a-z/A-Z/;
    $key =~ s/[^A-Za-z0-9_]//g;
    return $key;
}

# The text of a page, or of the page that says why it cannot be shown.
# UTF-8 is decoded, so that the text area counts characters as we do.
sub PageFileRead {
    my ($path) = @_;
    my $missing = "Error 404:\nCouldn't read $path\n";
    return $missing unless -f $path && -r _;
    my $size = -s _;
    if ($size > $MAX_PAGE_READ_SIZE) {
        return "Error:\n$path\nis too large to show ($size bytes; at most $MAX_PAGE_READ_SIZE).\n";
    }
    return $missing unless main::UtilFileIsText($path);
    open my $fh, '<:raw', $path or return $missing;
    local $/;
    my $data = <$fh>;
    CORE::close $fh;
    return $missing unless defined $data;
    utf8::decode($data);
    return $data;
}

# Clean-up, placeholders, rules, wrapped and preformatted blocks, and the
# canonical form of the tags with attributes.
sub PageTextPrepare {
    my ($t) = @_;
    $t =~ tr/\x01\x02//d;
    $t =~ tr/\t/ /;
    $t =~ tr/\f/\n/;
    $t =~ s/(?<!\r)\r++\n/\n/g;
    $t =~ tr/\r//d;
    $t =~ s/<P>/\n\n/gi;
    $t =~ s/<BR>/\n/gi;
    $t =~ s/\n{3,}/\n\n/g;
    $t =~ s/<!--[^>]*-->//g;
    for my $tag (sort keys %BlockColour) {
        $t =~ s/<$tag>/<FONT COLOR="$BlockColour{$tag}">/gi;
        $t =~ s/<\/$tag>/<\/FONT>/gi;
    }
    my $docdir   = PageDocDirGet();
    my $manfile  = main::GetManFile();
    my $linkman  = '<A HREF="manual.smhtml">' . main::GetProgName() . ' manual</A>';
    my $progrev  = main::GetProgRev();
    $t =~ s/<\$DOCDIR>/$docdir/gi;
    $t =~ s/<\$MANFILE>/$manfile/gi;
    $t =~ s/<LINKMAN>/$linkman/gi;
    $t =~ s/<\$PROGREV>/$progrev/gi;

    my $rule = "\n<PRE>" . ('-' x 100) . "</PRE>\n";
    $t =~ s/<HR>/$rule/gi;

    # Byte 1 cuts the text into wrapped pieces and preformatted blocks.
    $t =~ s/<PRE>\n*/\x01<\/WRAP><PRE>/gi;
    # White space is taken from the start of its run only, so a long run
    # that no end tag follows is looked at once.
    $t =~ s/(?<!\s)\s*+<\/PRE>/\x01<\/PRE><WRAP>/gi;
    my @pieces = split /\x01/, "<WRAP>$t</WRAP>", -1;
    for (@pieces) {
        next unless /<WRAP>/i;
        s/\n{2,}/\x02/g;
        tr/\n/ /;
        s/\x02/\n\n/g;
    }
    $t = join '', @pieces;

    $t =~ s/<B><PRE>|<PRE><B>|<BP>/<PREBOLD>/gi;
    $t =~ s/<\/B><\/PRE>|<\/PRE><\/B>|<\/BP>/<\/PREBOLD>/gi;

    $t =~ s/<(A|FONT|IMG)\s+(COLOR|HREF|NAME|SRC|TOPIC)\s*=\s*"([^"]*)"\s*>/'<' . uc($1) . ' ' . uc($2) . qq(="$3">)/gie;
    $t =~ s/\n{3,}/\n\n/g;
    $t =~ s/(?<! ) *+(<A [A-Z]+="[^"]*+">)\s++/$1/g;
    $t =~ s/(?<!\s)\s*+\z/\n/;
    return $t;
}

# The documentation directory beside the program directory.
sub PageDocDirGet {
    my $dir = main::GetProgDir();
    my $sep = main::GetDirSepName();
    # Only Windows separates with a backslash; only there is the short
    # name of the programs folder spelt out.
    $dir =~ s/progra~1/Program Files/gi if $sep eq '\\';
    $dir =~ s/[\/\\]main\z//i;
    return $dir . $sep . 'doc';
}

# The prepared text into lines: topics and named places are taken out of
# them, the remaining tags are taken out with their places. Returns a hash:
# lines, topics, names (key to line number or target), tags ([name, place,
# value] in page order), previous and next.
sub PageLinesParse {
    my ($t, $useprevnext) = @_;
    my @lines = split /\n/, $t, -1;
    pop @lines;
    my (@topics, %names, @tags, %target);
    for my $i (0 .. $#lines) {
        my $n = $i + 1;
        my $line = PageLineTopicsTake($lines[$i], $n, $useprevnext, \@topics, \%names, \%target);
        $line =~ s/(<IMG(?:\s[^>]*)?>)/$1<\/IMG>/gi;
        $lines[$i] = PageLineTagsTake($line, $n, \@tags);
    }
    return {lines => \@lines, topics => \@topics, names => \%names, tags => \@tags,
            previous => $target{previous}, next => $target{next}};
}

# A topic copied from its line takes this much of it at most: a row of the
# topics list shows a title, and a line full of such topics would copy the
# rest of the line once for each.
my $MAX_TOPIC_COPY = 200;

# Named places and topics of line N, left to right, into the topics, the
# name map and the Previous/Next targets; returns the line without them.
# A copied title is the rest of the line as it stands when its tag is
# taken: the tags before it gone, those after it still there.
sub PageLineTopicsTake {
    my ($line, $n, $useprevnext, $topics, $names, $target) = @_;
    return $line unless index($line, '<A ') >= 0;
    my ($out, $last) = ('', 0);
    while ($line =~ /<A (NAME|TOPIC)="([^"]*+)">/g) {
        my ($kind, $value, $end) = ($1, $2, $+[0]);
        $out .= substr($line, $last, $-[0] - $last);
        $last = $end;
        if ($kind eq 'NAME') {
            my $key = AppBrowserLinkNameAdjust('PageLinesParse', $value);
            $names->{$key} = $n if $key ne '';
            next;
        }
        my ($title, $to) = ($value, undef);
        ($title, $to) = ($1, $2) if $value =~ /\A(.*\S)\s*=>\s*(\S+)\z/s;
        if ($useprevnext && $title =~ /\A(previous|next)\z/i) {
            $target->{lc $1} = $to if defined $to;
            next;
        }
        if ($title =~ /\A\s*COPY_?[^A-Za-z0-9_]*LINE\s*\z/i) {
            $line =~ /\G\s*+/gc;
            $title = substr($line, pos($line), $MAX_TOPIC_COPY);
            pos($line) = $end;
            $title =~ s/(?<!\.)\.++\s*+\z//;
        } elsif ($title =~ /\A\s*SEPARATOR\s*\z/i) {
            $title = '';
        }
        push @$topics, $title;
        next if $title eq '';
        my $key = AppBrowserLinkNameAdjust('PageLinesParse', $title);
        $names->{$key} = defined $to ? $to : $n if $key ne '';
    }
    return $out . substr($line, $last);
}

# The tags of line N taken out, left to right, each with its place: the
# line number and the column it had once the tags before it were gone.
# Returns the line without them.
sub PageLineTagsTake {
    my ($line, $n, $tags) = @_;
    my $tagre = qr{<(/?)([A-Za-z_]+)>|<A HREF="([^"]*)">|<(FONT|IMG)(\s[^>]*)>}i;
    my ($out, $last) = ('', 0);
    while ($line =~ /$tagre/g) {
        my ($start, $end) = ($-[0], $+[0]);
        my ($slash, $word, $href, $kind, $attr) = ($1, $2, $3, $4, $5);
        $out .= substr($line, $last, $start - $last);
        $last = $end;
        my ($name, $value);
        if (defined $word) {
            $name = uc $word;
            $name = 'LINK' if $name eq 'A' && $slash eq '/';
            $name = 'EM' if $name eq 'I';
            $name = $slash . $name;
        } elsif (defined $href) {
            ($name, $value) = ('LINK', $href);
        } else {
            $name = uc $kind;
            $value = $attr;
            if ($name eq 'IMG') {
                ($value) = $attr =~ /SRC(.*)\z/is;
            }
        }
        push @$tags, [$name, "$n." . length($out), $value];
    }
    return $out . substr($line, $last);
}

# Start and end tags paired in page order; a second start of a name before
# its end replaces the first. Returns [name, start, end, value] per pair.
sub PageRangesPair {
    my ($tags) = @_;
    my (%open, @ranges);
    for my $tag (@$tags) {
        my ($name, $place, $value) = @$tag;
        if ($name !~ m{\A/}) {
            $open{$name} = [$place, $value];
            next;
        }
        my $start = delete $open{substr $name, 1};
        next unless $start;
        push @ranges, [substr($name, 1), $start->[0], $place, $start->[1]];
    }
    return \@ranges;
}

# The whole page: text to lines, topics, names, ranges and the targets of
# Previous and Next.
sub PageParse {
    my ($text, $useprevnext) = @_;
    my $page = PageLinesParse(PageTextPrepare($text), $useprevnext);
    $page->{ranges} = PageRangesPair($page->{tags});
    return $page;
}

# The location label: a page named with a number and an underscore is a
# section, titled by its first topic.
sub PageLabelGet {
    my ($name, $topics) = @_;
    my ($base) = $name =~ m{([^/\\]*)\z};
    return ' ' unless $base =~ /\A(\d+)_/;
    (my $number = $1) =~ s/\A0+(?=\d)//;
    my $label = "Section $number";
    for my $topic (@$topics) {
        (my $title = $topic) =~ s/\A[0-9_:,\-. ]+//;
        $title =~ s/[_:,\-. ]+\z//;
        next if $title eq '';
        $label .= ": $title";
        last;
    }
    return $label;
}

# An image's file: the text after SRC without the equals sign, quotes and
# blanks; a relative name is taken in the help directory.
sub PageImagePathGet {
    my ($src) = @_;
    return '' unless defined $src;
    $src =~ s/\A[=" ]+//;
    $src =~ s/[" ]+\z//;
    return '' if $src eq '';
    return $src if $src =~ m{\A(?:/|[A-Za-z]:[/\\])};
    (my $path = main::GetHelpDir() . "/$src") =~ s{[/\\]+}{/}g;
    return $path;
}

# The photo format of an image file, by its extension; empty for others.
sub PageImageFormatGet {
    my ($path) = @_;
    return 'gif'  if $path =~ /\.gif\z/i;
    return 'jpeg' if $path =~ /\.jpe?g\z/i;
    return 'png'  if $path =~ /\.png\z/i;
    return '';
}

# The toolkit's decoders can crash the process on a damaged file (a GIF
# whose blocks run past its end, a header that asks for gigabytes), so an
# image is only handed to them when its structure holds together. It is
# judged by its size and its header before the rest is read, and no more
# than the limit is ever read: a help image is small. True when the file
# looks sound.
my $MAX_IMAGE_PIXELS = 16_000_000;
my $MAX_IMAGE_READ_SIZE = 16_000_000;
my %ImageSignature = (gif => qr/\AGIF8[79]a/, png => qr/\A\x89PNG\r\n\x1a\n/, jpeg => qr/\A\xFF\xD8/);

sub PageImageIsSound {
    my ($path, $format) = @_;
    return 0 unless $ImageSignature{$format};
    open my $fh, '<:raw', $path or return 0;
    my $size = -s $fh;
    my ($data, $rest) = ('', '');
    my $ok = defined $size && -f _ && $size <= $MAX_IMAGE_READ_SIZE
          && defined read($fh, $data, 64) && $data =~ $ImageSignature{$format}
          && PageImageHeaderIsSound($data, $format)
          && defined read($fh, $rest, $MAX_IMAGE_READ_SIZE + 1 - length $data)
          && length($data) + length($rest) <= $MAX_IMAGE_READ_SIZE;
    CORE::close $fh;
    return 0 unless $ok;
    $data .= $rest;
    return PageImageGifIsSound($data) if $format eq 'gif';
    return PageImagePngIsSound($data) if $format eq 'png';
    return PageImageJpegIsSound($data);
}

# The size a GIF or PNG header gives; a JPEG gives its size further on.
sub PageImageHeaderIsSound {
    my ($head, $format) = @_;
    return length $head >= 13 && PageImageSizeIsSound(unpack 'v v', substr($head, 6, 4)) if $format eq 'gif';
    return length $head >= 24 && substr($head, 12, 4) eq 'IHDR' && PageImageSizeIsSound(unpack 'N N', substr($head, 16, 8))
        if $format eq 'png';
    return 1;
}

sub PageImageSizeIsSound {
    my ($w, $h) = @_;
    return $w >= 1 && $h >= 1 && $w * $h <= $MAX_IMAGE_PIXELS ? 1 : 0;
}

# Walks the blocks of a GIF file up to its trailer.
sub PageImageGifIsSound {
    my ($data) = @_;
    my $n = length $data;
    return 0 unless $n >= 13 && $data =~ /\AGIF8[79]a/;
    my ($w, $h, $flags) = unpack 'v v C', substr($data, 6, 5);
    return 0 unless PageImageSizeIsSound($w, $h);
    my $at = 13;
    $at += 3 * 2 ** (($flags & 7) + 1) if $flags & 0x80;
    my $images = 0;
    my $blocks = sub {
        while (1) {
            return 0 if $at >= $n;
            my $size = ord substr($data, $at++, 1);
            return 1 if $size == 0;
            $at += $size;
        }
    };
    while ($at < $n) {
        my $kind = ord substr($data, $at++, 1);
        if ($kind == 0x3B) {
            return $images ? 1 : 0;
        } elsif ($kind == 0x21) {
            return 0 if ++$at > $n;
            return 0 unless $blocks->();
        } elsif ($kind == 0x2C) {
            return 0 if $at + 10 > $n;
            my ($left, $top, $iw, $ih, $iflags) = unpack 'v v v v C', substr($data, $at, 9);
            return 0 unless PageImageSizeIsSound($iw, $ih);
            return 0 if $left + $iw > $w || $top + $ih > $h;
            $at += 9;
            $at += 3 * 2 ** (($iflags & 7) + 1) if $iflags & 0x80;
            return 0 if $at >= $n;
            my $code = ord substr($data, $at++, 1);
            return 0 if $code < 2 || $code > 8;
            return 0 unless $blocks->();
            $images++;
        } else {
            return 0;
        }
    }
    return 0;
}

# A PNG file: its signature, a sound IHDR and chunks that end in the file.
sub PageImagePngIsSound {
    my ($data) = @_;
    my $n = length $data;
    return 0 unless $n >= 33 && substr($data, 0, 8) eq "\x89PNG\r\n\x1a\n" && substr($data, 12, 4) eq 'IHDR';
    my ($w, $h) = unpack 'N N', substr($data, 16, 8);
    return 0 unless PageImageSizeIsSound($w, $h);
    my $at = 8;
    while ($at + 12 <= $n) {
        my ($len, $type) = unpack 'N a4', substr($data, $at, 8);
        $at += 12 + $len;
        return $at <= $n ? 1 : 0 if $type eq 'IEND';
    }
    return 0;
}

# A JPEG file: its start marker and a frame header with a sound size.
sub PageImageJpegIsSound {
    my ($data) = @_;
    my $n = length $data;
    return 0 unless $n >= 4 && substr($data, 0, 2) eq "\xFF\xD8";
    my $at = 2;
    while ($at + 4 <= $n) {
        my ($ff, $marker, $len) = unpack 'C C n', substr($data, $at, 4);
        return 0 unless $ff == 0xFF;
        if ($marker >= 0xC0 && $marker <= 0xCF && !grep { $_ == $marker } 0xC4, 0xC8, 0xCC) {
            return 0 if $at + 9 > $n;
            my ($h, $w) = unpack 'n n', substr($data, $at + 5, 4);
            return PageImageSizeIsSound($w, $h);
        }
        $at += 2 + $len;
    }
    return 0;
}

package main;
