#include <gtest/gtest.h>

#include <algorithm>

#include "checks/global_checks.hpp"
#include "checks/local_checks.hpp"
#include "parsing/parser.hpp"
#include "model/program_index.hpp"
#include "model/types.hpp"

namespace {

// Parses statements given one per line (line numbers from 1) and runs the
// local and global checks.
struct Analysis {
    quarl::Options opt;
    quarl::Diagnostics diags{opt.messages};
    quarl::Program prog;
    quarl::Library library;

    explicit Analysis(const std::vector<std::string>& stmts, bool global = true, const std::string& lbt = "") {
        std::vector<std::string> problems;
        if (!lbt.empty()) library.add(lbt, "lib.lbt", problems);
        opt.messages.fyis = true;
        opt.implicitTyping = true;
        std::vector<quarl::Statement> st;
        for (size_t i = 0; i < stmts.size(); ++i) {
            quarl::Statement s;
            s.line = s.lastLine = static_cast<int>(i + 1);
            std::string t = stmts[i];
            size_t p = 0;
            while (p < t.size() && isdigit(static_cast<unsigned char>(t[p]))) ++p;
            if (p > 0 && p < t.size() && t[p] == ' ') {
                s.label = t.substr(0, p);
                t = t.substr(p + 1);
            }
            s.text = t;
            st.push_back(s);
        }
        quarl::Parser parser(opt, diags, prog);
        parser.parseFile(st, 0);
        quarl::linkUnits(prog, diags, opt);
        quarl::ProgramIndex index(prog);
        quarl::runLocalChecks(prog, index, opt, diags);
        if (global) quarl::runGlobalChecks(prog, index, library, opt, {"t.f"}, diags);
    }
    const quarl::Unit& unit(const std::string& name) const {
        for (const auto& u : prog.units)
            if (quarl::str(u->name) == name) return *u;
        throw std::runtime_error("no unit " + name);
    }
    // "NUMBER:LINE" of every message, sorted
    std::vector<std::string> messages() const {
        std::vector<std::string> v;
        for (const auto& d : diags.all()) v.push_back(std::to_string(d.number) + ":" + std::to_string(d.line));
        std::sort(v.begin(), v.end());
        return v;
    }
    bool has(int number, int line) const {
        for (const auto& d : diags.all())
            if (d.number == number && d.line == line) return true;
        return false;
    }
};

TEST(Analysis, NamesFollowedByParenthesesAreArraysCallsOrStatementFunctions) {
    Analysis a({"SUBROUTINE S(N)", "INTEGER N", "REAL V(10), W", "CHARACTER*8 C", "G(X) = X + 1.0",
                "W = V(N) + F(N) + G(W) + SQRT(W) + ICHAR(C(1:1))", "CALL T(V, N, 2.5D0, 'x', N + 1, W .GT. 0.0)",
                "END"},
               false);
    const quarl::Unit& s = a.unit("S");
    std::vector<std::string> callees;
    for (const auto& c : s.calls) callees.push_back(quarl::str(c.callee) + (c.intrinsic ? "*" : ""));
    EXPECT_EQ(callees, (std::vector<std::string>{"F", "SQRT*", "ICHAR*", "T"}));
    const quarl::CallSite& call = s.calls.back();
    std::vector<std::string> types;
    for (size_t k = 0; k < call.argCount; ++k) {
        const quarl::ActualArg& x = s.argsOf(call)[k];
        quarl::Name t = x.type;
        if (!t && x.name) t = s.find(x.name)->checkType();
        types.push_back(quarl::typeLabel(t));
    }
    EXPECT_EQ(types, (std::vector<std::string>{"REAL", "INTEGER", "DOUBLE PRECISION", "CHARACTER*1", "INTEGER",
                                               "LOGICAL"}));
    EXPECT_TRUE(s.find("G")->isStmtFunc);
    EXPECT_TRUE(s.find("V")->isArray);
}

TEST(Analysis, ImplicitRulesAndImplicitNone) {
    Analysis a({"SUBROUTINE S", "IMPLICIT DOUBLE PRECISION (A-H, O-Z), INTEGER (K)", "X = 1.0", "K = 2", "I = K",
                "PRINT *, X, I", "END", "SUBROUTINE T", "IMPLICIT NONE", "INTEGER J", "J = 1", "Q = J", "END"});
    EXPECT_EQ(quarl::str(a.unit("S").find("X")->type), "DOUBLE PRECISION");
    EXPECT_EQ(quarl::str(a.unit("S").find("K")->type), "INTEGER");
    EXPECT_EQ(quarl::str(a.unit("S").find("I")->type), "INTEGER");
    EXPECT_TRUE(a.has(111, 3));   // X implicitly typed
    EXPECT_TRUE(a.has(18, 12));   // Q without a type under IMPLICIT NONE
    EXPECT_FALSE(a.has(111, 11));
}

TEST(Analysis, UsageThroughInternalProceduresAndModules) {
    Analysis a({"MODULE M", "INTEGER, PARAMETER :: NB = 4", "REAL :: SHARED", "END MODULE M", "PROGRAM P", "USE M",
                "IMPLICIT NONE", "REAL :: H", "CALL FILL", "PRINT *, H, SHARED, NB", "CONTAINS", "SUBROUTINE FILL",
                "H = 2.0", "END SUBROUTINE FILL", "END PROGRAM P"});
    // H is set only inside the internal FILL: not "used but never set";
    // SHARED and NB come from the module: typed, no warnings.
    EXPECT_EQ(a.messages(), std::vector<std::string>{}) << ::testing::PrintToString(a.messages());
    EXPECT_TRUE(a.unit("FILL").isInternal);
}

TEST(Analysis, CommonLengthAndLayoutUseParametersAndTwoByteIntegers) {
    Analysis a({"SUBROUTINE A", "INTEGER N", "PARAMETER (N = 3)", "REAL X(N, 0:1)", "INTEGER K", "COMMON /C/ X, K",
                "X(1, 1) = K", "END", "SUBROUTINE B", "REAL Y(7)", "COMMON /C/ Y", "Y(1) = 1.0", "END",
                "SUBROUTINE D", "INTEGER J(6)", "REAL Z", "COMMON /C/ J, Z", "J(1) = Z", "END"});
    const quarl::Unit& u = a.unit("A");
    EXPECT_EQ(quarl::elementCount(u, *u.find("X")), 6);
    EXPECT_EQ(quarl::typeSize("INTEGER", true), 2);
    EXPECT_EQ(quarl::typeSize("REAL*8", false), 8);
    EXPECT_EQ(quarl::typeSize("COMPLEX(8)", false), 16);
    EXPECT_EQ(quarl::typeSize("CHARACTER*12", false), 12);
    EXPECT_FALSE(a.has(109, 11));  // 7 REALs: the same 28 bytes
    EXPECT_TRUE(a.has(110, 11));   // but the last word is REAL, not INTEGER
    EXPECT_TRUE(a.has(110, 17));   // INTEGERs where A has REALs
}

// Two main programs are two programs: each may give a COMMON block of one
// name its own length; within one program the lengths must agree.
TEST(Analysis, CommonBlocksAreComparedWithinEachProgram) {
    Analysis a({"PROGRAM ONE", "CALL SA", "END", "PROGRAM TWO", "CALL SB", "CALL SC", "END",
                "SUBROUTINE SA", "REAL X(2)", "COMMON /C/ X", "X(1) = 1.0", "PRINT *, X", "END",
                "SUBROUTINE SB", "REAL Y(3)", "COMMON /C/ Y", "Y(1) = 1.0", "PRINT *, Y", "END",
                "SUBROUTINE SC", "REAL Z(4)", "COMMON /C/ Z", "Z(1) = 1.0", "PRINT *, Z", "END"});
    EXPECT_FALSE(a.has(109, 16)) << ::testing::PrintToString(a.messages());  // SB in TWO, SA in ONE
    EXPECT_TRUE(a.has(109, 22)) << ::testing::PrintToString(a.messages());   // SC and SB both in TWO
}

TEST(Analysis, LibraryDescriptionsStandForMissingRoutines) {
    const char* lbt = "! a library\nSUBROUTINE PLOT 2\nFUNCTION GAMMA REAL 1\nnonsense here\n";
    quarl::Library lib;
    std::vector<std::string> problems;
    lib.add(lbt, "lib.lbt", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("lib.lbt(4)"), std::string::npos);
    ASSERT_NE(lib.find("GAMMA"), nullptr);
    EXPECT_EQ(lib.find("GAMMA")->type, "REAL");

    Analysis a({"PROGRAM P", "REAL X", "X = GAMMA(2.0)", "CALL PLOT(X)", "CALL PLOT(X, 1.0)", "CALL GAMMA(X)",
                "CALL NOWHERE", "END"},
               true, lbt);
    EXPECT_TRUE(a.has(16, 4));    // PLOT takes 2
    EXPECT_FALSE(a.has(16, 5));
    EXPECT_TRUE(a.has(14, 6));    // GAMMA is a function
    EXPECT_FALSE(a.has(107, 3));  // described: not undefined
    EXPECT_TRUE(a.has(107, 7));
}

TEST(Analysis, ParametersInLengthsAndKindsAreUsed) {
    Analysis a({"SUBROUTINE S", "INTEGER N, M, DP", "PARAMETER (N = 8, M = 4, DP = 8)", "CHARACTER*(N) C",
                "CHARACTER D*(M)", "REAL(KIND=DP) X", "C = 'x'", "D = 'y'", "X = 1.0", "PRINT *, C, D, X", "END"});
    EXPECT_EQ(a.messages(), std::vector<std::string>{}) << ::testing::PrintToString(a.messages());
}

TEST(Analysis, UnreachableStatementsAndLabels) {
    Analysis a({"PROGRAM P", "INTEGER I", "I = 1", "GO TO 10", "I = 2", "I = 3", "10 IF (I .GT. 0) GO TO 20",
                "PRINT *, I", "STOP", "20 CONTINUE", "30 CONTINUE", "END"});
    EXPECT_TRUE(a.has(105, 5));
    EXPECT_FALSE(a.has(105, 6));   // reported once per stretch
    EXPECT_FALSE(a.has(105, 8));   // after a logical IF with GO TO, code goes on
    EXPECT_FALSE(a.has(105, 10));  // labelled
    EXPECT_TRUE(a.has(104, 11));
}

// The messages of a run: ordered by file, line and number for the report,
// in the order given where those agree, and a message given again at the
// same place with the same values (a file included twice) only once.
TEST(Diagnostics, OrderedOnceAndCountedWithoutRepeats) {
    quarl::MessageSwitches sw;
    quarl::Diagnostics d(sw);
    d.add(quarl::msg::kUnused, 0, 9, 0, {"B"});
    d.add(quarl::msg::kNeverUsed, 0, 3, 0, {"A"}, {quarl::Location{1, 2, 0, "there"}}, 7);
    d.add(quarl::msg::kUnused, 0, 9, 0, {"A"});
    d.add(quarl::msg::kUnused, 0, 9, 0, {"B"});  // again: the same file included twice
    d.add(quarl::msg::kArgCount, 0, 9, 0, {"F", "1", "2"});
    d.add(quarl::msg::kUnset, 1, 1, 0, {"C"});
    EXPECT_EQ(d.size(), 5u);
    EXPECT_EQ(d.count(quarl::Severity::Warning), 4);
    EXPECT_EQ(d.count(quarl::Severity::Error), 1);
    std::vector<std::string> order;
    d.forEachSorted([&](const quarl::Diagnostic& m) { order.push_back(std::to_string(m.line) + ":" + m.text); });
    EXPECT_EQ(order, (std::vector<std::string>{"3:variable A is declared but never used",
                                               "9:call to F passes 1 arguments, but it takes 2",
                                               "9:variable B is set but never used", "9:variable A is set but never used",
                                               "1:variable C is used but never set"}));
    const auto& sorted = d.sorted();
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0].column, 7);
    ASSERT_EQ(sorted[0].related.size(), 1u);
    EXPECT_EQ(sorted[0].related[0].note, "there");
    EXPECT_EQ(sorted[0].args, std::vector<std::string>{"A"});
    const auto& given = d.all();
    ASSERT_EQ(given.size(), 5u);
    EXPECT_EQ(given[0].text, "variable B is set but never used");
    EXPECT_EQ(given[4].text, "variable C is used but never set");
    EXPECT_EQ(d.countsByNumber().at(quarl::msg::kUnused), 2);
}

// Values and notes of places are stored in blocks: messages past a block's
// end, and one larger than a block, keep every byte and every place.
TEST(Diagnostics, ValuesAndPlacesSurviveManyAndLargeMessages) {
    quarl::MessageSwitches sw;
    quarl::Diagnostics d(sw);
    const std::string large(70000, 'x');
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        const std::string v = i == n / 2 ? large : "V" + std::to_string(i) + std::string(static_cast<size_t>(i % 50), 'y');
        d.add(quarl::msg::kNeverUsed, 0, i + 1, 0, {v},
              {quarl::Location{1, i, 0, "first " + std::to_string(i)}, quarl::Location{2, i, 3, "second"}});
    }
    const auto& all = d.sorted();
    ASSERT_EQ(all.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto& m = all[static_cast<size_t>(i)];
        const std::string v = i == n / 2 ? large : "V" + std::to_string(i) + std::string(static_cast<size_t>(i % 50), 'y');
        ASSERT_EQ(m.args, std::vector<std::string>{v}) << i;
        ASSERT_EQ(m.related.size(), 2u) << i;
        EXPECT_EQ(m.related[0].note, "first " + std::to_string(i));
        EXPECT_EQ(m.related[0].line, i);
        EXPECT_EQ(m.related[1].note, "second");
        EXPECT_EQ(m.related[1].column, 3);
    }
}

// Settling: the messages told of keep their fates when others are added and
// merged in (after their equals, repeats once); hidden ones go, known ones
// stay for the findings but leave the reports and the counts.
TEST(Diagnostics, SettledMessagesKeepTheirFatesAndPlaces) {
    quarl::MessageSwitches sw;
    sw.fyis = true;
    quarl::Diagnostics d(sw);
    d.add(quarl::msg::kUnused, 0, 9, 0, {"B"});
    d.add(quarl::msg::kSuppressUnused, 0, 5, 0, {"7"});
    d.add(quarl::msg::kNeverUsed, 0, 3, 0, {"A"});
    d.add(quarl::msg::kArgCount, 1, 2, 0, {"F", "1", "2"});
    ASSERT_EQ(d.beginSettling(), 4u);  // A@3, 208@5, B@9, F@1:2
    d.silence(0, "kept");
    d.markKnown(2);
    d.silence(3, "gone");
    d.hide(3);
    d.add(quarl::msg::kSuppressUnused, 0, 5, 0, {"8"});
    d.add(quarl::msg::kSuppressUnused, 0, 5, 0, {"8"});  // the same suppression twice
    d.add(quarl::msg::kSuppressUnused, 0, 1, 0, {"9"});
    d.mergeAdded();
    ASSERT_EQ(d.settlingCount(), 6u);
    EXPECT_TRUE(d.silenced(1));
    EXPECT_FALSE(d.silenced(3));
    d.endSettling();
    std::vector<std::string> listed;
    d.forEachSorted([&](const quarl::Diagnostic& m) {
        listed.push_back(std::to_string(m.line) + ":" + m.text + (m.suppressed ? " (" + m.reason + ")" : ""));
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"1:suppression of message 9 silences nothing",
                                                "3:variable A is declared but never used (kept)",
                                                "5:suppression of message 7 silences nothing",
                                                "5:suppression of message 8 silences nothing"}));
    EXPECT_EQ(d.size(), 4u);
    EXPECT_EQ(d.sorted().size(), 4u);
    EXPECT_EQ(d.count(quarl::Severity::Warning), 0);
    EXPECT_EQ(d.count(quarl::Severity::Fyi), 3);
    EXPECT_EQ(d.count(quarl::Severity::Error), 0);
    EXPECT_EQ(d.countsByNumber(), (std::map<int, int>{{quarl::msg::kSuppressUnused, 3}}));
    ASSERT_TRUE(d.knownAt(4));
    quarl::Diagnostic m;
    d.makeSettled(4, m);
    EXPECT_EQ(m.text, "variable B is set but never used");
    EXPECT_FALSE(m.suppressed);
    d.makeSettled(1, m);  // the same room, made again
    EXPECT_EQ(m.text, "variable A is declared but never used");
    EXPECT_EQ(m.reason, "kept");
}

// Once only the counts are kept, the summary and the statistics still have them.
TEST(Diagnostics, CountsStayWhenTheMessagesGo) {
    quarl::MessageSwitches sw;
    quarl::Diagnostics d(sw);
    d.add(quarl::msg::kUnused, 0, 9, 0, {"B"});
    d.add(quarl::msg::kUnused, 0, 9, 0, {"B"});  // a repeat, counted once
    d.add(quarl::msg::kArgCount, 0, 9, 0, {"F", "1", "2"});
    d.keepCountsOnly();
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.count(quarl::Severity::Warning), 1);
    EXPECT_EQ(d.count(quarl::Severity::Error), 1);
    EXPECT_EQ(d.countsByNumber(), (std::map<int, int>{{quarl::msg::kUnused, 1}, {quarl::msg::kArgCount, 1}}));
}

}  // namespace
