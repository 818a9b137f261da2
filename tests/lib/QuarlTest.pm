package QuarlTest;
# Test support: loads the bundled application script into the test process,
# stages throw-away installation trees, runs routines that end the process
# in a child, and presents the platform as Windows on request.
use strict;
use warnings;
use Exporter 'import';
use File::Temp qw(tempdir);
use File::Spec;
use File::Basename qw(dirname);
use Cwd qw(abs_path);
use POSIX ();
use Fcntl ();
use Time::HiRes ();

our @EXPORT = qw(app_load app_scripted shown_texts status_text report_tab_text stage_base stage_install run_child script_path slurp spew repo_root gui_window with_xvfb
                 internal_error_is internal_errors_are font_of balloon_of x_window_wait child_wait
                 boxes_script box_seen e2e_build e2e_shots e2e_base program_start pinned_fonts_ini
                 hook_new hook_ask hook_wait hook_where hook_click keys_to wait_until x_run
                 e2e_prepare box_answer app_main_window);

my $Root = abs_path(dirname(__FILE__) . '/../..');

# How long a test waits for a state before it gives up, in seconds. Only a
# hang should ever take that long: a loaded machine is slow, not wrong.
our $PATIENCE = $ENV{QUARL_TEST_PATIENCE} || 120;
sub patience { return defined $_[0] ? $_[0] : $PATIENCE }
# Tests may change directory; the build tree stays where it was named.
$ENV{QUARL_BUILD} = File::Spec->rel2abs($ENV{QUARL_BUILD}) if $ENV{QUARL_BUILD};

# A forked child shares the parent's display connection: global destruction
# in the child would tear down the parent's windows. Children leave without
# it once their END blocks begin.
my $Parent = $$;
END { POSIX::_exit($?) if $$ != $Parent }

sub repo_root { return $Root }

sub script_path {
    return $ENV{QUARL_SCRIPT} if $ENV{QUARL_SCRIPT};
    my $build = $ENV{QUARL_BUILD} || "$Root/build";
    return File::Spec->rel2abs("$build/app/quarlgui.pl");
}

sub slurp {
    my ($path) = @_;
    open my $fh, '<:raw', $path or die "can't read $path: $!";
    local $/;
    my $data = <$fh>;
    return defined $data ? $data : '';
}

sub spew {
    my ($path, $data) = @_;
    open my $fh, '>:raw', $path or die "can't write $path: $!";
    print {$fh} $data;
    close $fh or die "can't write $path: $!";
    return $path;
}

# A fresh installation tree: main/, help/, icons/, with the files given as
# relative path => contents.
sub stage_base {
    my (%files) = @_;
    my $base = tempdir('quarlbase-XXXXXX', TMPDIR => 1, CLEANUP => 1);
    mkdir "$base/$_" for qw(main help icons);
    for my $rel (keys %files) {
        spew("$base/$rel", $files{$rel});
    }
    return $base;
}

# The settings file of the tests' installations: fonts that every machine
# running the tests has (fonts-dejavu-core), named in full, so that no
# layout depends on which other fonts are installed.
sub pinned_fonts_ini {
    my $font = '{DejaVu Sans} 10 normal';
    return "[fonts]\n" . join('', map { "$_ = $font\n" }
        'config tabs', 'menu bar', 'menu items', 'report labels', 'text buttons');
}

# A staged installation as the program expects it: the real icons, the
# settings file given (or the pinned fonts) and an analyzer. Until the real analyzer is
# part of every build, a small program of our own stands in for it when
# none is given.
sub stage_install {
    my (%opt) = @_;
    my $base = stage_base('main/quarl.ini' => pinned_fonts_ini(), %{$opt{files} || {}});
    my $icons = "$Root/share/icons";
    opendir my $dh, $icons or die "no icons at $icons: $!";
    for my $f (grep { /\.gif\z/ } readdir $dh) {
        spew("$base/icons/$f", slurp("$icons/$f"));
    }
    closedir $dh;
    unless ($opt{no_analyzer}) {
        my $analyzer = "$base/main/quarl";
        spew($analyzer, $opt{analyzer} || "#!/bin/sh\nexit 0\n");
        chmod 0755, $analyzer;
    }
    return $base;
}

# Evaluates the application script as the host would, without running the
# entry operations. Options: windows => 1 presents the platform as Windows
# with the simulated Windows modules; base => DIR sets VQXAPPBASE.
sub app_load {
    my (%opt) = @_;
    $ENV{VQXAPPBASE} = $opt{base} if exists $opt{base};
    if ($opt{windows}) {
        unshift @INC, "$Root/tests/lib/win";
        $^O = 'MSWin32';
    }
    my $script = script_path();
    die "no application script at $script; build first\n" unless -f $script;
    package main;
    my $ok = do $script;
    die "loading $script failed: $@\n" if !$ok && $@;
    return 1;
}

# Runs CODE in a child process with standard output and error captured.
# Returns a hash: status (exit status, or -signal), out, err.
sub run_child {
    my ($code) = @_;
    my $dir = File::Temp->newdir('quarlchild-XXXXXX', TMPDIR => 1);
    my ($out, $err) = ("$dir/out", "$dir/err");
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        open STDOUT, '>', $out or POSIX::_exit(120);
        open STDERR, '>', $err or POSIX::_exit(121);
        STDOUT->autoflush(1);
        STDERR->autoflush(1);
        my $ok = eval { $code->(); 1 };
        print STDERR "child died: $@" unless $ok;
        STDOUT->flush;
        STDERR->flush;
        # The report directory a child made for itself goes with it; a
        # parent's is never the child's to remove.
        main::UtilReportTmpDirRemove() if defined &main::UtilReportTmpDirRemove;
        POSIX::_exit($ok ? 0 : 122);
    }
    waitpid $pid, 0;
    my $status = $? & 127 ? -($? & 127) : $? >> 8;
    return { status => $status, out => slurp($out), err => slurp($err) };
}

# Runs CODE in a child that must end with the internal error TEXT. The
# child forgets the main window and draws nothing: widgets are made in the
# parent before it forks.
sub internal_error_is {
    my ($code, $text, $name) = @_;
    my $r = run_child(sub { $main::MW = undef; $code->() });
    Test::More::is($r->{err}, "$text\n", $name);
    Test::More::is($r->{status}, 1, "$name: status 1");
    return;
}

# The same for a table of [code, text] cases, each named by its text.
sub internal_errors_are {
    my (@cases) = @_;
    internal_error_is($_->[0], $_->[1], $_->[1] =~ s/\n/ /gr) for @cases;
    return;
}

# What the toolkit makes of a widget's font, or of a font description.
sub font_of {
    my ($what) = @_;
    my %actual = $main::MW->fontActual(ref $what ? $what->cget('-font') : $what);
    return {map { $_ => $actual{$_} } qw(-family -size -weight -slant)};
}

# The balloon help attached to a widget, or undef.
sub balloon_of {
    my ($widget) = @_;
    my $client = $main::HelpBalloon->{clients}{$widget};
    return $client ? $client->{-balloonmsg} : undef;
}

# A real main window for widget tests, registered where the application
# keeps its own (MW, HelpBalloon). Skips the whole test file when there is
# no display. The application script must be loaded first.
sub gui_window {
    require Test::More;
    Test::More::plan(skip_all => 'no display') unless $ENV{DISPLAY};
    no warnings 'once';
    # The virtual X server may refuse a client that connects the instant
    # another left (a child before this one); such a refusal is tried again.
    my $mw;
    wait_until(sub { $mw = eval { MainWindow->new }; $mw || $@ !~ /couldn't connect to display/ });
    $mw or die $@;
    $mw->geometry('400x300+0+0');
    $main::MW = $mw;
    main::UtilModuleNeed('Tk::Balloon');
    $main::HelpBalloon = $mw->Balloon;
    $mw->update;
    return $mw;
}

# Runs CODE with DISPLAY set to a virtual X server of its own, of the given
# screen size ("1024x768"); the server is stopped afterwards.
sub with_xvfb {
    my ($size, $code) = @_;
    my $dir = File::Temp->newdir('quarlx-XXXXXX', TMPDIR => 1);
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        open STDOUT, '>', '/dev/null';
        open STDERR, '>', '/dev/null';
        open my $fd, '>', "$dir/display" or POSIX::_exit(1);
        require Fcntl;
        fcntl($fd, Fcntl::F_SETFD(), 0);    # Xvfb writes its display number here
        my $no = fileno $fd;
        { exec 'Xvfb', '-displayfd', $no, '-screen', '0', "${size}x24", '-nolisten', 'tcp'; }
        POSIX::_exit(1);
    }
    my $waited = 0;
    until (-s "$dir/display" || $waited > 100) {
        select undef, undef, undef, 0.1;
        $waited++;
    }
    chomp(my $n = -s "$dir/display" ? slurp("$dir/display") : '');
    local $ENV{DISPLAY} = ":$n";
    my @result = eval { $n ne '' ? $code->() : die "Xvfb $size did not start\n" };
    my $err = $@;
    kill 'TERM', $pid;
    waitpid $pid, 0;
    die $err if $err;
    return wantarray ? @result : $result[0];
}

# Runs an X client (xdotool, xwin, import) and returns its standard output.
# A virtual X server may refuse a client that connects the instant another
# one has left; such a refusal is tried again, any other failure is not.
sub x_run {
    # Its directory goes when the call returns, not when the test ends: a
    # test killed half-way leaves nothing of its many calls behind.
    my (@cmd) = @_;
    my $dir = File::Temp->newdir('quarlxrun-XXXXXX', TMPDIR => 1);
    my $deadline = Time::HiRes::time() + $PATIENCE;
    while (1) {
        my $pid = fork;
        die "fork: $!" unless defined $pid;
        if ($pid == 0) {
            open STDOUT, '>', "$dir/out" or POSIX::_exit(126);
            open STDERR, '>', "$dir/err" or POSIX::_exit(126);
            { exec @cmd; }
            POSIX::_exit(127);
        }
        waitpid $pid, 0;
        my $status = $?;
        my $err = slurp("$dir/err");
        if ($status == 0 || $err !~ /open (?:the )?display|connect to (?:the )?X/i
            || Time::HiRes::time() > $deadline) {
            print STDERR $err;
            $? = $status;
            return slurp("$dir/out");
        }
        Time::HiRes::sleep(0.02);
    }
}

# The first window shown on the display whose name matches NAME (an
# xdotool pattern), or undef when none appears within TIMEOUT seconds (0:
# is there one now).
sub x_window_wait {
    my ($name, $timeout) = @_;
    my $deadline = Time::HiRes::time() + patience($timeout);
    # One connection that waits, not one a poll: a virtual X server may
    # refuse a client that connects the instant another one leaves, and the
    # program under test is such a client. A search that ends early (a
    # window went while it was looked at) is made again.
    while (1) {
        my $left = int($deadline - Time::HiRes::time() + 1);
        my @wait = $left > 1 ? ('timeout', $left, 'xdotool', 'search', '--sync') : ('xdotool', 'search');
        my ($id) = grep { /^\d+$/ } split /\n/, x_run(@wait, '--onlyvisible', '--name', $name);
        return $id if $id;
        return undef if Time::HiRes::time() >= $deadline;
        Time::HiRes::sleep(0.05);
    }
}

# The exit status of child PID once it ends, or undef when it is still
# running after TIMEOUT seconds (it is then killed).
sub child_wait {
    my ($pid, $timeout) = @_;
    my $ended = wait_until(sub { waitpid($pid, POSIX::WNOHANG()) == $pid }, patience($timeout));
    return $? >> 8 if $ended;
    child_stop($pid);
    return undef;
}

# Ends child PID: asked to end (the program then removes what it made),
# and killed when it does not.
sub child_stop {
    my ($pid) = @_;
    kill 'TERM', $pid;
    return if wait_until(sub { waitpid($pid, POSIX::WNOHANG()) != 0 }, 10);
    kill 'KILL', $pid;
    waitpid $pid, 0;
    return;
}

# What a message box shows: its title, button labels, text and the text's
# justification.
sub box_seen {
    my ($box) = @_;
    my @buttons = map { $_->cget(-text) } grep { $_->isa('Tk::Button') } $box->Subwidget('bottom')->children;
    my ($label) = grep { $_->isa('Tk::Label') } map { $_->children } grep { $_->isa('Tk::Frame') }
                  $box->Subwidget('top')->children;
    return {title => $box->title, buttons => \@buttons, text => $label ? $label->cget(-text) : undef,
            justify => $label ? $label->cget(-justify) : undef, in_box => main::GuiInDialogBoxGet()};
}

# Scripts the user at the one place where a box waits: each box shown is
# recorded in SHOWN (see box_seen) and answered by the next of ANSWERS, a
# label or a routine given the button labels; with none left, the first
# button is pressed. ANSWERS may be one array reference instead: a queue the
# test fills as it goes.
sub boxes_script {
    my ($shown, @answers) = @_;
    my $queue = @answers == 1 && ref $answers[0] eq 'ARRAY' ? $answers[0] : \@answers;
    no warnings 'redefine';
    *main::GuiDialogWait = sub {
        my ($box) = @_;
        my $seen = box_seen($box);
        push @$shown, $seen;
        my $answer = @$queue ? shift @$queue : $seen->{buttons}[0];
        return ref $answer eq 'CODE' ? $answer->($seen->{buttons}) : $answer;
    };
    return;
}

# The application of the build tree's staged installation, evaluated in the
# test process with the user scripted: boxes recorded in SHOWN and answered
# from the queue ANSWERS (see boxes_script), file dialogs answered from the
# queue PICKED (a name or a list of names; none left: cancelled). Skips the
# test without a display or an analyzer. Returns the build tree.
sub app_scripted {
    my ($shown, $answers, $picked) = @_;
    require Test::More;
    Test::More::plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $build = e2e_build();
    Test::More::plan(skip_all => 'no analyzer in this build') unless -x "$build/stage/main/quarl";
    app_load(base => "$build/stage");
    main::AnalyzerSetup();
    boxes_script($shown, $answers);
    no warnings 'redefine';
    *main::GuiFileDialogWait = sub {
        my $answer = shift @$picked;
        return ref $answer ? @$answer : defined $answer ? $answer : '';
    };
    return $build;
}

# What the user of the scripted application sees: the texts of the boxes
# recorded in SHOWN (which is emptied), the status line, a report tab's text.
sub shown_texts {
    my ($shown) = @_;
    my @texts = map { $_->{text} } @$shown;
    @$shown = ();
    return \@texts;
}
sub status_text {
    my $var = $main::Status ? $main::Status->cget(-textvariable) : undef;
    return $var ? $$var : '';
}
sub report_tab_text { return $main::ReportViewport{$_[0]}->get('1.0', 'end - 1 chars') }

# The build tree an end-to-end test runs, as an absolute path.
sub e2e_build {
    return File::Spec->rel2abs($ENV{QUARL_BUILD} || "$Root/build");
}

# A directory for an end-to-end test's screenshots; they are kept in the
# build tree's e2e-screenshots when the test fails.
my ($ShotsDir, $ShotsKept);
sub e2e_shots {
    $ShotsDir  = tempdir('quarlshots-XXXXXX', TMPDIR => 1, CLEANUP => 1);
    $ShotsKept = e2e_build() . '/e2e-screenshots';
    return $ShotsDir;
}
END {
    local $?;
    if ($$ == $Parent && $ShotsDir && Test::More->can('builder') && !Test::More->builder->is_passing
        && opendir my $dh, $ShotsDir) {
        mkdir $ShotsKept;
        for my $f (grep { /\.png\z/ } readdir $dh) {
            system('cp', "$ShotsDir/$f", "$ShotsKept/$f");
            Test::More::diag("screenshot kept at $ShotsKept/$f");
        }
    }
}

# The installation an end-to-end test runs the build's program in: the
# build's analyzer, help pages and icons, and the settings file with the
# pinned fonts.
sub e2e_base {
    my $stage = e2e_build() . '/stage';
    my $base = stage_base('main/quarl.ini' => pinned_fonts_ini());
    for my $dir (qw(help icons)) {
        rmdir "$base/$dir";
        symlink "$stage/$dir", "$base/$dir" or die "symlink $base/$dir: $!";
    }
    symlink "$stage/main/quarl", "$base/main/quarl" or die "symlink $base/main/quarl: $!";
    return $base;
}

# What an end-to-end test of the real program works with: the build, the
# program, an installation of the test's own, the program's test hook and
# the screenshot directory. The whole test is skipped without the program,
# without a display, and (with analyzer => 1) without the analyzer.
sub e2e_prepare {
    my (%need) = @_;
    require Test::More;
    my $build = e2e_build();
    my $program = "$build/stage/main/quarlgui";
    Test::More::plan(skip_all => "no program at $program") unless -x $program;
    Test::More::plan(skip_all => 'no analyzer in this build') if $need{analyzer} && !-x "$build/stage/main/quarl";
    Test::More::plan(skip_all => 'no display') unless $ENV{DISPLAY};
    return {build => $build, program => $program, base => e2e_base(), hook => hook_new(), shots => e2e_shots()};
}

# Answers the box titled TITLE with the button labelled LABEL, pressed
# where the program says it is: true when the box came and had it.
sub box_answer {
    my ($hook, $title, $label) = @_;
    x_window_wait("^$title\$") or return 0;
    return hook_click($hook, $label);
}

# The real main window of the application, evaluated in the test process
# over a staged installation, with the boxes' answers scripted: each box
# shown is recorded in SHOWN (see boxes_script). Skips the whole test
# without a display. Returns the installation's base.
sub app_main_window {
    my ($shown, @answers) = @_;
    require Test::More;
    Test::More::plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $base = stage_install();
    app_load(base => $base);
    main::AnalyzerSetup();
    boxes_script($shown, @answers);
    return $base;
}

# Waits for CODE to return true, polling; its value, or false after TIMEOUT
# seconds (0: asked once).
sub wait_until {
    my ($code, $timeout) = @_;
    my $deadline = Time::HiRes::time() + patience($timeout);
    while (1) {
        my $r = $code->();
        return $r if $r;
        return $r if Time::HiRes::time() > $deadline;
        Time::HiRes::sleep(0.05);
    }
}

# Keys typed into WINDOW once it has the focus.
sub keys_to {
    my ($window, @keys) = @_;
    x_run('xdotool', 'windowfocus', '--sync', $window, 'key', '--clearmodifiers', @keys);
    return;
}

# --- the program's test hook (app/toolkit/testhook.pl)

# A private directory holding the named pipe that a program under test
# reads questions from; start the program with QUARL_TEST_HOOK set to it.
sub hook_new {
    my $dir = tempdir('quarlhook-XXXXXX', TMPDIR => 1, CLEANUP => 1);
    POSIX::mkfifo("$dir/ask", 0600) or die "mkfifo $dir/ask: $!";
    return $dir;
}

my $HookAsked = 0;

# The program's answer to QUESTION, or undef when none comes within TIMEOUT
# seconds.
sub hook_ask {
    my ($hook, $question, $timeout) = @_;
    my $deadline = Time::HiRes::time() + patience($timeout);
    my $id = 'a' . ++$HookAsked;
    my $fh;
    # The pipe has its reader once the program's window is up.
    until (sysopen $fh, "$hook/ask", Fcntl::O_WRONLY() | Fcntl::O_NONBLOCK()) {
        return undef if Time::HiRes::time() > $deadline;
        Time::HiRes::sleep(0.05);
    }
    (my $line = $question) =~ s/\n/\\n/g;
    syswrite $fh, "$id $line\n";
    close $fh;
    wait_until(sub { -e "$hook/$id" }, $deadline - Time::HiRes::time()) or return undef;
    my $answer = slurp("$hook/$id");
    unlink "$hook/$id";
    return $answer;
}

# Asks QUESTION until the answer passes TEST (a pattern, or a routine given
# the answer): that answer, or undef when none does within TIMEOUT seconds.
sub hook_wait {
    my ($hook, $question, $test, $timeout) = @_;
    my $deadline = Time::HiRes::time() + patience($timeout);
    my $passed;
    wait_until(sub {
        my $answer = hook_ask($hook, $question, $deadline - Time::HiRes::time());
        return 0 unless defined $answer && (ref $test eq 'CODE' ? $test->($answer) : $answer =~ $test);
        $passed = $answer;
        return 1;
    }, $deadline - Time::HiRes::time());
    return $passed;
}

# The centre of the widget (or notebook tab) labelled TEXT on the screen,
# once it is shown; the empty list when it is not.
sub hook_where {
    my ($hook, $text, $timeout) = @_;
    my $at = hook_wait($hook, "where $text", qr/\A\d+ \d+ \d+ \d+\z/, $timeout);
    return () unless defined $at;
    my ($x, $y, $w, $h) = split ' ', $at;
    return (int($x + $w / 2), int($y + $h / 2));
}

# A click on the widget labelled TEXT: true when it was shown.
sub hook_click {
    my ($hook, $text, $timeout) = @_;
    my ($x, $y) = hook_where($hook, $text, $timeout) or return 0;
    x_run('xdotool', 'mousemove', '--sync', $x, $y, 'click', '1');
    return 1;
}

# The programs started, so that none outlives its test.
my %Started;

# Starts a program as a user would: the environment changes given (a value
# of undef removes a variable), no input, output and errors to the files
# given. Returns its process id.
sub program_start {
    my (%opt) = @_;
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        my $env = $opt{env} || {};
        for my $name (keys %$env) {
            if (defined $env->{$name}) { $ENV{$name} = $env->{$name} } else { delete $ENV{$name} }
        }
        chdir $opt{dir} or POSIX::_exit(126) if defined $opt{dir};
        open STDIN, '<', '/dev/null';
        open STDOUT, '>', $opt{out} || '/dev/null';
        open STDERR, '>', $opt{err} || '/dev/null';
        { exec @{$opt{argv}}; }
        POSIX::_exit(127);
    }
    $Started{$pid} = 1;
    return $pid;
}

# A program a failed test left running is ended with the test.
END {
    local $?;
    if ($$ == $Parent) {
        for my $pid (sort keys %Started) {
            child_stop($pid) if waitpid($pid, POSIX::WNOHANG()) == 0;
        }
    }
}

1;
