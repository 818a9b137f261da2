# The toolkit's open and save file dialogs.
use strict;
use warnings;

our ($MW, $DEBUG, $RefDebug);

# The one place where a file dialog waits for the user. KIND is "open",
# "save" or "openmany"; the options are the dialog's own. Returns the
# chosen path (for "openmany" the list of paths), or nothing when the
# dialog was cancelled. A dialog the toolkit cannot build or show counts as
# cancelled.
sub GuiFileDialogWait {
    my ($kind, %opt) = @_;
    my $rtn = 'GuiFileDialogWait';
    $RefDebug->($rtn) if $DEBUG;
    my @answer = eval {
        local $SIG{__WARN__} = sub { die $_[0] };
        $kind eq 'save'     ? $MW->getSaveFile(%opt)
      : $kind eq 'openmany' ? @{$MW->getOpenFile(%opt, -multiple => 1) || []}
      :                       $MW->getOpenFile(%opt);
    };
    @answer = grep { defined } @answer;
    return $kind eq 'openmany' ? @answer : (@answer ? $answer[0] : '');
}

# A file to open or save (KIND "open" or "save"), asked for with the
# shortcut bar out of the keyboard's way meanwhile: the chosen path,
# normalised, or the empty string.
sub GuiFileDialogAsk {
    my ($kind, %opt) = @_;
    GuiImageButtonsFocusSet(0);
    my $path = GuiFileDialogWait($kind, %opt);
    GuiImageButtonsFocusSet(1);
    return UtilTextNormalize($path);
}
