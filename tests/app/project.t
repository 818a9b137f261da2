# Project operations and the file list as the user meets them: every
# question, title and status text, the states of the controls, and saves
# that fail without losing the user's changes.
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
my (@shown, @answers, @dialogs, @picked);
boxes_script(\@shown);
*main::GuiDialogWait = do {
    my $record = \&main::GuiDialogWait;
    sub { my $r = $record->(@_); return @answers ? shift @answers : $r };
};
*main::GuiFileDialogWait = sub {
    my ($kind, %opt) = @_;
    push @dialogs, [$kind, \%opt];
    my $answer = shift @picked;
    return ref $answer ? @$answer : defined $answer ? $answer : ($kind eq 'openmany' ? () : '');
};
my $dir = tempdir(CLEANUP => 1);
my @src = map { spew("$dir/$_", "      END\n") } qw(a.f b.f c.f);

sub texts  { return shown_texts(\@shown) }
sub status { return status_text() }
sub title  { return $main::FrameTitle->cget(-text) }
sub on     { return join ' ', map { ($_->[0]->entrycget($_->[1], -state) eq 'disabled') ? 0 : 1 } @_ }
sub rows   { return [$main::FrameListbox->get(0, 'end')] }
sub chosen { return [map { $main::FrameListbox->get($_) } $main::FrameListbox->curselection] }

# Start-up without a project argument.
SetARGV();
Main(1);

subtest 'start-up: a new project' => sub {
    is($main::ProjectName, 'project1', 'named project1');
    is(title(), 'Project - project1', 'in the title');
    is($main::SetupTabNotebook->pagecget('source', -state), 'normal', 'the setup tabs are usable');
    is(on([$main::MenuProject, 'Close'], [$main::MenuProject, 'Save'], [$main::MenuFile, 'Add File'],
          [$main::MenuFile, 'Remove File'], [$main::MenuReport, 'Save']), '1 1 1 0 0',
       'Close, Save and Add File on; Remove File and the reports off');
    is($main::TextButtonFileAdd->cget(-state), 'normal', 'the Add File button is usable');
    is($main::ImgButtonAnalyze->cget(-state), 'disabled', 'nothing to analyze yet');
    AppProjectHighLevelNew();
    is(scalar @shown, 0, 'a second New asks nothing while nothing changed');
    is($main::ProjectName, 'project2', 'and names the next one project2');
};

subtest 'Add File, Remove File, Select All, Select None' => sub {
    @picked = ([$src[0]]);
    AppFileHighLevelAdd();
    is_deeply(rows(), [$src[0]], 'one file added');
    is_deeply(chosen(), [$src[0]], 'and selected, being the only one');
    is(status(), 'Added 1 file', 'Added 1 file');
    is($dialogs[-1][0], 'openmany', 'the chooser takes several files');
    is($dialogs[-1][1]{-initialdir}, $base, 'starting in the default directory');
    is($main::ImgButtonAnalyze->cget(-state), 'normal', 'now there is something to analyze');
    @picked = ([$src[0], "  $src[1] ", $src[2], 'relative.f']);
    AppFileHighLevelAdd();
    is(status(), 'Added 2 files', 'an entry already there and a relative one are not counted');
    is_deeply(rows(), [@src], 'shown sorted');
    is_deeply(chosen(), [], 'with several files nothing is selected');
    is($main::defdir, $dir, 'the next Add File starts where the last file was');
    @picked = ([]);
    AppFileHighLevelAdd();
    is_deeply(texts(), ['No files are selected'], 'nothing chosen: a warning');
    AppFileHighLevelRemove();
    is_deeply(texts(), ['No files are selected'], 'nothing selected to remove: a warning');
    $main::FrameListbox->selectionSet(1);
    @answers = ('Cancel');
    AppFileHighLevelRemove();
    is_deeply(texts(), ['Remove selected file(s) from project?'], 'removing asks first');
    is(scalar @main::ProjFileList, 3, 'Cancel removes nothing');
    $main::FrameListbox->selectionSet(1);
    AppFileHighLevelRemove();
    texts();
    is_deeply(rows(), [$src[0], $src[2]], 'OK removes the selected file');
    is(status(), 'project2 - one file removed', 'one file removed');
    AppFileHighLevelSelectAll();
    AppFileHighLevelRemove();
    texts();
    is(status(), 'project2 - 2 files removed', '2 files removed');
    is(on([$main::MenuFile, 'Add File'], [$main::MenuFile, 'Remove File'], [$main::MenuAction, 'Analyze Files']),
       '1 0 0', 'an empty list leaves only Add File');
    is($main::FILE_LIST // $main::Project{FILE_LIST}, '', 'the file list key follows');
};

subtest 'files for a run' => sub {
    @picked = ([@src]);
    AppFileHighLevelAdd();
    AppFileHighLevelSelectAll();
    unlink $src[1];
    @answers = ('OK');
    is_deeply([AppFileListSelectedGet()], [$src[0], $src[2]], 'OK skips the missing file');
    is_deeply(texts(), ["Skipping \"$src[1]\":\ndoesn't exist.\nContinue?"], 'after asking');
    @answers = ('Cancel');
    is_deeply([AppFileListSelectedGet()], ['quit'], 'Cancel stops the run');
    texts();
    spew($src[1], "      END\n");
    AppFileHighLevelSelectNone();
    is_deeply([AppFileListSelectedGet()], [], 'nothing selected: nothing to run');
};

subtest 'Save As, Save, the changed project' => sub {
    my $path = "$dir/first.vqx";
    @picked = ('');
    is(AppProjectHighLevelSave(), 0, 'a new project has no file: Save becomes Save As, here cancelled');
    is_deeply(texts(), ['Project file not saved'], 'which says so');
    is($dialogs[-1][0], 'save', 'a save dialog');
    is($dialogs[-1][1]{-initialfile}, 'project2.vqx', 'proposing the project name');
    @picked = ($path);
    is(AppProjectHighLevelSave(), 1, 'saved');
    is($main::ProjectName, 'first', 'under the file name');
    is(title(), 'Project - first', 'in the title');
    is(status(), 'first - Saved', 'first - Saved');
    ok(-f $path, 'the file is there');
    AppProjectHighLevelSave();
    is(status(), 'first - Unchanged', 'saving again: first - Unchanged');
    $main::Project{OPT_BOX_FYIS} = '1';
    ok(AppProjectIsChanged(), 'a setting changes the project');
    AppProjectHighLevelSave();
    is(status(), 'first - Saved', 'which Save writes');
    like(slurp($path), qr/^Enable FYIs +=\s+Yes$/m, 'with the setting');
    AppProjectExternalChangeMark();
    ok(AppProjectIsChanged(), 'a run counts as a change');
    AppProjectHighLevelSave();
};

subtest 'a failed save stops the operation that offered it' => sub {
    my $path = $main::ProjFilePath;
    my $before = slurp($path);
    $main::Project{OPT_BOX_DATA_FLOW} = '1';
    local *main::UtilFileReplace = sub { 'write' };
    for my $op (['New', \&AppProjectHighLevelNew], ['Close', \&AppProjectHighLevelClose],
                ['Exit', sub { AppProjectHighLevelExit() }]) {
        @answers = ('Yes');
        $op->[1]->();
        my $t = texts();
        like($t->[-1], qr/\AProject not saved, error writing to/, "$op->[0]: the save fails");
        is($main::ProjectName, 'first', "$op->[0]: the project stays open");
        ok(AppProjectIsChanged(), "$op->[0]: and changed");
        ok(Tk::Exists($mw), "$op->[0]: the window stays");
    }
    is(slurp($path), $before, 'the file on disk is the last good one');
    @answers = ('Yes');
    GuiCloseRequest();
    like(texts()->[-1], qr/\AProject not saved/, 'the close button too');
    ok(Tk::Exists($mw), 'and the window stays');
};

subtest 'questions, Close and the default directories' => sub {
    @answers = ('Cancel');
    AppProjectHighLevelNew();
    is_deeply(texts(), ['Save current project before proceeding?'], 'New asks about a changed project');
    is($main::ProjectName, 'first', 'Cancel keeps it');
    @answers = ('No');
    @picked = ('');
    AppProjectHighLevelOpen();
    is_deeply(texts(), ['Save current project before closing?'], 'Open asks too');
    is($main::ProjectName, 'first', 'cancelling the dialog after No keeps the project');
    ok(AppProjectIsChanged(), 'still changed');
    is($dialogs[-1][1]{-initialdir}, $dir, 'the dialog starts where the project was saved');
    @answers = ('No');
    AppProjectHighLevelClose();
    is_deeply(texts(), ['Save current project before closing?'], 'Close asks');
    is(title(), 'Project', 'the title says no project');
    is(status(), 'first - Closed', 'first - Closed');
    is($main::SetupTabNotebook->pagecget('misc', -state), 'disabled', 'the tabs wait');
    is_deeply(rows(), [], 'the list is empty');
    is(on([$main::MenuProject, 'Close'], [$main::MenuProject, 'New']), '0 1', 'only New and Open remain');
    AppProjectHighLevelSave();
    is_deeply(texts(), ['No project is open'], 'Save without a project: a warning');
    AppFileHighLevelSelectNone();
    is(scalar @shown, 0, 'Select None without a project says nothing');
    local $main::InitSettings{defaultvqxfiledirectory} = 'relative/dir';
    local $main::DefaultVQX_Dir = '';
    is(AppProjectVqxDirInitialGet(), $main::defdir, 'a bad INI directory falls back to the default');
    is_deeply(texts(), ["Ignoring \"default VQX-file directory\"\nsetting (relative/dir) inside INI file\n"
        . "Not an absolute path\nTo eliminate this message, edit the file:\n$base/main/quarl.ini"], 'and says why');
    local $main::InitSettings{defaultvqxfiledirectory} = "$dir/";
    is(AppProjectVqxDirInitialGet(), $dir, 'a good one is taken, trailing slash removed');
};

subtest 'Open' => sub {
    my $path = "$dir/first.vqx";
    @picked = ($path);
    AppProjectHighLevelOpen();
    is($main::ProjectName, 'first', 'the project is open');
    is_deeply(rows(), [@src], 'with its files');
    is_deeply(chosen(), [@src], 'all selected');
    is($main::Project{OPT_BOX_FYIS}, '1', 'and its settings');
    ok(!AppProjectIsChanged(), 'unchanged');
    is($main::DefaultVQX_Dir, $dir, 'the next dialog starts here');
    $main::Project{OPT_BOX_IMPLICIT_TYPING} = '1';
    for my $bad (["$dir/none.vqx", "\"$dir/none.vqx\" doesn't exist"],
                 [spew("$dir/not.vqx", "just text\n"), 'Not a valid QuarlCheck project file']) {
        @answers = ('No');
        @picked = ($bad->[0]);
        AppProjectHighLevelOpen();
        is(texts()->[-1], $bad->[1], "refused: $bad->[1]");
        is($main::ProjectName, 'first', 'the open project stays');
        is($main::Project{OPT_BOX_IMPLICIT_TYPING}, '1', 'with its changes');
    }
};

subtest 'Exit' => sub {
    # The end itself is not carried out here: the test keeps its window.
    my $quit = 0;
    local *main::UtilQuit = sub { $quit++ };
    my @cases = (
        [sub { AppProjectHighLevelExit() }, 'Cancel', 'Yes,No,Cancel', 0, 'Exit with a changed project: Cancel stays'],
        [sub { GuiCloseRequest() }, '', 'Yes,No', 0, 'the close button, its question closed unanswered: it stays'],
        [sub { GuiCloseRequest() }, 'No', 'Yes,No', 1, 'the close button: only Yes and No, then it ends'],
    );
    for my $c (@cases) {
        $quit = 0;
        @answers = ($c->[1]);
        $c->[0]->();
        is(scalar @shown, 1, "$c->[4]: one question");
        is($shown[0]{text}, 'Save current project before closing?', "$c->[4]: the question");
        is(join(',', @{$shown[0]{buttons}}), $c->[2], "$c->[4]: its buttons");
        is($quit, $c->[3], "$c->[4]: the end");
        @shown = ();
    }
    AppProjectSavedSet();
    $quit = 0;
    @answers = ('Cancel');
    AppProjectHighLevelExit();
    is_deeply(texts(), ['Close project and exit?'], 'an unchanged project: Close project and exit?');
    is($quit, 0, 'Cancel stays');
    AppProjectHighLevelExit();
    texts();
    is($quit, 1, 'OK ends');
    AppProjectUnload();
    $quit = 0;
    AppProjectHighLevelExit();
    is_deeply(texts(), [], 'no project: no question');
    is($quit, 1, 'it ends at once');
};

done_testing();
