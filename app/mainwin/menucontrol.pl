# The five top-level menus by name: switching a whole menu, and the routines
# that add command entries to them.
use strict;
use warnings;

our ($AnalyzerActionLabel, $DEBUG, $RefDebug);
our ($MenuAction, $MenuFile, $MenuHelp, $MenuProject, $MenuReport);

our @AnalyzerTopLevelMenus = qw(Action File Help Project Report);
our @MenuItemsAction  = ($AnalyzerActionLabel);
our @MenuItemsFile    = ('Select All', 'Select None', 'Add File', 'Add Directory', 'Remove File');
our @MenuItemsHelp    = ();
our @MenuItemsProject = ('New', 'Open', 'Close', 'Save', 'Save As...', 'Exit');
our @MenuItemsReport  = ('Save', 'Save As', 'Print');

# Each menu's widget and the labels of its entries that the states switch.
# The widgets are made later, so the table holds references to them.
my %TopLevelMenu = (
    Action  => [\$MenuAction,  \@MenuItemsAction],
    File    => [\$MenuFile,    \@MenuItemsFile],
    Help    => [\$MenuHelp,    \@MenuItemsHelp],
    Project => [\$MenuProject, \@MenuItemsProject],
    Report  => [\$MenuReport,  \@MenuItemsReport],
);

sub AnalyzerMenuControl {
    my ($enable, @names) = @_;
    my $rtn = 'AnalyzerMenuControl';
    $RefDebug->($rtn) if $DEBUG;
    for my $name (@names) {
        my $entry = $TopLevelMenu{$name};
        UtilInternalError("$rtn-1: $name") unless $entry;
        my ($menu, $items) = @$entry;
        my $ok = eval { GuiMenuItemsEnable($enable, $$menu, $items); 1 };
        UtilInternalError("$rtn-2: $name") unless $ok;
    }
    return;
}

sub AnalyzerActionCommandAdd  { return GuiMenuCommandAdd($MenuAction,  @_) }
sub AnalyzerFileCommandAdd    { return GuiMenuCommandAdd($MenuFile,    @_) }
sub AnalyzerHelpCommandAdd    { return GuiMenuCommandAdd($MenuHelp,    @_) }
sub AnalyzerProjectCommandAdd { return GuiMenuCommandAdd($MenuProject, @_) }
sub AnalyzerReportCommandAdd  { return GuiMenuCommandAdd($MenuReport,  @_) }
