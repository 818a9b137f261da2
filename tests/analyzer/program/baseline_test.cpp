// Fingerprints and the baseline: a finding keeps its fingerprint through
// edits elsewhere, so a baseline written before them still knows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "harness.hpp"
#include "json_value.hpp"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;  // path below the run's directory -> text

const char* const kMain =
    "      PROGRAM MAIN\n"
    "      INTEGER N\n"
    "      REAL X\n"
    "      N = 2\n"
    "      X = 1.0\n"
    "      CALL SOLVE(N, X, 1)\n"
    "      CALL SOLVE(N, X, 1)\n"
    "      PRINT *, X\n"
    "      END\n";
// UNUSED is declared and never referenced, which gives the finding that IsPlainSortedText looks
// for in the baseline text.
const char* const kSolve =
    "      SUBROUTINE SOLVE(N, X)\n"
    "      INTEGER N, UNUSED\n"
    "      REAL X\n"
    "      X = X + N\n"
    "      END\n";
// OTHER shares b.f with SOLVE so that edits can reorder the two routines or split them across
// files.
const char* const kOther =
    "      SUBROUTINE OTHER\n"
    "      INTEGER K\n"
    "      K = 1\n"
    "      END\n";
// UNREL stands alone in c.f so that an edit can rename or move that file without touching any
// other finding.
const char* const kUnrelated =
    "      SUBROUTINE UNREL\n"
    "      REAL Q\n"
    "      Q = 2.0\n"
    "      PRINT *, Q\n"
    "      END\n";

// Every edit and every test starts from this tree; b.f holds SOLVE first and OTHER second.
Tree original() { return {{"a.f", kMain}, {"b.f", std::string(kSolve) + kOther}, {"c.f", kUnrelated}}; }

// Only the first occurrence is replaced; from must occur in s, or find yields npos and replace
// throws std::out_of_range.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// fingerprints is a set, so duplicate fingerprints collapse; comparing its size with the number of
// findings shows they are distinct.
struct Outcome {
    int status = 0;
    std::string console, lnt;
    qt::Json json;
    std::set<std::string> fingerprints;
};

// Writes the tree into a fresh directory and analyzes all its files there.
Outcome analyze(const std::string& name, const Tree& tree, const std::vector<std::string>& switches) {
    std::string dir = qt::freshDir(name);
    // The fixed switches come first, then the case's own, then the files in the map's sorted path
    // order.
    std::vector<std::string> args = {"-g", "-u", "-Sr", "--json=r.json"};
    args.insert(args.end(), switches.begin(), switches.end());
    for (const auto& f : tree) {
        qt::writeFile(dir + "/" + f.first, f.second);
        // Paths are passed relative to dir, where the run starts, so findings name files exactly
        // as the tree keys them, e.g. "b.f".
        args.push_back(f.first);
    }
    Outcome r;
    r.status = qt::runQuarl(args, dir, r.console);
    r.lnt = qt::readFile(dir + "/r.lnt");
    r.json = qt::parseJson(qt::readFile(dir + "/r.json"));
    // A finding without a fingerprint would insert whatever the Json accessor gives for a missing
    // member.
    for (const auto& f : r.json["findings"].items) r.fingerprints.insert(f["fingerprint"].string);
    return r;
}

// name serves as the gtest case name and as part of the case's directory and baseline file names.
struct Edit {
    const char* name;
    Tree tree;
    std::vector<std::string> switches = {};
};

// gtest prints the edit's name in failure messages instead of dumping the tree.
void PrintTo(const Edit& e, std::ostream* os) { *os << e.name; }

class UnrelatedEdit : public ::testing::TestWithParam<Edit> {};

// The fingerprints stay, and the baseline written before the edit hides
// every finding after it.
TEST_P(UnrelatedEdit, KeepsEveryFindingKnown) {
    const std::vector<std::string>& sw = GetParam().switches;
    // each case its own files: ctest may run the cases side by side
    const std::string name = GetParam().name;
    // The two runs differ only in the baseline switch, and both name the same per-case file.
    std::vector<std::string> writing = sw, reading = sw;
    writing.push_back("--baseline-write=" + std::string(TEST_TMP) + "/edit-" + name + ".base");
    reading.push_back("--baseline=" + std::string(TEST_TMP) + "/edit-" + name + ".base");
    const Outcome before = analyze("edit-before-" + name, original(), writing);
    ASSERT_EQ(before.status, 1) << before.console;  // the calls pass three arguments to a routine of two
    ASSERT_EQ(before.fingerprints.size(), before.json["findings"].size()) << "fingerprints are distinct";
    // Requiring at least five findings keeps the check from passing trivially on an almost empty
    // report.
    ASSERT_GE(before.fingerprints.size(), 5u) << before.lnt;

    const Outcome plain = analyze("edit-" + name, GetParam().tree, sw);
    EXPECT_EQ(plain.fingerprints, before.fingerprints) << plain.lnt;

    // Every finding here should match a baseline entry, so the run exits 0 where the unbaselined
    // run exited 1.
    const Outcome after = analyze("edit-" + name, GetParam().tree, reading);
    EXPECT_EQ(after.status, 0) << after.console;
    EXPECT_NE(after.lnt.find("Messages:\n    none\n"), std::string::npos) << after.lnt;
    EXPECT_EQ(after.json["findings"].size(), 0u);
    EXPECT_EQ(after.json["counts"]["baselined"].integer(), static_cast<int>(before.fingerprints.size()));
    EXPECT_NE(after.console.find(std::to_string(before.fingerprints.size()) + " known findings hidden by the baseline"),
              std::string::npos)
        << after.console;
}

// Builds a Tree from a brace list so that kEdits entries can be written inline.
Tree withFiles(std::initializer_list<std::pair<const std::string, std::string>> files) { return Tree(files); }

// Each edit changes line numbers, routine order, file names or layout but not the findings
// themselves. In the last case the call text is 25 characters, and 47 blanks bring it to 72, so
// "MAIN0060" fills columns 73 to 80.
const Edit kEdits[] = {
    {"lines_inserted_above",
     withFiles({{"a.f", replaced(kMain, "      X = 1.0\n", "C     start from one\n\n      X = 1.0\n      N = N + 0\n")},
                {"b.f", "C     the solver\nC     and another routine\n\n" + std::string(kSolve) + kOther},
                {"c.f", kUnrelated}})},
    {"routines_moved", withFiles({{"a.f", kMain}, {"b.f", std::string(kOther) + kSolve}, {"c.f", kUnrelated}})},
    {"routine_moved_to_another_file",
     withFiles({{"a.f", std::string(kMain) + kSolve}, {"b.f", kOther}, {"c.f", kUnrelated}})},
    {"unrelated_file_renamed", withFiles({{"a.f", kMain}, {"b.f", std::string(kSolve) + kOther}, {"util.f", kUnrelated}})},
    {"files_in_another_directory",
     withFiles({{"src/a.f", kMain}, {"src/b.f", std::string(kSolve) + kOther}, {"lib/c.f", kUnrelated}})},
    {"blanks_case_and_comment_on_the_line",
     withFiles({{"a.f", kMain},
                {"b.f", replaced(std::string(kSolve) + kOther, "      INTEGER N, UNUSED\n",
                                 "      integer n,unused       ! counts\n")},
                {"c.f", kUnrelated}})},
    {"sequence_numbers_past_column_72",
     withFiles({{"a.f", replaced(kMain, "      CALL SOLVE(N, X, 1)\n", "      CALL SOLVE(N, X, 1)" + std::string(47, ' ') + "MAIN0060\n")},
                {"b.f", std::string(kSolve) + kOther},
                {"c.f", kUnrelated}}),
     {"-O106"}},
};

// The case name becomes the test name, so names must stay letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Each, UnrelatedEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& i) { return std::string(i.param.name); });

// A real change makes exactly that finding new; two identical findings on
// identical lines are told apart by their order.
TEST(Baseline, ReportsOnlyNewFindings) {
    const Outcome before = analyze("base-before", original(), {"--baseline-write=" + std::string(TEST_TMP) + "/new.base"});
    std::vector<std::string> argCount;
    // Number 16 is the argument-count finding; both identical calls must yield it with different
    // fingerprints.
    for (const auto& f : before.json["findings"].items)
        if (f["number"].integer() == 16) argCount.push_back(f["fingerprint"].string);
    ASSERT_EQ(argCount.size(), 2u) << before.lnt;
    EXPECT_NE(argCount[0], argCount[1]);

    Tree changed = original();
    // The rename removes the UNUSED finding and adds a SPARE one, so the baseline matches one
    // entry fewer than it holds.
    changed["b.f"] = replaced(changed["b.f"], "UNUSED", "SPARE");
    changed["a.f"] = replaced(changed["a.f"], "      PRINT *, X\n", "      PRINT *, X\n      CALL SOLVE(N, X, 1)\n");
    const Outcome after = analyze("base-after", changed, {"--baseline=" + std::string(TEST_TMP) + "/new.base"});
    // The a.f finding is expected before the b.f finding.
    ASSERT_EQ(after.json["findings"].size(), 2u) << after.lnt;
    EXPECT_EQ(after.json["findings"][0]["number"].integer(), 16);  // the third identical call
    EXPECT_EQ(after.json["findings"][0]["line"].integer(), 9);
    EXPECT_EQ(after.json["findings"][1]["text"].string, "variable SPARE is declared but never used");
    EXPECT_EQ(after.json["counts"]["baselined"].integer(), static_cast<int>(before.fingerprints.size()) - 1);
    EXPECT_EQ(after.status, 1);  // a new error
}

// The file: a header, then one sorted line a finding, with what it is for
// the reader; rewriting it for the same findings changes nothing.
TEST(Baseline, IsPlainSortedText) {
    const std::string base = std::string(TEST_TMP) + "/plain.base";
    analyze("plain-1", original(), {"--baseline-write=" + base});
    const std::string first = qt::readFile(base);
    std::vector<std::string> lines = qt::lines(first);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "# quarl baseline 1");
    std::vector<std::string> entries;
    // Lines starting with '#' are header or description lines; only the others are entries.
    for (const auto& l : lines)
        if (l[0] != '#') entries.push_back(l);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    bool described = false;
    // Each entry's description starts at offset 32, after its leading field, and gives the rule,
    // file, routine and message text.
    for (const auto& l : entries) described = described || l.find(" Q102 b.f SOLVE variable UNUSED is declared") == 32;
    EXPECT_TRUE(described) << first;
    // Reading and rewriting the same file for a reordered but equivalent tree must reproduce it
    // byte for byte.
    analyze("plain-2", withFiles({{"a.f", kMain}, {"b.f", std::string(kOther) + kSolve}, {"c.f", kUnrelated}}),
            {"--baseline=" + base, "--baseline-write=" + base});
    EXPECT_EQ(qt::readFile(base), first);
}

}  // namespace
