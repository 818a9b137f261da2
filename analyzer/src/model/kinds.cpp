/*
 * Evaluates integer constant expressions used as kind selectors and turns a declared type with a
 * kind into a canonical sized type. resolveType asks typeInfo for the base and kind expression,
 * and evalInteger runs an Evaluator over that expression's tokens. The Evaluator resolves names
 * through the unit's PARAMETER symbols (evaluating their value text with a nested Evaluator), a
 * table of intrinsic module constants, KIND() of literals and variables, and SELECTED_INT_KIND or
 * SELECTED_REAL_KIND. Any failure yields false, and resolveType then keeps the type as written.
 */
#include "model/kinds.hpp"

#include <unordered_map>

#include "parsing/lexer.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

// Bounds nested PARAMETER evaluations; parameters defined through each other (A = B, B = A) fail
// at this depth instead of recursing without end.
constexpr int kMaxDepth = 16;

// The first row whose limits hold both p and r wins: p=10, r=100 gives 8; p=20, r=100 gives 16;
// p=40 gives -1, which primary rejects.
long long selectedRealKind(long long p, long long r) {
    if (p <= 6 && r <= 37) return 4;
    if (p <= 15 && r <= 307) return 8;
    if (p <= 18 && r <= 4931) return 10;
    if (p <= 33 && r <= 4931) return 16;
    return -1;
}

// r=5 passes the r<=4 row and stops at r<=9, giving 4; r=39 gives -1.
long long selectedIntKind(long long r) {
    if (r <= 2) return 1;
    if (r <= 4) return 2;
    if (r <= 9) return 4;
    if (r <= 18) return 8;
    if (r <= 38) return 16;
    return -1;
}

// Kind constants of the intrinsic modules.
long long intrinsicConstant(std::string_view n, bool& ok) {
    // Looked up by exact spelling; ok tells a miss apart from a real value of 0 such as
    // ERROR_UNIT.
    static const std::unordered_map<std::string_view, long long> k = {
        {"INT8", 1}, {"INT16", 2}, {"INT32", 4}, {"INT64", 8}, {"REAL32", 4}, {"REAL64", 8}, {"REAL128", 16},
        {"C_INT", 4}, {"C_SHORT", 2}, {"C_LONG", 8}, {"C_LONG_LONG", 8}, {"C_SIGNED_CHAR", 1}, {"C_SIZE_T", 8},
        {"C_INT8_T", 1}, {"C_INT16_T", 2}, {"C_INT32_T", 4}, {"C_INT64_T", 8}, {"C_INTPTR_T", 8},
        {"C_INTMAX_T", 8}, {"C_PTRDIFF_T", 8}, {"C_FLOAT", 4}, {"C_DOUBLE", 8}, {"C_LONG_DOUBLE", 10},
        {"C_FLOAT_COMPLEX", 4}, {"C_DOUBLE_COMPLEX", 8}, {"C_LONG_DOUBLE_COMPLEX", 10}, {"C_BOOL", 1},
        {"C_CHAR", 1}, {"C_INT_LEAST8_T", 1}, {"C_INT_LEAST16_T", 2}, {"C_INT_LEAST32_T", 4},
        {"C_INT_LEAST64_T", 8}, {"C_INT_FAST8_T", 1}, {"C_INT_FAST16_T", 8}, {"C_INT_FAST32_T", 8},
        {"C_INT_FAST64_T", 8}, {"CHARACTER_STORAGE_SIZE", 8}, {"NUMERIC_STORAGE_SIZE", 32},
        {"FILE_STORAGE_SIZE", 8}, {"INPUT_UNIT", 5}, {"OUTPUT_UNIT", 6}, {"ERROR_UNIT", 0},
        {"IOSTAT_END", -1}, {"IOSTAT_EOR", -2}};
    auto it = k.find(n);
    ok = it != k.end();
    return ok ? it->second : 0;
}

// A recursive descent over the tokens of a constant expression.
class Evaluator {
public:
    // The text is copied into text_ because integer tokens are read back by position and length
    // from it.
    Evaluator(const Unit& u, const std::string& text, int depth) : u_(u), text_(text), depth_(depth) {
        tokenize(text_, v_);
    }
    // The whole text must be consumed: "4 8" reads 4, then finds a token other than End and fails.
    bool value(long long& out) {
        if (!sum(out)) return false;
        return v_[i_].kind == Tok::End;
    }

private:
    const Unit& u_;
    std::string text_;
    int depth_;
    std::vector<Token> v_;
    size_t i_ = 0;

    // Indices past the end fall back to the last token, so lookahead like at(k + 1) never leaves
    // the vector.
    const Token& at(size_t k) const { return k < v_.size() ? v_[k] : v_.back(); }
    bool op(Op o) const { return at(i_).kind == Tok::Op && at(i_).op == o; }

    // A leading sign applies to the first product only: "-2*3+1" gives 6, then -6, then -5. Terms
    // combine left to right, so 10-3-2 is 5.
    bool sum(long long& out) {
        bool neg = false;
        if (op(Op::Minus) || op(Op::Plus)) neg = v_[i_++].op == Op::Minus;
        if (!product(out)) return false;
        if (neg) out = -out;
        while (op(Op::Plus) || op(Op::Minus)) {
            bool minus = v_[i_++].op == Op::Minus;
            long long r;
            if (!product(r)) return false;
            out = minus ? out - r : out + r;
        }
        return true;
    }
    // Left to right with truncating division: "7/2*2" is 3*2 = 6. A zero divisor fails instead of
    // dividing.
    bool product(long long& out) {
        if (!primary(out)) return false;
        while (op(Op::Star) || op(Op::Slash)) {
            bool div = v_[i_++].op == Op::Slash;
            long long r;
            if (!primary(r)) return false;
            if (div && r == 0) return false;
            out = div ? out / r : out * r;
        }
        return true;
    }
    // the kind of a constant or of a variable in KIND(x)
    bool kindOf(size_t k, long long& out) {
        const Token& t = at(k);
        // A token carrying a kind name takes that name's value through nameValue, so digits and
        // PARAMETER names both work.
        if (t.kindName) {
            long long v;
            if (!nameValue(t.kindName, v)) return false;
            out = v;
            return true;
        }
        switch (t.kind) {
            case Tok::Int: case Tok::Logical: out = 4; return true;
            case Tok::Real: out = 4; return true;
            case Tok::Double: out = 8; return true;
            case Tok::String: out = 1; return true;
            case Tok::Ident: {
                // A variable's kind comes from its resolved byte size; a complex type's size
                // covers two parts, so COMPLEX*16 gives 8.
                const Symbol* s = u_.find(t.id);
                if (!s) return false;
                Name r = resolveType(u_, s->type, false);
                TypeInfo ti = typeInfo(r);
                if (!ti.size || ti.size < 0) return false;
                out = ti.base == Base::Complex ? ti.size / 2 : ti.size;
                return true;
            }
            default: return false;
        }
    }
    bool nameValue(Name n, long long& out) {
        std::string_view s = view(n);
        // A name made of digits is read as decimal: "8" gives 8, while "8X" fails.
        if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
            out = 0;
            for (char c : s) {
                if (c < '0' || c > '9') return false;
                out = out * 10 + (c - '0');
            }
            return true;
        }
        const Symbol* sym = u_.find(n);
        // A PARAMETER's value text is evaluated one level deeper; otherwise the intrinsic module
        // constants are tried.
        if (sym && sym->isParam && sym->paramValue) return evalDepth(sym->paramValue, out);
        bool ok = false;
        out = intrinsicConstant(s, ok);
        return ok;
    }
    bool evalDepth(Name text, long long& out) {
        // Refusing at the limit makes the whole evaluation fail rather than recurse further.
        if (depth_ >= kMaxDepth) return false;
        Evaluator e(u_, str(text), depth_ + 1);
        return e.value(out);
    }
    // the arguments of a call: positional or NAME=value
    bool args(std::vector<std::pair<Name, size_t>>& list, size_t& close) {
        // The cursor must be on '('. Commas split arguments only at depth 1: "(10, R=300)" yields
        // two arguments, the second named R with its start moved past '=' to 300.
        if (!op(Op::LParen)) return false;
        int depth = 0;
        size_t k = i_;
        size_t start = i_ + 1;
        for (; at(k).kind != Tok::End; ++k) {
            const Token& t = at(k);
            if (t.kind != Tok::Op) continue;
            if (t.op == Op::LParen) ++depth;
            else if (t.op == Op::RParen && --depth == 0) break;
            else if (t.op == Op::Comma && depth == 1) {
                list.push_back({0, start});
                start = k + 1;
            }
        }
        // An unmatched '(' reaches End and fails.
        if (at(k).kind == Tok::End) return false;
        // For "()" the closing parenthesis directly follows, so no argument is recorded.
        if (k > i_ + 1) list.push_back({0, start});
        for (auto& a : list)
            if (at(a.second).kind == Tok::Ident && at(a.second + 1).kind == Tok::Op && at(a.second + 1).op == Op::Assign) {
                a.first = at(a.second).id;
                a.second += 2;
            }
        close = k;
        return true;
    }
    bool argValue(size_t from, long long& out) {
        // Evaluates one argument from its start and restores the cursor; sum stops at the ',' or
        // ')' that ends it.
        size_t save = i_;
        i_ = from;
        bool ok = sum(out);
        i_ = save;
        return ok;
    }
    bool primary(long long& out) {
        const Token& t = at(i_);
        if (t.kind == Tok::Int) {
            out = 0;
            std::string_view s = std::string_view(text_).substr(t.pos, t.len);
            // At most 15 digits keeps out*10+digit within long long; a longer literal fails.
            if (s.size() > 15) return false;
            for (char c : s) out = out * 10 + (c - '0');
            ++i_;
            return true;
        }
        if (t.kind == Tok::Op && t.op == Op::LParen) {
            ++i_;
            if (!sum(out) || !op(Op::RParen)) return false;
            ++i_;
            return true;
        }
        if (t.kind != Tok::Ident) return false;
        std::string_view name = view(t.id);
        ++i_;
        // A bare name without a following '(' is looked up as a value.
        if (!op(Op::LParen)) return nameValue(t.id, out);
        std::vector<std::pair<Name, size_t>> list;
        size_t close = 0;
        if (!args(list, close)) return false;
        // The cursor moves past the closing parenthesis before the call is interpreted.
        i_ = close + 1;
        // KIND examines only the first token of its single argument, a literal or a variable.
        if (name == "KIND" && list.size() == 1) return kindOf(list[0].second, out);
        if (name == "SELECTED_REAL_KIND" || name == "SELECTED_INT_KIND") {
            long long p = 0, r = 0;
            bool haveP = false, haveR = false;
            size_t pos = 0;
            for (const auto& a : list) {
                long long v;
                if (!argValue(a.second, v)) return false;
                std::string_view key = a.first ? view(a.first) : std::string_view();
                // Unnamed arguments bind by position: SELECTED_INT_KIND(9) takes R=9 and gives 4;
                // SELECTED_REAL_KIND(10, 100) takes P=10, R=100 and gives 8.
                bool isR = key == "R" || (key.empty() && (name == "SELECTED_INT_KIND" ? pos == 0 : pos == 1));
                if (isR) {
                    r = v;
                    haveR = true;
                } else if (key == "P" || key.empty()) {
                    p = v;
                    haveP = true;
                }
                ++pos;
            }
            if (name == "SELECTED_INT_KIND") {
                if (!haveR) return false;
                out = selectedIntKind(r);
            } else {
                // SELECTED_REAL_KIND needs P or R; a missing one stays 0.
                if (!haveP && !haveR) return false;
                out = selectedRealKind(p, r);
            }
            // A -1 from the selectors is turned into failure here.
            return out > 0;
        }
        // Any other function call cannot be evaluated.
        return false;
    }
};

}  // namespace

bool evalInteger(const Unit& u, Name text, long long& value) {
    // Name 0 means no expression text, which counts as failure.
    if (!text) return false;
    Evaluator e(u, str(text), 0);
    return e.value(value);
}

// REAL(KIND=8) gives the canonical type for size 8, and COMPLEX(KIND=8) for size 16. A kind that
// fails to evaluate or lies outside 1 to 1000000 leaves the type unchanged.
Name resolveType(const Unit& u, Name type, bool twoByteInts) {
    TypeInfo ti = typeInfo(type, twoByteInts);
    if (ti.base == Base::None || ti.base == Base::Derived) return type;
    // Without a kind expression, a type that typeInfo reports as sized is still canonicalized by
    // its size.
    if (!ti.kindExpr) return ti.sized ? canonicalType(ti.base, ti.size, type) : type;
    long long v = 0;
    if (!evalInteger(u, ti.kindExpr, v) || v <= 0 || v > 1000000) return type;
    int size = static_cast<int>(v);
    if (ti.base == Base::Complex) size *= 2;
    return canonicalType(ti.base, size, type);
}

}  // namespace quarl
