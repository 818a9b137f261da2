// Resolution after all files are parsed: USE association, host association,
// procedures referenced before their definition, and the kinds of types.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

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
        // Module and internal procedures shadow an intrinsic only where they
        // are known: through USE or in their host.
        std::set<Name> userRoutines;
        for (auto& u : prog.units)
            if ((u->kind == UnitKind::Function || u->kind == UnitKind::Subroutine) && !u->isInterface && !u->host)
                userRoutines.insert(u->name);
        for (auto& u : prog.units)
            for (auto& c : u->calls) {
                if (!c.intrinsic) continue;
                bool known = userRoutines.count(c.callee) || prog.useResolved.count({u.get(), c.callee});
                for (const Unit* h = u->host; h && !known; h = h->host) known = contained.count({h, c.callee}) > 0;
                if (!known) continue;
                Symbol* s = u->findMutable(c.callee);
                if (s && s->declaredIntrinsic) continue;
                c.intrinsic = false;
                if (s) {
                    s->isIntrinsic = false;
                    s->isProcedure = s->usedAsFunc = true;
                }
            }
    }

    // The modules a module makes visible to its users: itself and, in
    // turn, every module it uses; computed once a module.
    struct Closure {
        bool done = false, busy = false;
        bool incomplete = false;  // a module in it is missing or incomplete
        std::vector<Unit*> mods;
    };
    std::unordered_map<const Unit*, Closure> closures;

    const Closure& closureOf(Unit* m) {
        Closure& c = closures[m];
        if (c.done || c.busy) return c;  // a USE cycle ends here
        c.busy = true;
        std::vector<Unit*> mods = {m};
        std::unordered_set<const Unit*> seen = {m};
        bool incomplete = m->incompleteScope;
        for (Name mu : m->uses) {
            auto it = modules.find(mu);
            if (it == modules.end()) {
                if (!isIntrinsicModule(mu)) incomplete = true;
                continue;
            }
            const Closure& sub = closureOf(it->second);
            incomplete = incomplete || sub.incomplete;
            for (Unit* x : sub.mods)
                if (seen.insert(x).second) mods.push_back(x);
        }
        Closure& again = closures[m];  // the map may have grown
        again.mods = std::move(mods);
        again.incomplete = incomplete;
        again.busy = false;
        again.done = true;
        return again;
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
        std::unordered_set<const Unit*> seen;
        std::unordered_set<Name> seenNames;
        for (Name m : used) {
            if (!seenNames.insert(m).second) continue;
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
            const Closure& c = closureOf(it->second);
            if (c.incomplete) u.incompleteScope = true;
            for (Unit* x : c.mods)
                if (x != &u && seen.insert(x).second) out.push_back(x);
        }
        return out;
    }

    // What a module makes known under a name: its own entity or procedure,
    // an entity it renames from another module, one of a module it uses, or
    // a name of an intrinsic module it uses. Each (module, name) is
    // resolved once: a module graph where every module uses all earlier
    // ones would otherwise be searched once a path through it.
    struct Found {
        Unit* owner = nullptr;  // the module that defines the entity
        Symbol* sym = nullptr;
        Unit* proc = nullptr;   // a module procedure
        Name intrinsicType = 0;
    };
    struct Export {
        bool busy = false, found = false;
        Found f;
    };
    std::unordered_map<std::pair<const Unit*, Name>, Export, UnitNameHash> exports;

    bool findExported(Unit* mod, Name name, Found& f) {
        if (!mod) return false;
        const std::pair<const Unit*, Name> key{mod, name};
        auto memo = exports.find(key);
        if (memo != exports.end()) {
            if (memo->second.found) f = memo->second.f;
            return memo->second.found;  // false also inside a USE cycle
        }
        exports[key].busy = true;
        Found r;
        bool found = exportedUncached(mod, name, r);
        Export& e = exports[key];
        e.busy = false;
        e.found = found;
        e.f = r;
        if (found) f = r;
        return found;
    }

    // Whether a unit's USE of module m makes name visible (ONLY lists it).
    static bool usable(const Unit& u, Name m, Name name) {
        if (std::find(u.onlyModules.begin(), u.onlyModules.end(), m) == u.onlyModules.end()) return true;
        for (const auto& o : u.useOnly)
            if (o.module == m && o.local == name) return true;
        return false;
    }

    // What the USE statements of unit u (not its hosts) make known under name.
    bool throughUses(Unit& u, Name name, Found& f) {
        for (const auto& r : u.useRenames)
            if (r.local == name) {
                auto it = modules.find(r.module);
                if (it != modules.end()) return it->second != &u && findExported(it->second, r.remote, f);
                if (isIntrinsicModule(r.module)) {
                    f.intrinsicType = intrinsicModuleEntity(r.module, r.remote);
                    return f.intrinsicType != 0;
                }
                return false;
            }
        for (Name m : u.uses) {
            if (!usable(u, m, name)) continue;
            auto it = modules.find(m);
            if (it != modules.end()) {
                if (it->second != &u && findExported(it->second, name, f)) return true;
            } else if (isIntrinsicModule(m)) {
                if ((f.intrinsicType = intrinsicModuleEntity(m, name)) != 0) return true;
            }
        }
        return false;
    }

    // What module mod knows under name: for its users only what it does not
    // make PRIVATE; for its own procedures everything.
    bool exportedUncached(Unit* mod, Name name, Found& f, bool outside = true) {
        Symbol* ms = mod->findMutable(name);
        if (outside && (ms ? ms->isPrivate || (mod->defaultPrivate && !ms->isPublic) : mod->defaultPrivate))
            return false;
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
        return throughUses(*mod, name, f);
    }

    // What unit u knows under name through USE: its own statements, then
    // its hosts' and the modules that host it.
    bool lookupThroughUse(Unit& u, Name name, Found& f) {
        for (Unit* h = &u; h; h = h->host) {
            if (throughUses(*h, name, f)) return true;
            if (h != &u && h->kind == UnitKind::Module && exportedUncached(h, name, f, false)) return true;
        }
        return false;
    }

    bool listedByMissingModule(const Unit& u, Name name) const {
        for (const Unit* h = &u; h; h = h->host) {
            for (const auto& o : h->useOnly)
                if (o.local == name && !modules.count(o.module) && !isIntrinsicModule(o.module)) return true;
            for (const auto& r : h->useRenames)
                if (r.local == name && !modules.count(r.module) && !isIntrinsicModule(r.module)) return true;
        }
        return false;
    }

    void useAssociation(Unit& u) {
        bool any = false;
        for (Unit* h = &u; h && !any; h = h->host) any = !h->uses.empty() || (h != &u && h->kind == UnitKind::Module);
        if (!any) return;
        for (auto& s : u.symbols) {
            if (s.isDummy || s.declLine) continue;
            if (s.explicitType) {
                // a subroutine called by its name: which module procedure it is
                if (s.calledAsSub && !s.fromModule && !s.fromHost) {
                    Found f;
                    if (lookupThroughUse(u, s.name, f) && f.proc) prog.useResolved[{&u, s.name}] = f.proc;
                }
                continue;
            }
            Found f;
            bool found = lookupThroughUse(u, s.name, f);
            if (!found && listedByMissingModule(u, s.name)) {
                // named by ONLY of a module that is not analyzed: a module entity of unknown type
                s.fromModule = true;
                s.explicitType = true;
                continue;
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
                prog.useResolved[{&u, s.name}] = f.proc;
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
                    // what the internal procedure does counts for the host's variable
                    if (hs->sets == 0 && s.sets > 0) hs->firstSetLine = s.firstSetLine;
                    if (hs->uses == 0 && s.uses > 0) hs->firstUseLine = s.firstUseLine;
                    hs->sets = saturated(hs->sets + s.sets);
                    hs->uses = saturated(hs->uses + s.uses);
                    hs->argPasses = saturated(hs->argPasses + s.argPasses);
                    if (s.inquired) hs->inquired = true;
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
        userRoutinesOverIntrinsics();
        // kinds and lengths named by constants
        for (auto& u : prog.units)
            for (auto& s : u->symbols) s.rtype = resolveType(*u, s.type, opt.twoByteInts);
    }
};

}  // namespace

void linkUnits(Program& prog, Diagnostics& diags, const Options& opt) {
    Linker l{prog, diags, opt, {}, {}, {}, {}};
    l.run();
}

}  // namespace quarl
