// Small helpers shared by the parser's files.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>

#include "parsing/lexer.hpp"

namespace quarl::parse_util {

// Each checks the token kind first, so a token of another kind never matches an operator or a
// name.
inline bool isOp(const Token& t, Op op) { return t.kind == Tok::Op && t.op == op; }
inline bool isId(const Token& t, Name w) { return t.kind == Tok::Ident && t.id == w; }

inline bool isTypeKeyword(Name w) {
    return w == kw::INTEGER || w == kw::REAL || w == kw::DOUBLE || w == kw::COMPLEX || w == kw::LOGICAL ||
           w == kw::CHARACTER || w == kw::BYTE || w == kw::TYPE || w == kw::CLASS;
}

inline bool isPrefix(Name w) {
    return w == kw::RECURSIVE || w == kw::PURE || w == kw::ELEMENTAL || w == kw::IMPURE || w == kw::NON_RECURSIVE ||
           w == kw::MODULE;
}

// The tokens b..e as text (character constants quoted again).
inline std::string joinText(const Tokens& t, size_t b, size_t e) {
    // No separators are put between tokens, and the loop stops at e, at the end of the list or at
    // the first End token.
    std::string s;
    for (size_t k = b; k < e && k < t.size(); ++k) {
        const Token& tk = t[k];
        if (tk.kind == Tok::End) break;
        if (tk.kind == Tok::String) {
            s += '\'';
            s += t.text(k);
            s += '\'';
        } else if (tk.kind == Tok::Ident) {
            s += view(tk.id);
        } else if (tk.kind == Tok::Op && tk.op != Op::Defined && tk.op != Op::Other) {
            s += opText(tk.op);
        } else {
            // Other tokens, such as numbers, are upper-cased; a kind name is appended after "_",
            // except on logical constants, so text 1e0 with a kind name becomes 1E0_ followed by
            // that name.
            for (char c : t.text(k)) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (tk.kindName && tk.kind != Tok::Logical) {
                s += '_';
                s += view(tk.kindName);
            }
        }
    }
    return s;
}

inline bool allDigits(std::string_view s) {
    // An empty string is not all digits.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A statement label's value (leading zeros dropped); 0 when it is none.
inline int labelValue(std::string_view s) {
    // More than five digits gives 0, and so does "0" itself; "00120" gives 120.
    if (s.empty() || s.size() > 5 || !allDigits(s)) return 0;
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

}  // namespace quarl::parse_util
