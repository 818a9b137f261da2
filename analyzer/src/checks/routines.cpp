// Routines across units: defined twice, never called, module entities
// nobody uses.
#include <unordered_set>

#include "checks/global_context.hpp"

namespace quarl {

void GlobalChecks::routinesDefinedTwice() {
    // two files that each hold a main program are two programs: each
    // may have a routine of the same name
    std::unordered_set<int> programFiles;
    for (const auto& up : prog_.units)
        if (up->kind == UnitKind::Program) programFiles.insert(up->file);
    for (Name n : index_.globalNames()) {
        const auto& defs = index_.definitions(n);
        for (size_t k = 1; k < defs.size(); ++k)
            if (defs[k]->file == defs[0]->file || !programFiles.count(defs[k]->file) ||
                !programFiles.count(defs[0]->file))
                d_.add(msg::kDefinedTwice, defs[k]->file, defs[k]->startLine, defs[k]->name,
                   {str(n), std::to_string(defs[0]->startLine), pathOf(defs[0]->file)},
                   {{defs[0]->file, defs[0]->startLine, 0, "first definition of " + str(n)}});
    }
}

bool GlobalChecks::exported(const Unit& u) const {
    // a module procedure that users of the module may call
    if (!u.host || u.host->kind != UnitKind::Module) return false;
    const Symbol* s = u.host->find(u.name);
    if (s && s->isPrivate) return false;
    if (s && s->isPublic) return true;
    return !u.host->defaultPrivate;
}

void GlobalChecks::routinesNeverCalled() {
    // without a main program the sources are a library: its external
    // routines are there for callers outside it
    bool library = true;
    for (const auto& up : prog_.units)
        if (up->kind == UnitKind::Program) library = false;
    std::unordered_set<Name> calledNames;
    for (const auto& up : prog_.units)
        for (const auto& c : up->calls) calledNames.insert(c.callee);
    for (const auto& up : prog_.units) {
        const Unit& u = *up;
        if (u.kind != UnitKind::Subroutine && u.kind != UnitKind::Function) continue;
        if (index_.isCalled(u) || exported(u) || u.bindC) continue;
        if (library && !u.host) continue;
        bool viaEntry = false;
        for (Name e : u.entries) viaEntry = viaEntry || calledNames.count(e);
        if (!viaEntry) d_.add(msg::kNeverCalled, u.file, u.startLine, u.name, {unitKindName(u.kind), str(u.name)});
    }
}

// module entities that neither the module nor any user references
void GlobalChecks::moduleEntitiesNeverUsed() {
    if (!opt_.usage) return;
    for (const auto& up : prog_.units) {
        if (up->kind != UnitKind::Module) continue;
        for (const auto& s : up->symbols) {
            if (s.isProcedure || s.isExternal || s.isIntrinsic || s.isResult || !s.declLine || s.isTypeName ||
                s.isGeneric || s.isProcPointer)
                continue;
            if (s.uses > 0 || s.usedElsewhere) continue;
            if (s.isParam) d_.add(msg::kParamUnused, s.declFile, s.declLine, up->name, {str(s.name)});
            else if (!s.inCommon && s.sets <= (s.inData ? 1 : 0))
                d_.add(msg::kNeverUsed, s.declFile, s.declLine, up->name, {str(s.name)});
        }
    }
}

}  // namespace quarl
