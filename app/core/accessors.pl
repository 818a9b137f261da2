# Read access to the configuration for the help browser, which lives in a
# package of its own.
use strict;
use warnings;

our ($DIRSEPNAME, $SysHelpDir, $SysHelpFile, $MW, $ManFile, $SysProgDir, $ProgName, $ProgRev);
our ($TearOffMode);

sub GetDirSepName { return $DIRSEPNAME }
sub GetHelpDir    { return $SysHelpDir }
sub GetHelpFile   { return $SysHelpFile }
sub GetMainWindow { return $MW }
sub GetManFile    { return $ManFile }
sub GetProgDir    { return $SysProgDir }
sub GetProgName   { return $ProgName }
sub GetProgRev    { return $ProgRev }
sub GetTearOffMode { return $TearOffMode }
