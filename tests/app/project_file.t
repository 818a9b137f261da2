# The project file: the exact text of a new project, a full round trip,
# what the reader makes of hand-written files, files it refuses, and saves
# that fail without harming the previous file.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use POSIX ();
use QuarlTest;

no warnings qw(once redefine);
my @shown;
my $base = app_main_window(\@shown);
my $dir = tempdir(CLEANUP => 1);
AppProjectHighLevelNew();

my $new_project = <<'TEXT';
; This is a QuarlCheck "project" file.

[master]
Format = QUARL_020301

[project files]
None

[defines]
None

[undefines]
None

[include directories]
None

[local messages to disable]
76
207
261
176

[local messages to enable]
None

[call-tree roots]
None

[cross-reference filters]
no_unreferenced_parameters
no_unused_common_variables

[portability target systems]
None

[source configuration]
Dialect                = Automatic
Language               = Automatic
Source format          = Automatic

[other settings]
Printer command        = |lpr
Report color           = Blue
Report width           = 75

[analysis checkboxes]
Global analysis        = Yes
Enable warnings        = Yes
Enable FYIs            = No
Check data usage       = Yes
Data-flow analysis     = No
Implicit typing        = No
Portability            = No
Two-byte integers      = No
ANSI MAXLOC rules      = No

[checkboxes for special directives]
DEBUG                  = No
HPF                    = No
OPENMP                 = No

[call-tree checkboxes]
Call tree              = Yes
No library routines    = No
No undefined routines  = No
Condense               = Yes
Sort                   = No
Squash                 = No
Trim                   = Yes

[cross-reference checkboxes]
Cross-reference        = Yes
Abridged               = Yes
Free-form              = No
Tabular                = No
Lower-case             = No

[source configuration checkboxes]
132 columns            = No
Use 'C' preprocessor   = No
Ignore paths           = No
Ignore VMS logicals    = No

[misc checkboxes]
Clip long paths        = No
Source listing         = No
Statistics             = Yes
Search LBTs first      = No
Auto-load reports      = Yes
Auto-save reports      = Yes
TEXT
$new_project =~ s/^(Clip long paths +)= No/$1= Yes/m;

sub targets { return map { $main::QUARL_PortSystems->get($_) } $main::QUARL_PortSystems->curselection }

subtest 'a new project' => sub {
    my $path = "$dir/new.vqx";
    is(AppProjectWrite($path), 1, 'written');
    is(slurp($path), $new_project, 'the exact text, every "=" in column 24');
};

subtest 'a round trip with every section filled' => sub {
    my %set = (
        SWITCH_LIST_DEFINES    => '-DFOO "C:\\My Dir" FOO2="a b" BAR',
        SWITCH_LIST_UNDEFINES  => 'OLD',
        SWITCH_LIST_INCLDIRS   => "\"$dir/inc dir\" $dir/inc2",
        SWITCH_LIST_DISABLE    => '12 all',
        SWITCH_LIST_ENABLE     => '7',
        SWITCH_LIST_TREE_ROOTS => 'main, sub1',
        SWITCH_LIST_XREFFILT   => 'no_locals',
        DATA_ENTRY_DIALECT     => 'SUN',
        DATA_ENTRY_LANGUAGE    => 'Fortran 90/95',
        DATA_ENTRY_SOURCE_FORMAT => 'Free',
        DATA_ENTRY_PRINTER_CMD => 'lpr -P"big one" %s',
        DATA_ENTRY_REPORT_COLOR => 'Red',
        DATA_ENTRY_REPORT_WIDTH => '132',
        OPT_BOX_PORTABILITY    => '1',
        OPT_BOX_FYIS           => '1',
        OPT_BOX_CTREE_SQUASH   => '1',
        OPT_BOX_XREF_ABRIDGED  => '0',
        OPT_BOX_XREF_TABULAR   => '1',
        OPT_RADIO_XREF_FORMAT  => 'XREF_TABULAR',
    );
    $main::Project{$_} = $set{$_} for keys %set;
    AppFileListAdd("$dir/src/b.f", "$dir/my src/a \"q\".f90", '/opt/A.F');
    AppFileListboxUpdate();
    GuiListboxEnable($main::QUARL_PortSystems, 1);
    $main::QUARL_PortSystems->selectionSet($_) for 10, 7;
    my %before = %main::Project;
    my @files = sort @main::ProjFileList;
    my $path = "$dir/full.vqx";
    is(AppProjectWrite($path), 1, 'written');
    my $text = slurp($path);
    like($text, qr/^FOO2="a b"$/m, 'a define with a quoted part stays one line');
    like($text, qr/^C:\\My Dir$/m, 'a quoted item loses its quotes');
    AppProjectDefaultLoad();
    is($main::Project{SWITCH_LIST_DEFINES}, '', 'reset before reading');
    is(AppProjectRead($path), 1, 'read back');
    is_deeply(\%main::Project, \%before, 'the same settings');
    is_deeply([sort @main::ProjFileList], \@files, 'the same files');
    is_deeply([targets()], ['HPUX', 'SUN'], 'the same targets');
    my $again = "$dir/again.vqx";
    AppProjectWrite($again);
    is(slurp($again), $text, 'and written again, the same bytes');
    AppProjectDefaultLoad();
};

# Each case: the file's text after the master section, then the settings
# expected after reading (key => value), or a code checking more.
my $master = "[master]\nFormat = QUARL_020301\n";
my @cases = (
    ["[Defines]\nFOO\n[undefines]\nBAR\n", {SWITCH_LIST_DEFINES => '', SWITCH_LIST_UNDEFINES => 'BAR'},
        'a capitalised header belongs to the section before'],
    ["[misc checkboxes]\nuse 'c' PREPROCESSOR = TRUE\n", {OPT_BOX_C_PREPROCESSOR => '1'},
        'labels match without case, blanks and punctuation, in any checkbox section'],
    ["[analysis checkboxes]\nGlobal analysis = maybe\nEnable FYIs = 1\nEnable warnings=FALSE\n",
        {OPT_BOX_GLOBAL_MODE => '1', OPT_BOX_FYIS => '1', OPT_BOX_WARNINGS => '0'}, 'checkbox values'],
    ["[analysis checkboxes]\nPortability = Yes\n[portability target systems]\nsun, hpux\nnosuch\n",
        sub { is_deeply([targets()], ['HPUX', 'SUN'], 'targets named in any case') }, 'targets'],
    ["[analysis checkboxes]\nPortability = No\n[portability target systems]\nSUN\n",
        sub { is_deeply([targets()], [], 'cleared again') }, 'targets with Portability off'],
    ["[project files]\nrelative/x.f\n/abs/y.f\n", sub { is_deeply([@main::ProjFileList], ['/abs/y.f'], 'only absolute') },
        'a relative path adds no file'],
    ["[cross-reference checkboxes]\nFree-form = Yes\nTabular = Yes\nAbridged = No\n",
        {OPT_RADIO_XREF_FORMAT => 'XREF_TABULAR'}, 'the last set member wins the group'],
    ["[other settings]\nPrinter command =\nReport width=\nReport color = Red dark\n",
        {DATA_ENTRY_PRINTER_CMD => '|lpr', DATA_ENTRY_REPORT_WIDTH => '75', DATA_ENTRY_REPORT_COLOR => 'Red'},
        'empty values keep their defaults; a word is one word'],
    ["[source configuration]\nLanguage = Fortran 90/95\n", {DATA_ENTRY_LANGUAGE => 'Fortran 90/95'}, 'language whole'],
    ["[local messages to disable]\nNone\n[cross-reference filters]\n; nothing\n",
        {SWITCH_LIST_DISABLE => '76 207 261 176', SWITCH_LIST_XREFFILT => ''},
        'None keeps the default; a section of comments empties the list'],
    ["[include directories]\n/a b/c\n\"/x y\"\n/z\n", {SWITCH_LIST_INCLDIRS => '"/a b/c" "/x y" /z'},
        'items with blanks come back quoted'],
);

subtest 'what the reader makes of a file' => sub {
    for my $c (@cases) {
        my ($body, $want, $name) = @$c;
        my $path = spew("$dir/case.vqx", $master . $body);
        @shown = ();
        is(AppProjectRead($path), 1, "$name: read");
        is(scalar @shown, 0, "$name: no box");
        if (ref $want eq 'CODE') { $want->() }
        else { is($main::Project{$_}, $want->{$_}, "$name: $_") for sort keys %$want }
    }
    my $plain = spew("$dir/plain.vqx", "$master\n[defines]\nA B\n[other settings]\nReport width = 99\n\n");
    my $messy = spew("$dir/messy.vqx", "\r\n[master]\r\nFormat\t=\tQUARL_020301\r\n\f[defines]\r\n\tA  \tB\r\r\n"
        . "[other settings]\r\nReport\twidth =\t99\r\n");
    AppProjectRead($plain);
    my %plain = %main::Project;
    AppProjectRead($messy);
    is_deeply(\%main::Project, \%plain, 'CR LF ends, tabs and form feeds read like plain text');
    my $format = spew("$dir/format.vqx", "FORMAT=quarl_020301\n[defines]\nX\n");
    is(AppProjectRead($format), 1, 'FORMAT=quarl_020301 is a format line');
    AppProjectDefaultLoad();
};

subtest 'files that are refused change nothing' => sub {
    AppProjectDefaultLoad();
    $main::Project{SWITCH_LIST_DEFINES} = 'KEEP';
    # Anything larger than the program writes is something else.
    local $main::MAX_PROJECT_FILE_SIZE = 100_000;
    my $big = "$dir/big.vqx";
    spew($big, "; This is a QuarlCheck \"project\" file.\n$master" . ("; x\n" x 25_000));
    my $ours = "; This is a QuarlCheck \"project\" file.\n$master";
    my @refused = (
        ['', "\"$dir/r.vqx\" is an empty file"],
        ["\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 'Not a valid QuarlCheck project file'],
        ["[master]\nFormat = QUARL_020302\n", 'Not a valid QuarlCheck project file'],
        ["[master]\nFormat = FTNCHEK_1\n", "This isn't a QuarlCheck project file"],
        ["[source configuration]\nSource format = Free\n$master", "This isn't a QuarlCheck project file"],
        ["$ours\n[defines]\nFOO\n[other settings]\nReport wi", 'Not a valid QuarlCheck project file'],
        ["$ours\n[defines]\nFOO\n", 'Not a valid QuarlCheck project file'],
    );
    for my $r (@refused) {
        my $path = spew("$dir/r.vqx", $r->[0]);
        @shown = ();
        is(AppProjectRead($path), 0, "refused: $r->[1]");
        is_deeply([map { $_->{text} } @shown], [$r->[1]], "the box: $r->[1]");
    }
    @shown = ();
    is(AppProjectRead($big), 0, 'a file over the size limit is refused');
    is($shown[0]{text}, "Not a valid QuarlCheck project file\n\n$big is larger than 100000 bytes", 'saying why');
    @shown = ();
    is(AppProjectRead($dir), 0, 'a directory is refused');
    is($shown[0]{text}, "\"$dir\" is a directory", 'with the file test\'s words');
    is($main::Project{SWITCH_LIST_DEFINES}, 'KEEP', 'the settings are untouched');
    AppProjectDefaultLoad();
};

subtest 'a save that fails keeps the previous file' => sub {
    my $path = spew("$dir/keep.vqx", "previous\n");
    for my $c (['write', "Project not saved, error writing to\n\nfile $path\n\nYou might be low on disk space\n\n"
                . 'Free up some space and try again'],
               ['create', "Project not saved, can't create file\n\n\"$path\"\n\nYou may have insufficient privileges\n\n"
                . 'Try using Save As to select a different path'],
               ['remove', "Project not saved, can't remove old copy\n\nof file $path\n\n"
                . "You may have insufficient privileges\n\nTry using Save As to select a different path"]) {
        local *main::UtilFileReplace = sub { return $c->[0] };
        @shown = ();
        is(AppProjectWrite($path), 0, "$c->[0] fails");
        is($shown[0]{text}, $c->[1], "$c->[0]: the box says so");
    }
    is(slurp($path), "previous\n", 'the previous file is as it was');
};

subtest 'the file replacement itself' => sub {
    my $sub = "$dir/repl";
    mkdir $sub;
    my $path = spew("$sub/p.vqx", "previous\n");
    chmod 0640, $path;
    is(UtilFileReplace($path, "new\n"), '', 'replaced');
    is(slurp($path), "new\n", 'with the new text');
    is((stat $path)[2] & 07777, 0640, 'keeping the permissions');
    opendir(my $dh, $sub) or die "$sub: $!";
    is_deeply([sort grep { !/\A\.\.?\z/ } readdir $dh], ['p.vqx'], 'nothing else left in the directory');
    closedir $dh;
    # Half-way: the file size limit stops the write; as another user, the
    # directory cannot be written at all.
    my $limited = run_child(sub {
        $SIG{XFSZ} = 'IGNORE';
        exec '/bin/sh', '-c', 'ulimit -f 1; exec "$0" "$@"', $^X, '-I' . repo_root() . '/tests/lib', '-MQuarlTest',
            '-e', 'app_load(); print UtilFileReplace($ARGV[0], "x" x 200_000)', $path;
    });
    is($limited->{out}, 'write', 'a write that fails half-way is reported');
    is(slurp($path), "new\n", 'and the file keeps its last good text');
    opendir $dh, $sub;
    is_deeply([sort grep { !/\A\.\.?\z/ } readdir $dh], ['p.vqx'], 'with no temporary file left');
    closedir $dh;
    my $locked = "$dir/locked";
    mkdir $locked;
    my $old = spew("$locked/p.vqx", "previous\n");
    chmod 0555, $locked;
    my $ro = run_child(sub {
        if ($> == 0) { POSIX::setgid(65534); POSIX::setuid(65534) }
        print UtilFileReplace($old, "new\n");
    });
    is($ro->{out}, 'create', 'a directory that cannot be written: the file cannot be made');
    is(slurp($old), "previous\n", 'the old file stays');
    chmod 0755, $locked;
    opendir $dh, $locked;
    is_deeply([sort grep { !/\A\.\.?\z/ } readdir $dh], ['p.vqx'], 'and nothing is left beside it');
    closedir $dh;
    mkdir "$dir/dirpath.vqx";
    is(UtilFileReplace("$dir/dirpath.vqx", "x\n"), 'remove', 'a directory in the way cannot be replaced');
};

subtest 'list sections' => sub {
    local $main::Project{SWITCH_LIST_DEFINES} = '  -DFOO   "C:\\My  Dir"  BAR ';
    is_deeply([AppListToBlock('SWITCH_LIST_DEFINES')], ['-DFOO', 'C:\\My Dir', 'BAR'], 'one item a line');
    local $main::Project{SWITCH_LIST_ENABLE} = '';
    is_deeply([AppListToBlock('SWITCH_LIST_ENABLE')], ['None'], 'None when empty');
    internal_errors_are(
        [sub { AppListToBlock('OPT_BOX_FYIS') }, "Internal error:\nAppListToBlock-1: OPT_BOX_FYIS"],
        [sub { AppListToBlock('NO_SUCH_KEY') }, "Internal error:\nAppListToBlock-1: NO_SUCH_KEY"],
    );
};

done_testing();
