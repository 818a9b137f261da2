# Printing on Windows, on the simulated printer of tests/lib/win: the
# print set-up dialog, lines and pages on the device context, the failing
# calls, cancelling.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;

app_load(windows => 1);
no warnings 'once';

# Prints TEXT on a fresh printer with the given answers; returns the result.
sub print_on {
    my ($text, %printer) = @_;
    Win32::API::PrinterReset();
    @Win32::API::Printer{keys %printer} = values %printer;
    return UtilPrintFile($text);
}

sub pages { return [map { [map { "$_->[1]:$_->[2]" } @$_] } @{$Win32::API::Documents[0]{pages}}] }
sub calls { return [map { $_->[0] } @Win32::API::Calls] }

# A page 100 units high and a font 20 high: lines 20 apart, 4 a page.
my %small = (page_height => 100, font_height => 20);

subtest 'lines and pages' => sub {
    is(print_on("a\nb  \t\r\nc\n\nd\ne\n", %small), 1, 'printed');
    is_deeply(pages(), [['20:a', '40:b', '60:c', '80:'], ['20:d', '40:e']],
              'one line height apart from the top, white space at line ends dropped, empty lines kept');
    is_deeply([map { $_->[2] } grep { $_->[0] eq 'TextOutA' } @Win32::API::Calls], [(0) x 6], 'at the left edge');
    is_deeply(calls(), [qw(PrintDlgA GlobalLock GlobalFree GetDeviceCaps GetTextMetricsA StartDocA),
                        qw(StartPage TextOutA TextOutA TextOutA TextOutA EndPage),
                        qw(StartPage TextOutA TextOutA EndPage EndDoc GlobalFree DeleteDC)], 'the calls in order');
    is($Win32::API::Documents[0]{ended}, 1, 'the document is ended');
    ok(Win32::API::PrinterReleased(), 'device mode and names freed, device context deleted');

    my @cases = (
        ["1\n2\n3\n4\n", [[qw(20:1 40:2 60:3 80:4)]], 'a full page ends inside the loop'],
        ["1\n2\n3\n4\n5", [[qw(20:1 40:2 60:3 80:4)], ['20:5']], 'one line more starts a page'],
        ["1\n2\n\n\n \t\r\n\n", [[qw(20:1 40:2)]], 'empty lines at the end print nothing'],
        ["r1\nr1b\n\fr2\n", [[qw(20:r1 40:r1b)], ['20:r2']], 'a form feed starts a new page'],
        ["a\fb\f\n\f\fc\n\f\n", [['20:a'], ['20:b'], ['20:c']], 'form feeds never leave an empty page'],
    );
    for my $c (@cases) {
        print_on($c->[0], %small);
        is_deeply(pages(), $c->[1], $c->[2]);
    }
    is_deeply([grep { /Page/ } @{calls()}], [qw(StartPage EndPage StartPage EndPage StartPage EndPage)],
              'each page started and ended once');
};

subtest 'sizes from the printer' => sub {
    print_on("a\nb\nc\n", page_height => 100, font_height => 30);
    is_deeply(pages(), [[qw(30:a 60:b)], ['30:c']], 'font 30: lines 30.9 apart, cut to 30; 2 lines a page');
    print_on("a\nb\n", page_height => 1100, font_height => 100);
    is_deeply(pages(), [[qw(103:a 206:b)]], 'font 100: lines 103 apart');
    print_on("a\nb\n", page_height => 30, font_height => 20);
    is_deeply(pages(), [['20:a'], ['20:b']], 'a page too small for two lines holds one');
};

subtest 'an empty text' => sub {
    is(print_on('', %small), 1, 'printed');
    is_deeply(calls(), [qw(PrintDlgA GlobalLock GlobalFree GetDeviceCaps GetTextMetricsA StartDocA EndDoc),
                        qw(GlobalFree DeleteDC)], 'the dialog, then a document without pages');
    is_deeply(pages(), [], 'no page');
};

subtest 'a failing call ends the program' => sub {
    my @cases = (map({ [fail => $_, $_] } qw(GlobalLock GlobalFree GetTextMetrics StartDoc StartPage TextOut EndPage EndDoc)),
                 [missing => 'TextOutA', 'TextOut']);
    for my $c (@cases) {
        my $r = run_child(sub { $main::MW = undef; print_on("a\nb\n", %small, $c->[0] => $c->[1]); print "went on\n" });
        is($r->{err}, "Error: System problem\nInternal code: $c->[2]\n", "$c->[0] $c->[1]");
        is("$r->{status}:$r->{out}", '1:', '  status 1, nothing after it');
    }
};

subtest 'a font without height' => sub {
    my $r = run_child(sub {
        print 'returned ', print_on("a\n", page_height => 100, font_height => 0), "\n";
        print 'documents ', scalar(@Win32::API::Documents), ', released ', Win32::API::PrinterReleased(), "\n";
    });
    is($r->{err}, "Warning: Printing failed\nInternal code: GetTextMetrics\n", 'a warning');
    is($r->{out}, "returned 0\ndocuments 0, released 1\n", 'no document, the printer given back, not printed');
};

subtest 'cancelling the dialog' => sub {
    gui_window();
    my @shown;
    local *main::GuiDialogWait = sub {
        my ($box) = @_;
        push @shown, join '|', $box->title, map { $_->cget('-text') } grep { $_->isa('Tk::Label') } $box->Descendants;
        return 'OK';
    };
    is(print_on("a\n", %small, cancel => 1), 0, 'not printed');
    is_deeply(\@shown, ['Printer status|Print job cancelled'], 'the user is told');
    is_deeply(calls(), ['PrintDlgA'], 'nothing after the dialog');

    my $busy;
    local $Win32::API::Functions{'comdlg32/PrintDlgA'} = sub { $busy = $main::ExternalDialogBusy; return 0 };
    print_on("a\n", %small);
    is($busy, 1, 'a close request waits while the dialog is open');
    is($main::ExternalDialogBusy, 0, 'and is heard again afterwards');
};

done_testing();
