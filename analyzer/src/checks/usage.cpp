#include <unordered_map>
#include <unordered_set>

#include "checks/unit_checks.hpp"
#include "model/types.hpp"

namespace quarl {

bool isLocalVariable(const Symbol& s) {
    // Equivalenced variables are checked too: a use through the other name
    // counts for both (below).
    return !s.isParam && !s.isProcedure && !s.isExternal && !s.isIntrinsic && !s.inCommon && !s.isDummy &&
           !s.isResult && !s.isNamelist && !s.isStmtFunc && !s.isStmtDummy && !s.fromModule && !s.fromHost &&
           !s.isAssociate && !s.isConstruct && !s.isTypeName && !s.isGeneric && !s.isProcPointer;
}

namespace {

bool derived(const Symbol& s) { return typeInfo(s.type).base == Base::Derived; }

}  // namespace

void checkUsage(const Unit& u, const Options& opt, Diagnostics& d) {
    const bool module = u.kind == UnitKind::Module;
    // Setting one name of an EQUIVALENCE group sets the storage of all;
    // using one uses it.
    std::unordered_map<Name, int> aliasSets, aliasUses;
    std::unordered_set<Name> sharedStorage;  // equivalenced with COMMON or a dummy: set elsewhere
    for (const auto& group : u.equivalences) {
        int sets = 0, uses = 0;
        bool shared = false;
        for (Name n : group)
            if (const Symbol* s = u.find(n)) {
                sets += s->sets;
                uses += s->uses;
                shared = shared || s->inCommon || s->isDummy || s->fromModule || s->fromHost;
            }
        for (Name n : group) {
            aliasSets[n] += sets;
            aliasUses[n] += uses;
            if (shared) sharedStorage.insert(n);
        }
    }
    for (const Symbol& original : u.symbols) {
        const Symbol* sp = &original;
        Symbol aliased;
        if (sp->inEquiv) {
            auto a = aliasSets.find(sp->name);
            auto b = aliasUses.find(sp->name);
            if ((a != aliasSets.end() && a->second > sp->sets) || (b != aliasUses.end() && b->second > sp->uses)) {
                aliased = *sp;
                if (a != aliasSets.end() && a->second > sp->sets) {
                    if (aliased.sets == 0) aliased.firstSetLine = aliased.declLine ? aliased.declLine : aliased.firstLine;
                    aliased.sets = saturated(a->second);
                }
                if (b != aliasUses.end() && b->second > sp->uses) {
                    if (aliased.uses == 0) aliased.firstUseLine = aliased.declLine ? aliased.declLine : aliased.firstLine;
                    aliased.uses = saturated(b->second);
                }
                sp = &aliased;
            }
        }
        const Symbol& s = *sp;
        const std::string name = str(s.name);
        const int file = s.declLine ? s.declFile : s.firstFile;
        const int line = s.declLine ? s.declLine : s.firstLine;
        if (s.isIntrinsic || s.fromModule || s.fromHost) continue;
        bool needsType = !s.explicitType && !s.calledAsSub && !(s.isExternal && !s.usedAsFunc) && !s.isConstruct;
        if (needsType) {
            Name implicit = u.implicitType(s.name);
            // a name that a missing module may define is not known to lack a type
            if (!implicit && !u.incompleteScope) d.add(msg::kNoType, file, s.firstLine, u.name, {name});
            else if (implicit && opt.implicitTyping) d.add(msg::kImplicit, file, s.firstLine, u.name, {name, str(implicit)});
        }
        if (name.size() > 6) d.add(msg::kLongName, file, line, u.name, {name});
        if (module) continue;  // module variables are there for their users
        // an undeclared name in a unit that uses a missing module may be one of its variables
        const bool unknown = u.incompleteScope && !s.explicitType;
        if (!opt.usage || unknown) continue;
        // a name only inquired about (SIZE, KIND, ALLOCATED) is referenced, but its value is not read
        if (isLocalVariable(s)) {
            if (s.uses == 0 && s.sets == 0 && !s.inquired) d.add(msg::kNeverUsed, file, line, u.name, {name});
            else if (s.uses == 0 && s.sets > 0 && !s.inquired) d.add(msg::kUnused, s.firstFile, s.firstSetLine, u.name, {name});
            else if (s.uses > 0 && s.sets == 0 && !s.inData && !derived(s) && !s.isPointer && !s.isTarget &&
                     !sharedStorage.count(s.name))
                d.add(msg::kUnset, s.firstFile, s.firstUseLine, u.name, {name});
        } else if (s.isDummy && !s.isProcedure && s.uses == 0 && s.sets == 0 && !s.inquired) {
            d.add(msg::kDummyUnused, file, line, u.name, {name});
        } else if (s.isParam && s.uses == 0) {
            d.add(msg::kParamUnused, file, line, u.name, {name});
        } else if (s.inCommon && s.uses == 0 && s.sets == 0 && !s.inquired) {
            d.add(msg::kCommonUnused, file, line, u.name, {name});
        }
    }
}

}  // namespace quarl
