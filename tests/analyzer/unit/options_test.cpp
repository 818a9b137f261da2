/*
 * Tests the command-file reader, the escaped item form and the switch parser. parseCommandText
 * splits text into switches and files, or stops with the offending line and a reason. escapedItem
 * writes one item so that the reader gives back the same bytes. applySwitchPart and parseArguments
 * fill Options and record every switch they cannot take in unknown. MessageSwitches decides which
 * message numbers are on from class flags and per-number overrides.
 */
#include <gtest/gtest.h>

#include "core/catalog.hpp"
#include "driver/cmdfile.hpp"
#include "driver/options.hpp"

namespace {

// One readable command file. name also becomes the test name, so it may hold only letters, digits
// and underscores.
struct CommandCase {
    const char* name;
    std::string text;
    std::vector<std::string> switches;
    std::vector<std::string> files;
};

// googletest finds this printer by argument-dependent lookup. Failures then name the case instead
// of dumping its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandFileReads : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandFileReads, ItsSwitchesAndFiles) {
    const CommandCase& c = GetParam();
    quarl::CommandItems items;
    quarl::CommandProblem problem;
    ASSERT_TRUE(quarl::parseCommandText(c.text, items, problem)) << "line " << problem.line << ": " << problem.what;
    EXPECT_EQ(items.switches, c.switches);
    EXPECT_EQ(items.files, c.files);
}

// Rules these cases show: lines starting with ! are comments, blank lines are skipped, items are
// trimmed and CRLF is accepted. Inside a quoted item, "" means one quote. A %"..." item decodes
// %XX hex escapes in either case. An empty escaped item is dropped. After the first file, every
// later item is a file even if it starts with -. A % not followed by a quote is plain text.
const CommandCase kReadable[] = {
    {"comments_blanks_and_quotes",
     "! 4K2JD 9XQ2M 77AB1 QQ0PL ZZ19X 0A0A0\r\n!x\n  -g  \n\n\"-I/home/u/my src\"\n\"/home/u/my src/a b.f\"\n",
     {"-g", "-I/home/u/my src"}, {"/home/u/my src/a b.f"}},
    {"quote_inside_a_quoted_item_written_twice", "\"-DX=a;b\"\"\"\n-Dplain\"x\n\"/src/a \"\"q\"\".f\"\n\"\"\"\"\n",
     {"-DX=a;b\"", "-Dplainx"}, {"/src/a \"q\".f", "\""}},
    {"escaped_newline_stays_in_the_path", "-g\n%\"/tmp/a%0A-S/x.f\"\n", {"-g"}, {"/tmp/a\n-S/x.f"}},
    {"escaped_either_case_blanks_and_bytes_as_they_are",
     "%\"-I/my dir%09x\"\n%\"/t/a%0ab %25%22\xc3\xa9 .f\"\r\n", {"-I/my dir\tx"}, {"/t/a\nb %\"\xc3\xa9 .f"}},
    {"escaped_empty_item_is_skipped", "%\"\"\n-g\n", {"-g"}, {}},
    // an older front end split a path with a newline in two lines
    {"switches_end_at_the_first_file", "-g\n/tmp/a\n-S/else/where\n-I/x\n", {"-g"}, {"/tmp/a", "-S/else/where", "-I/x"}},
    {"a_percent_without_quote_is_plain", "%abc\n", {}, {"%abc"}},
};

INSTANTIATE_TEST_SUITE_P(Each, CommandFileReads, ::testing::ValuesIn(kReadable),
                         [](const ::testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

// Each bad case must fail with the right line number, counting comment and blank lines, and with a
// reason containing the expected words. The last text is built with an explicit length so that the
// bytes after the NUL are kept.
TEST(CommandFile, AnUndecodableItemMakesTheFileUnusable) {
    struct Bad {
        std::string text;
        int line;
        const char* what;
    } cases[] = {
        {"-g\n%\"/a%2\"\n", 2, "not followed by two hexadecimal digits"},
        {"! c\n\n%\"/a%zz.f\"\n", 3, "not followed by two hexadecimal digits"},
        {"%\"/a%\"\n", 1, "not followed by two hexadecimal digits"},
        {"-g\n%\"/a%00-S/x\"\n", 2, "NUL"},
        {"-g\n-p\n%\"/a.f\n", 3, "closing quote"},
        {"%\"\n", 1, "closing quote"},
        {"%\"/a\"b\"\n", 1, "written %22"},
        {std::string("-g\n/a\0-S/x.f\n", 12), 2, "NUL"},
    };
    for (const auto& c : cases) {
        quarl::CommandItems items;
        quarl::CommandProblem problem;
        EXPECT_FALSE(quarl::parseCommandText(c.text, items, problem)) << c.text;
        EXPECT_EQ(problem.line, c.line) << c.text;
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << c.text << ": " << problem.what;
    }
}

// Every byte but NUL survives the escaped form, which holds no control
// character, so the item stays on its line.
TEST(CommandFile, TheEscapedFormKeepsEveryByte) {
    // Every byte value from 1 to 255, so every escape the writer can produce is exercised.
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::string line = quarl::escapedItem("/tmp/" + all);
    // The escaped line has no control byte below 0x20 and no 0x7f, so one item always fits on one
    // line.
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << int(c);
    quarl::CommandItems items;
    quarl::CommandProblem problem;
    // Both escaped items come back as files: switches end at the first file, so "-Sx" cannot
    // become a report switch.
    ASSERT_TRUE(quarl::parseCommandText("-g\n" + line + "\n" + quarl::escapedItem("-Sx") + "\n", items, problem))
        << problem.what;
    EXPECT_EQ(items.files, (std::vector<std::string>{"/tmp/" + all, "-Sx"}));
}

TEST(CommandFile, ASwitchNeverTakesTheNextItemAsItsValue) {
    quarl::Options o;
    // A bare -I, -o, -E or - goes to unknown instead of taking the next item as its value. -g then
    // still sets globalMode, and -Iinc gives the include directory inc.
    quarl::applySwitchPart({"-I", "-o", "-E", "-", "-g", "-Iinc"}, o);
    EXPECT_EQ(o.unknown, (std::vector<std::string>{"-I", "-o", "-E", "-"}));
    EXPECT_TRUE(o.globalMode);
    EXPECT_EQ(o.includeDirs, std::vector<std::string>{"inc"});
    EXPECT_TRUE(o.files.empty());
}

// The arguments a new project gives, in the front end's order.
TEST(Options, FrontEndDefaultsGiveTheirSettings) {
    quarl::Options o;
    quarl::parseArguments({"-I/home/u/src", "--e", "--a", "-t", "-Tcondensed", "-Tnoalpha", "-Tnosquish", "-Ttrim",
                           "--p", "-u", "--d", "--f", "-g", "--m", "--l", "-s", "--2", "-w", "-x",
                           "-S/tmp/quarltmp500-77/quarl", "-Mdepend", "-W75", "-Xno_unreferenced_parameters",
                           "-Xno_unused_common_variables", "-O76", "-O207", "-O261", "-O176", "/home/u/src/a.f"},
                          o);
    EXPECT_TRUE(o.unknown.empty());
    EXPECT_EQ(o.includeDirs, std::vector<std::string>{"/home/u/src"});
    EXPECT_FALSE(o.cols132);
    EXPECT_TRUE(o.callTree);
    EXPECT_TRUE(o.tree.condensed && o.tree.trim && !o.tree.alphabetic && !o.tree.squish);
    EXPECT_TRUE(o.usage && o.globalMode && o.statistics && o.xref && o.depend);
    EXPECT_FALSE(o.preprocess || o.debugLines || o.implicitTyping || o.listing || o.twoByteInts);
    EXPECT_TRUE(o.messages.warnings);
    EXPECT_FALSE(o.messages.fyis);
    EXPECT_EQ(o.reportBase, "/tmp/quarltmp500-77/quarl");
    EXPECT_EQ(o.width, 75);
    EXPECT_EQ(o.xrefOpts.filters.size(), 2u);
    for (int n : {76, 207, 261, 176}) {
        // Asserting that the number exists in the catalog matters because unknown numbers also
        // report disabled (see 99999 below). Otherwise a false here could hide a misspelled
        // number.
        ASSERT_NE(quarl::findMessage(n), nullptr) << n;
        EXPECT_FALSE(o.messages.isEnabled(n)) << n;
    }
    EXPECT_EQ(o.files, std::vector<std::string>{"/home/u/src/a.f"});
}

TEST(Options, OnAndOffFormsAndValuedSwitches) {
    quarl::Options o;
    // -Thead: and -Thead= both append a head, in order. -P targets are stored in upper case, and
    // -DBAR with no value still counts as a define.
    quarl::parseArguments({"-e", "--e", "-Thead:MAIN", "-Thead=SUB1", "-Fon", "-Mhpf", "-Mignore_paths",
                           "-Mignore_logicals", "-Muselbt", "-Xlinenumbers", "-Xlower", "-Xtabular", "-PSUN",
                           "-Pansi77", "-9", "-VDECVMS", "-Rfree", "-W200", "-DFOO=a_b", "-DBAR", "-UBAZ", "-p"},
                          o);
    EXPECT_TRUE(o.unknown.empty());
    EXPECT_FALSE(o.cols132);
    EXPECT_EQ(o.tree.heads, (std::vector<std::string>{"MAIN", "SUB1"}));
    EXPECT_TRUE(o.dataFlow && o.hpf && o.ignorePaths && o.ignoreLogicals && o.useLbtFirst && o.preprocess);
    EXPECT_TRUE(o.xrefOpts.lineNumbers && o.xrefOpts.lower && o.xrefOpts.tabular);
    EXPECT_EQ(o.targets, (std::vector<std::string>{"SUN", "ANSI77"}));
    EXPECT_EQ(o.language, 90);
    EXPECT_EQ(o.dialect, "DECVMS");
    EXPECT_EQ(o.form, quarl::SourceForm::Free);
    // -W200 asks for more, but the stored width is 150.
    EXPECT_EQ(o.width, 150);
    ASSERT_EQ(o.defines.size(), 2u);
    EXPECT_EQ(o.defines[0], std::make_pair(std::string("FOO"), std::string("a_b")));
    EXPECT_EQ(o.undefines, std::vector<std::string>{"BAZ"});
}

TEST(Options, MalformedSwitchesAreRecordedNotFatal) {
    quarl::Options o;
    // Each of the 14 malformed switches lands in unknown, parsing goes on, and none of them is
    // taken as a file.
    quarl::parseArguments({"-Z", "-O0", "-O32001", "-Owall", "-Thead:9a", "-Thead:", "-PMARS", "-Rsideways", "-Wabc",
                           "-D9X", "-Tsideways", "-X", "-Xbogus", "--q"},
                          o);
    EXPECT_EQ(o.unknown.size(), 14u);
    EXPECT_TRUE(o.files.empty());
}

TEST(Messages, SeverityClassesAndOverridesInOrder) {
    quarl::MessageSwitches m;
    EXPECT_TRUE(m.isEnabled(3));     // errors
    EXPECT_TRUE(m.isEnabled(101));   // warnings on by default
    EXPECT_FALSE(m.isEnabled(261));  // FYIs off by default
    m.fyis = true;
    EXPECT_TRUE(m.isEnabled(261));
    // A per-number disable wins over the FYI class flag that is on.
    m.disable(261);
    EXPECT_FALSE(m.isEnabled(261));
    m.enable(261);
    EXPECT_TRUE(m.isEnabled(261));
    m.warnings = false;
    EXPECT_FALSE(m.isEnabled(101));
    // A per-number enable wins over warnings being switched off.
    m.enable(101);
    EXPECT_TRUE(m.isEnabled(101));
    m.disableAll();
    EXPECT_FALSE(m.isEnabled(3));
    m.enableAll();
    EXPECT_TRUE(m.isEnabled(76));
    EXPECT_FALSE(m.isEnabled(99999));  // no such message
}

}  // namespace
