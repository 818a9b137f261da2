# The settings registry: the tables that tie the option widgets of the
# setup screen to the project's settings, the setup tabs, and the keys of
# checkboxes.
use strict;
use warnings;

our (%Project, $BOXTAG, $DEBUG, $RefDebug);

# Checkbox key to its widget, and the two maps between project keys that
# hold "_BOX_" and their checkbox keys.
our %Checkbox                = ();
our %CheckboxKeyToProjectKey = ();
our %ProjectKeyToCheckboxKey = ();
# Project key to switch template; parent checkbox key to its dependents;
# checkbox keys that are always disabled; radio group to its members.
our %ProjectKeyToSwitch  = ();
our %DependentCheckboxes = ();
our %DisabledBoxes       = ();
our %Radiogroup          = ();
# The setup tabs, in the order made, and the notebook that holds them.
our @SetupTabNames    = ();
our $SetupTabNotebook = undef;

# The checkbox key of a project key: the text after its last "_BOX_".
sub AppCheckboxKeyGet {
    my ($projkey) = @_;
    my $rtn = 'AppCheckboxKeyGet';
    $RefDebug->($rtn) if $DEBUG;
    my ($key) = defined $projkey ? $projkey =~ /\Q$BOXTAG\E([A-Z0-9_]+)\z/ : ();
    UtilInternalError($rtn) if !defined $key || $key =~ /\Q$BOXTAG\E/;
    return $key;
}

# Both maps between project keys and checkbox keys, for every key of the
# settings table that holds "_BOX_".
sub AppCheckboxKeyMapsBuild {
    my $rtn = 'AppCheckboxKeyMapsBuild';
    $RefDebug->($rtn) if $DEBUG;
    %ProjectKeyToCheckboxKey = ();
    %CheckboxKeyToProjectKey = ();
    for my $projkey (sort keys %Project) {
        next if index($projkey, $BOXTAG) < 0;
        my $key = AppCheckboxKeyGet($projkey);
        $ProjectKeyToCheckboxKey{$projkey} = $key;
        $CheckboxKeyToProjectKey{$key}     = $projkey;
    }
    return;
}

sub AppSetupTabCreate {
    my ($notebook, %opt) = @_;
    my $rtn = 'AppSetupTabCreate';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1") unless $notebook;
    my $name  = delete $opt{-name};
    my $label = delete $opt{-label};
    UtilInternalError("$rtn-2") if !defined $name || $name eq '';
    $label = $name unless defined $label;
    my $page = $notebook->add($name, -label => $label, %opt);
    push @SetupTabNames, $name;
    $SetupTabNotebook = $notebook unless $SetupTabNotebook;
    return $page;
}

sub AppSetupTabControl {
    my ($enable) = @_;
    my $rtn = 'AppSetupTabControl';
    $RefDebug->($rtn) if $DEBUG;
    UtilArrayCheck($rtn, \@SetupTabNames);
    $enable = UtilBooleanParse($enable);
    $SetupTabNotebook->raise($SetupTabNames[0]);
    $SetupTabNotebook->update;
    my $state = $enable ? 'normal' : 'disabled';
    $SetupTabNotebook->pageconfigure($_, -state => $state) for @SetupTabNames;
    GuiCheckbuttonsEnableByName($enable, \%Checkbox, sort keys %Checkbox);
    AppCheckboxSpecialUpdateAll() if $enable;
    $SetupTabNotebook->update;
    return;
}

sub AppSetupTabEnableAll  { return AppSetupTabControl(1) }
sub AppSetupTabDisableAll { return AppSetupTabControl(0) }

# Run once the setup screen is built: every checkbox entry of the settings
# table has its key and its widget.
sub AppCheckboxProjectCheck {
    my $rtn = 'AppCheckboxProjectCheck';
    $RefDebug->($rtn) if $DEBUG;
    for my $projkey (sort keys %Project) {
        next if index($projkey, $BOXTAG) < 0;
        my $key = $ProjectKeyToCheckboxKey{$projkey};
        UtilInternalError("$rtn:\n$projkey") if !defined $key || !$Checkbox{$key};
    }
    return;
}
