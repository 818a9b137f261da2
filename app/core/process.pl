# Child processes: started and forgotten, or started and waited for while
# the main window stays drawn and the busy animation plays. A command is a
# string, or a list of the program and its arguments (a reference), which
# UNIX runs as it stands, never through a shell. A wait returns true when
# the child ended, false when the window went away first or the user
# cancelled the wait (the child is then stopped); how the child ended is
# kept for the caller to judge.
use strict;
use warnings;

our ($MW, $WaitInterval, $ref_anim, $ref_frames, $DEBUG, $RefDebug);

# The child being waited for, while a wait runs: the process id on UNIX,
# the process object on Windows.
our $WaitChild = undef;

# How the last waited-for child ended: (exit => N), (signal => N),
# (unknown => 1) when its status was lost, (cancelled => 1) or (gone => 1)
# when the user cancelled the wait or the window went away first.
our %WaitEnd = ();

# Set by UtilProcessWaitCancel: the wait stops its child at the next poll.
our $WaitCancelled = 0;

# How long a stopped child may take to end before it is killed, in seconds.
our $WAIT_STOP_GRACE = 2;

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
        if (ref $command) {
            exec { $command->[0] } @$command;
        } else {
            exec $command;
        }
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
    UtilCauseNote("Can't run \"" . UtilProcessCommandLine($command) . "\": $why") if $why ne '';
    return $why eq '' ? 1 : 0;
}

# A command as one line, for messages and for the Windows process call.
sub UtilProcessCommandLine {
    my ($command) = @_;
    # Items with blanks or quotes quoted, as a Windows program splits its line.
    return $command unless ref $command;
    return join ' ', map { /[\s"]/ || $_ eq '' ? '"' . s/"/\\"/gr . '"' : $_ } @$command;
}

sub UtilProcessSpawnWindows {
    my ($command) = @_;
    my $rtn = 'UtilProcessSpawn';
    $RefDebug->($rtn) if $DEBUG;
    my $program = ref $command ? $command->[0] : $command;
    unless (ref $command) {
        $program =~ s/(\.exe).+\z/$1/is;
        $program =~ s/\s*http:\/.*\z//is;
    }
    $command = UtilProcessCommandLine($command);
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
    # Made on both sides, so the group is there whichever runs first.
    { local $!; setpgrp($pid, $pid); }
    UtilProcessExecReportRead($command, $report);
    UtilProcessWaitBegin($pid);
    my $anim = UtilProcessBusyBegin($animate, $opt{-cancel});
    while (1) {
        my $done = waitpid $pid, POSIX::WNOHANG();
        if ($done == $pid) {
            %WaitEnd = UtilProcessStatusRead($?);
            last;
        }
        # Reaped elsewhere: it has ended, but how is not known.
        if ($done < 0) {
            %WaitEnd = (unknown => 1);
            last;
        }
        last unless UtilProcessWaitPoll($anim);
        Time::HiRes::usleep($WaitInterval * 1000);
    }
    $WaitChild = undef if %WaitEnd && !$WaitEnd{cancelled} && !$WaitEnd{gone};
    UtilProcessBusyEnd($anim);
    UtilProcessWaitStop();
    return UtilProcessWaitEndedGet();
}

# The child's status as the wait keeps it.
sub UtilProcessStatusRead {
    my ($status) = @_;
    return (signal => $status & 127) if $status & 127;
    return (exit => $status >> 8);
}

sub UtilProcessWaitBegin {
    my ($child) = @_;
    $WaitChild     = $child;
    $WaitCancelled = 0;
    %WaitEnd       = ();
    return;
}

# One poll of a wait: false when it must end without its child, after a
# cancel or once the window has gone; the reason is kept in WaitEnd.
sub UtilProcessWaitPoll {
    my ($anim) = @_;
    if ($WaitCancelled) {
        %WaitEnd = (cancelled => 1);
        return 0;
    }
    return 1 if UtilProcessBusyStep($anim);
    %WaitEnd = (gone => 1);
    return 0;
}

# True when the last wait's child ended by itself.
sub UtilProcessWaitEndedGet {
    return (%WaitEnd && !$WaitEnd{cancelled} && !$WaitEnd{gone}) ? 1 : 0;
}

# How the last waited-for child ended (see WaitEnd).
sub UtilProcessWaitEndGet { return %WaitEnd }

# Asks the wait in progress to stop its child; nothing without one.
sub UtilProcessWaitCancel {
    $WaitCancelled = 1 if $WaitChild;
    return;
}

# Stops the child being waited for, if any. The window went away meanwhile
# (the user quit) or the user cancelled the run: the program must not
# outlive the wait and write where nobody reads any more. The clean-up
# calls it before it removes the report files. A child that does not end
# on TERM within the grace time is killed; so is whatever it started.
sub UtilProcessWaitStopUNIX {
    my $pid = $WaitChild or return;
    $WaitChild = undef;
    UtilProcessGroupSignal('TERM', $pid);
    my $deadline = Time::HiRes::time() + $WAIT_STOP_GRACE;
    while (waitpid($pid, POSIX::WNOHANG()) == 0) {
        if (Time::HiRes::time() > $deadline) {
            UtilProcessGroupSignal('KILL', $pid);
            waitpid $pid, 0;
            last;
        }
        Time::HiRes::usleep(10_000);
    }
    # The group outlives its first process while others of it run on. Its
    # number stays taken while any of them lives, so this reaches no one
    # else; the process number alone, reaped now, might.
    { local $!; kill 'KILL', -$pid; }
    return;
}

# The child's group, or the child alone when it has none yet; called only
# while the child is not reaped, so its number is still its own.
sub UtilProcessGroupSignal {
    my ($signal, $pid) = @_;
    local $!;
    kill($signal, -$pid) or kill($signal, $pid);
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
    $command = UtilProcessCommandLine($command);
    my ($program) = $command =~ /\A(\S+)/;
    my $process;
    %WaitEnd = ();
    Win32::Process::Create($process, $program, $command, 0,
                           Win32::Process::DETACHED_PROCESS(), '.') or return 0;
    UtilProcessWaitBegin($process);
    my $anim = UtilProcessBusyBegin($animate, $opt{-cancel});
    while (1) {
        if ($process->Wait($WaitInterval)) {
            my $code;
            %WaitEnd = $process->GetExitCode($code) ? (exit => $code) : (unknown => 1);
            last;
        }
        last unless UtilProcessWaitPoll($anim);
    }
    $WaitChild = undef if UtilProcessWaitEndedGet();
    UtilProcessBusyEnd($anim);
    UtilProcessWaitStop();
    return UtilProcessWaitEndedGet();
}

sub UtilProcessAnimationOn {
    my (%opt) = @_;
    return UtilBooleanParse($opt{-animate}, 0) && $ref_anim && $$ref_anim && $ref_frames && @$ref_frames
        ? 1 : 0;
}

# The main window takes no input and shows the busy cursor; the state of
# the animation lives in the returned record. The widgets of CANCEL (a
# list, may be absent) stay usable, and Escape anywhere in the window
# cancels the wait.
sub UtilProcessBusyBegin {
    my ($animate, $cancel) = @_;
    my %anim = (on => $animate, index => 0, cancel => $cancel && @$cancel ? 1 : 0);
    if ($animate) {
        $anim{count} = scalar @$ref_frames;
        $anim{rest}  = $$ref_anim->cget(-image);
    }
    return \%anim unless $MW && Tk::Exists($MW);
    $MW->Busy(-recurse => 1);
    if ($anim{cancel}) {
        for my $w (grep { Tk::Exists($_) } @$cancel) {
            $w->bindtags([grep { $_ ne 'Busy' } $w->bindtags]);
            $w->bind('<Escape>', \&UtilProcessWaitCancel);
        }
        $MW->bind('Busy', '<Escape>', sub { UtilProcessWaitCancel(); $_[0]->break });
    }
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
    $MW->bind('Busy', '<Escape>', '') if $anim->{cancel};
    $MW->Unbusy;
    return;
}

UtilVariantBind($_) for qw(UtilProcessSpawn UtilProcessWait UtilProcessWaitStop);
