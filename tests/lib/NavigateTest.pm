package NavigateTest;
# The window as a user has it for the report and source-view tests: the
# whole application built, a copy of the example project (its sources in a
# directory of the test's own, FYIs on and no message disabled, so every
# kind of message shows) and a run of the real analyzer.
use strict;
use warnings;
use Exporter 'import';
use File::Temp qw(tempdir);
use File::Spec;
use Test::More;
use Time::HiRes ();
use QuarlTest;

our @EXPORT = qw(nav_app nav_project nav_run nav_boxes nav_wait nav_line_of nav_lines nav_event_at);

my @Boxes;

# Builds the application (skips the test file without a display or an
# analyzer); returns the build tree.
sub nav_app {
    plan(skip_all => 'no display') unless $ENV{DISPLAY};
    my $build = File::Spec->rel2abs($ENV{QUARL_BUILD} || repo_root() . '/build');
    plan(skip_all => 'no analyzer in this build') unless -x "$build/stage/main/quarl";
    app_load(base => "$build/stage");
    main::AnalyzerSetup();
    boxes_script(\@Boxes);
    return $build;
}

# The texts of the boxes shown since the last call.
sub nav_boxes {
    my @t = map { $_->{text} } @Boxes;
    @Boxes = ();
    return \@t;
}

# A copy of the example in a directory of its own, as a project file there;
# returns the project file and the directory. OPTIONS are project lines to
# change, as label => value.
sub nav_project {
    my ($build, %options) = @_;
    my $dir = tempdir(CLEANUP => 1);
    my $examples = repo_root() . '/examples';
    opendir my $dh, $examples or die "$examples: $!";
    my @sources = grep { /\.(?:f|f90|inc)\z/ } readdir $dh;
    closedir $dh;
    spew("$dir/$_", slurp("$examples/$_")) for @sources;
    my $text = slurp("$build/examples/example.vqx");
    $text =~ s{^\Q$examples\E/}{$dir/}mg;
    # A section without items empties its list ("None" would keep the default).
    $text =~ s/(\[local messages to disable\]\n).*?\n\n/$1\n/s;
    my %lines = ('Enable FYIs' => 'Yes', %options);
    for my $label (keys %lines) {
        $text =~ s/^\Q$label\E\s*=.*$/main::AppProjectSettingLine($label, $lines{$label})/me
            or die "no line $label";
    }
    my $project = spew("$dir/nav.vqx", $text);
    main::AppProjectLoad($project);
    nav_boxes();
    return ($project, $dir);
}

# One analysis run, as the window makes it.
sub nav_run {
    main::AnalyzerExecute();
    my $boxes = nav_boxes();
    Test::More::diag("boxes during the run: @$boxes") if @$boxes;
    $main::MW->update;
    return;
}

# Lets the window work until CODE says yes, or TIMEOUT seconds pass.
sub nav_wait {
    my ($code, $timeout) = @_;
    my $deadline = Time::HiRes::time() + ($timeout || 10);
    until ($code->()) {
        return 0 if Time::HiRes::time() > $deadline;
        $main::MW->update;
        Time::HiRes::sleep(0.02);
    }
    return 1;
}

# The lines of a text widget, and the first line that matches PATTERN.
sub nav_lines {
    my ($text) = @_;
    return split /\n/, $text->get('1.0', 'end - 1 char'), -1;
}

sub nav_line_of {
    my ($text, $pattern) = @_;
    my @lines = nav_lines($text);
    my ($n) = grep { $lines[$_] =~ $pattern } 0 .. $#lines;
    die "no line matches $pattern" unless defined $n;
    return $n + 1;
}

# Sends EVENT to the text widget at the place of INDEX, shown first.
sub nav_event_at {
    my ($viewport, $index, $event) = @_;
    my $text = main::GuiTextInner($viewport);
    $text->see($index);
    $text->update;
    my ($x, $y, $w, $h) = $text->bbox($index);
    die "index $index is not shown" unless defined $h;
    my @at = (-x => $x + 1, -y => $y + int($h / 2));
    $text->eventGenerate('<Motion>', @at, -when => 'now');
    if ($event && $event eq 'double-click') {
        for (1 .. 2) {
            $text->eventGenerate('<ButtonPress-1>', @at, -when => 'now');
            $text->eventGenerate('<ButtonRelease-1>', @at, -when => 'now');
        }
    } elsif ($event) {
        $text->eventGenerate($event, @at, -when => 'now');
    }
    $text->update;
    return;
}

1;
