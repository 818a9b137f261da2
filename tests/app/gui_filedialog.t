# The file dialogs as the user meets them, real dialogs driven through
# their own widgets: each dialog is its own whatever was shown before, and
# what is typed into "File name" counts, also where several files may be
# chosen.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

app_load();
my $mw = gui_window();
no warnings 'once';

my $dir = tempdir(CLEANUP => 1);
mkdir "$dir/sub";
spew("$dir/$_", "      END\n") for 'a.f', 'b.f', 'c.f90', 'my file.f', 'sub/d.f', 'proj.vqx';
my @fortran = (['Fortran files', [qw(.f .f90)]], ['All files', '*']);

# Runs the dialog that CODE opens and acts on it with STEPS, each given the
# dialog once it is on the screen and the step before it is done; a step
# returns false to be tried again. Returns CODE's answer and the dialogs
# seen.
sub drive {
    my ($code, @steps) = @_;
    my (@seen, $timer);
    my $deadline = time + 20;
    $timer = $main::MW->repeat(20, sub {
        my @open = grep { $_->isa('Tk::FBox') && $_->viewable } $main::MW->children;
        return unless @open;
        push @seen, $open[0] unless grep { $_ == $open[0] } @seen;
        # A dialog that ignores the steps would wait for ever.
        if (time > $deadline) {
            diag('the dialog did not answer; taken away');
            $_->destroy for @open;
            return;
        }
        return unless @steps;
        # Taken before it runs: a step that opens a box of its own waits in
        # it while the next step answers the box.
        my $step = shift @steps;
        unshift @steps, $step unless $step->($open[0]);
    });
    my @answer = $code->();
    $timer->cancel;
    return (\@answer, \@seen);
}

# Steps: type TEXT into "File name" and press the dialog's OK button.
sub type_ok {
    my ($text) = @_;
    return sub {
        my ($fbox) = @_;
        $fbox->{'ent'}->delete(0, 'end');
        $fbox->{'ent'}->insert(0, $text);
        $fbox->{'okBtn'}->invoke;
        return 1;
    };
}
# Step: press the dialog's Cancel button.
sub cancel {
    return sub {
        my @todo = $_[0]->children;
        while (my $w = shift @todo) {
            return $w->invoke || 1 if $w->isa('Tk::Button') && $w->cget(-text) eq 'Cancel';
            push @todo, $w->children;
        }
        die "no Cancel button\n";
    };
}
# The names the dialog lists, once it has listed the directory DIR.
sub listed {
    my ($fbox) = @_;
    my $icons = $fbox->{'icons'};
    return [map { $icons->Get($_) } 0 .. $icons->Index('end') - 1];
}
sub shows_dir {
    my ($want, $into) = @_;
    return sub {
        my ($fbox) = @_;
        return 0 if exists $fbox->{'updateId'} || $fbox->_get_select_path ne $want;
        @$into = @{listed($fbox)} if $into;
        return 1;
    };
}
# A warning box of the dialog's own: its text is kept, its button pressed.
sub warned {
    my ($into) = @_;
    return sub {
        my ($fbox) = @_;
        my ($box) = grep { $_->isa('Tk::Dialog') && $_->viewable } $fbox->children;
        return 0 unless $box;
        push @$into, $box->Subwidget('message')->cget(-text);
        $box->Subwidget('B_Ok')->invoke;
        return 1;
    };
}

subtest 'each dialog is its own' => sub {
    my ($answer, $seen) = drive(sub { GuiFileDialogWait('openmany', -initialdir => $dir, -filetypes => \@fortran,
                                                        -title => 'Add File') }, cancel());
    is_deeply($answer, [], 'Add File cancelled: nothing chosen');
    my $add = $seen->[0];
    ok($add && !Tk::Exists($add), 'and its dialog is gone');
    my ($title, $multiple, $type);
    ($answer, $seen) = drive(sub { GuiFileDialogWait('open', -initialdir => $dir, -filetypes => \@main::ProjFileTypes,
                                                     -defaultextension => '.vqx') },
        sub {
            my ($fbox) = @_;
            ($title, $multiple, $type) = ($fbox->title, $fbox->cget(-multiple), $fbox->{'typeMenuBtn'}->cget(-text));
            return 1;
        },
        type_ok('proj.vqx'));
    is($title, 'Open', 'Open after Add File is titled Open');
    ok(!$multiple, 'and takes one file');
    is($type, 'QuarlCheck Project Files (*.vqx)', 'of its own types');
    is_deeply($answer, ["$dir/proj.vqx"], 'a typed name is the answer, one path');
    ok(!defined $mw->{'tk_getOpenFile'}, 'no dialog is kept for the next call');
    ($answer) = drive(sub { GuiFileDialogWait('save', -initialdir => $dir, -initialfile => 'new.vqx',
                                              -filetypes => \@main::ProjFileTypes) },
        sub { $title = $_[0]->title; 1 }, type_ok("$dir/sub/new.vqx"));
    is($title, 'Save As', 'a save dialog is titled Save As');
    is_deeply($answer, ["$dir/sub/new.vqx"], 'and answers the typed path');
};

subtest 'typed into "File name" where several files may be chosen' => sub {
    my $add = sub { GuiFileDialogWait('openmany', -initialdir => $dir, -filetypes => \@fortran, -title => 'Add File') };
    my @cases = (
        ['a name',                       ['b.f'],                         ["$dir/b.f"]],
        ['a path',                       ["$dir/sub/d.f"],                ["$dir/sub/d.f"]],
        ['a name holding a blank',       ['my file.f'],                   ["$dir/my file.f"]],
        ['several names',                ['a.f  sub/d.f'],                ["$dir/a.f", "$dir/sub/d.f"]],
        ['quoted names',                 ['"my file.f" c.f90'],           ["$dir/my file.f", "$dir/c.f90"]],
        ['a directory, then a name',     ['sub', 'd.f'],                  ["$dir/sub/d.f"]],
    );
    for my $c (@cases) {
        my ($name, $typed, $want) = @$c;
        my ($answer) = drive($add, map { type_ok($_) } @$typed);
        is_deeply($answer, $want, $name);
    }

    my (@before, @after, @both);
    my ($answer) = drive($add, shows_dir($dir, \@before), type_ok('*.f90'), shows_dir($dir, \@after),
                         type_ok('*.f *.f90'), shows_dir($dir, \@both), cancel());
    is_deeply(\@before, ['sub', 'a.f', 'b.f', 'c.f90', 'my file.f'], 'the first type lists the Fortran files');
    is_deeply(\@after, ['sub', 'c.f90'], 'a typed pattern filters the list');
    is_deeply(\@both, ['sub', 'a.f', 'b.f', 'c.f90', 'my file.f'], 'two patterns make one filter');

    my @warnings;
    ($answer) = drive($add, type_ok('a.f nothere.f'), warned(\@warnings), type_ok('a.f nodir/x.f'),
                      warned(\@warnings), cancel());
    is_deeply($answer, [], 'a name that is not there chooses nothing');
    is_deeply(\@warnings, ["File \"$dir/nothere.f\" does not exist.", "Directory \"$dir/nodir\" does not exist."],
              'and says why, the dialog staying open');

    ($answer) = drive($add, sub {
        my ($fbox) = @_;
        return 0 if exists $fbox->{'updateId'};
        my $icons = $fbox->{'icons'};
        my %at = map { $icons->Get($_) => $_ } 0 .. $icons->Index('end') - 1;
        $icons->Selection('set', $at{'a.f'});
        $icons->Selection('set', $at{'c.f90'});
        return 1;
    }, sub { $_[0]->{'okBtn'}->invoke; 1 });
    is_deeply($answer, ["$dir/a.f", "$dir/c.f90"], 'files chosen in the list are still the answer');
};

subtest 'a start directory that has gone' => sub {
    my $gone = tempdir(CLEANUP => 1);
    rmdir $gone;
    # The toolkit would stop at it with an error, which ends the program.
    my ($answer, $seen) = drive(sub { GuiFileDialogWait('open', -initialdir => $gone) }, type_ok("$dir/a.f"));
    is(scalar @$seen, 1, 'the dialog opens all the same');
    is_deeply($answer, ["$dir/a.f"], 'and answers');
};

done_testing();
