# Platform variants: a routine that differs between UNIX and Windows is
# written twice, as NameUNIX and NameWindows, and bound to its shared name
# once, when the script loads.
use strict;
use warnings;

our ($IsWindows);

# Binds NAME to NAMEWindows or NAMEUNIX, whichever platform we run on.
sub UtilVariantBind {
    my ($name) = @_;
    my $variant = $name . ($IsWindows ? 'Windows' : 'UNIX');
    no strict 'refs';
    no warnings 'redefine';
    UtilInternalError("UtilVariantBind: $variant") unless defined &{"main::$variant"};
    *{"main::$name"} = \&{"main::$variant"};
    return;
}
