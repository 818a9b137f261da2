#include "model/program_index.hpp"

namespace quarl {

ProgramIndex::ProgramIndex(const Program& prog) : prog_(prog) {
    for (const auto& u : prog.units)
        if (u->host) internal_.emplace(std::make_pair(static_cast<const Unit*>(u->host), u->name), u.get());
    for (const auto& u : prog.units) {
        // module procedures are reached by USE; main programs by nobody
        if (u->kind == UnitKind::Module || u->kind == UnitKind::Program || u->host || u->isInterface) continue;
        auto& defs = globals_[u->name];
        if (defs.empty()) globalOrder_.push_back(u->name);
        defs.push_back(u.get());
        for (Name e : u->entries) entries_.emplace(e, u.get());
    }
    for (const auto& u : prog.units)
        if (u->host && u->host->kind == UnitKind::Module)
            for (Name e : u->entries) entries_.emplace(e, u.get());
    for (const auto& u : prog.units) {
        for (const auto& c : u->calls) {
            if (c.intrinsic) continue;
            if (const Unit* t = resolve(*u, c.callee)) called_.insert(t);
            // a generic call may reach any of its specific procedures
            auto g = prog.generics.find(c.callee);
            if (g != prog.generics.end())
                for (Name specific : g->second)
                    if (const Unit* t = resolve(*u, specific)) called_.insert(t);
            if (c.typeBound)  // the binding may name any procedure of that name
                for (const Unit* m : u->visibleModules) {
                    auto it = internal_.find({m, c.callee});
                    if (it != internal_.end()) called_.insert(it->second);
                }
        }
        // a routine named in EXTERNAL and passed on counts as used
        for (const auto& s : u->symbols)
            if ((s.isExternal || s.isProcedure) && s.uses > 0)
                if (const Unit* t = resolve(*u, s.name)) called_.insert(t);
    }
    // procedures reached through bindings, pointers and generic interfaces:
    // any procedure of that name counts
    std::unordered_set<Name> referenced(prog.referencedProcedures.begin(), prog.referencedProcedures.end());
    for (const auto& u : prog.units)
        if (referenced.count(u->name)) called_.insert(u.get());
}

const Unit* ProgramIndex::resolve(const Unit& caller, Name name) const { return resolveDepth(caller, name, 0); }

const Unit* ProgramIndex::resolveDepth(const Unit& caller, Name name, int depth) const {
    for (const Unit* h = &caller; h; h = h->host) {
        auto it = internal_.find(std::make_pair(h, name));
        if (it != internal_.end()) return it->second;
    }
    // a procedure of a module in use, as USE association resolved the name
    auto used = prog_.useResolved.find({&caller, name});
    if (used != prog_.useResolved.end()) return used->second;
    // a unit calling itself by its own name (recursion) resolves globally;
    // of several definitions, the one in the caller's file is meant
    auto defs = globals_.find(name);
    if (defs != globals_.end() && !defs->second.empty()) {
        for (const Unit* d : defs->second)
            if (d->file == caller.file) return d;
        return defs->second.front();
    }
    if (const Unit* e = entry(name)) return e;
    // a generic name: its first specific procedure stands for it
    auto gen = prog_.generics.find(name);
    if (depth < 8 && gen != prog_.generics.end() && !gen->second.empty() && gen->second.front() != name)
        return resolveDepth(caller, gen->second.front(), depth + 1);
    return nullptr;
}

const Unit* ProgramIndex::global(Name name) const {
    auto it = globals_.find(name);
    return it == globals_.end() || it->second.empty() ? nullptr : it->second.front();
}

const std::vector<const Unit*>& ProgramIndex::definitions(Name name) const {
    static const std::vector<const Unit*> none;
    auto it = globals_.find(name);
    return it == globals_.end() ? none : it->second;
}

const Unit* ProgramIndex::entry(Name name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second;
}

bool ProgramIndex::isCalled(const Unit& u) const { return called_.count(&u) != 0; }

std::vector<const Unit*> ProgramIndex::mainPrograms() const {
    std::vector<const Unit*> roots;
    for (const auto& u : prog_.units)
        if (u->kind == UnitKind::Program) roots.push_back(u.get());
    if (roots.empty())
        for (const auto& u : prog_.units)
            if (!u->host && u->kind != UnitKind::Module && u->kind != UnitKind::BlockData && !isCalled(*u))
                roots.push_back(u.get());
    return roots;
}

}  // namespace quarl
