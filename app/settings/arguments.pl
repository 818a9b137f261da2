# The analyzer's argument list and the switch a checkbox gives.
use strict;
use warnings;

our (%Project, %ProjectKeyToSwitch, %ProjectKeyToCheckboxKey, %Checkbox, $RptBase, $BOXTAG);
our ($DEBUG, $RefDebug);

# The arguments of the next run, in order; emptied before each run.
our @ArgList = ();

sub AppArgAdd {
    my ($arg) = @_;
    my $rtn = 'AppArgAdd';
    $RefDebug->($rtn) if $DEBUG;
    UtilArgsCheck($rtn, $arg);
    push @ArgList, $arg;
    return;
}

# The switch of one checkbox: its template's ON form when the box is set,
# its OFF form (or nothing) when it is unset or disabled.
sub AppArgSwitchAddForProjectKey {
    my ($projkey) = @_;
    my $rtn = 'AppArgSwitchAddForProjectKey';
    $RefDebug->($rtn) if $DEBUG;
    UtilInternalError("$rtn-1") if !defined $projkey || index($projkey, $BOXTAG) < 0;
    UtilInternalError("$rtn-2:\n$projkey") if !defined $Project{$projkey} || $Project{$projkey} eq '';
    my $template = UtilTextNormalize($ProjectKeyToSwitch{$projkey}, -keepnl => 0);
    return if $template eq '';
    my $key = $ProjectKeyToCheckboxKey{$projkey};
    UtilInternalError("$rtn-3:\n$projkey") unless defined $key;
    my $box = $Checkbox{$key};
    UtilInternalError("$rtn-4:\n$key") unless $box;
    my $set = $Project{$projkey} eq '1' && $box->cget(-state) ne 'disabled';
    my $switch = $template;
    if ($switch =~ /\(([^|)]*)\|([^|)]*)\)/) {
        my ($on, $off) = ($1, $2);
        $switch =~ s/\(([^|)]*)\|([^|)]*)\)/$set ? $on : $off/e;
    } elsif (!$set) {
        return;
    }
    if (index($switch, '$RptBase') >= 0) {
        UtilInternalError("$rtn-5:\n$switch") if !defined $RptBase || $RptBase eq '';
        $switch =~ s/\$RptBase/$RptBase/g;
    }
    AppArgAdd($switch);
    return;
}
