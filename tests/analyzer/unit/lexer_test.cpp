/*
 * Tests the tokenizer. tokenize fills a Token vector from one statement, and Tokens pairs that
 * vector with the statement text so a token's decoded string and its source spelling can be read
 * back. joined uses both to print a canonical line for string comparison, while the other tests
 * index the raw vector to check kinds and kind names.
 */
#include <gtest/gtest.h>

#include "parsing/lexer.hpp"

namespace {

// Rebuilds the statement from its tokens, separated by blanks. Strings are printed from their
// decoded value in single quotes, names and dotted operators from their stored spelling, and
// constants from their source text plus _kind. So 'it''s' prints as 'it's', and 1.5_8 prints as
// 1.5_8.
std::string joined(const std::string& stmt) {
    std::vector<quarl::Token> v;
    quarl::tokenize(stmt, v);
    quarl::Tokens t(stmt, v);
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        const quarl::Token& k = t[i];
        // The End token follows the last real token, so stopping here keeps it out of the printed
        // line.
        if (k.kind == quarl::Tok::End) break;
        if (!s.empty()) s += " ";
        if (k.kind == quarl::Tok::String) s += "'" + t.stringValue(i) + "'";
        else if (k.kind == quarl::Tok::Ident) s += quarl::str(k.id);
        else if (k.kind == quarl::Tok::Op && k.op != quarl::Op::Defined) s += quarl::opText(k.op);
        else if (k.kind == quarl::Tok::Op) s += "." + quarl::str(k.id) + ".";
        else s += std::string(t.text(i)) + (k.kindName && k.kind != quarl::Tok::Logical ? "_" + quarl::str(k.kindName) : "");
    }
    return s;
}

TEST(Lexer, SplitsStatementsIntoTokens) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"x = y + 1", "X = Y + 1"},
        {"IF (A.EQ.1.AND.B) GOTO 10", "IF ( A .EQ. 1 .AND. B ) GOTO 10"},
        {"X = 1.E5 + 2.5D-3 + .5", "X = 1.E5 + 2.5D-3 + .5"},
        {"L = 1.EQ.2", "L = 1 .EQ. 2"},
        {"S = 'it''s' // \"q\"", "S = 'it's' // 'q'"},
        {"CALL F(*10, A**2)", "CALL F ( * 10 , A ** 2 )"},
        {"DATA H /5HHELLO/", "DATA H / 'HELLO' /"},
        {"real(kind=8) :: p => null()", "REAL ( KIND = 8 ) :: P => NULL ( )"},
        {"X = 1.5_8 + .TRUE._4", "X = 1.5_8 + .TRUE."},
        {"S = 'unterminated", "S = 'unterminated'"},
        // blanks inside dotted operators of fixed form; user operators
        {"IF (A .AND . B. OR.C) X = Y .CROSS. Z", "IF ( A .AND. B .OR. C ) X = Y .CROSS. Z"},
        {"X = A.EQ.B .and. C==D", "X = A .EQ. B .AND. C .EQ. D"},
        // a kind before a character constant, BOZ constants
        {"C = UCS4_'text' // 1_'x'", "C = 'text' // 'x'"},
        {"K = Z'FF' + B'0101'", "K = FF + 0101"},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(c.in), c.out) << c.in;
}

TEST(Lexer, KeepsKindsOfConstants) {
    std::string src = "X = 1.0_WP + 2_IK + DP_'a'";
    std::vector<quarl::Token> v;
    quarl::tokenize(src, v);
    // The tokens are X, =, 1.0_WP, +, 2_IK, +, DP_'a', so the three constants sit at indices 2, 4
    // and 6.
    ASSERT_GE(v.size(), 7u);
    EXPECT_EQ(quarl::str(v[2].kindName), "WP");
    EXPECT_EQ(v[2].kind, quarl::Tok::Real);
    EXPECT_EQ(quarl::str(v[4].kindName), "IK");
    EXPECT_EQ(v[6].kind, quarl::Tok::String);
    EXPECT_EQ(quarl::str(v[6].kindName), "DP");
}

TEST(Lexer, ClassifiesConstants) {
    auto t = quarl::tokenize("1 / 2.0 / 3D0 / 'a' / .FALSE. / .70710 67811 E0 / 1.57 e0");
    ASSERT_GE(t.size(), 14u);
    EXPECT_EQ(t[0].kind, quarl::Tok::Int);
    EXPECT_EQ(t[2].kind, quarl::Tok::Real);
    EXPECT_EQ(t[4].kind, quarl::Tok::Double);
    EXPECT_EQ(t[6].kind, quarl::Tok::String);
    EXPECT_EQ(t[8].kind, quarl::Tok::Logical);
    // fixed form ignores blanks inside a constant
    EXPECT_EQ(t[10].kind, quarl::Tok::Real);
    // A slash at index 11 shows that .70710 67811 E0 became the single Real token at 10. The End
    // at 13 shows that 1.57 e0 also became one token, at 12.
    EXPECT_EQ(t[11].op, quarl::Op::Slash);
    EXPECT_EQ(t[12].kind, quarl::Tok::Real);
    EXPECT_EQ(t[13].kind, quarl::Tok::End);
}

}  // namespace
