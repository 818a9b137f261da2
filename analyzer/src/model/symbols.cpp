#include "model/symbols.hpp"

namespace quarl {

const char* unitKindName(UnitKind k) {
    switch (k) {
        case UnitKind::Program: return "PROGRAM";
        case UnitKind::Subroutine: return "SUBROUTINE";
        case UnitKind::Function: return "FUNCTION";
        case UnitKind::BlockData: return "BLOCK DATA";
        case UnitKind::Module: return "MODULE";
    }
    return "?";
}

const char* refKindCode(RefKind k) {
    switch (k) {
        case RefKind::Declared: return "DEC";
        case RefKind::Set: return "SET";
        case RefKind::Used: return "USE";
        case RefKind::Argument: return "ARG";
        case RefKind::Called: return "CAL";
    }
    return "?";
}

Symbol& Unit::sym(Name n, int file, int line) {
    long i = index.find(n);
    if (i >= 0) return symbols[static_cast<size_t>(i)];
    index.insert(n, static_cast<std::uint32_t>(symbols.size()));
    symbols.emplace_back();
    Symbol& s = symbols.back();
    s.name = n;
    s.firstLine = line;
    s.firstFile = file;
    s.type = implicitType(n);
    return s;
}

Name Unit::implicitType(Name n) const {
    std::string_view v = view(n);
    if (v.empty()) return 0;
    char c = v[0];
    if (c < 'A' || c > 'Z') return 0;
    if (!implicitTypes.empty()) {
        Name t = implicitTypes[static_cast<size_t>(c - 'A')];
        if (t) return t == kw::NONE ? 0 : t;
    }
    if (implicitNone) return 0;
    if (host) return host->implicitType(n);
    return (c >= 'I' && c <= 'N') ? kw::INTEGER : kw::REAL;
}

}  // namespace quarl
