/*
 * Tests the preprocessor through a fixture that owns its diagnostics and records every include
 * request. The tests cover condition evaluation, branch selection, diagnostics for unbalanced
 * directives and macro expansion. Expansion must skip strings and comments and match whole names
 * only. The tests also check how recursion and expansion growth are stopped: per condition, per
 * line and per file. The last two tests rely on diagnostic 129 and its message texts.
 */
#include <gtest/gtest.h>

#include <map>

#include "reading/preprocessor.hpp"

namespace {

// Members initialize in declaration order, so sw must come before diags and diags before pp.
struct PP {
    quarl::MessageSwitches sw;
    quarl::Diagnostics diags{sw};
    std::vector<std::string> included;
    // The include callback only records the requested name and adds no lines, so included files
    // contribute nothing to the output.
    quarl::Preprocessor pp{diags, [this](const std::string& n, int, int, std::vector<quarl::SourceLine>&) {
                               included.push_back(n);
                           }};
    // Runs process and keeps the text of lines not marked inactive. Directive lines and skipped
    // branches never appear in the result.
    std::vector<std::string> active(const std::vector<std::string>& raw, bool free = true) {
        std::vector<quarl::SourceLine> out;
        pp.process(raw, 0, free, out);
        std::vector<std::string> v;
        for (const auto& l : out)
            if (!l.inactive) v.push_back(l.text);
        // Output has one entry per input line, inactive or not, so a line's index still gives its
        // source line.
        EXPECT_EQ(out.size(), raw.size() + 0) << "every line keeps its place";
        return v;
    }
};

// Worked cases: B is A * 2 = 6. "(A + 1) * 2 % 5" is 8 % 5 = 3. An undefined C and the empty EMPTY
// both count as 0. The largest long long plus 1 wraps negative, so the comparison is true rather
// than an error.
TEST(Preprocessor, EvaluatesConditions) {
    PP p;
    p.pp.define("A", "3");
    p.pp.define("B", "A * 2");
    p.pp.define("EMPTY", "");
    struct Case {
        const char* expr;
        long long value;
    } cases[] = {{"1", 1},           {"defined(A)", 1}, {"defined B && !defined(C)", 1}, {"B == 6", 1},
                 {"A > 4 || C", 0}, {"(A + 1) * 2 % 5", 3}, {"-A < 0 ? 7 : 8", 7},      {"EMPTY", 0},
                 {"A != 3", 0},      {"9223372036854775807 + 1 < 0", 1}};
    for (const auto& c : cases) {
        long long v = -1;
        std::string why;
        EXPECT_TRUE(p.pp.evaluate(c.expr, v, why)) << c.expr << ": " << why;
        EXPECT_EQ(v, c.value) << c.expr;
    }
    // Failures cover an empty expression, a dangling operator, an unclosed parenthesis, division
    // by zero, a missing operand and an unknown character. Each must give a non-empty reason.
    for (const char* bad : {"", "1 +", "(1", "1 / 0", "A %", "@"}) {
        long long v = 0;
        std::string why;
        EXPECT_FALSE(p.pp.evaluate(bad, v, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    // deep nesting and self-referring macros end with an error, not a crash
    long long v = 0;
    std::string why;
    EXPECT_FALSE(p.pp.evaluate(std::string(100000, '(') + "1", v, why));
    p.pp.define("SELF", "SELF + 1");
    EXPECT_FALSE(p.pp.evaluate("SELF", v, why));
}

// FAST takes the first branch, so the true #elif is still skipped. #ifndef FAST falls to its
// #else. After #undef, the #ifdef branch is dropped. The #include reaches the callback with the
// quotes removed.
TEST(Preprocessor, SelectsBranchesAndKeepsLineNumbers) {
    PP p;
    p.pp.define("FAST", "1");
    auto v = p.active({"#if defined(FAST)", "a = 1", "#elif 1", "a = 2", "#else", "a = 3", "#endif",
                       "#ifndef FAST", "b = 1", "#else", "b = 2", "#endif", "#undef FAST", "#ifdef FAST", "c = 1",
                       "#endif", "#include \"x.h\""});
    EXPECT_EQ(v, (std::vector<std::string>{"a = 1", "b = 2"}));
    EXPECT_EQ(p.included, std::vector<std::string>{"x.h"});
    EXPECT_EQ(p.diags.all().size(), 0u);
}

// The diagnostics arrive in source order. The unknown directive is reported inside the open #if 1,
// and the missing #endif only at end of input.
TEST(Preprocessor, ReportsUnbalancedDirectives) {
    PP p;
    p.active({"#else", "#endif", "#if 1", "x = 1", "#bogus"});
    std::vector<std::string> texts;
    for (const auto& d : p.diags.all()) texts.push_back(d.text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("#else without #if"), std::string::npos);
    EXPECT_NE(texts[1].find("#endif without #if"), std::string::npos);
    EXPECT_NE(texts[2].find("unknown directive"), std::string::npos);
    EXPECT_NE(texts[3].find("#if without #endif"), std::string::npos);
}

// M expands to "N + N" and then to "100 + 100". The N after "!" is in a comment and stays. The
// quoted 'N', NN and N1 are not whole-name matches.
TEST(Preprocessor, ExpandsNamesOutsideStringsAndComments) {
    PP p;
    p.pp.define("N", "100");
    p.pp.define("M", "N + N");
    EXPECT_EQ(p.pp.expand("x = M ! N", 0, 1), "x = 100 + 100 ! N");
    EXPECT_EQ(p.pp.expand("print *, 'N', NN, N1", 0, 1), "print *, 'N', NN, N1");
    // doubling on every level would reach 2^40 characters; it is stopped
    for (int i = 0; i < 40; ++i) p.pp.define("D" + std::to_string(i), "D" + std::to_string(i + 1) + " D" + std::to_string(i + 1));
    std::string r = p.pp.expand("x = D0", 0, 7);
    EXPECT_LE(r.size(), 70000u);
    EXPECT_FALSE(p.diags.all().empty());
}

// Expansion may add at most a fixed multiple of the input (plus a little):
// a file of many lines that each expand to kilobytes stops expanding.
TEST(Preprocessor, ExpansionGrowthIsBounded) {
    // Each line "x = D0" becomes 2^13 = 8192 copies of "XX", about 25 kB. The total is allowed 1
    // MiB, plus 16 times the input at 7 characters per line, plus one line's cut limit.
    PP p;
    for (int i = 0; i < 13; ++i)
        p.pp.define("D" + std::to_string(i), "D" + std::to_string(i + 1) + " D" + std::to_string(i + 1));
    p.pp.define("D13", "XX");
    std::vector<std::string> raw(400, "x = D0");  // each line would grow to about 25 kB
    std::vector<quarl::SourceLine> out;
    p.pp.process(raw, 0, true, out);
    size_t total = 0;
    for (const auto& l : out) total += l.text.size();
    EXPECT_LT(total, (size_t{1} << 20) + 16 * 400 * 7 + 70000);
    bool reported = false;
    for (const auto& d : p.diags.all())
        reported = reported || (d.number == 129 && d.text.find("exceed 16 times its size") != std::string::npos);
    EXPECT_TRUE(reported);
}

// Macros defined from each other, each three times over: evaluated once
// each, or a chain of 40 would take 3^40 steps.
TEST(Preprocessor, EachMacroIsEvaluatedOnceInACondition) {
    PP p;
    p.pp.define("M0", "1");
    unsigned long long expect = 1;
    for (int i = 1; i <= 40; ++i) {
        std::string prev = "M" + std::to_string(i - 1);
        p.pp.define("M" + std::to_string(i), "(" + prev + "+" + prev + "+" + prev + ")");
        expect *= 3;
    }
    long long v = 0;
    std::string why;
    // M_i is three copies of M_(i-1), so M14 is 3^14 = 4782969. Expanding without evaluating each
    // macro once would take 3^40 steps.
    ASSERT_TRUE(p.pp.evaluate("M40 != 0 && M14 == 4782969", v, why)) << why;
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(p.pp.evaluate("M40", v, why)) << why;
    // 3^40 exceeds the signed range, so v is negative and is compared by its unsigned bits.
    EXPECT_EQ(static_cast<unsigned long long>(v), expect);  // wrapped, as unsigned arithmetic does
    // A and B refer to each other, so the cycle is detected through two macros, not only one.
    p.pp.define("A", "B + 1");
    p.pp.define("B", "A");
    EXPECT_FALSE(p.pp.evaluate("A", v, why));
    EXPECT_NE(why.find("refers to itself"), std::string::npos) << why;
}

// Lines that each would expand beyond the limit cost their work too: once
// the file's budget is spent, the remaining lines are left as they are.
TEST(Preprocessor, LinesCutAtTheLimitSpendTheBudget) {
    PP p;
    p.pp.define("M0", "1");
    for (int i = 1; i <= 20; ++i) {
        std::string prev = "M" + std::to_string(i - 1);
        p.pp.define("M" + std::to_string(i), "(" + prev + "+" + prev + "+" + prev + ")");
    }
    // M20 text grows roughly threefold per level, so every "X = M20" line hits the 65536-character
    // cut. Each cut spends its work from the file's 16-times budget. That keeps the cut
    // diagnostics under 200 of 20000 lines, with exactly one budget message.
    std::vector<std::string> raw(20000, "      X = M20");
    raw.push_back("      Y = M1");
    std::vector<quarl::SourceLine> out;
    p.pp.process(raw, 0, false, out);
    EXPECT_EQ(out.back().text, "      Y = M1");  // after the budget: unexpanded
    std::map<std::string, int> cuts;
    for (const auto& d : p.diags.all()) {
        EXPECT_EQ(d.number, 129) << d.text;
        // Diagnostics are grouped by their text up to the first ';'.
        ++cuts[d.text.substr(0, d.text.find(';'))];
    }
    EXPECT_EQ(cuts["macro expansion cut: the expansions in this file exceed 16 times its size"], 1);
    EXPECT_GT(cuts["macro expansion cut: the line would exceed 65536 characters"], 0);
    EXPECT_LT(cuts["macro expansion cut: the line would exceed 65536 characters"], 200);
}

}  // namespace
