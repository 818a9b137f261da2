# Child processes: started and forgotten, or started and waited for while
# the main window stays drawn and the busy animation plays. A wait returns
# true when the child ended, false when the window went away first (the
# child is then stopped). A command is one string, or an array reference:
# the program and its arguments, given to it as they are, without a shell.
use strict;
use warnings;

our ($MW, $WaitInterval, $ref_anim, $ref_frames, $DEBUG, $RefDebug);

# The child being waited for, while a wait runs: the process id on UNIX,
# the process object on Windows.
our $WaitChild = undef;

sub UtilProcessSpawnUNIX {
    my ($command) = @_;
    my $rtn = 'UtilProcessSpawn';
    $RefDebug->($rtn) if $DEBUG;
    my $report = UtilProcessExecReportOpen();
    # Double fork: the program is adopted by init and never becomes a
    # finished child of ours.
    my $pid = fork;
    die "Cannot fork: $!\n" unless defined $pid;
    if ($pid == 0) {
        my $grandchild = fork;
        if (defined $grandchild && $grandchild == 0) {
            UtilProcessExec($command, $report);
            POSIX::_exit(0);
        }
        POSIX::_exit(0);
    }
    waitpid $pid, 0;
    return UtilProcessExecReportRead($command, $report);
}

# Replaces a forked child with the command. A failure must not raise
# anything: an error in the child would unwind into the application's code.
# The reason goes back to the parent through REPORT, a pipe that a
# successful exec closes.
sub UtilProcessExec {
    my ($command, $report) = @_;
    eval {
        local $SIG{__WARN__} = sub { };
        local $SIG{__DIE__};
        close $report->[0] if $report;
        if (ref $command) { exec { $command->[0] } @$command } else { exec $command }
    };
    syswrite $report->[1], "$!" if $report;
    return;
}

# A pipe the parent reads after the fork: empty when the exec succeeded.
# Its ends are closed on exec (Perl marks new descriptors so).
sub UtilProcessExecReportOpen {
    my ($r, $w);
    pipe $r, $w or return undef;
    return [$r, $w];
}

sub UtilProcessExecReportRead {
    my ($command, $report) = @_;
    return 1 unless $report;
    my ($r, $w) = @$report;
    close $w;
    my $why = '';
    1 while sysread($r, $why, 512, length $why);
    close $r;
    $command = join ' ', @$command if ref $command;
    UtilCauseNote("Can't run \"$command\": $why") if $why ne '';
    return $why eq '' ? 1 : 0;
}

sub UtilProcessSpawnWindows {
    my ($command) = @_;
    my $rtn = 'UtilProcessSpawn';
    $RefDebug->($rtn) if $DEBUG;
    my $program = $command;
    if (ref $command) {
        $program = $command->[0];
        $command = join ' ', map { /[\s"]/ || $_ eq '' ? '"' . s/"/\\"/gr . '"' : $_ } @$command;
    } else {
        $program =~ s/(\.exe).+\z/$1/is;
        $program =~ s/\s*http:\/.*\z//is;
    }
    my $process;
    return Win32::Process::Create($process, $program, $command, 0,
                                  Win32::Process::DETACHED_PROCESS(), '.') ? 1 : 0;
}

sub UtilProcessWaitUNIX {
    my ($command, %opt) = @_;
    my $rtn = 'UtilProcessWait';
    $RefDebug->($rtn) if $DEBUG;
    my $animate = UtilProcessAnimationOn(%opt);
    my $report = UtilProcessExecReportOpen();
    my $pid = fork;
    die "Cannot fork: $!\n" unless defined $pid;
    if ($pid == 0) {
        # A group of its own, so stopping it reaches whatever it started.
        setpgrp(0, 0);
        UtilProcessExec($command, $report);
        POSIX::_exit(1);
    }
    UtilProcessExecReportRead($command, $report);
    $WaitChild = $pid;
    my $anim = UtilProcessBusyBegin($animate);
    my $ended = 0;
    while (1) {
        my $done = waitpid -1, POSIX::WNOHANG();
        # -1: no child left to wait for, so ours is gone too.
        if ($done == $pid || $done < 0) {
            $ended = 1;
            last;
        }
        last unless UtilProcessBusyStep($anim);
        Time::HiRes::usleep($WaitInterval * 1000);
    }
    UtilProcessBusyEnd($anim);
    UtilProcessWaitStop() unless $ended;
    $WaitChild = undef;
    return $ended;
}

# Stops the child being waited for, if any. The window went away meanwhile
# (the user quit): the program must not outlive it and write where nobody
# reads any more. The clean-up calls it before it removes the report files.
sub UtilProcessWaitStopUNIX {
    return unless $WaitChild;
    kill 'TERM', -$WaitChild;
    waitpid $WaitChild, 0;
    $WaitChild = undef;
    return;
}

sub UtilProcessWaitStopWindows {
    return unless $WaitChild;
    $WaitChild->Kill(1);
    $WaitChild = undef;
    return;
}

sub UtilProcessWaitWindows {
    my ($command, %opt) = @_;
    my $rtn = 'UtilProcessWait';
    $RefDebug->($rtn) if $DEBUG;
    my $animate = UtilProcessAnimationOn(%opt);
    my ($program) = $command =~ /\A(\S+)/;
    my $process;
    Win32::Process::Create($process, $program, $command, 0,
                           Win32::Process::DETACHED_PROCESS(), '.') or return;
    $WaitChild = $process;
    my $anim = UtilProcessBusyBegin($animate);
    my $ended = 0;
    until ($ended = $process->Wait($WaitInterval)) {
        last unless UtilProcessBusyStep($anim);
    }
    UtilProcessBusyEnd($anim);
    UtilProcessWaitStop() unless $ended;
    $WaitChild = undef;
    return $ended ? 1 : 0;
}

sub UtilProcessAnimationOn {
    my (%opt) = @_;
    return UtilBooleanParse($opt{-animate}, 0) && $ref_anim && $$ref_anim && $ref_frames && @$ref_frames
        ? 1 : 0;
}

# The main window takes no input and shows the busy cursor; the state of
# the animation lives in the returned record.
sub UtilProcessBusyBegin {
    my ($animate) = @_;
    my %anim = (on => $animate, index => 0);
    if ($animate) {
        $anim{count} = scalar @$ref_frames;
        $anim{rest}  = $$ref_anim->cget(-image);
    }
    $MW->Busy(-recurse => 1) if $MW && Tk::Exists($MW);
    return \%anim;
}

# One poll's worth of animation and redrawing; false once the main window
# has gone away (the user quit meanwhile), so the caller stops waiting.
sub UtilProcessBusyStep {
    my ($anim) = @_;
    return 0 unless $MW && Tk::Exists($MW);
    if ($anim->{on}) {
        $$ref_anim->configure(-image => $ref_frames->[$anim->{index}]);
        $anim->{index} = ($anim->{index} + 1) % $anim->{count};
    }
    $MW->update;
    return 1;
}

sub UtilProcessBusyEnd {
    my ($anim) = @_;
    return unless $MW && Tk::Exists($MW);
    if ($anim->{on}) {
        $$ref_anim->configure(-image => $anim->{rest});
        $MW->update;
    }
    $MW->Unbusy;
    return;
}

UtilVariantBind($_) for qw(UtilProcessSpawn UtilProcessWait UtilProcessWaitStop);
