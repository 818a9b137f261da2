# Fortran syntax colours for the source view: which ranges of a source
# text are comments, strings, keywords, labels, continuation marks,
# preprocessor lines and (in fixed form) columns past the statement field.
use strict;
use warnings;

our ($DEBUG, $RefDebug);

my @FortranKeywords = qw(
    allocatable allocate assign associate asynchronous backspace bind block blockdata call case character
    class close codimension common complex contains contiguous continue critical cycle data deallocate
    default deferred dimension do double doubleprecision elemental else elseif elsewhere end endassociate
    endblock endblockdata enddo endfile endfunction endif endinterface endmodule endprogram endselect
    endsubmodule endsubroutine endtype endwhere entry enum enumerator equivalence exit extends external
    final flush forall format function generic go goto if implicit import impure in include inout inquire
    integer intent interface intrinsic kind len logical module namelist non_overridable none nopass
    nullify only open operator optional out parameter pass pause pointer precision print private
    procedure program protected public pure read real recursive result return rewind save select
    sequence stop submodule subroutine sync target then to type use value volatile wait where while write
);
my %FortranKeyword = map { $_ => 1 } @FortranKeywords;

# Dotted operators and constants: .AND., .TRUE. and the like.
my $FortranDotted = qr/\.(?:and|or|not|eqv|neqv|eq|ne|lt|le|gt|ge|true|false)\./i;

# The form a file is written in: FIXED or FREE, from the project's choice,
# else the file's extension, else its content (a C or * in the first
# column, or statements that start in column 7, say fixed form).
sub AppFortranFormGet {
    my ($path, $text, $setting) = @_;
    $setting = '' unless defined $setting;
    return 'fixed' if $setting =~ /\Afixed/i;
    return 'free'  if $setting =~ /\Afree/i;
    return 'free'  if $path =~ /\.(?:f90|f95|f03|f08|f18|f2003|f2008)\z/i;
    return 'fixed' if $path =~ /\.(?:f|for|ftn|f77|fpp|fix)\z/i;
    my ($fixed, $free) = (0, 0);
    my $n = 0;
    for my $line (split /\n/, substr($text, 0, 20000)) {
        last if ++$n > 400;
        $fixed++ if $line =~ /\A[Cc*](?:[ \t]|\z)/ || $line =~ /\A(?: {5}[^ 0]| {6}[ \t]*[A-Za-z])/;
        $free++  if $line =~ /&[ \t]*(?:!.*)?\r?\z/ || $line =~ /\A[ \t]*![^\$]/ || $line =~ /\A[A-Za-z]/;
    }
    return $fixed > $free ? 'fixed' : 'free';
}

# The ranges of each colour in TEXT (lines joined by line feeds), as
# tag => [start, end, start, end, ...] with text-widget positions.
# COLUMNS is the last column of a fixed-form statement (72 or 132).
sub AppFortranSyntaxRanges {
    my ($text, $form, $columns) = @_;
    my $rtn = 'AppFortranSyntaxRanges';
    $RefDebug->($rtn) if $DEBUG;
    $columns = 72 unless $columns;
    my %ranges = map { $_ => [] } qw(comment string keyword label continuation preprocessor ignored);
    my $fixed = $form eq 'fixed' ? 1 : 0;
    my $n = 0;
    # The quote of a string that goes on on the next line.
    my $open = '';
    for my $line (split /\n/, $text, -1) {
        $n++;
        $line =~ s/\r\z//;
        my $carried = $open;
        $open = '';
        next if $line eq '';
        if ($line =~ /\A[ \t]*#/) {
            push @{$ranges{preprocessor}}, "$n.0", "$n.end";
            next;
        }
        my $start = 0;
        my $stop = length $line;
        if ($fixed) {
            if ($line =~ /\A[Cc*!]/ || $line =~ /\A[ \t]*!/ && $line !~ /\A {5}\S/) {
                push @{$ranges{comment}}, "$n.0", "$n.end";
                next;
            }
            if ($line =~ /\A *([0-9]+)/ && $+[1] <= 5) {
                push @{$ranges{label}}, "$n.$-[1]", "$n.$+[1]";
            }
            if ($line =~ /\A[ 0-9]{0,5}\t/) {
                $start = $+[0];
                $carried = '';
            } elsif ($line =~ /\A[^\t]{5}[^ 0]/) {
                push @{$ranges{continuation}}, "$n.5", "$n.6";
                $start = 6;
            } else {
                $start = 6;
                $carried = '';
            }
            if ($stop > $columns) {
                push @{$ranges{ignored}}, "$n.$columns", "$n.end";
                $stop = $columns;
            }
        } elsif ($carried ne '' && $line =~ /\A[ \t]*&/) {
            $start = $+[0];
        }
        $open = AppFortranStatementRanges(\%ranges, $n, substr($line, 0, $stop), $start, $carried, $fixed);
    }
    return \%ranges;
}

# The statement part of one line, from column START: strings (one carried
# on from the line before, quoted by OPEN), a trailing comment, keywords
# in the code between. Returns the quote of a string left open at the end
# of the line (in free form only when the line ends in "&").
sub AppFortranStatementRanges {
    my ($ranges, $n, $line, $start, $open, $fixed) = @_;
    pos($line) = $start;
    if ($open ne '') {
        my $q = $open;
        if ($line =~ /\G(?:[^$q]|$q$q)*$q/gc) {
            push @{$ranges->{string}}, "$n.$start", "$n.$+[0]";
        } else {
            push @{$ranges->{string}}, "$n.$start", "$n." . length $line;
            return $fixed || $line =~ /&[ \t]*\z/ ? $open : '';
        }
    }
    while (1) {
        my $at = pos $line;
        if ($line =~ /\G([^'"!]+)/gc) {
            my $code = $1;
            while ($code =~ /([A-Za-z][A-Za-z0-9_]*)|$FortranDotted/g) {
                next if defined $1 && !$FortranKeyword{lc $1};
                push @{$ranges->{keyword}}, "$n." . ($at + $-[0]), "$n." . ($at + $+[0]);
            }
        } elsif ($line =~ /\G(['"])/gc) {
            my $q = $1;
            if ($line =~ /\G(?:[^$q]|$q$q)*$q/gc) {
                push @{$ranges->{string}}, "$n.$at", "$n." . pos $line;
            } else {
                push @{$ranges->{string}}, "$n.$at", "$n." . length $line;
                return $fixed || $line =~ /&[ \t]*\z/ ? $q : '';
            }
        } elsif ($line =~ /\G!/gc) {
            push @{$ranges->{comment}}, "$n.$at", "$n." . length $line;
            last;
        } else {
            last;
        }
    }
    return '';
}
