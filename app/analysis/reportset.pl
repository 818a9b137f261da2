# The report set: which reports there are, in the order of their tabs and
# menu entries, and their labels.
use strict;
use warnings;

our @OrderedReportKeys = ();
our %ReportLabel       = ();
