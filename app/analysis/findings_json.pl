# Reading JSON text into Perl data, for the analyzer's findings document.
# Objects become hashes, arrays arrays, true and false 1 and 0, null undef.
# Strings stay bytes: escapes are decoded and a \u character is written in
# UTF-8, so paths compare with the names the file system gives.
use strict;
use warnings;

our ($DEBUG, $RefDebug);

my $JsonString = qr/"(?:[^"\\]++|\\.)*+"/s;
my $JsonNumber = qr/-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?/;
# Containers without deeper ones inside, and objects whose members hold at
# most such containers: the shape of a finding and of a program unit.
my $JsonFlatObject = qr/\{(?:[^{}\[\]"]++|$JsonString)*+\}/;
my $JsonFlatArray  = qr/\[(?:[^{}\[\]"]++|$JsonString|$JsonFlatObject)*+\]/;
my $JsonShallowValue = qr/$JsonString|$JsonNumber|$JsonFlatArray|$JsonFlatObject|true|false|null/;
my $JsonShallowMember = qr/$JsonString[ \t\r\n]*:[ \t\r\n]*$JsonShallowValue/;
my $JsonShallowObject = qr/\{[ \t\r\n]*(?:$JsonShallowMember[ \t\r\n]*,[ \t\r\n]*)*+$JsonShallowMember[ \t\r\n]*\}/;
my %JsonEscapes = ('"' => '"', '\\' => '\\', '/' => '/', b => "\b", f => "\f", n => "\n", r => "\r", t => "\t");

# The data of a JSON text and an empty string, or undef and the reason
# the text is no JSON.
sub UtilJsonDecode {
    my ($text) = @_;
    my $rtn = 'UtilJsonDecode';
    $RefDebug->($rtn) if $DEBUG;
    return (undef, 'no text') if !defined $text || $text !~ /\S/;
    my $data;
    my $ok = eval {
        local $SIG{__DIE__};
        pos($text) = 0;
        $data = UtilJsonValueRead(\$text);
        $text =~ /\G[ \t\r\n]*/gc;
        UtilJsonFail(\$text, 'text after the value') if pos($text) < length $text;
        1;
    };
    return ($data, '') if $ok;
    (my $why = $@) =~ s/\n\z//;
    return (undef, $why);
}

sub UtilJsonFail {
    my ($ref, $what) = @_;
    die "$what at byte " . (pos($$ref) || 0) . "\n";
}

sub UtilJsonValueRead {
    my ($ref) = @_;
    $$ref =~ /\G[ \t\r\n]*/gc;
    if ($$ref =~ /\G\{/gc) {
        my %object;
        $$ref =~ /\G[ \t\r\n]*/gc;
        return \%object if $$ref =~ /\G\}/gc;
        while (1) {
            $$ref =~ /\G[ \t\r\n]*($JsonString)[ \t\r\n]*:/gc or UtilJsonFail($ref, 'a member name expected');
            my $name = UtilJsonStringDecode($1);
            $object{$name} = UtilJsonValueRead($ref);
            $$ref =~ /\G[ \t\r\n]*/gc;
            next if $$ref =~ /\G,/gc;
            last if $$ref =~ /\G\}/gc;
            UtilJsonFail($ref, '"," or "}" expected');
        }
        return \%object;
    }
    if ($$ref =~ /\G\[/gc) {
        my @array;
        $$ref =~ /\G[ \t\r\n]*/gc;
        return \@array if $$ref =~ /\G\]/gc;
        while (1) {
            $$ref =~ /\G[ \t\r\n]*/gc;
            if ($$ref =~ /\G($JsonShallowObject)/gc) {
                push @array, UtilJsonShallowObjectRead($1);
            } else {
                push @array, UtilJsonValueRead($ref);
            }
            $$ref =~ /\G[ \t\r\n]*/gc;
            next if $$ref =~ /\G,/gc;
            last if $$ref =~ /\G\]/gc;
            UtilJsonFail($ref, '"," or "]" expected');
        }
        return \@array;
    }
    return UtilJsonStringDecode($1) if $$ref =~ /\G($JsonString)/gc;
    return 0 + $1 if $$ref =~ /\G(-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][-+]?[0-9]+)?)/gc;
    return 1 if $$ref =~ /\Gtrue/gc;
    return 0 if $$ref =~ /\Gfalse/gc;
    return undef if $$ref =~ /\Gnull/gc;
    UtilJsonFail($ref, 'a value expected');
    return undef;
}

# An object of the findings' shape, known to be well-formed: its members
# by one pattern, the few containers among them by the full reader.
sub UtilJsonShallowObjectRead {
    my ($text) = @_;
    my @members = $text =~ /($JsonString)[ \t\r\n]*:[ \t\r\n]*($JsonShallowValue)/g;
    my %object;
    while (@members) {
        my ($name, $value) = splice @members, 0, 2;
        my $first = substr $value, 0, 1;
        if ($first eq '"') {
            $value = index($value, '\\') < 0 ? substr($value, 1, -1) : UtilJsonStringDecode($value);
        } elsif ($value eq '[]') {
            $value = [];
        } elsif ($first eq '{' || $first eq '[') {
            pos($value) = 0;
            $value = UtilJsonValueRead(\$value);
        } elsif ($value eq 'true' || $value eq 'false' || $value eq 'null') {
            $value = $value eq 'null' ? undef : $value eq 'true' ? 1 : 0;
        } else {
            $value = 0 + $value;
        }
        $object{index($name, '\\') < 0 ? substr($name, 1, -1) : UtilJsonStringDecode($name)} = $value;
    }
    return \%object;
}

sub UtilJsonStringDecode {
    my ($quoted) = @_;
    my $s = substr $quoted, 1, -1;
    return $s if index($s, '\\') < 0;
    $s =~ s/\\u([dD][89abAB][0-9a-fA-F]{2})\\u([dD][c-fC-F][0-9a-fA-F]{2})/
            UtilJsonCharBytes(0x10000 + ((hex($1) - 0xD800) << 10) + (hex($2) - 0xDC00))/ge;
    $s =~ s/\\(?:u([0-9a-fA-F]{4})|(.))/
            defined $1 ? UtilJsonCharBytes(hex $1)
                       : exists $JsonEscapes{$2} ? $JsonEscapes{$2} : $2/gse;
    return $s;
}

# A character as the bytes of its UTF-8 form; a lone surrogate is no
# character and stands as U+FFFD.
sub UtilJsonCharBytes {
    my ($code) = @_;
    $code = 0xFFFD if $code >= 0xD800 && $code <= 0xDFFF;
    my $char = chr $code;
    utf8::encode($char);
    return $char;
}
