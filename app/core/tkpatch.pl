# Our toolkit patch: background errors raised in toolkit callbacks go to
# the application's fatal-error path instead of a console warning, which
# the application would in turn raise as an error inside the toolkit.
# The toolkit's file dialog is made afresh for every use and reads what is
# typed into its "File name" field also when it offers several files.
package Tk::VqxPatch;
use strict;
use warnings;

our $Quiet;
BEGIN { $INC{'Tk/VqxPatch.pm'} = __FILE__ }

my ($ToolkitDialogWrapper, $ToolkitActivateEnt);

sub import {
    no warnings 'redefine';
    local $SIG{__WARN__} = sub { } if $Quiet;
    *Tk::Error = \&BackgroundError;
    $ToolkitDialogWrapper ||= \&Tk::DialogWrapper;
    *Tk::DialogWrapper = \&DialogWrapper;
    return;
}

sub BackgroundError {
    my ($widget, $error) = @_;
    $error = '' unless defined $error;
    chomp $error;
    main::UtilFatalError("Background Error: Tk::Error: $error");
}

# The toolkit keeps one file dialog per window and merely reconfigures it
# with the options of the next call, so a title, a type list or multiple
# choice given once stayed with every later dialog (a project "Open" that
# answered with a list of files). Each file dialog is made for its call
# and goes with it; other dialogs are the toolkit's affair.
sub DialogWrapper {
    my ($method, $kind, %args) = @_;
    my $parent = delete $args{-parent};
    return $ToolkitDialogWrapper->($method, $kind, %args, defined $parent ? (-parent => $parent) : ())
        if $method ne 'FBox' || !defined $parent;
    FBoxPatch();
    # A start directory that has gone would stop the dialog; it opens in
    # the current directory instead.
    delete $args{-initialdir} if defined $args{-initialdir} && !-d $args{-initialdir};
    my $fbox = $parent->toplevel->FBox(%args, -popover => $parent);
    my $answer = $fbox->Show;
    $fbox->destroy if Tk::Exists($fbox);
    return $answer;
}

# The file dialog's module is loaded at its first use; its entry handler
# is replaced once it is there.
sub FBoxPatch {
    return if $ToolkitActivateEnt;
    require Tk::FBox;
    no warnings 'redefine';
    $ToolkitActivateEnt = \&Tk::FBox::ActivateEnt;
    *Tk::FBox::ActivateEnt = \&FBoxActivateEnt;
    return;
}

# Return in "File name" (and OK). With one file to choose the toolkit reads
# the field; with several it read only the icon list's selection and lost
# whatever was typed. Here the typed text counts as well: a directory is
# changed to, a pattern filters the list, a file (a name or a path) or
# several files are the answer. Text that is just what the icon list put
# into the field stands for that selection.
sub FBoxActivateEnt {
    my ($w) = @_;
    return $ToolkitActivateEnt->($w) unless $w->cget(-multiple);
    my $text = $w->_encode_filename($w->{'ent'}->get);
    my @icons = map { $w->_get_from_icons($_) } $w->{'icons'}->Curselection;
    return $ToolkitActivateEnt->($w) if @icons && $text eq "@icons";
    my @names = FBoxNamesSplit($w, $text);
    return $ToolkitActivateEnt->($w) unless @names;
    $w->{'selectFile'} = [];
    return $w->VerifyFileName($names[0]) if @names == 1;
    # Several patterns make one filter, as the type list's entries do.
    if (!grep { !/[*?]/ || m{/} } @names) {
        $w->configure(-filter => join ' ', @names);
        $w->SetPath($w->_get_select_path);
        return;
    }
    my @paths;
    for my $name (@names) {
        my ($flag, $dir, $file) = Tk::FBox::ResolveFile($w->_get_select_path, $name,
                                                        $w->cget(-defaultextension));
        my $path = Tk::FBox::JoinFile($dir, $file);
        my $problem = $flag eq 'OK' && $file ne '' ? ''
                    : $flag eq 'OK'                ? "\"$dir\" is a directory."
                    : $flag eq 'FILE'              ? "File \"$path\" does not exist."
                    : $flag eq 'PATH'              ? "Directory \"$dir\" does not exist."
                    : $flag eq 'CHDIR'             ? "Cannot change to the directory \"$dir\".\nPermission denied."
                    :                                "Invalid file name \"$name\".";
        if ($problem ne '') {
            $w->messageBox(-icon => 'warning', -type => 'OK', -message => $problem);
            $w->{'ent'}->selectionRange(0, 'end');
            $w->{'ent'}->icursor('end');
            return;
        }
        push @paths, $path;
    }
    # Done joins each name to the current directory; absolute paths stay.
    $w->{'selectFile'} = \@paths;
    $w->Done;
    return;
}

# The names typed into the field: the whole text when it names something
# that exists (a name may hold blanks), else its words, where a name in
# double quotes may hold blanks.
sub FBoxNamesSplit {
    my ($w, $text) = @_;
    $text =~ s/\A\s+|\s+\z//g;
    return () if $text eq '';
    my ($flag) = Tk::FBox::ResolveFile($w->_get_select_path, $text);
    return ($text) if $flag eq 'OK' || $text !~ /\s/;
    my @names;
    push @names, defined $1 ? $1 : $2 while $text =~ /"([^"]*)"|(\S+)/g;
    return grep { $_ ne '' } @names;
}

package main;
