# The ways out of the program, all through one clean-up.
use strict;
use warnings;

our ($IsWindows);

sub UtilCleanup {
    Browser->cleanup;
    {
        local $SIG{__WARN__} = sub { die $_[0] };
        local $@;
        eval { GuiMainWindowDestroy(); 1 };
    }
    UtilLogClose();
    UtilProcessWaitStop();
    UtilTmpFilesRemoveAll();
    UtilReportTmpDirRemove();
    return;
}

# A session that ends, or a kill, still takes down what this run made
# (the report directory, the log) before the program ends.
sub UtilSignalsCatch {
    return if $IsWindows;
    my %number = (HUP => POSIX::SIGHUP(), INT => POSIX::SIGINT(), TERM => POSIX::SIGTERM());
    for my $name (sort keys %number) {
        $SIG{$name} = sub {
            UtilCleanup();
            CORE::exit(128 + $number{$name});
        };
    }
    return;
}

sub UtilQuit {
    UtilCleanup();
    return;
}

sub UtilExit {
    my ($status) = @_;
    $status = 1 unless defined $status;
    UtilCleanup();
    STDOUT->flush;
    STDERR->flush;
    CORE::exit($status);
}

# However the event loop ended (the window destroyed from outside, say),
# the clean-up runs when the interpreter is destroyed.
END { UtilCleanup() }
