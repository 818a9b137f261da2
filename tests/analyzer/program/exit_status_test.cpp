// The exit status as CI reads it: 0 nothing that counts, 1 findings that
// count (errors; with --fail-on=warning warnings too; never suppressed or
// baselined ones), 2 a fatal condition.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace {

// A call passes one argument to S, which declares none; the "error" case expects status 1 from
// this alone. The six leading blanks put each statement in fixed-form column 7.
const char* const kError = "      PROGRAM P\n      CALL S(1)\n      END\n      SUBROUTINE S\n      END\n";
// SPARE is declared and never used: status 0 by default, 1 once --fail-on=warning is given.
const char* const kWarning = "      PROGRAM P\n      INTEGER SPARE\n      END\n";
// The cases run this with -f and expect it to fail only under --fail-on=fyi, not under
// --fail-on=warning.
const char* const kFyi = "      PROGRAM P\n      INTEGER LONGNAME\n      LONGNAME = 1\n      PRINT *, LONGNAME\n      END\n";
// The same call as kError with a "quarl: ignore 16" comment on its line; the run must end with 0
// and count one silenced finding.
const char* const kSilencedError =
    "      PROGRAM P\n      CALL S(1) ! quarl: ignore 16 -- known\n      END\n      SUBROUTINE S\n      END\n";
// With a baseline recorded from kError, the call to S is known and only the call to T is new, so
// the console reports "1 errors" and the status is 1.
const char* const kBothErrors = "      PROGRAM P\n      CALL S(1)\n      CALL T(1)\n      END\n"
                                "      SUBROUTINE S\n      END\n      SUBROUTINE T\n      END\n";

struct StatusCase {
    const char* name;
    const char* source;
    std::vector<std::string> switches;
    int status;
    // An empty text is found at position 0 of any output, so the console check passes whenever no
    // text is given.
    const char* console = "";         // a text the console shows
    // When set, a first run writes r.base from this source before the case's own source replaces
    // a.f.
    const char* baselineOf = nullptr;  // the source whose findings r.base records first
    // Written to r.base as it stands, for baselines that must be unreadable or malformed.
    const char* baselineText = nullptr;  // else: r.base holds this text
};

// gtest prints only the case name in failure messages instead of dumping the struct's bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, Is) {
    const StatusCase& c = GetParam();
    std::string dir = qt::freshDir(std::string("status-") + c.name);
    std::string out;
    if (c.baselineOf) {
        qt::writeFile(dir + "/a.f", c.baselineOf);
        // The baseline run may find errors (status 1) but must not be fatal, or r.base would be
        // missing for the real run.
        ASSERT_LE(qt::runQuarl({"-g", "-u", "-f", "-Sr", "--baseline-write=r.base", "a.f"}, dir, out), 1) << out;
    }
    if (c.baselineText) qt::writeFile(dir + "/r.base", c.baselineText);
    qt::writeFile(dir + "/a.f", c.source);
    // -Sr names the report r, so r.lnt in this directory is the file that a fatal run must not
    // leave behind.
    std::vector<std::string> args = {"-g", "-u", "-Sr"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    args.push_back("a.f");
    EXPECT_EQ(qt::runQuarl(args, dir, out), c.status) << out;
    EXPECT_NE(out.find(c.console), std::string::npos) << out;
    // A fatal run must leave no report behind, not even a partial one.
    if (c.status == 2) {
        EXPECT_FALSE(qt::exists(dir + "/r.lnt"));
    }
}

// Fields in order: name, source, switches, status, console text, baselineOf, baselineText.
// new_warning_fails_on_warning records kFyi's findings, which do not include kWarning's unused
// SPARE, so the warning counts as new.
const StatusCase kCases[] = {
    {"error", kError, {}, 1},
    {"warning", kWarning, {}, 0},
    {"warning_fails_on_warning", kWarning, {"--fail-on=warning"}, 1},
    {"fyi_does_not_fail_on_warning", kFyi, {"-f", "--fail-on=warning"}, 0},
    {"fyi_fails_on_fyi", kFyi, {"-f", "--fail-on=fyi"}, 1},
    {"error_with_fail_on_error", kError, {"--fail-on=error"}, 1},
    {"silenced_error", kSilencedError, {}, 0, "quarl: 1 findings silenced by suppression comments"},
    {"silenced_error_shown", kSilencedError, {"--show-suppressed"}, 0},
    {"baselined_error", kError, {"--baseline=r.base"}, 0, "1 known findings hidden by the baseline r.base", kError},
    {"new_error_beside_baselined", kBothErrors, {"--baseline=r.base"}, 1, "quarl: 1 errors", kError},
    {"new_warning_fails_on_warning", kWarning, {"--baseline=r.base", "--fail-on=warning"}, 1, "", kFyi},
    {"unknown_fail_on_level", kWarning, {"--fail-on=often"}, 0, "unknown or malformed switch ignored: --fail-on=often"},
    {"empty_output_name", kWarning, {"--json="}, 0, "unknown or malformed switch ignored: --json="},
    {"no_baseline_file", kWarning, {"--baseline=missing.base"}, 2,
     "quarl (fatal): cannot read baseline missing.base: no such file"},
    {"not_a_baseline", kWarning, {"--baseline=r.base"}, 2, "quarl (fatal): cannot read baseline r.base: it is no quarl",
     nullptr, "      PROGRAM P\n      END\n"},
    {"damaged_baseline", kWarning, {"--baseline=r.base"}, 2, "r.base: line 3 is no baseline entry", nullptr,
     "# quarl baseline 1\n0123456789abcdef0123456789abcdef Q102 a.f P text\n<<<<<<< HEAD\n"},
    {"sarif_not_writable", kWarning, {"--sarif=missing/r.sarif"}, 2, "quarl (fatal): cannot write missing/r.sarif"},
};

// Each case name becomes the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Each, ExitStatus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.name); });

}  // namespace
