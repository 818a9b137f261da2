// Suppression comments: "!quarl: ignore N, M -- reason" on a statement or
// alone before it, "!quarl: ignore-file N" for a whole file, in both source
// forms, in INCLUDE files and with the preprocessor.
#include <gtest/gtest.h>

#include <set>

#include "harness.hpp"
#include "json_value.hpp"

namespace {

// One parameter case: a source written under the name in file, the extra switches, and the
// findings expected to stay loud and to be silenced.
struct SuppressionCase {
    const char* name;
    const char* file;  // its extension decides the form
    const char* source;
    std::vector<std::string> switches;
    std::set<std::pair<int, int>> reported;  // (line, message) the report gives for the file
    int silenced;                             // findings suppressed
    const char* include = "";                 // text of inc.h beside it, when not empty
    // The (line, message) pairs the report gives for inc.h; empty by default for cases without an
    // include file.
    std::set<std::pair<int, int>> reportedInInclude = {};
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SuppressionCase& c, std::ostream* os) { *os << c.name; }

class Suppression : public ::testing::TestWithParam<SuppressionCase> {};

// Runs quarl on one case and compares the loud findings in the source and in inc.h, and the
// silenced count, with the case.
TEST_P(Suppression, SilencesWhatItNames) {
    const SuppressionCase& c = GetParam();
    std::string dir = qt::freshDir(std::string("suppress-") + c.name);
    qt::writeFile(dir + "/" + c.file, c.source);
    // Testing the first character treats an empty include text as no inc.h at all.
    if (*c.include) qt::writeFile(dir + "/inc.h", c.include);
    // --show-suppressed keeps silenced findings in the report and marks them "suppressed" in the
    // JSON, so they can be counted and then taken out below.
    std::vector<std::string> args = {"-u", "-Sr", "--json=r.json", "--show-suppressed"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    args.push_back(c.file);
    std::string out;
    ASSERT_LE(qt::runQuarl(args, dir, out), 1) << out;
    const std::string lnt = qt::readFile(dir + "/r.lnt");
    std::set<std::pair<int, int>> got, gotInclude, quiet;
    int silenced = 0;
    // reportedMessages gives the (line, number) pairs the report attributes to the named file.
    for (const auto& m : qt::reportedMessages(lnt, dir + "/" + c.file)) got.insert(m);
    for (const auto& m : qt::reportedMessages(lnt, dir + "/inc.h")) gotInclude.insert(m);
    const qt::Json doc = qt::parseJson(qt::readFile(dir + "/r.json"));
    // quiet holds the (line, number) of every suppressed finding whatever its file, while silenced
    // counts each entry, even two that share a pair.
    for (const auto& f : doc["findings"].items)
        if (f.has("suppressed")) {
            quiet.insert({f["line"].integer(), f["number"].integer()});
            ++silenced;
        }
    // shown with --show-suppressed, but as silenced: take them out
    std::set<std::pair<int, int>> loud;
    for (const auto& m : got)
        if (!quiet.count(m)) loud.insert(m);
    // quiet does not tell files apart, so a finding in inc.h with the same line and number as a
    // suppressed one in the source is also dropped.
    std::set<std::pair<int, int>> loudInclude;
    for (const auto& m : gotInclude)
        if (!quiet.count(m)) loudInclude.insert(m);
    EXPECT_EQ(loud, c.reported) << lnt;
    EXPECT_EQ(loudInclude, c.reportedInInclude) << lnt;
    // The JSON's own suppressed count and the number of marked findings must both equal the case's
    // count.
    EXPECT_EQ(doc["counts"]["suppressed"].integer(), c.silenced) << lnt;
    EXPECT_EQ(silenced, c.silenced) << lnt;
}

const SuppressionCase kCases[] = {
    {"same_line_free", "a.f90",
     "program p\n"
     "  integer :: spare ! quarl: ignore 102 -- kept for the old input format\n"
     "  integer :: extra\n"
     "end program p\n",
     {}, {{3, 102}}, 1},
    {"line_before_fixed", "a.f",
     "      PROGRAM P\n"
     "!quarl: ignore 102, 101 -- both kept\n"
     "\n"
     "C     the work arrays\n"
     "      INTEGER SPARE\n"
     "      INTEGER EXTRA\n"
     "      END\n",
     {}, {{6, 102}}, 1},
    {"fixed_form_comment_letter", "a.f",
     "      PROGRAM P\n"
     "C     QUARL: IGNORE 102 -- upper case, C in column 1\n"
     "      INTEGER SPARE\n"
     "      END\n",
     {}, {}, 1},
    {"continuation_line", "a.f",
     "      PROGRAM P\n"
     "      INTEGER N,\n"
     "     &        SPARE   ! quarl: ignore 102\n"
     "      N = 1\n"
     "      PRINT *, N\n"
     "      END\n",
     {}, {}, 1},
    {"file_wide", "a.f90",
     "! quarl: ignore-file 102 -- generated declarations\n"
     "program p\n"
     "  integer :: spare, extra\n"
     "  integer :: k\n"
     "  k = 1\n"
     "end program p\n",
     {}, {{5, 101}}, 2},
    {"unknown_number", "a.f90",
     "program p\n"
     "  integer :: spare ! quarl: ignore 999, 102\n"
     "end program p\n",
     {}, {{2, 125}}, 1},
    {"not_understood", "a.f90",
     "program p\n"
     "  integer :: spare ! quarl: ignroe 102\n"
     "  integer :: extra ! quarl: ignore\n"
     "end program p\n",
     {}, {{2, 102}, {2, 126}, {3, 102}, {3, 126}}, 0},
    {"unused_reported_as_fyi", "a.f90",
     "program p\n"
     "  integer :: spare ! quarl: ignore 102, 101 -- one of them is stale\n"
     "end program p\n",
     {"-f"}, {{2, 208}}, 1},
    {"unused_not_judged_when_switched_off", "a.f90",
     "program p\n"
     "  integer :: spare ! quarl: ignore 102, 101\n"
     "end program p\n",
     {"-f", "-O101"}, {}, 1},
    {"in_a_string_it_is_none", "a.f90",
     "program p\n"
     "  integer :: n\n"
     "  n = len('! quarl: ignore 101')\n"
     "end program p\n",
     {"-f"}, {{3, 101}}, 0},
    {"include_file", "a.f",
     "      PROGRAM P\n"
     "      INCLUDE 'inc.h'\n"
     "      INTEGER SPARE\n"
     "      A = 1.0\n"
     "      PRINT *, A\n"
     "      END\n"
     "      SUBROUTINE S\n"
     "      INCLUDE 'inc.h'\n"
     "      END\n",
     {"-g"}, {{3, 102}, {7, 108}}, 2,
     "      REAL A, B  ! quarl: ignore 176 -- the block is shared\n"
     "      COMMON /BLK/ A, B\n"},
    {"preprocessed", "a.F",
     "      PROGRAM P\n"
     "#define ignore 0\n"
     "#define quarl 1\n"
     "      INTEGER SPARE ! quarl: ignore 102\n"
     "#if 0\n"
     "      INTEGER EXTRA ! quarl: ignore 102 -- only in the other build\n"
     "#endif\n"
     "      END\n",
     {"-p", "-f"}, {}, 1},
};

// The name generator uses each case's name as the test suffix, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Each, Suppression, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SuppressionCase>& i) { return std::string(i.param.name); });

// A silenced finding is left out of every output unless asked for, and
// does not count; the reason goes with it where it is shown.
TEST(Suppressed, LeftOutUnlessShown) {
    std::string dir = qt::freshDir("suppressed-shown");
    qt::writeFile(dir + "/a.f90",
                  "program p\n  call s(1) ! quarl: ignore 16 -- the callee takes a variable number\nend program p\n"
                  "subroutine s\nend subroutine s\n");
    std::string out;
    // The only finding is silenced, so the run ends with status 0 even though it is an error.
    EXPECT_EQ(qt::runQuarl({"-g", "-Sr", "--json=r.json", "--sarif=r.sarif", "--gnu", "a.f90"}, dir, out), 0) << out;
    // Without --show-suppressed the finding is absent from the --gnu output, the report, the JSON
    // and SARIF, and only the silenced count is printed.
    EXPECT_EQ(out.find("[Q16]"), std::string::npos) << out;
    EXPECT_NE(out.find("quarl: 1 findings silenced by suppression comments\n"), std::string::npos) << out;
    EXPECT_NE(qt::readFile(dir + "/r.lnt").find("Messages:\n    none\n"), std::string::npos);
    EXPECT_EQ(qt::parseJson(qt::readFile(dir + "/r.json"))["findings"].size(), 0u);
    EXPECT_EQ(qt::parseJson(qt::readFile(dir + "/r.sarif"))["runs"][0]["results"].size(), 0u);

    // Showing the silenced finding does not change the status; it still does not count.
    EXPECT_EQ(qt::runQuarl({"-g", "-Sr", "--json=r.json", "--sarif=r.sarif", "--gnu", "--show-suppressed", "a.f90"},
                           dir, out),
              0)
        << out;
    // In --gnu form the reason follows the message in parentheses after "suppressed:".
    EXPECT_NE(out.find(":2:8: error: call to S passes 1 arguments, but it takes 0 [Q16] (suppressed: the callee takes a "
                       "variable number)\n"),
              std::string::npos)
        << out;
    const std::string lnt = qt::readFile(dir + "/r.lnt");
    EXPECT_NE(lnt.find("[in P]\n    suppressed: the callee takes a variable number\n"), std::string::npos) << lnt;
    // The shown error is still not counted in the summary.
    EXPECT_NE(lnt.find("Summary: 0 errors"), std::string::npos) << lnt;
    const qt::Json f = qt::parseJson(qt::readFile(dir + "/r.json"))["findings"][0];
    EXPECT_EQ(f["suppressed"]["reason"].string, "the callee takes a variable number");
    const std::vector<std::string> lines = qt::lines(lnt);
    // reportLine is 1-based; checking it is above 0 keeps the size_t index below from wrapping
    // around.
    ASSERT_GT(f["reportLine"].integer(), 0);
    EXPECT_NE(lines.at(static_cast<size_t>(f["reportLine"].integer()) - 1).find("error 16: call to S"), std::string::npos);
    const qt::Json r = qt::parseJson(qt::readFile(dir + "/r.sarif"))["runs"][0]["results"][0];
    // SARIF records an in-source suppression with the comment's reason as justification.
    EXPECT_EQ(r["suppressions"][0]["kind"].string, "inSource");
    EXPECT_EQ(r["suppressions"][0]["justification"].string, "the callee takes a variable number");
    EXPECT_EQ(qt::schemaProblems("sarif-schema-2.1.0.json", {dir + "/r.sarif"}), "");
}

}  // namespace
