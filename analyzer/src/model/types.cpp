/*
 * Turns type texts into a TypeInfo (base type, byte size, and an unresolved kind name) and back
 * into canonical or message texts, and compares types when matching actual arguments to dummies.
 * parse reads a text once. typeInfo caches what it returns, and every other function here goes
 * through typeInfo, so each text is parsed at most once for each integer-size setting. A kind or
 * length written as a name rather than digits leaves the size 0. typesAgree and the labels then
 * treat that size as unknown, and it agrees with any size of the same base.
 */
#include "model/types.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace quarl {

namespace {

// At most six digits, so toInt below cannot overflow an int: 999999 is the largest value it can
// meet.
bool digits(std::string_view s) {
    return !s.empty() && s.size() < 7 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Assumes digits() has already accepted the text; any other character would give a wrong value.
int toInt(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

bool starts(std::string_view s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Selector forms "*n", "(n)", "*(n)", "(KIND=n)" and "(LEN=n)" reduce to a bare selector. For
// example, "REAL(8)" gives size 8 and "COMPLEX(8)" gives size 16. "CHARACTER*(*)" strips to "*"
// and gives -1, and "REAL(WP)" gives size 0 with kindExpr set to WP. A base word that is not
// recognised gives Base::None.
TypeInfo parse(std::string_view t, bool twoByte) {
    TypeInfo ti;
    const int defaultInt = twoByte ? 2 : 4;
    if (t.empty()) return ti;
    if (starts(t, "TYPE(") || starts(t, "CLASS(")) {
        ti.base = Base::Derived;
        return ti;
    }
    // The fields are base, size, sized and kindExpr, in that order; these two-word types take no
    // selector.
    if (t == "DOUBLE PRECISION") return {Base::Real, 8, true, 0};
    if (t == "DOUBLE COMPLEX") return {Base::Complex, 16, true, 0};
    size_t e = t.find_first_of("*(");
    std::string_view b = t.substr(0, e);
    if (b == "INTEGER") ti = {Base::Integer, defaultInt, true, 0};
    else if (b == "REAL") ti = {Base::Real, 4, true, 0};
    else if (b == "COMPLEX") ti = {Base::Complex, 8, true, 0};
    else if (b == "LOGICAL") ti = {Base::Logical, defaultInt, true, 0};
    else if (b == "CHARACTER") ti = {Base::Character, 1, true, 0};
    else if (b == "BYTE") return {Base::Integer, 1, true, 0};
    else return ti;
    if (e == std::string_view::npos) return ti;
    std::string_view sel = t.substr(e);
    // "*(n)" is a star form whose parentheses are stripped next, so "CHARACTER*(10)" and
    // "CHARACTER*10" both reach the selector "10".
    bool star = sel[0] == '*';
    sel.remove_prefix(1);
    if (star && !sel.empty() && sel[0] == '(') sel.remove_prefix(1);
    if (!sel.empty() && sel.back() == ')') sel.remove_suffix(1);
    if (starts(sel, "KIND=")) sel.remove_prefix(5);
    else if (starts(sel, "LEN=")) sel.remove_prefix(4);
    // CHARACTER(LEN=10, KIND=1) keeps its length
    size_t comma = sel.find(',');
    if (comma != std::string_view::npos) sel = sel.substr(0, comma);
    if (ti.base == Base::Character) {
        // An assumed length "*" and a deferred length ":" are both recorded as -1.
        if (sel == "*" || sel == ":") ti.size = -1;
        else if (digits(sel)) ti.size = toInt(sel);
        else {
            ti.size = 0;
            ti.sized = false;
            ti.kindExpr = intern(sel);
        }
        return ti;
    }
    if (digits(sel)) {
        int k = toInt(sel);
        // REAL*8 and REAL(8) count bytes alike; COMPLEX*16 is two REAL(8)
        ti.size = (ti.base == Base::Complex && !star) ? 2 * k : k;
        return ti;
    }
    ti.size = 0;
    ti.sized = false;
    ti.kindExpr = intern(sel);
    return ti;
}

}  // namespace

// Two caches are needed because a default INTEGER or LOGICAL is 2 bytes when twoByteInts is set,
// so the same Name can parse to different sizes.
TypeInfo typeInfo(Name type, bool twoByteInts) {
    static std::unordered_map<Name, TypeInfo> cache[2];
    auto& c = cache[twoByteInts ? 1 : 0];
    auto it = c.find(type);
    if (it != c.end()) return it->second;
    TypeInfo ti = parse(view(type), twoByteInts);
    c.emplace(type, ti);
    return ti;
}

// For example, (Real, 8) gives "REAL*8" and (Character, -1) gives "CHARACTER*(*)". Size 0, Derived
// and None return the original text unchanged.
Name canonicalType(Base base, int size, Name original) {
    if (size == 0) return original;
    const char* b = base == Base::Integer ? "INTEGER" : base == Base::Real ? "REAL" : base == Base::Complex ? "COMPLEX"
                    : base == Base::Logical ? "LOGICAL" : base == Base::Character ? "CHARACTER" : nullptr;
    if (!b) return original;
    std::string s(b);
    s += size < 0 ? std::string("*(*)") : "*" + std::to_string(size);
    return intern(s);
}

std::string typeLabel(Name type, bool twoByte) {
    TypeInfo ti = typeInfo(type, twoByte);
    const int defaultInt = twoByte ? 2 : 4;
    switch (ti.base) {
        // A default size and an unknown size (0) both print as the bare word, so INTEGER(K) with K
        // unresolved reads "INTEGER".
        case Base::Integer: return ti.size == defaultInt || !ti.size ? "INTEGER" : "INTEGER*" + std::to_string(ti.size);
        case Base::Logical: return ti.size == defaultInt || !ti.size ? "LOGICAL" : "LOGICAL*" + std::to_string(ti.size);
        case Base::Real:
            return ti.size == 4 || !ti.size ? "REAL" : ti.size == 8 ? "DOUBLE PRECISION" : "REAL*" + std::to_string(ti.size);
        case Base::Complex:
            return ti.size == 8 || !ti.size ? "COMPLEX" : ti.size == 16 ? "DOUBLE COMPLEX" : "COMPLEX*" + std::to_string(ti.size);
        case Base::Character:
            return ti.size > 0 ? "CHARACTER*" + std::to_string(ti.size) : ti.size < 0 ? "CHARACTER*(*)" : "CHARACTER";
        case Base::Derived: return str(type);
        case Base::None: break;
    }
    return str(type);
}

std::string baseType(Name type) {
    TypeInfo ti = typeInfo(type);
    switch (ti.base) {
        case Base::Integer: return "INTEGER";
        case Base::Logical: return "LOGICAL";
        case Base::Real: return ti.size == 8 ? "DOUBLE PRECISION" : "REAL";
        case Base::Complex: return "COMPLEX";
        case Base::Character: return "CHARACTER";
        case Base::Derived: return str(type);
        case Base::None: break;
    }
    // Reached only for Base::None: the text up to its first '*' or '('.
    std::string_view t = view(type);
    return std::string(t.substr(0, t.find_first_of("*(")));
}

std::string baseType(const std::string& type) { return baseType(intern(type)); }

int typeSize(Name type, bool twoByteInts) {
    TypeInfo ti = typeInfo(type, twoByteInts);
    if (ti.base == Base::Derived || ti.base == Base::None) return 0;
    // An assumed length (-1) counts as an unknown size, 0.
    return ti.size > 0 ? ti.size : 0;
}

int typeSize(const std::string& type, bool twoByteInts) { return typeSize(intern(type), twoByteInts); }

bool typesAgree(Name actual, Name dummy, bool twoByte) {
    if (actual == dummy) return true;
    TypeInfo a = typeInfo(actual, twoByte), d = typeInfo(dummy, twoByte);
    // An unparsed type on either side is never reported as a mismatch.
    if (a.base == Base::None || d.base == Base::None) return true;
    if (a.base != d.base) return false;
    if (a.base == Base::Derived) {
        // CLASS(*) and CLASS(T) take more than one type; a type may be known
        // under another name (USE ... => ...) in the caller: only a type
        // against a non-derived type is known to disagree
        return true;
    }
    if (a.base == Base::Character) return true;  // lengths are checked apart
    // For example, REAL*8 against REAL(WP) with WP unresolved agrees, because one size is 0.
    if (!a.size || !d.size) return true;
    return a.size == d.size;
}

// For example, "0.5D0" becomes "0.5E0", and 0.5 survives the round trip through float. "0.1D0"
// does not, because the float nearest 0.1 differs from the double. Anything after '_' is dropped,
// and an unparsed tail or a value that overflows float returns false.
bool exactInReal(std::string_view constant) {
    std::string text;
    for (char c : constant) {
        if (c == '_') break;  // a kind suffix
        if (c == ' ') continue;
        text += (c == 'D' || c == 'd' || c == 'Q' || c == 'q') ? 'E' : c;
    }
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(d)) return false;
    const float f = static_cast<float>(d);
    return std::isfinite(f) && static_cast<double>(f) == d;
}

}  // namespace quarl
