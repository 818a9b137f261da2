# Routines made from source text at load time (the dispatch to the product
# profile). Their names are written out in full where they are made.
use strict;
use warnings;

# Defines a routine from its source text while warnings count as errors;
# true when the definition compiled.
sub UtilRoutineDefine {
    my ($source) = @_;
    local $SIG{__WARN__} = sub { die $_[0] };
    local $@;
    return eval "no warnings 'redefine'; $source; 1" ? 1 : 0;
}
