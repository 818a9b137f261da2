package Win32::API;
# Simulated Windows: imported functions are looked up in a table the test
# fills (%Win32::API::Functions, "Library/Name" => code), then in the
# simulated printer below. The printer behaves as Windows does for the
# print set-up dialog, the global memory blocks and the device-context
# calls, checks the structures and the order of the calls, and records
# every call (@Calls) and every document with its pages (@Documents).
use strict;
use warnings;

our %Functions;
our %Printer;      # what the dialog and the printer answer; see PrinterReset
our @Calls;        # [name, arguments...] of every printer call, in order
our @Documents;    # {info => DOCINFO bytes, pages => [[[x, y, text], ...], ...], ended => 0 or 1}

my %State;         # handles given out and freed, the document and page open

sub PrinterReset {
    %Printer = (
        cancel      => 0,         # the user cancels the dialog
        page_height => 1100,      # VERTRES, in device units
        font_height => 20,        # tmHeight of the default font
        fail        => '',        # the name of a call that fails
        missing     => '',        # the name of an entry the library lacks
    );
    @Calls = @Documents = ();
    %State = ();
    return;
}
PrinterReset();

my ($DEVMODE, $DEVNAMES, $DC, $LOCKED) = (0x1000, 0x2000, 0x3000, 0x7000);

sub fault { die "simulated Windows: $_[0]\n" }

sub dc_check {
    my ($call, $dc) = @_;
    fault("$call on the device context $dc, not the printer's") unless $State{dc} && $dc == $DC;
    fault("$call after DeleteDC") if $State{deleted}{$DC};
    return;
}

sub failing { return $Printer{fail} eq $_[0] }

my %Printing = (
    'comdlg32/PrintDlgA' => sub {
        my ($pd) = @_;
        fault('PRINTDLG of ' . length($pd) . ' bytes') unless length $pd == 66;
        my ($size, $owner, $devmode, $devnames, $dc, $flags) = unpack 'V6', $pd;
        fault('PRINTDLG fields') unless $size == 66 && !$owner && !$devmode && !$devnames && !$dc
            && substr($pd, 24) eq "\0" x 42;
        fault(sprintf 'PRINTDLG flags 0x%x', $flags) unless $flags == 0x40140;
        return 0 if $Printer{cancel};
        substr($_[0], 8, 12) = pack 'V3', $DEVMODE, $DEVNAMES, $DC;
        $State{dc} = 1;
        return 1;
    },
    'kernel32/GlobalLock' => sub {
        my ($h) = @_;
        return 0 if failing('GlobalLock') || $State{freed}{$h} || ($h != $DEVMODE && $h != $DEVNAMES);
        return $LOCKED;
    },
    'kernel32/GlobalFree' => sub {
        my ($h) = @_;
        return $h if failing('GlobalFree') || $State{freed}{$h} || ($h != $DEVMODE && $h != $DEVNAMES);
        $State{freed}{$h} = 1;
        return 0;
    },
    'gdi32/GetDeviceCaps' => sub {
        my ($dc, $index) = @_;
        dc_check('GetDeviceCaps', $dc);
        return $index == 10 ? $Printer{page_height} : 0;
    },
    'gdi32/GetTextMetricsA' => sub {
        my ($dc, $tm) = @_;
        dc_check('GetTextMetrics', $dc);
        fault('TEXTMETRIC buffer of ' . length($tm) . ' bytes') unless length $tm == 53;
        return 0 if failing('GetTextMetrics');
        substr($_[1], 0, 4) = pack 'l<', $Printer{font_height};
        return 1;
    },
    'gdi32/StartDocA' => sub {
        my ($dc, $info) = @_;
        dc_check('StartDoc', $dc);
        fault('StartDoc inside a document') if $State{doc};
        fault('DOCINFO') unless length $info == 20;
        my ($size, $name, @rest) = unpack 'V5', $info;
        fault('DOCINFO fields') unless $size == 20 && $name && !grep { $_ } @rest;
        return 0 if failing('StartDoc');
        push @Documents, {info => $info, pages => [], ended => 0};
        $State{doc} = $Documents[-1];
        return scalar @Documents;
    },
    'gdi32/StartPage' => sub {
        my ($dc) = @_;
        dc_check('StartPage', $dc);
        fault('StartPage outside a document') unless $State{doc};
        fault('StartPage inside a page') if $State{page};
        return 0 if failing('StartPage');
        push @{$State{doc}{pages}}, [];
        $State{page} = $State{doc}{pages}[-1];
        return 1;
    },
    'gdi32/TextOutA' => sub {
        my ($dc, $x, $y, $text, $length) = @_;
        dc_check('TextOut', $dc);
        fault('TextOut outside a page') unless $State{page};
        fault("TextOut of $length characters of a text of " . length $text) unless $length == length $text;
        return 0 if failing('TextOut');
        push @{$State{page}}, [$x, $y, substr($text, 0, $length)];
        return 1;
    },
    'gdi32/EndPage' => sub {
        my ($dc) = @_;
        dc_check('EndPage', $dc);
        fault('EndPage outside a page') unless $State{page};
        return 0 if failing('EndPage');
        delete $State{page};
        return 1;
    },
    'gdi32/EndDoc' => sub {
        my ($dc) = @_;
        dc_check('EndDoc', $dc);
        fault('EndDoc outside a document') unless $State{doc};
        fault('EndDoc inside a page') if $State{page};
        return 0 if failing('EndDoc');
        $State{doc}{ended} = 1;
        delete $State{doc};
        return 1;
    },
    'gdi32/DeleteDC' => sub {
        my ($dc) = @_;
        dc_check('DeleteDC', $dc);
        fault('DeleteDC while a document is open') if $State{doc};
        $State{deleted}{$dc} = 1;
        return 1;
    },
);

# True when the printer's resources were all given back: the device-mode
# and device-names blocks freed and the device context deleted.
sub PrinterReleased {
    return $State{freed}{$DEVMODE} && $State{freed}{$DEVNAMES} && $State{deleted}{$DC} ? 1 : 0;
}

sub new {
    my ($class, $library, $name, $in, $out) = @_;
    (my $lib = lc $library) =~ s/\.dll\z//;
    if (my $code = $Functions{"$library/$name"}) {
        return bless { code => $code }, $class;
    }
    my $code = $Printing{"$lib/$name"} or return undef;
    return undef if $Printer{missing} eq $name;
    my $types = ref $in ? join('', @$in) : $in;
    return bless { code => $code, name => $name, types => $types }, $class;
}

sub Call {
    my $self = shift;
    if (defined $self->{types}) {
        fault("$self->{name} called with " . scalar(@_) . " arguments for '$self->{types}'")
            unless @_ == length $self->{types};
        push @Calls, [$self->{name}, @_];
    }
    return $self->{code}->(@_);
}

1;
