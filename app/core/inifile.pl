# The optional settings file: fonts and general settings, read once.
use strict;
use warnings;

our (%FontID_TagToVariable, $FILE_TYPE_TEXT, $DEBUG, $RefDebug);

our %InitSettings = ();

# A settings file is a few lines; a huge one is a mistake that must not
# stall the start. A font size outside the range would push the menus off
# the window (the toolkit takes negative sizes as pixels).
our $MAX_INI_FILE_SIZE = 1_000_000;
our $FONT_SIZE_MIN     = 6;
our $FONT_SIZE_MAX     = 72;

# What was wrong with the file, kept until the window can show it.
our @IniFileWarnings = ();

sub AppIniFileRead {
    my ($path) = @_;
    my $rtn = 'AppIniFileRead';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1") if !defined $path || $path eq '';
    UtilInternalError("$rtn-2: $path") unless UtilPathIsAbsolute($path);
    return 0 if UtilFileTypeGet($path, $FILE_TYPE_TEXT) ne '';
    if (-s $path > $MAX_INI_FILE_SIZE) {
        push @IniFileWarnings, "The settings file \"$path\" is larger than "
            . int($MAX_INI_FILE_SIZE / 1_000_000) . " MB and was ignored.";
        return 0;
    }
    open my $fh, '<:raw', $path or return 0;
    my $text = do { local $/; <$fh> };
    close $fh;
    return 0 unless defined $text;

    $text = "\n$text\n";
    $text =~ tr/\x01//d;
    $text =~ s/[\t ]+/ /g;
    $text =~ s/\f+/\n/g;
    $text =~ s/\r+\n/\n/g;
    my @lines = grep { $_ ne '' } map { s/\A +//; s/ +\z//; $_ } split /\n/, $text;

    my $type;
    for my $line (@lines) {
        my $entry = $line;
        if ($line =~ /\A\[([a-z0-9_\- ]+)\]\z/) {
            ($type = lc $1) =~ s/[^a-z0-9]//g;
            next;
        }
        next unless defined $type;
        $line =~ tr/\r//d;
        next if $line =~ /\A[;#]/;
        $line =~ s/\s+#.*\z//;
        $line =~ s/\A\s*"(.*)"\s*\z/$1/;
        $line =~ s/\s/ /g;
        $line =~ s/\A +//;
        $line =~ s/ +\z//;
        my ($key, $value) = $line =~ /\A([^=]*)=(.*)\z/ or next;
        next if $key eq '' || $value eq '';
        $key = lc $key;
        $key =~ s/[^a-z0-9_]//g;
        next if $key eq '';
        $value =~ s/\A[ "]+//;
        $value =~ s/[ "]+\z//;
        $value = '' if $value =~ /\A(?:default|none)\z/i;
        next if $value eq '';

        if ($type eq 'font' || $type eq 'fonts') {
            $key =~ s/configurationtabs/configtabs/;
            if (exists $FontID_TagToVariable{$key}) {
                my $problem = AppFontSizeProblem($value);
                if ($problem ne '') {
                    push @IniFileWarnings, "The settings file \"$path\" gives $problem in the line\n$entry\n"
                        . "The line was ignored.";
                    next;
                }
                no strict 'refs';
                ${"main::$FontID_TagToVariable{$key}"} = $value;
            }
        } elsif ($type =~ /\Ageneral/) {
            $InitSettings{$key} = $value;
        }
    }
    return 1;
}

# What is wrong with the sizes of a font description, or the empty string.
# The toolkit takes a size it cannot hold ("Helvetica 1e10", "Helvetica
# 99999", an X font name of 100000 pixels) with a crash or an X error that
# ends the program, so every size is checked before it gets there: a whole
# number of points or pixels within the range. The three forms:
# "Family 12 bold" (words, braces and quotes as the toolkit reads them),
# "-family Times -size 10", and the X font name
# "-foundry-family-weight-slant-width-style-pixels-decipoints-...".
sub AppFontSizeProblem {
    my ($desc) = @_;
    my $range = "a font size outside $FONT_SIZE_MIN to $FONT_SIZE_MAX points";
    my $odd   = 'a font size that is not a whole number';
    # An X font name: a dash, then a star or a word that runs into the next dash.
    if ($desc =~ /\A-(?:\*|[^-]*[^-\s]-)/ || $desc =~ /\A-[^\s-]*-/) {
        # Pixels, decipoints, resolutions and average width must be plain
        # numbers; a number in the style field is taken for the pixels.
        my @fields = split /-/, $desc, -1;
        for my $i (6 .. 10, 12) {
            my $field = defined $fields[$i] ? $fields[$i] : '';
            next if $field eq '' || $field eq '*' || ($i == 6 && $field !~ /\A\s*[-+.\d\[]/);
            return $odd unless $field =~ /\A\d{1,5}\z/;
            next if $field == 0 || $i > 8;
            my $size = $i == 8 ? $field / 10 : $field;
            return $range if $size < $FONT_SIZE_MIN || $size > $FONT_SIZE_MAX;
        }
        return '';
    }
    my @words = AppFontWordsGet($desc) or return 'a font description that cannot be read';
    my @sizes;
    if ($words[0] =~ /\A-/) {
        for my $i (0 .. $#words - 1) {
            push @sizes, $words[$i + 1] if lc $words[$i] eq '-size';
        }
    } elsif (@words > 1) {
        push @sizes, $words[1];
    }
    for my $size (@sizes) {
        if ($size =~ /\A\s*[-+]?\d+\s*\z/) {
            my $n = abs($size + 0);
            return $range if $n < $FONT_SIZE_MIN || $n > $FONT_SIZE_MAX;
        } elsif ($size =~ /\A\s*[-+.]?\s*(?:\d|inf|nan)/i) {
            return $odd;
        }
    }
    return '';
}

# The words of a font description as the toolkit reads a list: blanks
# separate, braces and double quotes group. Nothing for a description that
# is not such a list (an unbalanced brace, say).
sub AppFontWordsGet {
    my ($desc) = @_;
    my @words;
    pos($desc) = 0;
    while ($desc =~ /\G\s*(?=\S)/gc) {
        if ($desc =~ /\G\{((?:[^{}\\]|\\.|\{(?:[^{}\\]|\\.)*\})*)\}(?=\s|\z)/gcs) {
            push @words, $1;
        } elsif ($desc =~ /\G"((?:[^"\\]|\\.)*)"(?=\s|\z)/gcs) {
            push @words, $1;
        } elsif ($desc =~ /\G([^\s{}"]+)(?=\s|\z)/gc) {
            push @words, $1;
        } else {
            return ();
        }
    }
    return @words;
}

# Shows, once the main window is up, what was wrong with the settings file.
sub AppIniFileWarningsShow {
    my @warnings = @IniFileWarnings;
    @IniFileWarnings = ();
    UtilWarning($_) for @warnings;
    return;
}
