// Resolution after all files are parsed: USE association, host association,
// procedures referenced before their definition, and the kinds of types.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/catalog.hpp"
#include "model/intrinsics.hpp"
#include "model/kinds.hpp"
#include "parsing/parser.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

struct Linker {
    Program& prog;
    Diagnostics& diags;
    const Options& opt;
    std::unordered_map<Name, Unit*> modules;
    // (host, procedure name) -> the internal or module procedure
    std::map<std::pair<const Unit*, Name>, Unit*> contained;

    // The result type of a function unit ("" when none is declared).
    Name resultType(const Unit& f) const {
        if (f.kind != UnitKind::Function) return 0;
        if (const Symbol* r = f.find(f.resultName))
            if (r->explicitType) return r->type;
        return f.resultType;
    }

    // Copies what a user of a name learns from its definition elsewhere.
    static void adopt(Symbol& s, const Symbol& from) {
        s.type = from.type;
        s.rtype = 0;
        s.explicitType = true;
        s.isArray = from.isArray;
        s.isParam = from.isParam;
        s.paramValue = from.paramValue;
        s.isPointer = from.isPointer;
        s.isAllocatable = from.isAllocatable;
        s.isTypeName = from.isTypeName;
        if (from.isProcedure || from.isExternal || from.isGeneric || from.isProcPointer) s.isProcedure = true;
        if (from.isGeneric) s.isGeneric = true;
        if (from.isProcPointer) s.isProcPointer = true;
        if (from.inCommon) {
            s.inCommon = true;
            s.common = from.common;
        }
    }

    void userRoutinesOverIntrinsics() {
        // A routine of the program named like an intrinsic of a later
        // standard (SCALE, MERGE) is the routine meant, unless declared INTRINSIC.
        std::set<Name> userRoutines;
        for (auto& u : prog.units)
            if ((u->kind == UnitKind::Function || u->kind == UnitKind::Subroutine) && !u->isInterface)
                userRoutines.insert(u->name);
        for (auto& u : prog.units)
            for (auto& c : u->calls) {
                if (!c.intrinsic || !userRoutines.count(c.callee)) continue;
                Symbol* s = u->findMutable(c.callee);
                if (s && s->declaredIntrinsic) continue;
                c.intrinsic = false;
                if (s) {
                    s->isIntrinsic = false;
                    s->isProcedure = s->usedAsFunc = true;
                }
            }
    }

    // The modules a unit sees through USE, its own and its hosts', and
    // those the used modules use in turn.
    std::vector<Unit*> visible(Unit& u, bool report) {
        std::vector<Name> used = u.uses;
        for (Unit* h = u.host; h; h = h->host) {
            used.insert(used.end(), h->uses.begin(), h->uses.end());
            if (h->kind == UnitKind::Module) used.push_back(h->name);
        }
        std::vector<Unit*> out;
        std::set<Name> seen;
        for (size_t k = 0; k < used.size(); ++k) {
            const Name m = used[k];
            if (!seen.insert(m).second) continue;
            auto it = modules.find(m);
            if (it == modules.end()) {
                if (isIntrinsicModule(m)) continue;
                u.incompleteScope = true;
                auto pos = std::find(u.uses.begin(), u.uses.end(), m);
                if (report && pos != u.uses.end()) {
                    size_t i = static_cast<size_t>(pos - u.uses.begin());
                    int file = i < u.useWhere.size() ? u.useWhere[i].first : u.file;
                    int line = i < u.useWhere.size() ? u.useWhere[i].second : u.startLine;
                    diags.add(msg::kNoModule, file, line, u.name, {str(m)});
                }
                continue;
            }
            if (it->second == &u) continue;
            out.push_back(it->second);
            for (Name mu : it->second->uses) used.push_back(mu);
            if (it->second->incompleteScope) u.incompleteScope = true;
        }
        return out;
    }

    // What a module makes known under a name: its own entity or procedure,
    // an entity it renames from another module, one of a module it uses, or
    // a name of an intrinsic module it uses.
    struct Found {
        Unit* owner = nullptr;  // the module that defines the entity
        Symbol* sym = nullptr;
        Unit* proc = nullptr;   // a module procedure
        Name intrinsicType = 0;
    };
    bool findExported(Unit* mod, Name name, Found& f, int depth) {
        if (!mod || depth > 16) return false;
        Symbol* ms = mod->findMutable(name);
        if (ms && (ms->declLine || ms->explicitType || ms->isArray || ms->isGeneric || ms->isTypeName) &&
            !ms->fromModule) {
            f.owner = mod;
            f.sym = ms;
            return true;
        }
        auto cp = contained.find({mod, name});
        if (cp != contained.end()) {
            f.proc = cp->second;
            return true;
        }
        for (const auto& r : mod->useRenames)
            if (r.local == name) {
                auto it = modules.find(r.module);
                if (it != modules.end()) return findExported(it->second, r.remote, f, depth + 1);
                if (isIntrinsicModule(r.module)) {
                    f.intrinsicType = intrinsicModuleEntity(r.module, r.remote);
                    return f.intrinsicType != 0;
                }
                return false;
            }
        for (Name m : mod->uses) {
            auto it = modules.find(m);
            if (it != modules.end()) {
                if (it->second != mod && findExported(it->second, name, f, depth + 1)) return true;
            } else if (isIntrinsicModule(m)) {
                if ((f.intrinsicType = intrinsicModuleEntity(m, name)) != 0) return true;
            }
        }
        return false;
    }

    void useAssociation(Unit& u) {
        // renames of the unit and of its hosts; the modules they use
        std::vector<const UseRename*> renames;
        std::vector<Name> used;
        for (const Unit* h = &u; h; h = h->host) {
            for (const auto& r : h->useRenames) renames.push_back(&r);
            used.insert(used.end(), h->uses.begin(), h->uses.end());
            if (h != &u && h->kind == UnitKind::Module) used.push_back(h->name);
        }
        for (auto& s : u.symbols) {
            if (s.explicitType || s.isDummy || s.declLine) continue;
            Found f;
            bool found = false;
            const UseRename* rename = nullptr;
            for (const UseRename* r : renames)
                if (r->local == s.name) {
                    rename = r;
                    break;
                }
            if (rename) {
                auto it = modules.find(rename->module);
                if (it != modules.end()) found = findExported(it->second, rename->remote, f, 0);
                else if (isIntrinsicModule(rename->module))
                    found = (f.intrinsicType = intrinsicModuleEntity(rename->module, rename->remote)) != 0;
            } else {
                for (Name m : used) {
                    auto it = modules.find(m);
                    if (it != modules.end()) {
                        if (it->second != &u && findExported(it->second, s.name, f, 0)) {
                            found = true;
                            break;
                        }
                    } else if (isIntrinsicModule(m) && (f.intrinsicType = intrinsicModuleEntity(m, s.name)) != 0) {
                        found = true;
                        break;
                    }
                }
            }
            if (!found) continue;
            s.fromModule = true;
            s.explicitType = true;
            if (f.sym) {
                adopt(s, *f.sym);
                // a constant's value as its module computes it
                long long v = 0;
                if (f.sym->isParam && f.sym->paramValue && evalInteger(*f.owner, f.sym->paramValue, v))
                    s.paramValue = intern(std::to_string(v));
                if (s.uses > 0 || s.sets > 0) f.sym->usedElsewhere = true;
            } else if (f.proc) {
                s.isProcedure = true;
                s.type = resultType(*f.proc);
            } else {
                s.type = f.intrinsicType;
                s.isParam = view(f.intrinsicType) == "INTEGER";
            }
        }
    }

    void hostAssociation(Unit& u) {
        for (Unit* h = u.host; h; h = h->host) {
            for (auto& s : u.symbols) {
                if (s.isDummy || s.declLine || s.fromModule || s.isResult || s.isStmtFunc) continue;
                Symbol* hs = h->findMutable(s.name);
                auto cp = contained.find({h, s.name});
                bool hostProc = cp != contained.end();
                if (!hs && !hostProc) continue;
                if (s.fromHost) continue;
                s.fromHost = true;
                if (hs) {
                    s.type = hs->type;
                    s.explicitType = hs->explicitType || hs->fromModule || hs->isTypeName;
                    s.isArray = hs->isArray;
                    s.isParam = hs->isParam;
                    s.paramValue = hs->paramValue;
                    s.isTypeName = hs->isTypeName;
                    if (hs->isProcedure || hs->isExternal) s.isProcedure = true;
                    hs->sets += s.sets;
                    hs->uses += s.uses;
                    hs->argPasses += s.argPasses;
                } else {
                    s.explicitType = true;
                    s.isProcedure = true;
                    s.type = resultType(*cp->second);
                }
            }
        }
    }

    // A procedure of the unit's own CONTAINS part, called before CONTAINS,
    // is no undeclared name.
    void ownProcedures(Unit& u) {
        for (auto& s : u.symbols) {
            if (s.isDummy) continue;
            auto cp = contained.find({&u, s.name});
            if (cp == contained.end()) continue;
            if (!s.declLine) s.explicitType = true;
            s.isProcedure = true;
            if (!s.declLine) s.type = resultType(*cp->second);
        }
    }

    void run() {
        userRoutinesOverIntrinsics();
        for (auto& u : prog.units) {
            if (u->kind == UnitKind::Module) modules.emplace(u->name, u.get());
            if (u->host) contained.emplace(std::make_pair(static_cast<const Unit*>(u->host), u->name), u.get());
        }
        // modules first: their users take what they resolve
        std::vector<Unit*> order;
        for (auto& u : prog.units)
            if (u->kind == UnitKind::Module) order.push_back(u.get());
        for (auto& u : prog.units)
            if (u->kind != UnitKind::Module) order.push_back(u.get());
        // a module's names may come from modules it uses: resolve until nothing changes
        for (int pass = 0; pass < 2; ++pass)
            for (Unit* u : order) {
                std::vector<Unit*> mods = visible(*u, pass == 0);
                if (pass == 1) u->visibleModules.assign(mods.begin(), mods.end());
                useAssociation(*u);
                if (pass == 1) {
                    ownProcedures(*u);
                    hostAssociation(*u);
                    // a generic interface name carries the types of its specific procedures
                    for (auto& s : u->symbols)
                        if (!s.explicitType && prog.generics.count(s.name)) {
                            s.explicitType = true;
                            s.isGeneric = s.isProcedure = true;
                        }
                }
            }
        // kinds and lengths named by constants
        for (auto& u : prog.units)
            for (auto& s : u->symbols) s.rtype = resolveType(*u, s.type, opt.twoByteInts);
    }
};

}  // namespace

void linkUnits(Program& prog, Diagnostics& diags, const Options& opt) {
    Linker l{prog, diags, opt, {}, {}};
    l.run();
}

}  // namespace quarl
