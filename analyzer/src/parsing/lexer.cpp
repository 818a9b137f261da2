/*
 * Splits the text of one statement into tokens that keep their position and length in that text.
 * Identifiers get an upper-case interned id, and constants keep an interned kind name. The output
 * always ends with an End token placed at the text's length. The lexer recognises BOZ and
 * Hollerith constants, kind prefixes and suffixes, dotted operators and logicals, and real
 * constants with embedded blanks. Tokens::stringValue later reads a character constant back out of
 * the text, using the positions recorded here.
 */
#include "parsing/lexer.hpp"

#include <cstring>

#include "core/ascii.hpp"

namespace quarl {

namespace {

bool alpha(char c) { return ascii::isAlpha(c); }
bool digit(char c) { return ascii::isDigit(c); }
bool identChar(char c) { return ascii::isAlnum(c) || c == '_' || c == '$'; }
char up(char c) { return ascii::toUpper(c); }

struct DotWord {
    const char* word;
    Op op;
    bool logical;
};
const DotWord kDotWords[] = {{"EQ", Op::Eq, false},    {"NE", Op::Ne, false},     {"LT", Op::Lt, false},
                             {"LE", Op::Le, false},    {"GT", Op::Gt, false},     {"GE", Op::Ge, false},
                             {"AND", Op::And, false},  {"OR", Op::Or, false},     {"NOT", Op::Not, false},
                             {"EQV", Op::Eqv, false},  {"NEQV", Op::Neqv, false}, {"XOR", Op::Xor, false},
                             {"TRUE", Op::None, true}, {"FALSE", Op::None, true}};

// A dotted word ".XX." starting at s[i] == '.': its length (0 when there is
// none), the word, and whether it is a known operator or logical constant.
// Blanks may stand between the dots and the letters.
size_t dotWord(const std::string& s, size_t i, char* word, size_t& wlen) {
    // Returns the span from the opening dot through the closing dot. For example, ".EQ." gives 4
    // and ". EQ ." gives 6. The word is capped at 31 letters so that it fits, with its terminator,
    // in the caller's 64-byte buffer.
    size_t j = i + 1;
    const size_t n = s.size();
    while (j < n && s[j] == ' ') ++j;
    wlen = 0;
    while (j < n && alpha(s[j]) && wlen < 31) word[wlen++] = up(s[j++]);
    // A letter here means the word ran past 31 letters; a digit or '_' means it is not all
    // letters. In both cases there is no dotted word.
    if (j < n && (alpha(s[j]) || s[j] == '_' || digit(s[j]))) {
        // a defined operator may hold letters only; a longer word is no operator
        return 0;
    }
    while (j < n && s[j] == ' ') ++j;
    if (wlen == 0 || j >= n || s[j] != '.') return 0;
    word[wlen] = 0;
    return j - i + 1;
}

// A linear scan over the fourteen entries; null means a defined operator such as ".CROSS.".
const DotWord* knownDot(const char* w) {
    for (const auto& d : kDotWords)
        if (std::strcmp(d.word, w) == 0) return &d;
    return nullptr;
}

}  // namespace

const char* opText(Op op) {
    switch (op) {
        case Op::LParen: return "(";
        case Op::RParen: return ")";
        case Op::LBracket: return "[";
        case Op::RBracket: return "]";
        case Op::Comma: return ",";
        case Op::Assign: return "=";
        case Op::Colon: return ":";
        case Op::DColon: return "::";
        case Op::Percent: return "%";
        case Op::Plus: return "+";
        case Op::Minus: return "-";
        case Op::Star: return "*";
        case Op::Slash: return "/";
        case Op::Power: return "**";
        case Op::Concat: return "//";
        case Op::Eq: return ".EQ.";
        case Op::Ne: return ".NE.";
        case Op::Lt: return ".LT.";
        case Op::Le: return ".LE.";
        case Op::Gt: return ".GT.";
        case Op::Ge: return ".GE.";
        case Op::And: return ".AND.";
        case Op::Or: return ".OR.";
        case Op::Not: return ".NOT.";
        case Op::Eqv: return ".EQV.";
        case Op::Neqv: return ".NEQV.";
        case Op::Xor: return ".XOR.";
        case Op::Arrow: return "=>";
        case Op::Amp: return "&";
        case Op::Semicolon: return ";";
        case Op::Defined: return ".OP.";
        case Op::None:
        case Op::Other: break;
    }
    return "?";
}

std::string Tokens::stringValue(size_t i) const {
    std::string_view raw = text(i);
    std::string v;
    v.reserve(raw.size());
    for (size_t k = 0; k < raw.size(); ++k) {
        v += raw[k];
        // A doubled quote character is kept once, so 'IT''S' reads as IT'S.
        if ((raw[k] == '\'' || raw[k] == '"') && k + 1 < raw.size() && raw[k + 1] == raw[k]) ++k;
    }
    return v;
}

std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> v;
    tokenize(s, v);
    return v;
}

void tokenize(const std::string& s, std::vector<Token>& out) {
    // The vector is cleared first, so a caller may reuse one vector for many statements.
    out.clear();
    NameTable& nt = names();
    size_t i = 0;
    const size_t n = s.size();
    // Holds upper-cased short names and dotted words; dotWord fills at most 32 bytes of it.
    char buf[64];
    auto push = [&](Tok kind, Op op, size_t b, size_t e) -> Token& {
        Token t;
        t.kind = kind;
        t.op = op;
        t.pos = static_cast<std::uint32_t>(b);
        t.len = static_cast<std::uint32_t>(e - b);
        out.push_back(t);
        return out.back();
    };
    // a quoted constant from s[i] (the quote); returns the index after it
    auto quoted = [&](size_t q0, Name kindName) {
        // The token covers only the characters between the quotes. An unterminated constant runs
        // to the end of the text, and then n is returned.
        char q = s[q0];
        size_t k = q0 + 1;
        while (k < n) {
            if (s[k] == q) {
                if (k + 1 < n && s[k + 1] == q) {
                    k += 2;
                    continue;
                }
                break;
            }
            ++k;
        }
        Token& t = push(Tok::String, Op::None, q0 + 1, k);
        t.kindName = kindName;
        return k < n ? k + 1 : k;
    };
    while (i < n) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (alpha(c) || c == '_') {
            size_t b = i;
            while (i < n && identChar(s[i])) ++i;
            // B'0101', O'17', Z'FF': a constant, not a name
            if (i == b + 1 && i < n && (s[i] == '\'' || s[i] == '"') && std::strchr("BOZXbozx", c)) {
                size_t e = quoted(i, 0);
                out.back().kind = Tok::Int;
                i = e;
                continue;
            }
            // KIND_'text': a character constant of that kind
            if (i - b > 1 && s[i - 1] == '_' && i < n && (s[i] == '\'' || s[i] == '"')) {
                // For ASCII_'x', the kind name is ASCII: the loop stops before the trailing
                // underscore.
                std::string k;
                for (size_t q = b; q + 1 < i; ++q) k += up(s[q]);
                i = quoted(i, nt.intern(k));
                continue;
            }
            size_t len = i - b;
            Token& t = push(Tok::Ident, Op::None, b, i);
            // Short names are interned from the stack buffer, which avoids building a string for
            // most identifiers.
            if (len < sizeof buf) {
                for (size_t k = 0; k < len; ++k) buf[k] = up(s[b + k]);
                t.id = nt.intern(std::string_view(buf, len));
            } else {
                std::string u(s, b, len);
                for (auto& ch : u) ch = up(ch);
                t.id = nt.intern(u);
            }
            continue;
        }
        if (digit(c) || (c == '.' && i + 1 < n && digit(s[i + 1]))) {
            size_t b = i;
            while (i < n && digit(s[i])) ++i;
            // Hollerith constant nHxxx after a separator
            if (i < n && (s[i] == 'H' || s[i] == 'h') && i > b &&
                (out.empty() || (out.back().kind == Tok::Op &&
                                 (out.back().op == Op::LParen || out.back().op == Op::Comma ||
                                  out.back().op == Op::Slash || out.back().op == Op::Star)))) {
                size_t len = 0;
                // Counts of six or more digits give len 0, so the text is lexed as a number and
                // stoul cannot overflow. A count that runs past the text is lexed as a number as
                // well.
                if (i - b < 6) len = std::stoul(s.substr(b, i - b));
                if (len > 0 && i + 1 + len <= n) {
                    push(Tok::String, Op::None, i + 1, i + 1 + len);
                    i += 1 + len;
                    continue;
                }
            }
            Tok kind = Tok::Int;
            size_t wl = 0;
            bool fraction = c == '.';
            // A '.' is a decimal point unless it opens a known dotted word. So 1.EQ.2 keeps 1 as
            // an integer, while 1.E5 becomes a real, because "E5" is no dotted word.
            if (i < n && s[i] == '.' && (dotWord(s, i, buf, wl) == 0 || !knownDot(buf))) {
                kind = Tok::Real;
                fraction = true;
                ++i;
                while (i < n && digit(s[i])) ++i;
            }
            if (fraction) {
                kind = Tok::Real;
                // fixed form ignores blanks: .70710 67811 E0 is one constant
                for (;;) {
                    size_t j = i;
                    while (j < n && s[j] == ' ') ++j;
                    if (j == i || j >= n) break;
                    if (digit(s[j])) {
                        i = j;
                        while (i < n && digit(s[i])) ++i;
                        continue;
                    }
                    char x = up(s[j]);
                    if ((x == 'E' || x == 'D') && j + 1 < n &&
                        (digit(s[j + 1]) || ((s[j + 1] == '+' || s[j + 1] == '-') && j + 2 < n && digit(s[j + 2]))))
                        i = j;
                    break;
                }
            }
            // E makes the constant Real, while D or Q makes it Double. An E with no digits after
            // it is left for the next token, so 1E stays an integer.
            if (i < n && (up(s[i]) == 'E' || up(s[i]) == 'D' || up(s[i]) == 'Q')) {
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && digit(s[j])) {
                    kind = up(s[i]) == 'E' ? Tok::Real : Tok::Double;
                    i = j;
                    while (i < n && digit(s[i])) ++i;
                }
            }
            // e ends the numeric text, so a kind suffix is not included in the token's span.
            size_t e = i;
            Name kindName = 0;
            if (kind == Tok::Int && i + 1 < n && s[i] == '_' && (s[i + 1] == '\'' || s[i + 1] == '"')) {
                // 1_'text': a character constant of kind 1
                i = quoted(i + 1, nt.intern(s.substr(b, e - b)));
                continue;
            }
            // 1.0_WP gives kindName WP; an integer with a name suffix that is directly followed by
            // a quote becomes a character constant of that kind.
            if (i < n && s[i] == '_' && i + 1 < n && identChar(s[i + 1])) {  // kind suffix
                size_t kb = ++i;
                while (i < n && identChar(s[i])) ++i;
                std::string k(s, kb, i - kb);
                for (auto& ch : k) ch = up(ch);
                kindName = nt.intern(k);
                // 1_'text': a character constant of kind 1
                if (kind == Tok::Int && i < n && (s[i] == '\'' || s[i] == '"')) {
                    i = quoted(i, kindName);
                    continue;
                }
            }
            Token& t = push(kind, Op::None, b, e);
            t.kindName = kindName;
            continue;
        }
        if (c == '\'' || c == '"') {
            i = quoted(i, 0);
            continue;
        }
        if (c == '.') {
            size_t wl = 0;
            size_t len = dotWord(s, i, buf, wl);
            if (len) {
                const DotWord* d = knownDot(buf);
                size_t b = i;
                i += len;
                if (d && d->logical) {
                    Token& t = push(Tok::Logical, Op::None, b, i);
                    // .TRUE._4 gives kindName 4; out.back() is the logical token just pushed.
                    if (i < n && s[i] == '_') {  // kind suffix: .TRUE._4
                        size_t kb = ++i;
                        while (i < n && identChar(s[i])) ++i;
                        std::string k(s, kb, i - kb);
                        for (auto& ch : k) ch = up(ch);
                        out.back().kindName = nt.intern(k);
                    }
                    (void)t;
                } else if (d) {
                    push(Tok::Op, d->op, b, i);
                } else {
                    // An unknown dotted word is kept with its upper-cased word as id, so .cross.
                    // is interned as CROSS.
                    Token& t = push(Tok::Op, Op::Defined, b, i);
                    t.id = nt.intern(std::string_view(buf, wl));
                }
                continue;
            }
        }
        Op op = Op::Other;
        size_t b = i;
        char c2 = i + 1 < n ? s[i + 1] : 0;
        switch (c) {
            case '*': op = c2 == '*' ? Op::Power : Op::Star; break;
            case '/':
                // "/)" gives Slash, so the closing array-constructor bracket is lexed as '/' then
                // ')'. A '.' whose dotWord found nothing also reaches this switch and becomes
                // Op::Other.
                op = c2 == '/' ? Op::Concat : c2 == '=' ? Op::Ne : Op::Slash;
                // "(/" and "/)" are array constructor brackets
                if (c2 == ')' ) op = Op::Slash;
                break;
            case '=': op = c2 == '=' ? Op::Eq : c2 == '>' ? Op::Arrow : Op::Assign; break;
            case '<': op = c2 == '=' ? Op::Le : Op::Lt; break;
            case '>': op = c2 == '=' ? Op::Ge : Op::Gt; break;
            case ':': op = c2 == ':' ? Op::DColon : Op::Colon; break;
            case '(': op = Op::LParen; break;
            case ')': op = Op::RParen; break;
            case '[': op = Op::LBracket; break;
            case ']': op = Op::RBracket; break;
            case ',': op = Op::Comma; break;
            case '%': op = Op::Percent; break;
            case '+': op = Op::Plus; break;
            case '-': op = Op::Minus; break;
            case '&': op = Op::Amp; break;
            case ';': op = Op::Semicolon; break;
            default: op = Op::Other; break;
        }
        // Two characters are consumed only for the two-character spellings. Eq and Ne arrive here
        // only from "==" and "/="; their dotted forms were handled above.
        bool two = op == Op::Power || op == Op::Concat || (op == Op::Ne && c == '/') || (op == Op::Eq && c == '=') ||
                   op == Op::Arrow || (op == Op::Le && c == '<') || (op == Op::Ge && c == '>') || op == Op::DColon;
        i += two ? 2 : 1;
        push(Tok::Op, op, b, i);
    }
    // The End token sits at the text's length, which gives the parser a sentinel to stop on.
    Token end;
    end.kind = Tok::End;
    end.pos = static_cast<std::uint32_t>(n);
    out.push_back(end);
}

}  // namespace quarl
