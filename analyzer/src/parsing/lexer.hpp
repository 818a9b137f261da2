// Splits the text of one statement into tokens. Names are interned upper
// case; operators are enums (".EQ." and "==" are the same operator); blanks
// separate tokens, also inside dotted operators of fixed form (".AND .").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/names.hpp"

namespace quarl {

enum class Tok : std::uint8_t { Ident, Int, Real, Double, String, Logical, Op, End };

enum class Op : std::uint8_t {
    None, LParen, RParen, LBracket, RBracket, Comma, Assign, Colon, DColon, Percent, Plus, Minus, Star, Slash,
    Power, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not, Eqv, Neqv, Xor, Arrow, Amp, Semicolon, Defined, Other
};

// The spelling of an operator (".EQ." and friends in their dotted form).
const char* opText(Op op);

struct Token {
    Tok kind = Tok::End;
    Op op = Op::None;
    Name id = 0;        // names and keywords; the name of a defined operator (.CROSS. -> CROSS)
    Name kindName = 0;  // kind of a constant: 1.0_DP, DP_'text'
    std::uint32_t pos = 0, len = 0;  // text in the statement; a character constant without its quotes
};

void tokenize(const std::string& stmt, std::vector<Token>& out);
std::vector<Token> tokenize(const std::string& stmt);

// The tokens of one statement with its text. Reading past the end gives the
// End token, so that a parser looking ahead on malformed input never leaves
// the list.
class Tokens {
public:
    Tokens(const std::string& text, std::vector<Token>& v) : text_(text), v_(v) {}
    const Token& operator[](size_t i) const { return i < v_.size() ? v_[i] : end_; }
    size_t size() const { return v_.size(); }
    std::vector<Token>::const_iterator begin() const { return v_.begin(); }
    std::vector<Token>::const_iterator end() const { return v_.end(); }
    std::string_view text(size_t i) const {
        const Token& t = (*this)[i];
        return t.kind == Tok::End ? std::string_view() : std::string_view(text_).substr(t.pos, t.len);
    }
    // A character constant's value (doubled quotes made single).
    std::string stringValue(size_t i) const;
    const std::string& source() const { return text_; }

private:
    const std::string& text_;
    std::vector<Token>& v_;
    Token end_{};
};

}  // namespace quarl
