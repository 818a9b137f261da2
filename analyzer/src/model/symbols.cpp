/*
 * Names unit and reference kinds, finds and creates a unit's symbols, gives names their implicit
 * type and frees per-unit data. Symbols are found through the growable NameIndex or, after
 * compactIndex, through byName_, an open-addressed table of symbol positions plus one, where zero
 * marks an empty slot. Each release function swaps a vector with an empty one to free its memory.
 */
#include "model/symbols.hpp"

#include <algorithm>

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

void Unit::compactIndex() {
    index = NameIndex();
    if (symbols.empty()) {
        std::vector<std::uint32_t>().swap(byName_);
        return;
    }
    // For example, 8 symbols give 8 + 2 + 1 = 11 slots, so at least one slot stays empty and the
    // probe loop below ends.
    const size_t size = symbols.size() + symbols.size() / 4 + 1;  // four fifths full at most
    std::vector<std::uint32_t> table(size, 0);
    for (std::uint32_t k = 0; k < symbols.size(); ++k) {
        size_t i = slotOf(symbols[k].name, size);
        while (table[i]) i = i + 1 == size ? 0 : i + 1;
        table[i] = k + 1;
    }
    byName_ = std::move(table);
}

Symbol& Unit::sym(Name n, int file, int line) {
    long i = position(n);
    if (i >= 0) return symbols[static_cast<size_t>(i)];
    if (!byName_.empty()) {
        // a name added after the unit ended: back to the index
        for (std::uint32_t k = 0; k < symbols.size(); ++k) index.insert(symbols[k].name, k);
        std::vector<std::uint32_t>().swap(byName_);
    }
    index.insert(n, static_cast<std::uint32_t>(symbols.size()));
    symbols.emplace_back();
    Symbol& s = symbols.back();
    s.name = n;
    s.firstLine = line;
    s.firstFile = file;
    s.type = implicitType(n);
    return s;
}

void Program::releaseArguments() {
    for (auto& u : units) {
        std::vector<ActualArg>().swap(u->args);
        // Calls stay in place but refer to no arguments once args is freed.
        for (auto& c : u->calls) c.argBegin = 0, c.argCount = 0, c.keywords = false;
    }
}

void Program::releaseCommonMembers() {
    for (auto& u : units)
        for (auto& c : u->commons) std::vector<Name>().swap(c.members);
}

void Program::releaseUnitCheckFacts(Unit& u) {
    std::vector<LabelDef>().swap(u.labelsDefined);
    std::vector<LabelUse>().swap(u.labelsUsed);
    std::vector<ReadBeforeSet>().swap(u.readsBeforeSet);
    std::vector<Redefinition>().swap(u.redefinitions);
    std::vector<BadSubscript>().swap(u.badSubscripts);
    std::vector<std::vector<Name>>().swap(u.equivalences);
}

Name Unit::implicitType(Name n) const {
    std::string_view v = view(n);
    if (v.empty()) return 0;
    char c = v[0];
    if (c < 'A' || c > 'Z') return 0;
    if (!implicitTypes.empty()) {
        // There is one entry per letter from A to Z. Zero means no rule for that letter, so the
        // lookup falls through; NONE gives no type.
        Name t = implicitTypes[static_cast<size_t>(c - 'A')];
        if (t) return t == kw::NONE ? 0 : t;
    }
    if (implicitNone) return 0;
    // A unit without its own rule takes its host's. With no rules anywhere, KOUNT is INTEGER and X
    // is REAL.
    if (host) return host->implicitType(n);
    return (c >= 'I' && c <= 'N') ? kw::INTEGER : kw::REAL;
}

}  // namespace quarl
