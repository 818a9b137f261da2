# The Help menu: the help browser on the first page, the maker's web pages
# in the web browser, and the About box.
use strict;
use warnings;

our ($MW, $IsWindows, $SysBrowser, $CompanySiteContact, $CompanySiteMain, $MainTitle);
our ($AboutTitle, $AboutCopyright, $ProgRev, $OK, $DEBUG, $RefDebug);

# The application's one help browser, and the help fonts, made on the
# first opening of help.
our $HelpBrowser = undef;
our ($HelpFontIndexFamily, $HelpFontIndexSize, $HelpFontPreFamily, $HelpFontPreSize) = (undef, undef, undef, undef);
our ($HelpFontTextFamily, $HelpFontTextSize) = (undef, undef);

# A point larger on a wide screen, smaller with large fonts.
sub AppHelpFontsSet {
    my $rtn = 'AppHelpFontsSet';
    $RefDebug->($rtn) if $DEBUG;
    return if defined $HelpFontTextSize;
    my ($index, $pre, $text) = (10, 9, 9);
    my ($width) = GuiScreenSizeGet();
    my $large = GuiIsLargeFonts();
    if ($width >= 1152) {
        my $step = $large ? -1 : 1;
        $_ += $step for $index, $pre, $text;
    } elsif ($large) {
        $index -= 1;
        $text  -= 1;
        $pre   -= 2;
    }
    ($HelpFontIndexFamily, $HelpFontIndexSize) = ('times', $index);
    ($HelpFontPreFamily, $HelpFontPreSize)     = ('courier', $pre);
    ($HelpFontTextFamily, $HelpFontTextSize)   = ($IsWindows ? 'arial' : 'helvetica', $text);
    return;
}

sub AppHelpHighLevelIndex {
    my $rtn = 'AppHelpHighLevelIndex';
    $RefDebug->($rtn) if $DEBUG;
    if ($HelpBrowser && $HelpBrowser->IsOpen) {
        $HelpBrowser->raise;
        return;
    }
    AppHelpFontsSet();
    my @opt = (HomePage => GetHelpFile(), Title => GetProgName() . ' Help');
    for my $font (['FontIndex', $HelpFontIndexFamily, $HelpFontIndexSize],
                  ['FontPre', $HelpFontPreFamily, $HelpFontPreSize],
                  ['FontText', $HelpFontTextFamily, $HelpFontTextSize]) {
        my ($prefix, $family, $size) = @$font;
        next if !defined $family || $family eq '' || !$size;
        push @opt, "${prefix}Family" => $family, "${prefix}Size" => $size;
    }
    $HelpBrowser = Browser->new(@opt);
    $HelpBrowser->home;
    return;
}

sub AppHelpHighLevelContact {
    my $rtn = 'AppHelpHighLevelContact';
    $RefDebug->($rtn) if $DEBUG;
    AppHelpWebPageOpen($rtn, $CompanySiteContact);
    return;
}

sub AppHelpHighLevelHomepage {
    my $rtn = 'AppHelpHighLevelHomepage';
    $RefDebug->($rtn) if $DEBUG;
    AppHelpWebPageOpen($rtn, $CompanySiteMain);
    return;
}

# Starts the web browser on the page and goes on at once. The menu offers
# the entries only when a browser and the address are there.
sub AppHelpWebPageOpen {
    my ($caller, $site) = @_;
    UtilInternalError($caller) if $SysBrowser eq '' || !defined $site || $site eq '';
    UtilProcessSpawn("$SysBrowser " . AppHelpWebAddressGet($site));
    return;
}

# A plain http: address loses its scheme and slashes and gets them back in
# one form; an address with another scheme stays as it is.
sub AppHelpWebAddressGet {
    my ($site) = @_;
    (my $address = $site) =~ s{\Ahttp:/*}{}i;
    $address = "http://$address" unless $address =~ m{\A\w+://};
    return $address;
}

sub AppHelpHighLevelAbout {
    my $rtn = 'AppHelpHighLevelAbout';
    $RefDebug->($rtn) if $DEBUG;
    my $box = GuiDialogBoxCreate(-title => "About $MainTitle", -buttons => [$OK], -default_button => $OK);
    $box->minsize(250, 175);
    my $upper = $box->add('Frame')->pack(-side => 'top', -fill => 'x');
    GuiLabelCreate($upper, -text => $AboutTitle);
    my $lower = $box->add('Frame')->pack(-side => 'top', -fill => 'x');
    GuiLabelCreate($lower, -text => $AboutCopyright);
    GuiLabelCreate($lower, -text => "Version $ProgRev") if defined $ProgRev && $ProgRev ne '';
    if (defined $CompanySiteMain && $CompanySiteMain ne '') {
        (my $site = $CompanySiteMain) =~ s{\Ahttp:/*}{}i;
        $site =~ s{/+\z}{};
        GuiLabelCreate($lower, -text => $site);
    }
    AppHelpAboutWait($box);
    $box->destroy if Tk::Exists($box);
    return;
}

# The one place where the About box waits for the user.
sub AppHelpAboutWait {
    my ($box) = @_;
    return $box->Show;
}
