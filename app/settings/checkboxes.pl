# Checkboxes and radio groups bound to the settings table, and the rules
# that keep their enabled states right: dependents follow their parent,
# marked boxes stay disabled.
use strict;
use warnings;

our (%Project, %Checkbox, %CheckboxKeyToProjectKey, %ProjectKeyToCheckboxKey);
our (%DependentCheckboxes, %DisabledBoxes, %Radiogroup);
our ($CHECKBOX_INDENT_VALUE, $DEBUG, $RefDebug);

sub AppCheckboxCreate {
    my ($frame, %opt) = @_;
    my $rtn = 'AppCheckboxCreate';
    $RefDebug->($rtn) if $DEBUG;
    my $projkey = delete $opt{-projkey};
    UtilInternalError("$rtn-1")
        if exists $opt{-variable} || !defined $projkey || $projkey !~ /\A\w+\z/ || !exists $Project{$projkey};
    my $key = $ProjectKeyToCheckboxKey{$projkey};
    UtilInternalError("$rtn-2:\n$projkey") unless defined $key;
    my $balloon = delete $opt{-balloon};
    my $command = delete $opt{-command};
    $command = sub { AppCheckboxDependentSetByKey($key) }
        if !$command && exists $DependentCheckboxes{$key};
    if (AppCheckboxIsReportBox($key)) {
        my $inner = $command;
        $command = sub { AppReportTabsUpdate(); $inner->() if $inner };
    }
    my $box = GuiCheckbuttonCreate($frame, %opt, -variable => \$Project{$projkey},
                                   ($command ? (-command => $command) : ()),
                                   -balloon => $balloon);
    $Checkbox{$key} = $box;
    GuiWidgetsGrid($box);
    return $box;
}

sub AppCheckboxIndentedCreate {
    my ($frame, %opt) = @_;
    return AppCheckboxCreate($frame, %opt, -padx => $CHECKBOX_INDENT_VALUE);
}

# True for the checkbox a report depends on: toggling it shows or hides
# that report's tab.
sub AppCheckboxIsReportBox {
    my ($key) = @_;
    return (grep { AppReportBoxKeyGet($_) eq $key } AppReportKeysGet()) ? 1 : 0;
}

sub AppRadiogroupAdd {
    my ($frame, %opt) = @_;
    my $rtn = 'AppRadiogroupAdd';
    $RefDebug->($rtn) if $DEBUG;
    my ($text, $group, $box) = map { UtilTextNormalize($_, -keepnl => 0) }
        map { delete $opt{$_} } qw(-text -groupname -boxname);
    UtilInternalError("$rtn-1") if $text eq '' || $group eq '' || $box eq '';
    my $groupkey = "OPT_RADIO_$group";
    UtilInternalError("$rtn-2:\n$groupkey") unless exists $Project{$groupkey};
    my $balloon = delete $opt{-balloon};
    $Radiogroup{$group} = defined $Radiogroup{$group} ? "$Radiogroup{$group}\0$box" : $box;
    my $button = $frame->Radiobutton(%opt, -text => $text, -variable => \$Project{$groupkey},
        -value => $box, -highlightthickness => 0,
        -command => sub { AppRadiogroupHandler($group, $box) });
    $Checkbox{$box} = $button;
    GuiWidgetsGrid($button);
    GuiBalloonAttach($button, $balloon);
    return $button;
}

sub AppRadiogroupIndentedAdd {
    my ($frame, %opt) = @_;
    return AppRadiogroupAdd($frame, %opt, -padx => $CHECKBOX_INDENT_VALUE);
}

# The group's entry holds the chosen member; each member's own entry says
# whether it is the one. The project file and the switches read the latter.
sub AppRadiogroupHandler {
    my ($group, $box) = @_;
    my $rtn = 'AppRadiogroupHandler';
    $RefDebug->($rtn) if $DEBUG;
    my @members = split /\0/, defined $Radiogroup{$group} ? $Radiogroup{$group} : '';
    my $found = 0;
    for my $member (@members) {
        UtilInternalError("$rtn-3:\n$member") unless $Checkbox{$member};
        my $projkey = "OPT_BOX_$member";
        UtilInternalError("$rtn-4:\n$projkey") unless exists $Project{$projkey};
        $Project{$projkey} = $member eq $box ? '1' : '0';
        $found = 1 if $member eq $box;
    }
    UtilInternalError("$rtn-5") unless $found;
    return;
}

sub AppCheckboxStateSetByKey {
    my ($enable, @keys) = @_;
    my $rtn = 'AppCheckboxStateSetByKey';
    $RefDebug->($rtn) if $DEBUG;
    GuiCheckbuttonsEnableByName($enable, \%Checkbox, @keys);
    return;
}

# One dependency pass, in waves from the start keys: a parent that is unset,
# or disabled earlier in this pass, disables its whole subtree; a live one
# enables its dependents. Values are never changed, only enabled states.
sub AppCheckboxDependentSetByKey {
    my (@start) = @_;
    my $rtn = 'AppCheckboxDependentSetByKey';
    $RefDebug->($rtn) if $DEBUG;
    # Within one pass a parent comes before its dependents, even when both
    # are start keys: a start key that another start key reaches waits.
    my %reached;
    my @todo = @start;
    while (@todo) {
        my $key = shift @todo;
        for my $dep (AppCheckboxDependentsGet($key)) {
            next if $reached{$dep}++;
            push @todo, $dep;
        }
    }
    my @pending = grep { !$reached{$_} } @start;
    @pending = @start unless @pending;    # start keys that all reach each other
    my (%processed, %disabled);
    while (@pending) {
        my @wave = @pending;
        @pending = ();
        for my $key (@wave) {
            next if $processed{$key}++;
            UtilInternalError("$rtn-1\n$key") unless $Checkbox{$key};
            next unless exists $DependentCheckboxes{$key};
            my $projkey = $CheckboxKeyToProjectKey{$key};
            UtilInternalError("$rtn-2:\n$key") if !defined $projkey || !exists $Project{$projkey};
            my $live = $Project{$projkey} eq '1' && !$disabled{$projkey};
            my @deps = AppCheckboxDependentsGet($key);
            AppCheckboxStateSetByKey($live, @deps);
            push @pending, @deps;
            unless ($live) {
                for my $dep (@deps) {
                    my $depkey = $CheckboxKeyToProjectKey{$dep};
                    $disabled{$depkey} = 1 if defined $depkey;
                }
            }
        }
    }
    AppReportTabsUpdate();
    return;
}

# The dependents of a parent, from its row of blank- or comma-separated keys.
sub AppCheckboxDependentsGet {
    my ($key) = @_;
    my $row = $DependentCheckboxes{$key};
    return () unless defined $row;
    $row =~ s/\A\s+//;
    $row =~ s/\s+\z//;
    return grep { $_ ne '' } split /[\s,]+/, $row;
}

sub AppCheckboxDependentSetAll {
    my $rtn = 'AppCheckboxDependentSetAll';
    $RefDebug->($rtn) if $DEBUG;
    AppCheckboxDependentSetByKey(sort keys %DependentCheckboxes);
    return;
}

sub AppCheckboxDisabledMark {
    my (@keys) = @_;
    my $rtn = 'AppCheckboxDisabledMark';
    $RefDebug->($rtn) if $DEBUG;
    for my $key (@keys) {
        UtilInternalError("$rtn-1\n$key") unless $Checkbox{$key};
        $DisabledBoxes{$key} = 1;
    }
    return;
}

sub AppCheckboxDisabledUpdateAll {
    my $rtn = 'AppCheckboxDisabledUpdateAll';
    $RefDebug->($rtn) if $DEBUG;
    AppCheckboxStateSetByKey(0, sort keys %DisabledBoxes);
    return;
}

# The marks come last, so they win over the dependencies.
sub AppCheckboxSpecialUpdateAll {
    my $rtn = 'AppCheckboxSpecialUpdateAll';
    $RefDebug->($rtn) if $DEBUG;
    AppCheckboxDependentSetAll();
    AppCheckboxDisabledUpdateAll();
    return;
}
