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
                my $size = AppFontSizeGet($value);
                if (defined $size && (abs($size) < $FONT_SIZE_MIN || abs($size) > $FONT_SIZE_MAX)) {
                    push @IniFileWarnings, "The settings file \"$path\" gives a font size outside "
                        . "$FONT_SIZE_MIN to $FONT_SIZE_MAX points in the line\n$entry\n"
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

# The size in a font description: "Family 12 bold", "{Courier New} -14",
# "-family Helvetica -size 10". Nothing for a description without one.
sub AppFontSizeGet {
    my ($desc) = @_;
    my @words = $desc =~ /\{[^}]*\}|"[^"]*"|\S+/g;
    for my $i (0 .. $#words - 1) {
        return $words[$i + 1] + 0 if lc $words[$i] eq '-size' && $words[$i + 1] =~ /\A-?\d+\z/;
    }
    return $words[1] + 0 if @words > 1 && $words[0] !~ /\A-/ && $words[1] =~ /\A-?\d+\z/;
    return undef;
}

# Shows, once the main window is up, what was wrong with the settings file.
sub AppIniFileWarningsShow {
    my @warnings = @IniFileWarnings;
    @IniFileWarnings = ();
    UtilWarning($_) for @warnings;
    return;
}
