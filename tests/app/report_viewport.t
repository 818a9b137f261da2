# A report's text in its viewport: given in pieces of whole lines, it must
# arrive exactly as it is, whatever its size and shape.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;

app_load();
my $mw = gui_window();
no warnings 'once';

GuiNotebookCreate($mw->Frame->pack(-expand => 1, -fill => 'both'));
my $vp = GuiViewportCreate(GuiNotebookPageAdd(-name => 'REPORT_ANALYSIS', -label => 'Analysis Report'));
GuiNotebookShow();

# The text widget always ends in a line end of its own.
sub shown { return $vp->get('1.0', 'end - 1 char') }

my $line = ('x' x 70) . "\n";
my @cases = (
    ['empty', ''],
    ['one line without a line end', 'single'],
    ['many pieces of whole lines', $line x 2000],
    ['pieces, and a last line without a line end', ($line x 500) . 'tail'],
    ['one line longer than a piece', ('y' x 40000) . "\nz\n"],
    ['blank lines and carriage returns at piece ends', ("a\r\n\n" x 10000)],
);
for my $c (@cases) {
    GuiViewportTextSet($vp, 'what was there before');
    GuiViewportTextSet($vp, $c->[1]);
    is(shown(), $c->[1], $c->[0]);
}
GuiViewportTextSet($vp, undef);
is(shown(), '', 'no text empties the viewport');
internal_error_is(sub { GuiViewportTextSet(undef, 'x') }, 'Internal error: GuiViewportTextSet', 'no viewport');

done_testing();
