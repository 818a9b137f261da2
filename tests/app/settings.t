# The setup notebook as the user works it: the four tabs and their
# widgets, dependent checkboxes, radio groups, the directory chooser, and
# the analyzer's arguments the settings give.
use strict;
use warnings;
use FindBin;
use lib "$FindBin::Bin/../lib";
use Test::More;
use File::Temp qw(tempdir);
use QuarlTest;

plan(skip_all => 'no display') unless $ENV{DISPLAY};
no warnings qw(once redefine);
my $base = stage_install();
app_load(base => $base);
AnalyzerSetup();
my $mw = $main::MW;
my @shown;
boxes_script(\@shown);

sub box  { return $main::Checkbox{$_[0]} }
sub state_of { return join ' ', map { box($_)->cget(-state) } @_ }
sub click { box($_[0])->invoke; $mw->update; return }

# Every widget of a tab, in grid order: [class, text, balloon].
sub widgets_of {
    my ($widget) = @_;
    my @out;
    for my $child ($widget->children) {
        my $class = ref $child;
        if ($class =~ /Checkbutton|Radiobutton|Label\z/ && $child->cget(-text) ne '') {
            push @out, [$class =~ s/.*:://r, $child->cget(-text), balloon_of($child)];
        }
        push @out, widgets_of($child);
    }
    return @out;
}

subtest 'no project open: the tabs wait' => sub {
    is_deeply(\@main::SetupTabNames, [qw(analysis source report misc)], 'four tabs');
    is_deeply([map { $main::SetupTabNotebook->pagecget($_, -label) } @main::SetupTabNames],
              ['Analysis Options', 'Source Config', 'Reports', 'Misc Options'], 'with their labels');
    is($main::SetupTabNotebook->raised, 'analysis', 'the first is raised');
    is_deeply([map { $main::SetupTabNotebook->pagecget($_, -state) } @main::SetupTabNames],
              [('disabled') x 4], 'all are disabled');
    is_deeply([grep { box($_)->cget(-state) ne 'disabled' } sort keys %main::Checkbox], [], 'and every box');
};

AppSetupTabEnableAll();

subtest 'the tabs as specified' => sub {
    my %tab = map { $_ => [widgets_of($main::SetupTabNotebook->page_widget($_))] } @main::SetupTabNames;
    is_deeply([map { "$_->[1]|" . ($_->[2] // '') } grep { $_->[0] eq 'Checkbutton' } @{$tab{analysis}}],
        ['Global Mode|Performs global (inter-module) checks', 'Warnings|Adds warning messages',
         'FYIs|Adds "informational" messages', 'Data-flow analysis|Enables data-flow analysis',
         'Data Usage|Enables variable usage checking', 'Implicit Typing|Reports the use of implicit data typing',
         'ANSI MAXLOC rules|Applies the ANSI MAXLOC rules', 'Search LBTs first|Searches LBT files first',
         'Portability|Checks portability issues for selected targets'], 'Analysis Options boxes and balloons');
    is_deeply([$main::QUARL_PortSystems->get(0, 'end')],
              [qw(ANSI77 ANSI90 CRAY DECNT DECUNIX DECVMS EPC HPUX LAHEY SGI SUN VAXULTRIX)], 'the targets');
    is($main::QUARL_PortSystems->cget(-height), 12, 'all twelve in view');
    is_deeply([map { $_->[1] } grep { $_->[0] eq 'Checkbutton' } @{$tab{source}}],
        ['Debug Lines', '132 Columns', 'HPF directives', "'C' preprocessor", 'Two-byte INTEGERs',
         'Ignore INCLUDE paths', 'Ignore VMS logicals', 'OpenMP directives'], 'Source Config boxes');
    is_deeply([map { "$_->[1]|" . ($_->[2] // '') } grep { $_->[0] eq 'Label' } @{$tab{source}}],
        ['Language|Version of Fortran language', 'Dialect|Fortran dialect (or vendor)',
         'Source Format|Fortran source-code format', '"Include" directories:|Directories for "include" files'],
        'its labelled rows');
    is(balloon_of(box('C_PREPROCESSOR')), "Sends source code through 'C' preprocessor", 'the preprocessor on UNIX');
    is(box('C_PREPROCESSOR')->cget(-state), 'normal', 'is usable');
    is(box('DIRECTIVES_OPENMP')->cget(-state), 'disabled', 'OpenMP never is');
    is(balloon_of(box('DIRECTIVES_OPENMP')), 'For more information, contact Ostrelle', 'and says whom to ask');
    is_deeply([map { $_->[1] } grep { $_->[0] =~ /button/ } @{$tab{report}}],
        ['Statistics', 'Source Listing', 'Cross-Reference', 'Abridged', 'Free Form', 'Tabular', 'Lower case',
         'Call Tree', 'Condense Tree', 'Squash Tree', 'Sort Tree', 'Trim Tree', 'No Library', 'No Undefined',
         'Auto-save reports', 'Auto-load reports', 'Clip long paths'], 'Reports boxes');
    is_deeply([map { $_->[1] } grep { $_->[0] eq 'Label' } @{$tab{report}}],
              ['Color:', 'Width:', 'Printer command:'], 'its labels');
    is_deeply([map { $_->[1] } @{$tab{misc}}],
        ['Define symbols:', 'Undefine symbols:', 'Call Tree Roots:', 'Cross Reference Filters:',
         'Disable these messages:', 'Enable these messages:'], 'Misc Options entries');
    is(box('XREF_ABRIDGED')->cget(-padx), 12, 'the format buttons are indented');
    is(box('CTREE_TRIM')->cget(-padx), 12, 'so are the tree options');
};

subtest 'defaults' => sub {
    my %expect = (GLOBAL_MODE => 1, WARNINGS => 1, DATA_USAGE => 1, CTREE => 1, CTREE_CONDENSE => 1,
                  CTREE_TRIM => 1, CLIP_PATHS => 1, STATISTICS => 1, LOAD_REPORTS => 1, SAVE_REPORTS => 1,
                  XREF => 1, XREF_ABRIDGED => 1);
    is_deeply({map { $_ => $main::Project{"OPT_BOX_$_"} } grep { $main::Project{"OPT_BOX_$_"} } keys %main::Checkbox},
              \%expect, 'the boxes set by default');
    is($main::Project{OPT_RADIO_XREF_FORMAT}, 'XREF_ABRIDGED', 'abridged cross-reference');
    is_deeply([map { $main::Project{$_} } qw(DATA_ENTRY_LANGUAGE DATA_ENTRY_DIALECT DATA_ENTRY_SOURCE_FORMAT
              DATA_ENTRY_REPORT_COLOR DATA_ENTRY_REPORT_WIDTH DATA_ENTRY_PRINTER_CMD SWITCH_LIST_DISABLE
              SWITCH_LIST_XREFFILT)],
              ['Automatic', 'Automatic', 'Automatic', 'Blue', '75', '|lpr', '76 207 261 176',
               'no_unreferenced_parameters no_unused_common_variables'], 'entries and lists');
};

subtest 'dependent boxes follow their parents, in waves' => sub {
    my @xref_deps = qw(XREF_ABRIDGED XREF_FREEFORM XREF_TABULAR XREF_LOWERCASE);
    click('GLOBAL_MODE');
    is($main::Project{OPT_BOX_GLOBAL_MODE}, '0', 'Global Mode unset');
    is(state_of('XREF', @xref_deps), join(' ', ('disabled') x 5),
       'Cross-Reference and its dependents grey, though it stays set');
    is($main::Project{OPT_BOX_XREF}, '1', 'its value is kept');
    click('GLOBAL_MODE');
    is(state_of('XREF', @xref_deps), join(' ', ('normal') x 5), 'set again: all usable');
    click('XREF');
    is(state_of('XREF', @xref_deps), 'normal ' . join(' ', ('disabled') x 4), 'Cross-Reference unset: its own grey');
    click('XREF');
    click('CTREE');
    is(state_of(qw(CTREE_CONDENSE CTREE_SORTED CTREE_SQUASH CTREE_TRIM CTREE_NO_LIBRARY CTREE_NO_UNDEFINED)),
       join(' ', ('disabled') x 6), 'Call Tree unset greys the six tree options');
    click('CTREE');
    # As after reading a project: values changed behind the widgets.
    local $main::Project{OPT_BOX_GLOBAL_MODE} = '0';
    AppCheckboxSpecialUpdateAll();
    is(state_of('XREF', @xref_deps), join(' ', ('disabled') x 5), 'a full pass from a read project agrees');
};
AppCheckboxSpecialUpdateAll();

subtest 'radio groups keep their two views in step' => sub {
    click('XREF_TABULAR');
    is($main::Project{OPT_RADIO_XREF_FORMAT}, 'XREF_TABULAR', 'the group holds the member');
    is(join(' ', map { $main::Project{"OPT_BOX_$_"} } qw(XREF_ABRIDGED XREF_FREEFORM XREF_TABULAR)), '0 0 1',
       'and each member its flag');
    for my $member (qw(XREF_ABRIDGED XREF_FREEFORM XREF_TABULAR)) {
        ok(box($member)->cget(-variable) == \$main::Project{OPT_RADIO_XREF_FORMAT}
           && box($member)->cget(-value) eq $member, "$member shows the group's entry of the table");
    }
    click('XREF_ABRIDGED');
    is(join(' ', map { $main::Project{"OPT_BOX_$_"} } qw(XREF_ABRIDGED XREF_FREEFORM XREF_TABULAR)), '1 0 0',
       'back to abridged');
};

subtest 'disabling and enabling the tabs restores the same states' => sub {
    click('CTREE');
    my %before = map { $_ => box($_)->cget(-state) } keys %main::Checkbox;
    AppSetupTabDisableAll();
    is(scalar(grep { box($_)->cget(-state) eq 'normal' } keys %main::Checkbox), 0, 'all off');
    AppSetupTabEnableAll();
    is_deeply({map { $_ => box($_)->cget(-state) } keys %main::Checkbox}, \%before, 'the same as before');
    is($main::SetupTabNotebook->raised, 'analysis', 'with the first tab raised');
    click('CTREE');
};

subtest 'portability targets' => sub {
    my $list = $main::QUARL_PortSystems;
    is($list->cget(-background), 'gray', 'the list is grey while Portability is unset');
    click('PORTABILITY');
    is($list->cget(-background), 'white', 'set: white');
    is($list->cget(-selectmode), 'multiple', 'several targets at once');
    $list->selectionSet(1);
    $list->selectionSet(10);
    click('PORTABILITY');
    is_deeply([$list->curselection], [], 'unset: every choice cleared');
    click('PORTABILITY');
    is_deeply([$list->curselection], [], 'set again: still none chosen');
    click('PORTABILITY');
};

subtest 'the directory chooser' => sub {
    my $dir = tempdir(CLEANUP => 1);
    mkdir "$dir/with blank";
    mkdir "$dir/odd(+)";
    my @answers;
    local *main::AppDirSelectWait = sub { shift @answers };
    my $list = '';
    @shown = ();
    for my $c ([undef, ''], ['', ''], ["$dir/a", "$dir/a"], ["$dir/with blank", "$dir/a \"$dir/with blank\""],
               ["$dir/odd(+)", "$dir/a \"$dir/with blank\" $dir/odd(+)"]) {
        @answers = ($c->[0]);
        AppDirSelect(\$list);
        is($list, $c->[1], 'chosen: ' . ($c->[0] // 'nothing'));
    }
    is(scalar @shown, 0, 'no box so far');
    for my $again ("$dir/odd(+)", "$dir/with blank") {
        @answers = ($again);
        AppDirSelect(\$list);
        is($list, "$dir/a \"$dir/with blank\" $dir/odd(+)", "$again again: the list is unchanged");
        is($shown[-1]{text}, 'Path is already in list', 'a warning says why');
        is($shown[-1]{title}, 'Warning', 'in a warning box');
    }
    is(AppDirListHolds('/x/src', '/x/SRC'), 0, 'on UNIX the case counts');
    {
        local $main::IsWindows = 1;
        is(AppDirListHolds('C:\\PROGRA~1\\SRC', 'C:\\Progra~1\\Src'), 1, 'on Windows it does not');
        is(AppDirListHolds('c:\\progra~1\\src', '"C:\\Program Files\\Src"'), 0,
           'a quoted item does not equal an unquoted one');
        is(AppDirListHolds('"c:\\progra~1\\my src"', '"C:\\Program Files\\My Src"'), 1,
           'the long form of Program Files is the short one');
        is(AppDirListHolds('C:\\a "C:\\b c"', 'C:\\b'), 0, 'a quoted item only equals a quoted one');
    }
    my $r = run_child(sub { $main::MW = undef; local *main::AppDirSelectWait = sub { 'rel/dir' }; my $l = ''; AppDirSelect(\$l) });
    is($r->{err}, "Internal error: AppDirSelect-2: rel/dir\n", 'a relative answer is an internal error');
};

# Files on disk for the argument cases.
my $src = tempdir(CLEANUP => 1);
mkdir "$src/sub";
mkdir "$src/inc dir";
spew("$src/$_", "      END\n") for qw(a.f b.f sub/c.f);
local $main::RptBase = '/tmp/quarltmp500-77/quarl';

# The arguments a run of FILES would get after applying CHANGES to the
# settings; the boxes shown, if any.
sub args_for {
    my ($changes, @files) = @_;
    my %saved = %main::Project;
    $main::Project{$_} = $changes->{$_} for keys %$changes;
    AppCheckboxSpecialUpdateAll();
    @main::ArgList = ();
    @shown = ();
    my $ok = AppRuntimeSwitchesSet(@files ? @files : ("$src/a.f"));
    my @args = @main::ArgList;
    %main::Project = %saved;
    AppCheckboxSpecialUpdateAll();
    return ($ok, \@args, [map { $_->{text} } @shown]);
}

my @worked = ('--e', '--a', '-t', '-Tcondensed', '-Tnoalpha', '-Tnosquish', '-Ttrim', '--p', '-u', '--d', '--f',
              '-g', '--m', '--l', '-s', '--2', '-w', '-x', '-S/tmp/quarltmp500-77/quarl', '-Mdepend', '-W75',
              '-Xno_unreferenced_parameters', '-Xno_unused_common_variables', '-O76', '-O207', '-O261', '-O176');

subtest 'the worked example' => sub {
    my ($ok, $args) = args_for({});
    is($ok, 1, 'complete');
    is_deeply($args, ["-I$src", @worked], 'a new project with default settings');
    is_deeply(\@main::LastFileGroup, ["$src/a.f"], 'the files are kept for the reports');
};

subtest 'settings to arguments' => sub {
    # Each case: settings, then the arguments that must appear (or, with a
    # leading "!", must not), or the error box text.
    my @cases = (
        [{DATA_ENTRY_REPORT_WIDTH => '200'}, ['!-W200', '!-W75'], 'width above 150: no switch'],
        [{DATA_ENTRY_REPORT_WIDTH => '10'}, ['-W50'], 'width below 50: -W50'],
        [{DATA_ENTRY_REPORT_WIDTH => 'abc'}, ['!-W75', '!-Wabc'], 'width not a number: none'],
        [{DATA_ENTRY_REPORT_WIDTH => '150'}, ['-W150'], 'width 150 kept'],
        [{SWITCH_LIST_DEFINES => '-DFOO BAR=1 FOO2="a b" -D=X_Y'}, ['-DFOO', '-DBAR=1', '-DFOO2=a_b', '-DX_Y'],
            'defines'],
        [{SWITCH_LIST_DEFINES => "A=x;rm B=\"q r\" C='q'"}, ['-DA=x;rm', '-DB=q_r', '-DC=_q_'],
            'a shell character stays inside its one argument'],
        [{SWITCH_LIST_DEFINES => 'OK 9X'}, "Error in Define Symbol settings\n\nInvalid symbol name: 9X",
            'a define that is no name'],
        [{SWITCH_LIST_UNDEFINES => '-UFOO -U=_BAR'}, ['-UFOO', '-U_BAR'], 'undefines'],
        [{SWITCH_LIST_UNDEFINES => 'FOO=1'}, "Error in Undefine Symbol settings\n\nInvalid symbol name: FOO=1",
            'an undefine with a value'],
        [{SWITCH_LIST_INCLDIRS => "$src/sub \"$src/inc dir\""}, ["-I$src/sub", "-I$src/inc dir"],
            'include directories, one with a blank'],
        [{SWITCH_LIST_INCLDIRS => "$src/none"}, "Error in Include Directory settings\n\nInvalid directory: $src/none",
            'an include directory that is not there'],
        [{SWITCH_LIST_TREE_ROOTS => 'main, sub1 -Thead:=Z9 $x1'}, ['-Thead:main', '-Thead:sub1', '-Thead:Z9',
            '-Thead:$x1'], 'tree roots'],
        [{SWITCH_LIST_TREE_ROOTS => 'main a'}, "Error in Call Tree Root settings\n\nInvalid symbol name: a",
            'a one-letter root'],
        [{SWITCH_LIST_XREFFILT => 'No_Locals,-X=ALL'}, ['-Xno_locals', '-Xall'], 'filters, in lower case'],
        [{SWITCH_LIST_DISABLE => 'all, -O12 -O=32000'}, ['-Oall', '-O12', '-O32000'], 'messages to disable'],
        [{SWITCH_LIST_DISABLE => '0'}, "Error in Disable Message settings\n\nInvalid message number: 0\n\n"
            . "Should be 1 to 32000, or \"all\"", 'message 0'],
        [{SWITCH_LIST_DISABLE => '32001'}, "Error in Disable Message settings\n\nInvalid message number: 32001\n\n"
            . "Should be 1 to 32000, or \"all\"", 'a message above 32000'],
        [{SWITCH_LIST_DISABLE => 'wall'}, "Error in Disable Message settings\n\nInvalid message number: wall\n\n"
            . "Should be 1 to 32000, or \"all\"", 'a word'],
        [{SWITCH_LIST_ENABLE => '-O+12 ALL'}, ['-O+12', '-O+all'], 'messages to enable'],
        [{SWITCH_LIST_ENABLE => 'x'}, "Error in Enable Message settings\n\nInvalid message number: x\n\n"
            . "Should be 1 to 32000, or \"all\"", 'enable refuses a word too'],
        [{OPT_BOX_PORTABILITY => '1'}, "Error: Portability checking is enabled, but\nno portability targets are selected",
            'portability without a target'],
        [{OPT_BOX_GLOBAL_MODE => '0', OPT_BOX_XREF_FREEFORM => '1', OPT_BOX_XREF_LOWERCASE => '1',
          OPT_BOX_XREF_TABULAR => '1'}, ['--x', '--g', '!-Xlinenumbers', '!-Xlower', '!-Xtabular'],
            'cross-reference without global mode'],
        [{OPT_BOX_CTREE => '0'}, ['--t', '-Tnocondensed', '-Tnotrim', '!-Ttrim'], 'call tree unset'],
        [{DATA_ENTRY_SOURCE_FORMAT => 'Free', DATA_ENTRY_LANGUAGE => 'Fortran 90/95', DATA_ENTRY_DIALECT => 'SUN'},
            ['-Rfree', '-9', '-VSUN'], 'format, language and dialect'],
        [{DATA_ENTRY_LANGUAGE => 'Fortran 77'}, ['-7'], 'Fortran 77'],
        [{OPT_BOX_DIRECTIVES_OPENMP => '1'}, ['!-Mxomp=/tmp/quarlomp.' . $$], 'OpenMP never'],
    );
    for my $c (@cases) {
        my ($ok, $args, $boxes) = args_for($c->[0]);
        if (ref $c->[1]) {
            is($ok, 1, "$c->[2]: complete");
            for my $want (@{$c->[1]}) {
                my ($not, $arg) = $want =~ /\A(!?)(.*)\z/s;
                my $has = grep { $_ eq $arg } @$args;
                ok($not ? !$has : $has, "$c->[2]: " . ($not ? "no $arg" : $arg));
            }
        } else {
            is($ok, 0, "$c->[2]: refused");
            is_deeply($boxes, [$c->[1]], "$c->[2]: the box says why");
        }
    }
    my ($ok, $args) = args_for({}, "$src/a.f", "$src/b.f", "$src/sub/c.f", "$src/gone/d.f");
    is_deeply([grep { /\A-I/ } @$args], ["-I$src", "-I$src/sub"], 'one -I per directory; none for a missing one');
    $main::QUARL_PortSystems->configure(-selectmode => 'multiple');
    $main::QUARL_PortSystems->selectionSet($_) for 10, 0;
    ($ok, $args) = args_for({OPT_BOX_PORTABILITY => '1'});
    is_deeply([grep { /\A-P/ } @$args], ['-PANSI77', '-PSUN'], 'chosen targets in list order');
    $main::QUARL_PortSystems->selectionClear(0, 'end');
};

subtest 'the environment, once' => sub {
    my $r = run_child(sub {
        delete $ENV{VQXRTE};
        local $ENV{PATH} = '/usr/bin';
        AppRuntimeEnvSet();
        AppRuntimeEnvSet();
        print "$ENV{QUARLHOME}|$ENV{PATH}|$ENV{VQXRTE}";
    });
    is($r->{out}, "$base/main|$base/main:/usr/bin|1", 'QUARLHOME, PATH and VQXRTE, set once');
    $r = run_child(sub { $ENV{VQXRTE} = 'x'; delete $ENV{QUARLHOME}; AppRuntimeEnvSet(); print $ENV{QUARLHOME} // 'unset' });
    is($r->{out}, 'unset', 'started with VQXRTE: left alone');
};

subtest 'the colour drop-down and the checks of the registry' => sub {
    my $find;
    $find = sub { map { $_->isa('Tk::BrowseEntry') ? $_ : $find->($_) } $_[0]->children };
    my ($colour) = $find->($main::SetupTabNotebook->page_widget('report'));
    ok($colour, 'a colour chooser');
    is_deeply([$colour->Subwidget('slistbox')->get(0, 'end')], [qw(Black Blue Red)], 'offers Black, Blue, Red');
    internal_errors_are(
        [sub { AppCheckboxKeyGet('OPT_BOX_lower') }, 'Internal error: AppCheckboxKeyGet'],
        [sub { AppArgAdd('') }, "Internal error: AppArgAdd: Index=0"],
        [sub { AppArgSwitchAddForProjectKey('DATA_ENTRY_DIALECT') }, "Internal error:\nAppArgSwitchAddForProjectKey-1"],
        [sub { local $main::Project{OPT_BOX_NEW} = '1'; AppCheckboxProjectCheck() },
            "Internal error:\nAppCheckboxProjectCheck:\nOPT_BOX_NEW"],
        [sub { AppRadiogroupHandler('XREF_FORMAT', 'CTREE') }, 'Internal error: AppRadiogroupHandler-5'],
        [sub { local $main::RptBase = ''; local $main::ProjectKeyToSwitch{OPT_BOX_WARNINGS} = '-o$RptBase.x';
               AppArgSwitchAddForProjectKey('OPT_BOX_WARNINGS') },
            "Internal error:\nAppArgSwitchAddForProjectKey-5:\n-o\$RptBase.x"],
    );
};

done_testing();
