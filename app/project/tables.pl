# The open project's settings table and the tables made from it at start.
use strict;
use warnings;

our (%QUARL_Project, %QUARL_ProjectKeyToSwitch, %ProjectKeyToSwitch, %Checkbox, @ProjFileList);
our (%SavedProj, $DEBUG, $RefDebug);

# Project key to value: the settings of the open project.
our %Project = ();
# The product's defaults, as a new project gets them.
our %DefaultSettings = ();

sub AppProjectTablesInit {
    my $rtn = 'AppProjectTablesInit';
    $RefDebug->($rtn) if $DEBUG;
    %Project = %QUARL_Project;
    %ProjectKeyToSwitch = %QUARL_ProjectKeyToSwitch;
    AppCheckboxKeyMapsBuild();
    %Checkbox = ();
    @ProjFileList = ();
    %SavedProj = %Project;
    %DefaultSettings = %Project;
    UtilInternalError("$rtn-1") if AppProjectIsChanged();
    return;
}
