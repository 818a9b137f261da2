// The type of an expression, worked out from its operands as Fortran does:
// INTEGER < REAL < COMPLEX, the larger kind of two, the result types of the
// intrinsic functions (REAL(X) is default REAL, INT(X, 8) is INTEGER*8), and
// an INTEGER quotient that truncates before it meets a REAL.
#include <string_view>

#include "core/catalog.hpp"

#include "model/intrinsics.hpp"
#include "model/types.hpp"
#include "parsing/parser.hpp"
#include "parsing/parser_util.hpp"

namespace quarl {

using namespace parse_util;

namespace {

// Orders the numeric bases for promotion: INTEGER 0, REAL 1, COMPLEX 2. Every other base gets -1,
// which makes promote give up with 0.
int rank(Base b) { return b == Base::Integer ? 0 : b == Base::Real ? 1 : b == Base::Complex ? 2 : -1; }

// The size of a REAL or COMPLEX part: REAL*8 and COMPLEX*16 are both 8.
int partSize(const TypeInfo& ti) { return ti.base == Base::Complex ? ti.size / 2 : ti.size; }

// True only when the size is written out and the type is the default kind: INTEGER*4, REAL*4 or
// COMPLEX*8 (whose parts are 4 each). An unsized type never counts as default here.
bool defaultKind(const TypeInfo& ti) {
    return ti.sized && (ti.base == Base::Integer ? ti.size == 4 : partSize(ti) == 4);
}

// The type of a binary arithmetic operation on types a and b; 0 when the
// kinds cannot be compared here (two kinds named by different constants).
Name promote(Name a, Name b) {
    // An unknown operand type, marked by 0, makes the result unknown too.
    if (!a || !b) return 0;
    if (a == b) return a;
    TypeInfo x = typeInfo(a), y = typeInfo(b);
    int rx = rank(x.base), ry = rank(y.base);
    if (rx < 0 || ry < 0) return 0;
    // INTEGER mixed with REAL or COMPLEX yields the other type unchanged, so INTEGER*8 + REAL*4 is
    // REAL*4 and the integer's size never widens the result.
    if (rx != ry && (rx == 0 || ry == 0)) return rx > ry ? a : b;  // an INTEGER takes the other's type
    // hi is the operand of higher rank. On equal ranks it is a, so for REAL*4 * REAL*8 the kind is
    // settled by the size comparison further down.
    const Name hi = rx >= ry ? a : b;
    const TypeInfo& h = rx >= ry ? x : y;
    const TypeInfo& l = rx >= ry ? y : x;
    // At least one kind is named by an expression, as in REAL(WP). Sizes cannot be compared with
    // such a kind, so only a few pairings give a type.
    if (h.kindExpr || l.kindExpr) {
        // Two named kinds combine only when both the name and the rank agree. REAL(WP) + REAL(WP)
        // gives REAL(WP), but REAL(WP) * COMPLEX(WP) gives 0.
        if (h.kindExpr && l.kindExpr) return h.kindExpr == l.kindExpr && rx == ry ? hi : 0;
        const TypeInfo& named = h.kindExpr ? h : l;
        const TypeInfo& sized = h.kindExpr ? l : h;
        // A named kind meets a sized type only if that type is the default kind. REAL*8 * REAL(WP)
        // gives 0 because the relative size of WP is unknown.
        if (!defaultKind(sized)) return 0;
        // The named kind sits on the higher-rank operand, so that operand's type is the result as
        // it stands.
        if (h.kindExpr) return hi;
        // COMPLEX * REAL(WP): COMPLEX of kind WP
        return intern(std::string(h.base == Base::Complex ? "COMPLEX(" : "REAL(") + str(named.kindExpr) + ")");
    }
    // Both sizes are known, so the larger part size wins. REAL*4 * COMPLEX*16 has parts 4 and 8,
    // which gives a COMPLEX of total size 16.
    int size = std::max(partSize(x), partSize(y));
    // A COMPLEX size counts both parts, hence twice the part size.
    if (h.base == Base::Complex) return canonicalType(Base::Complex, 2 * size, hi);
    return canonicalType(h.base, size, hi);
}

// The REAL part of a COMPLEX type: REAL(Z) and AIMAG(Z) keep Z's kind.
Name realPart(Name complexType) {
    // A non-COMPLEX type is returned as it is, so callers may pass any type.
    TypeInfo ti = typeInfo(complexType);
    if (ti.base != Base::Complex) return complexType;
    // A named kind carries over: COMPLEX(WP) becomes REAL(WP).
    if (ti.kindExpr) return intern("REAL(" + str(ti.kindExpr) + ")");
    // A sized COMPLEX*16 gives REAL*8. An unsized COMPLEX, with size 0, gives default REAL.
    return ti.size ? canonicalType(Base::Real, ti.size / 2, complexType) : Name(kw::REAL);
}

// A linear scan over the listed names; it is only used on short fixed lists.
bool isOneOf(std::string_view fn, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (fn == n) return true;
    return false;
}

}  // namespace

// Keeps only the type and drops the quotient and constant details and any truncation text.
Name Parser::exprType(const Toks& t, size_t b, size_t e) { return typeOf(t, b, e, nullptr).type; }

// Runs the precedence-climbing scan over [b, e) with a fresh TypeScan. An empty range, or a scan
// that stops before e, yields an empty Typed. The truncation text is handed out only after a full
// scan.
Parser::Typed Parser::typeOf(const Toks& t, size_t b, size_t e, std::string* truncated) {
    if (b >= e) return {};
    TypeScan s{t, b, e, {}};
    Typed r = scanLogical(s);
    if (s.i != e) return {};  // not understood to its end
    if (truncated) *truncated = s.truncated;
    return r;
}

// The lowest precedence level. Relational and logical operators, and .DEFINED., are all read here
// left to right. Each right operand is scanned only to move past it; its type is discarded.
Parser::Typed Parser::scanLogical(TypeScan& s) {
    const size_t b = s.i;
    while (s.i < s.e && isOp(s.t[s.i], Op::Not)) ++s.i;
    Typed r = scanConcat(s);
    // A leading .NOT. with no following operator still makes the expression LOGICAL.
    bool logical = s.i > b && isOp(s.t[b], Op::Not);
    bool defined = false;
    while (s.i < s.e && s.t[s.i].kind == Tok::Op) {
        Op op = s.t[s.i].op;
        bool rel = op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge ||
                   op == Op::And || op == Op::Or || op == Op::Eqv || op == Op::Neqv || op == Op::Xor;
        if (!rel && op != Op::Defined) break;
        defined = defined || op == Op::Defined;
        logical = true;
        ++s.i;
        while (s.i < s.e && isOp(s.t[s.i], Op::Not)) ++s.i;
        scanConcat(s);
    }
    // One operator the code treats as user-defined makes the whole result untyped, even when mixed
    // with relational operators.
    if (defined) r.type = 0;  // a user's operator: any type
    else if (logical) r.type = kw::LOGICAL;
    // A LOGICAL result is neither an INTEGER quotient nor a foldable constant.
    if (logical || defined) r.quotient = r.constant = false;
    // The span runs from the first .NOT. to the last operand scanned, so a caller quoting it
    // covers the whole expression.
    r.b = b;
    r.e = s.i;
    return r;
}

Parser::Typed Parser::scanConcat(TypeScan& s) {
    Typed r = scanAdd(s);
    bool concat = false;
    while (s.i < s.e && isOp(s.t[s.i], Op::Concat)) {
        ++s.i;
        scanAdd(s);
        concat = true;
    }
    // Any // gives a character type of unknown length. It replaces the first operand's details and
    // spans from that operand to here.
    if (concat) r = {intern("CHARACTER*(?)"), false, false, 0, r.b, s.i};
    return r;
}

// An arithmetic operation: the promoted type, and a truncated quotient that
// meets a REAL or COMPLEX operand is noted.
Parser::Typed Parser::arithmetic(TypeScan& s, const Typed& a, const Typed& b, Op op) {
    Typed r;
    r.b = a.b;
    r.e = b.e;
    r.type = promote(a.type, b.type);
    TypeInfo ta = typeInfo(a.type), tb = typeInfo(b.type);
    const bool realA = ta.base == Base::Real || ta.base == Base::Complex;
    const bool realB = tb.base == Base::Real || tb.base == Base::Complex;
    // Only the first truncated quotient found in the expression is kept.
    if (s.truncated.empty()) {
        // A quotient on the left meeting a REAL or COMPLEX right operand is noted, as in I/J*X. A
        // quotient in the exponent is noted whatever the base: 2.0**(1/3) notes "(1/3)".
        if (a.quotient && realB && op != Op::Power) s.truncated = joinText(s.t, a.b, a.e);
        else if (b.quotient && (realA || op == Op::Power)) s.truncated = joinText(s.t, b.b, b.e);
    }
    if (ta.base == Base::Integer && tb.base == Base::Integer) {
        if (op == Op::Slash) {
            // 4/2 is exact; 3/4 and I/J may truncate
            r.quotient = !(a.constant && b.constant && b.value != 0 && a.value % b.value == 0);
        } else {
            // +, - and * pass a quotient on from either operand, so 1 + 3/4 is still a quotient.
            // For ** the flag is cleared afterwards in scanPower.
            r.quotient = a.quotient || b.quotient;
        }
        // Constants are folded for +, -, * and / only; powers and division by zero are never
        // folded.
        if (a.constant && b.constant && op != Op::Power && !(op == Op::Slash && b.value == 0)) {
            r.constant = true;
            r.value = op == Op::Plus ? a.value + b.value : op == Op::Minus ? a.value - b.value
                      : op == Op::Star ? a.value * b.value : a.value / b.value;
            // Folded magnitudes above one billion lose constant status. Literals have at most 9
            // digits, so one product stays well inside long long before the check.
            if (r.value > 1000000000LL || r.value < -1000000000LL) r.constant = false;
        }
    }
    return r;
}

Parser::Typed Parser::scanAdd(TypeScan& s) {
    const size_t b = s.i;
    bool negate = false;
    // Only one leading sign is taken, at the start of an additive expression.
    if (s.i < s.e && (isOp(s.t[s.i], Op::Minus) || isOp(s.t[s.i], Op::Plus))) negate = isOp(s.t[s.i++], Op::Minus);
    Typed r = scanMul(s);
    // The sign applies to the first term's folded value: -6/2 folds to 3 and then becomes -3.
    if (negate) r.value = -r.value;
    // The span is moved back to include the sign, so a quoted quotient shows it.
    r.b = b;
    return scanLeft(s, r, Op::Plus, Op::Minus, &Parser::scanMul);
}

// The multiplicative level: powers joined by * and /.
Parser::Typed Parser::scanMul(TypeScan& s) { return scanLeft(s, scanPower(s), Op::Star, Op::Slash, &Parser::scanPower); }

// The operators x and y, left to right, after the operand r; `next` reads
// each further operand.
Parser::Typed Parser::scanLeft(TypeScan& s, Typed r, Op x, Op y, Typed (Parser::*next)(TypeScan&)) {
    // Left-associative: A-B-C is read as (A-B)-C, with each step promoted in turn.
    while (s.i < s.e && (isOp(s.t[s.i], x) || isOp(s.t[s.i], y))) {
        Op op = s.t[s.i++].op;
        Typed rhs = (this->*next)(s);
        r = arithmetic(s, r, rhs, op);
    }
    return r;
}

Parser::Typed Parser::scanPower(TypeScan& s) {
    Typed r = scanPrimary(s);
    if (s.i < s.e && isOp(s.t[s.i], Op::Power)) {
        ++s.i;
        // right to left: A**B**C is A**(B**C); the exponent may carry a sign
        size_t b = s.i;
        bool negate = false;
        // A sign right after ** is accepted, as in 2**-1, and it negates the exponent's value.
        if (s.i < s.e && (isOp(s.t[s.i], Op::Minus) || isOp(s.t[s.i], Op::Plus))) negate = isOp(s.t[s.i++], Op::Minus);
        Typed rhs = scanPower(s);
        if (negate) rhs.value = -rhs.value;
        rhs.b = b;
        Typed base = r;
        r = arithmetic(s, base, rhs, Op::Power);
        // INTEGER**INTEGER: an integer; a REAL base keeps its type
        TypeInfo tb = typeInfo(base.type), te = typeInfo(rhs.type);
        // A non-INTEGER base with an INTEGER exponent keeps the base's type in place of the
        // promoted one.
        if (tb.base != Base::None && te.base == Base::Integer && tb.base != Base::Integer) r.type = base.type;
        // A power is never folded. A quotient inside it was already weighed by arithmetic, so the
        // flag is not passed further.
        r.quotient = false;
        r.constant = false;
    }
    return r;
}

Parser::Typed Parser::scanPrimary(TypeScan& s) {
    const Toks& t = s.t;
    Typed r;
    r.b = s.i;
    if (s.i >= s.e) return r;
    const Token& tk = t[s.i];
    switch (tk.kind) {
        case Tok::Int: {
            r.type = tk.kindName ? intern("INTEGER(" + str(tk.kindName) + ")") : Name(kw::INTEGER);
            std::string_view v = t.text(s.i);
            // At most 9 digits are folded, so every literal constant stays below one billion.
            // Longer literals are typed but not folded.
            if (v.size() < 10 && allDigits(v)) {
                r.constant = true;
                for (char c : v) r.value = r.value * 10 + (c - '0');
            }
            ++s.i;
            break;
        }
        // A kind suffix names the kind, so 1.0_WP types as REAL(WP).
        case Tok::Real: r.type = tk.kindName ? intern("REAL(" + str(tk.kindName) + ")") : Name(kw::REAL); ++s.i; break;
        case Tok::Double: r.type = intern("DOUBLE PRECISION"); ++s.i; break;
        case Tok::String:
            // The length comes from the literal's value: 'ABC' is CHARACTER*3.
            r.type = intern("CHARACTER*" + std::to_string(t.stringValue(s.i).size()));
            ++s.i;
            // a substring of a constant: 'ABC'(1:2)
            if (s.i < s.e && isOp(t[s.i], Op::LParen)) {
                s.i = matchParen(t, s.i) + 1;
                r.type = intern("CHARACTER*(?)");
            }
            break;
        case Tok::Logical: r.type = kw::LOGICAL; ++s.i; break;
        case Tok::Ident: return scanName(s);
        case Tok::Op:
            // An array constructor, [...] or (/.../), is skipped whole; no type is set for it.
            if (tk.op == Op::LBracket || (tk.op == Op::LParen && isOp(t[s.i + 1], Op::Slash))) {
                s.i = matchParen(t, s.i) + 1;  // an array constructor
                return r;
            }
            if (tk.op == Op::LParen) {
                size_t c = matchParen(t, s.i);
                // A parenthesis that closes beyond the range ends the scan with no type.
                if (c >= s.e) {
                    s.i = s.e;
                    return r;
                }
                // A comma at the top level of the parentheses makes a complex constant rather than
                // a grouped expression.
                size_t comma = findTop(t, s.i + 1, c, Op::Comma);
                if (comma < c) {
                    // a complex constant (re, im)
                    Name re = exprType(t, s.i + 1, comma), im = exprType(t, comma + 1, c);
                    Name part = promote(re, im);
                    TypeInfo ti = typeInfo(part);
                    // INTEGER parts are taken as REAL, so (1, 2) is a default COMPLEX.
                    if (ti.base == Base::Integer) part = kw::REAL;
                    if (part && (ti.base == Base::Integer || ti.base == Base::Real)) {
                        ti = typeInfo(part);
                        // The part kind decides the type. A part of size 8 gives COMPLEX*16, and
                        // an unsized part counts as size 4.
                        r.type = ti.kindExpr ? intern("COMPLEX(" + str(ti.kindExpr) + ")")
                                             : canonicalType(Base::Complex, 2 * (ti.size ? ti.size : 4), kw::COMPLEX);
                        // COMPLEX*8 is reported under the plain default COMPLEX name.
                        if (r.type == intern("COMPLEX*8")) r.type = kw::COMPLEX;
                    }
                    s.i = c + 1;
                    return r;
                }
                // A grouped expression is scanned as its own expression, bounded by its closing
                // parenthesis. If it is not understood to its end it stays untyped.
                TypeScan inner{t, s.i + 1, c, {}};
                r = scanLogical(inner);
                if (inner.i != c) r = {};
                // A truncated quotient found inside the parentheses is passed out if none was
                // noted yet.
                if (s.truncated.empty()) s.truncated = inner.truncated;
                // The span includes the parentheses, so a noted quotient reads "(1/3)".
                r.b = s.i;
                s.i = c + 1;
                r.e = s.i;
                return r;
            }
            // Any other operator where an operand is expected ends the scan.
            s.i = s.e;  // not an operand
            return r;
        default: s.i = s.e; return r;
    }
    r.e = s.i;
    return r;
}

// A name as an operand: a variable, an array element or substring, a
// function reference, a component.
Parser::Typed Parser::scanName(TypeScan& s) {
    const Toks& t = s.t;
    Typed r;
    r.b = s.i;
    const Name n = t[s.i].id;
    ++s.i;
    const bool call = s.i < s.e && isOp(t[s.i], Op::LParen);
    size_t close = call ? matchParen(t, s.i) : 0;
    const Symbol* sym = lookup(n);
    // Arrays, ASSOCIATE names and the function's own result name followed by parentheses are
    // elements or substrings, never calls.
    const bool variable = sym && (sym->isArray || sym->isAssociate || (sym->isResult && n == cur_->resultName));
    // The call is an intrinsic unless the name is declared external, dummy or procedure pointer,
    // or comes from a module without being intrinsic.
    if (call && !variable && isIntrinsic(n) &&
        !(sym && (sym->isExternal || sym->isDummy || sym->isProcPointer || (sym->fromModule && !sym->isIntrinsic)))) {
        r.type = intrinsicType(t, n, s.i, close);
    } else if (call && sym && !variable && !sym->explicitType && !sym->declLine && !sym->fromModule &&
               baseType(sym->checkType()) != "CHARACTER") {
        // Unknown because the name has no explicit type, declaration or module origin. A
        // CHARACTER-typed name falls through, as its parentheses may be a substring.
        r.type = 0;  // a function not seen yet
    } else if (Name g = guardType(n)) {
        r.type = g;
    } else {
        r.type = sym ? sym->checkType() : cur_->implicitType(n);
        // A statement function with no explicit type follows the implicit rules for its name.
        if (sym && sym->isStmtFunc && !sym->explicitType) r.type = cur_->implicitType(n);
    }
    if (call) {
        s.i = close + 1;
        // a substring of an element or of a function's result
        if (s.i < s.e && isOp(t[s.i], Op::LParen)) s.i = matchParen(t, s.i) + 1;
    }
    // a component: its type is not the object's
    if (s.i < s.e && isOp(t[s.i], Op::Percent)) {
        // The component's type is unknown. The loop consumes %, names and parenthesized subscripts
        // up to the end of the designator.
        r.type = 0;
        while (s.i < s.e && (isOp(t[s.i], Op::Percent) || t[s.i].kind == Tok::Ident || isOp(t[s.i], Op::LParen))) {
            if (isOp(t[s.i], Op::LParen)) s.i = matchParen(t, s.i) + 1;
            else ++s.i;
        }
    }
    // The placeholder type "?" is treated as unknown.
    if (r.type == intern("?")) r.type = 0;
    r.e = s.i;
    return r;
}

// The result type of an intrinsic function referenced with the arguments
// between open and close.
Name Parser::intrinsicType(const Toks& t, Name fn, size_t open, size_t close) {
    // the arguments, and a KIND= among them
    std::vector<std::pair<size_t, size_t>> args;
    Name kindText = 0;
    for (size_t b = open + 1; b < close;) {
        size_t e = findTop(t, b, close, Op::Comma);
        // KIND= is kept as text. Other keyword arguments are added in the order written, not by
        // their keyword.
        if (t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) {
            if (t[b].id == kw::KIND) kindText = intern(joinText(t, b + 2, e));
            else args.push_back({b + 2, e});
        } else {
            args.push_back({b, e});
        }
        b = e + 1;
    }
    // arg(k) types the k-th kept argument and gives 0 when there are fewer.
    auto arg = [&](size_t k) { return k < args.size() ? exprType(t, args[k].first, args[k].second) : Name(0); };
    // Builds a kinded name from the kind text, for example INTEGER(8).
    auto kinded = [&](const char* base) { return intern(std::string(base) + "(" + str(kindText) + ")"); };
    const std::string_view name = view(fn);
    // the kind as the argument after the value: INT(X, 8), REAL(I, WP), CMPLX(X, Y, WP)
    const size_t kindPos = name == "CMPLX" ? 2 : 1;
    // A positional kind is taken from after the value: INT(X, 8) has kindPos 1, CMPLX(X, Y, WP)
    // has kindPos 2. The argument list is cut there so the kind is not typed as a value.
    if (!kindText && isOneOf(name, {"INT", "NINT", "REAL", "CMPLX", "LOGICAL", "CEILING", "FLOOR", "AINT", "ANINT"}) &&
        args.size() > kindPos) {
        kindText = intern(joinText(t, args[kindPos].first, args[kindPos].second));
        args.resize(kindPos);
    }
    // These always return an INTEGER: kinded when a kind is given, otherwise the intrinsic's
    // listed result.
    if (isOneOf(name, {"INT", "NINT", "CEILING", "FLOOR", "SIZE", "LEN", "LEN_TRIM", "INDEX", "SCAN", "VERIFY", "ICHAR",
                       "IACHAR", "COUNT", "LBOUND", "UBOUND", "SHAPE", "MAXLOC", "MINLOC", "FINDLOC"}))
        return kindText ? kinded("INTEGER") : intrinsicResult(fn);
    if (name == "REAL" || name == "FLOAT" || name == "SNGL") {
        if (kindText) return kinded("REAL");
        Name a = name == "REAL" ? arg(0) : 0;
        // REAL(Z) of a COMPLEX*16 gives REAL*8. FLOAT and SNGL never look at their argument.
        if (a && typeInfo(a).base == Base::Complex) return realPart(a);
        return kw::REAL;
    }
    if (name == "CMPLX") return kindText ? kinded("COMPLEX") : Name(kw::COMPLEX);
    if (name == "LOGICAL") return kindText ? kinded("LOGICAL") : Name(kw::LOGICAL);
    // Without a kind, AINT(X) keeps X's type.
    if (name == "AINT" || name == "ANINT") return kindText ? kinded("REAL") : arg(0);
    // For intrinsics with a fixed result type, a kind makes the result unknown, except for a
    // CHARACTER result.
    if (Name fixed = intrinsicResult(fn)) {
        if (kindText && typeInfo(fixed).base == Base::Character) return fixed;
        return kindText ? 0 : fixed;
    }
    // ABS of a COMPLEX is its REAL part. Any other argument type is returned unchanged.
    if (isOneOf(name, {"ABS", "AIMAG", "IMAG", "REALPART", "IMAGPART"})) {
        Name a = arg(0);
        return a && typeInfo(a).base == Base::Complex ? realPart(a) : a;
    }
    if (isOneOf(name, {"MAX", "MIN", "DOT_PRODUCT", "MATMUL", "ATAN2", "HYPOT", "MOD", "MODULO", "SIGN", "DIM"})) {
        Name r = arg(0);
        // These four take the first argument's type. MAX, MIN and the rest promote across every
        // argument.
        if (name == "MOD" || name == "MODULO" || name == "SIGN" || name == "DIM") return r;
        for (size_t k = 1; k < args.size(); ++k) r = promote(r, arg(k));
        return r;
    }
    // TRANSFER's result has the type of its second argument.
    if (name == "TRANSFER") return arg(1);
    if (name == "NORM2") {
        Name a = arg(0);
        return a && typeInfo(a).base == Base::Complex ? realPart(a) : a;
    }
    // Each of these returns the type of its first argument.
    if (isOneOf(name, {"SQRT", "EXP", "LOG", "LOG10", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "SINH", "COSH",
                       "TANH", "ASINH", "ACOSH", "ATANH", "HUGE", "TINY", "EPSILON", "NEAREST", "SPACING",
                       "RRSPACING", "FRACTION", "SCALE", "SET_EXPONENT", "ERF", "ERFC", "ERFC_SCALED", "GAMMA",
                       "LOG_GAMMA", "BESSEL_J0", "BESSEL_J1", "BESSEL_Y0", "BESSEL_Y1", "SUM", "PRODUCT", "MAXVAL",
                       "MINVAL", "CSHIFT", "EOSHIFT", "TRANSPOSE", "RESHAPE", "SPREAD", "PACK", "UNPACK", "MERGE",
                       "CONJG", "IAND", "IOR", "IEOR", "NOT", "IBSET", "IBCLR", "IBITS", "ISHFT", "ISHFTC", "SHIFTA",
                       "SHIFTL", "SHIFTR", "COTAN"}))
        return arg(0);
    // An intrinsic not listed here is untyped.
    return 0;
}

// X = 3/4, X = I/J, X = 2.0**(1/3): an INTEGER quotient that truncates
// before it becomes REAL.
void Parser::checkQuotient(const Toks& t, size_t lhs, size_t eq) {
    // Only a plain name on the left is checked; a component's type is unknown here.
    if (t[lhs].kind != Tok::Ident || isOp(t[lhs + 1], Op::Percent)) return;
    const Symbol* s = lookup(t[lhs].id);
    Name lt = s ? s->checkType() : cur_->implicitType(t[lhs].id);
    TypeInfo li = typeInfo(lt);
    bool slash = false;
    // A quick exit: with no / after the "=" there is no quotient to find.
    for (size_t k = eq + 1; k < t.size() && !slash; ++k) slash = isOp(t[k], Op::Slash);
    if (!slash) return;
    std::string truncated;
    std::string as = "REAL";
    // The scan runs from after "=" and stops before the statement's last token.
    Typed r = typeOf(t, eq + 1, t.size() - 1, &truncated);
    // No quotient met a REAL inside, but the whole right side is an INTEGER quotient stored in a
    // REAL or COMPLEX. X = 3/4 reports "3/4" under the left side's type label.
    if (truncated.empty() && r.quotient && (li.base == Base::Real || li.base == Base::Complex)) {
        truncated = joinText(t, r.b, r.e);
        as = typeLabel(lt);
    }
    if (truncated.empty()) return;
    // At most one diagnostic per assignment: the first truncated quotient found.
    diags_.add(msg::kIntegerDivision, file_, line_, cur_->name, {truncated, as});
}

}  // namespace quarl
