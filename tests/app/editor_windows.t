# Edit on Windows, on the simulated Windows of tests/lib/win: the command
# from the settings file, from %VISUAL% or %EDITOR%, else Notepad; started
# detached, its arguments quoted into one command line.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use QuarlTest;

app_load(windows => 1);
no warnings 'once';

my $file = 'C:\\src dir\\heat.f';
my @cases = (
    ['settings, %f and %l', {editor => '"C:\\Program Files\\Ed\\ed.exe" -n%l %f'}, {},
     ['C:\\Program Files\\Ed\\ed.exe', '-n44', $file]],
    ['settings without %f', {editor => 'C:\\ed.exe'}, {}, ['C:\\ed.exe', $file]],
    ['%VISUAL%, run as it is', {}, {VISUAL => 'C:\\vim\\gvim.exe', EDITOR => 'x'}, ['C:\\vim\\gvim.exe', $file]],
    ['%EDITOR%', {}, {VISUAL => '', EDITOR => 'C:\\ed.exe'}, ['C:\\ed.exe', $file]],
    ['else Notepad', {}, {VISUAL => '', EDITOR => '', SystemRoot => 'C:\\WINNT'}, ['C:\\WINNT\\notepad.exe', $file]],
);
for my $c (@cases) {
    my ($name, $settings, $env) = @$c;
    local %main::InitSettings = %$settings;
    local @ENV{keys %$env} = values %$env;
    my ($command) = AppEditorCommandGet($file, 44);
    is_deeply($command, $c->[3], $name);
}

# Started as the other programs are: detached, one command line.
my $program = '/bin/true';
local @Win32::Process::Created;
ok(UtilProcessSpawn([$program, '-n44', $file, 'say "hi"']), 'started');
is_deeply($Win32::Process::Created[0], [$program, "$program -n44 \"$file\" \"say \\\"hi\\\"\"", 8],
          'the program, and the arguments quoted where they hold blanks or quotes, detached');
ok(!UtilProcessSpawn(['C:\\none.exe', $file]), 'a program that is not there: not started');

done_testing();
