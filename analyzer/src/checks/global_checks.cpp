#include "checks/global_checks.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "model/kinds.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

bool boundValue(const Unit& u, std::string_view text, long long& v) {
    return evalInteger(u, intern(text), v);
}

struct Run {
    std::string type;
    int size;
    long long count;
};

// COMMON layout as runs of equal element types; false when unknown.
bool layout(const Unit& u, const CommonDecl& c, bool twoByte, std::vector<Run>& runs, long long& bytes) {
    bytes = 0;
    for (Name m : c.members) {
        const Symbol* s = u.find(m);
        if (!s) return false;
        Name ty = s->checkType();
        int size = typeSize(ty, twoByte);
        long long n = s->isArray ? elementCount(u, *s) : 1;
        if (size <= 0 || n <= 0) return false;
        bytes += size * n;
        std::string bt = baseType(ty);
        if (!runs.empty() && runs.back().type == bt && runs.back().size == size) runs.back().count += n;
        else runs.push_back({bt, size, n});
    }
    return true;
}

std::string describe(const Run& r) { return std::to_string(r.count) + " x " + r.type + "*" + std::to_string(r.size); }

bool hasKeywords(const Unit& u, const CallSite& c) {
    const ActualArg* a = u.argsOf(c);
    for (size_t k = 0; k < c.argCount; ++k)
        if (a[k].keyword) return true;
    return false;
}

// Where a dummy argument is declared (the routine's first line when it is
// not declared apart), for the other side of a finding at a call.
Location dummyAt(const Unit& def, const Symbol* ds) {
    if (ds && ds->declLine) return {ds->declFile, ds->declLine, 0, "dummy argument " + str(ds->name) + " declared here"};
    return {def.file, def.startLine, 0, "definition of " + str(def.name)};
}

class GlobalChecks {
public:
    GlobalChecks(const Program& prog, const ProgramIndex& index, const Library& library, const Options& opt,
                 const std::vector<std::string>& paths, Diagnostics& d)
        : prog_(prog), index_(index), library_(library), opt_(opt), paths_(paths), d_(d) {}

    void run() {
        routinesDefinedTwice();
        callsAgreeWithDefinitions();
        unsetArguments();
        routinesNeverCalled();
        moduleEntitiesNeverUsed();
        commonBlocksAgree();
        commonVariablesNeverSet();
    }

private:
    const Program& prog_;
    const ProgramIndex& index_;
    const Library& library_;
    const Options& opt_;
    const std::vector<std::string>& paths_;
    Diagnostics& d_;

    std::string pathOf(int f) const {
        return f >= 0 && f < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(f)] : std::string("?");
    }

    void routinesDefinedTwice() {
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

    // The definition a checked call reaches, or null when the call is not
    // checked (intrinsic, dummy procedure, generic, described by a library
    // file) or the routine is not defined (reported here).
    const Unit* target(const Unit& u, const CallSite& c, std::unordered_set<Name>& reportedUndefined) {
        if (c.intrinsic || c.typeBound) return nullptr;
        const Symbol* local = u.find(c.callee);
        if (local && (local->isDummy || local->isStmtFunc || local->isProcPointer)) return nullptr;
        if (local && local->fromHost) {
            // the dummy procedure of a host: the call goes wherever the host's caller points it
            for (const Unit* h = u.host; h; h = h->host)
                if (const Symbol* hs = h->find(c.callee))
                    if (hs->isDummy || hs->isProcPointer) return nullptr;
        }
        if (prog_.generics.count(c.callee)) return nullptr;  // the specific procedure is chosen by the arguments
        const Unit* def = index_.resolve(u, c.callee);
        // a library description stands for routines not in the sources,
        // and with -Muselbt for those in the sources as well
        if (const LibraryRoutine* lr = library_.find(str(c.callee)); lr && (!def || opt_.useLbtFirst)) {
            if (!c.asFunction && lr->kind == UnitKind::Function) d_.add(msg::kFunctionAsSub, c.file, c.line, u.name, {str(c.callee)});
            else if (c.asFunction && lr->kind == UnitKind::Subroutine) d_.add(msg::kSubAsFunction, c.file, c.line, u.name, {str(c.callee)});
            else if (!hasKeywords(u, c) && c.argCount != lr->nargs)
                d_.add(msg::kArgCount, c.file, c.line, u.name,
                       {str(c.callee), std::to_string(c.argCount), std::to_string(lr->nargs)});
            return nullptr;
        }
        if (!def) {
            if (prog_.interfaces.count(c.callee)) return nullptr;  // declared by an interface only
            if (local && (local->fromModule || local->isProcPointer)) return nullptr;
            if (u.incompleteScope) return nullptr;  // it may come from the module that is missing
            if (reportedUndefined.insert(c.callee).second)
                d_.add(msg::kUndefined, c.file, c.line, u.name, {c.asFunction ? "function" : "subroutine", str(c.callee)});
            return nullptr;
        }
        if (index_.entry(c.callee) && def->name != c.callee) return nullptr;  // ENTRY: arguments not known
        // of several definitions in other files, none is known to be meant
        const auto& defs = index_.definitions(c.callee);
        if (defs.size() > 1 && def->file != u.file) return nullptr;
        return def;
    }

    Name actualType(const Unit& u, const ActualArg& a) const {
        switch (a.form) {
            case ArgForm::Label: return intern("LABEL");
            case ArgForm::Procedure: return intern("PROCEDURE");
            case ArgForm::Whole:
            case ArgForm::Element: {
                const Symbol* s = u.find(a.name);
                if (!s) return 0;
                if (a.form == ArgForm::Element && !s->isArray) return 0;  // a substring or component
                if (s->isExternal && !s->usedAsFunc && a.form == ArgForm::Whole) return intern("PROCEDURE");
                if (s->isIntrinsic && a.form == ArgForm::Whole) return intern("PROCEDURE");
                return s->checkType();
            }
            case ArgForm::Constant:
            case ArgForm::Expression: return a.type ? resolveType(u, a.type, opt_.twoByteInts) : 0;
        }
        return 0;
    }

    void callsAgreeWithDefinitions() {
        const Name procedure = intern("PROCEDURE"), label = intern("LABEL");
        for (const auto& up : prog_.units) {
            const Unit& u = *up;
            std::unordered_set<Name> reportedUndefined;
            for (const auto& c : u.calls) {
                const Unit* def = target(u, c, reportedUndefined);
                if (!def) continue;
                const std::string callee = str(c.callee);
                if (!c.asFunction && def->kind == UnitKind::Function) {
                    d_.add(msg::kFunctionAsSub, c.file, c.line, u.name, {callee}, {dummyAt(*def, nullptr)});
                    continue;
                }
                if (c.asFunction && def->kind == UnitKind::Subroutine) {
                    d_.add(msg::kSubAsFunction, c.file, c.line, u.name, {callee}, {dummyAt(*def, nullptr)});
                    continue;
                }
                if (def->kind != UnitKind::Subroutine && def->kind != UnitKind::Function) continue;
                const Symbol* local = u.find(c.callee);
                if (c.asFunction && local && !local->isDummy && !local->fromModule && !local->fromHost && def != &u &&
                    !(u.host && def->host == u.host)) {
                    // the type the caller gives the function against its own
                    const Symbol* result = def->find(def->resultName);
                    Name mine = local->checkType(), theirs = result ? result->checkType() : 0;
                    if (mine && theirs && !typesAgree(mine, theirs, opt_.twoByteInts))
                        d_.add(msg::kFunctionType, c.file, c.line, u.name,
                               {callee, typeLabel(theirs, opt_.twoByteInts), typeLabel(mine, opt_.twoByteInts)},
                               {dummyAt(*def, nullptr)});
                }
                if (hasKeywords(u, c)) continue;
                size_t required = 0;
                for (Name dn : def->dummies) {
                    const Symbol* ds = dn ? def->find(dn) : nullptr;
                    if (!(ds && ds->isOptional)) ++required;
                }
                if (c.argCount > def->dummies.size() || c.argCount < required) {
                    d_.add(msg::kArgCount, c.file, c.line, u.name,
                           {callee, std::to_string(c.argCount), std::to_string(def->dummies.size())},
                           {dummyAt(*def, nullptr)});
                    continue;
                }
                const ActualArg* args = u.argsOf(c);
                for (size_t k = 0; k < c.argCount; ++k) {
                    const ActualArg& a = args[k];
                    const Name dn = def->dummies[k];
                    const Symbol* ds = dn ? def->find(dn) : nullptr;
                    Name dt = 0;
                    if (!dn) dt = label;
                    else if (ds) dt = ds->isProcedure || ds->isExternal || ds->isProcPointer ? procedure : ds->checkType();
                    Name at = actualType(u, a);
                    const std::string pos = std::to_string(k + 1), dname = dn ? str(dn) : "*";
                    if (!at || !dt) continue;
                    if (at == procedure || dt == procedure || at == label || dt == label) {
                        // a name not known as a procedure at the call may still be one
                        if (at == procedure && dt != procedure && dt != label)
                            d_.add(msg::kArgType, c.file, c.line, u.name, {pos, callee, "a procedure", dname, typeLabel(dt)},
                                   {dummyAt(*def, ds)});
                        continue;
                    }
                    std::string_view dtv = view(dt);
                    if (dtv == "TYPE(*)" || dtv == "CLASS(*)") continue;
                    if (!typesAgree(at, dt, opt_.twoByteInts)) {
                        d_.add(msg::kArgType, c.file, c.line, u.name,
                               {pos, callee, typeLabel(at, opt_.twoByteInts), dname, typeLabel(dt, opt_.twoByteInts)},
                               {dummyAt(*def, ds)});
                        continue;
                    }
                    if (!ds) continue;
                    argumentUsage(u, c, a, k, *def, *ds, at, dt);
                }
            }
        }
    }

    // What the callee does with the dummy argument against what the caller passes.
    void argumentUsage(const Unit& u, const CallSite& c, const ActualArg& a, size_t k, const Unit& def, const Symbol& ds,
                       Name at, Name dt) {
        const std::string pos = std::to_string(k + 1), callee = str(c.callee), dname = str(ds.name);
        const int dummySets = ds.sets - ds.argPasses;
        const bool constant = a.form == ArgForm::Constant || a.form == ArgForm::Expression;
        if (constant && dummySets > 0 && ds.intent != Intent::In && !ds.isPointer && !ds.isAllocatable && !ds.isProcedure) {
            d_.add(msg::kConstantModified, c.file, c.line, u.name, {pos, callee, str(def.name), dname}, {dummyAt(def, &ds)});
            return;
        }
        TypeInfo ai = typeInfo(at, opt_.twoByteInts), di = typeInfo(dt, opt_.twoByteInts);
        if (ai.base == Base::Character && di.base == Base::Character && di.size > 0) {
            int have = a.form == ArgForm::Constant && a.charLen >= 0 ? a.charLen : -2;
            if (a.form == ArgForm::Whole) {
                const Symbol* s = u.find(a.name);
                if (s && !s->isArray && ai.size > 0) have = ai.size;
            }
            if (have >= 0 && have < di.size)
                d_.add(msg::kShortString, c.file, c.line, u.name,
                       {pos, callee, "CHARACTER*" + std::to_string(have), dname, typeLabel(dt)}, {dummyAt(def, &ds)});
        }
        if (ds.isArray && a.form == ArgForm::Whole) {
            const Symbol* s = u.find(a.name);
            if (s && !s->isArray && !s->isProcedure && !s->isExternal && ai.base != Base::Character &&
                ai.base != Base::Derived)
                d_.add(msg::kScalarToArray, c.file, c.line, u.name, {pos, callee, dname}, {dummyAt(def, &ds)});
        }
    }

    // A local variable never set in its unit but passed to routines that
    // only read it is used before it has a value.
    void unsetArguments() {
        if (!opt_.usage) return;
        for (const auto& up : prog_.units) {
            const Unit& u = *up;
            struct Candidate {
                bool mayBeSet = false;
                const CallSite* at = nullptr;
                std::string callee, dummy;
            };
            std::unordered_map<Name, Candidate> cands;
            std::unordered_set<Name> ignore;
            for (const auto& c : u.calls) {
                const ActualArg* args = u.argsOf(c);
                for (size_t k = 0; k < c.argCount; ++k) {
                    const ActualArg& a = args[k];
                    if (a.form != ArgForm::Whole && a.form != ArgForm::Element) continue;
                    const Symbol* s = u.find(a.name);
                    if (!s || s->isDummy || s->inCommon || s->inData || s->inEquiv || s->isSave || s->fromModule ||
                        s->fromHost || s->isParam || s->isProcedure || s->isExternal || s->isIntrinsic ||
                        s->isNamelist || s->isPointer || s->isAllocatable || s->isAssociate || s->isTarget ||
                        typeInfo(s->type).base == Base::Derived || s->sets - s->argPasses > 0)
                        continue;
                    Candidate& cd = cands[a.name];
                    if (cd.mayBeSet) continue;
                    const Unit* def = (c.intrinsic || c.typeBound || hasKeywords(u, c)) ? nullptr : index_.resolve(u, c.callee);
                    const Symbol* ds = nullptr;
                    if (def && (def->kind == UnitKind::Subroutine || def->kind == UnitKind::Function) &&
                        k < def->dummies.size() && def->dummies[k] && !index_.entry(c.callee) && !library_.find(str(c.callee)))
                        ds = def->find(def->dummies[k]);
                    if (c.intrinsic) continue;  // intrinsics only read; INQUIRE-like subroutines are calls
                    if (!ds || ds->sets > 0 || ds->intent == Intent::Out || ds->intent == Intent::InOut ||
                        ds->isProcedure) {
                        cd.mayBeSet = true;
                        continue;
                    }
                    if (ds->uses > 0 && !cd.at) {
                        cd.at = &c;
                        cd.callee = str(c.callee);
                        cd.dummy = str(ds->name);
                    }
                }
            }
            for (const auto& kv : cands)
                if (!kv.second.mayBeSet && kv.second.at)
                    d_.add(msg::kUnsetArgument, kv.second.at->file, kv.second.at->line, u.name,
                           {str(kv.first), kv.second.callee, kv.second.dummy});
        }
    }

    bool exported(const Unit& u) const {
        // a module procedure that users of the module may call
        if (!u.host || u.host->kind != UnitKind::Module) return false;
        const Symbol* s = u.host->find(u.name);
        if (s && s->isPrivate) return false;
        if (s && s->isPublic) return true;
        return !u.host->defaultPrivate;
    }

    void routinesNeverCalled() {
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
    void moduleEntitiesNeverUsed() {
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

    // The programs each unit belongs to: the main programs that reach it
    // through calls (-1: reached from none). Separate programs may use one
    // COMMON name for different data.
    std::unordered_map<const Unit*, std::vector<int>> programsOfUnits() const {
        std::unordered_map<const Unit*, std::vector<int>> of;
        int id = 0;
        for (const auto& up : prog_.units) {
            if (up->kind != UnitKind::Program) continue;
            std::vector<const Unit*> todo = {up.get()};
            std::unordered_set<const Unit*> seen;
            while (!todo.empty()) {
                const Unit* u = todo.back();
                todo.pop_back();
                if (!seen.insert(u).second) continue;
                of[u].push_back(id);
                for (const auto& c : u->calls)
                    if (!c.intrinsic)
                        if (const Unit* t = index_.resolve(*u, c.callee)) todo.push_back(t);
                // BLOCK DATA and the modules in use belong to every program
            }
            ++id;
        }
        for (const auto& up : prog_.units)
            if (!of.count(up.get()) || up->kind == UnitKind::BlockData) of[up.get()].push_back(-1);
        return of;
    }

    // COMMON blocks agree in length and layout
    void commonBlocksAgree() {
        struct First {
            const Unit* unit;
            std::vector<Run> runs;
            long long bytes;
            int file, line;
        };
        const auto programs = programsOfUnits();
        bool several = false;
        for (const auto& kv : programs)
            for (int p : kv.second) several = several || p > 0;
        std::map<std::pair<Name, int>, First> first;
        std::set<std::pair<const Unit*, Name>> reported;
        for (const auto& up : prog_.units) {
            for (const auto& c : up->commons) {
                std::vector<Run> runs;
                long long bytes = 0;
                if (!layout(*up, c, opt_.twoByteInts, runs, bytes)) continue;
              for (int pid : several ? programs.at(up.get()) : std::vector<int>{0}) {
                auto it = first.find({c.block, pid});
                if (it == first.end() && pid == -1) {
                    // a unit of no program compares with any program's block
                    for (auto f = first.lower_bound({c.block, -1}); f != first.end() && f->first.first == c.block; ++f) {
                        it = f;
                        break;
                    }
                }
                if (it == first.end()) {
                    first.emplace(std::make_pair(c.block, pid), First{up.get(), runs, bytes, c.file, c.line});
                    continue;
                }
                if (!reported.insert({up.get(), c.block}).second) continue;
                const First& r = it->second;
                const std::string name = c.block ? str(c.block) : "";
                // blank COMMON may differ in length from unit to unit
                if (bytes != r.bytes && c.block) {
                    d_.add(msg::kCommonLength, c.file, c.line, up->name,
                           {name, std::to_string(bytes), std::to_string(r.bytes), str(r.unit->name)},
                           {{r.file, r.line, 0, "COMMON /" + name + "/ in " + str(r.unit->name)}});
                } else if (bytes == r.bytes) {
                    size_t k = 0;
                    while (k < runs.size() && k < r.runs.size() && runs[k].type == r.runs[k].type &&
                           runs[k].size == r.runs[k].size && runs[k].count == r.runs[k].count)
                        ++k;
                    if (k < runs.size() || k < r.runs.size()) {
                        std::string here = k < runs.size() ? describe(runs[k]) : "nothing";
                        std::string there = k < r.runs.size() ? describe(r.runs[k]) : "nothing";
                        d_.add(msg::kCommonLayout, c.file, c.line, up->name,
                               {name, str(r.unit->name), here + " where it has " + there},
                               {{r.file, r.line, 0, "COMMON /" + name + "/ in " + str(r.unit->name)}});
                    }
                }
              }
            }
        }
    }

    // A COMMON variable that some unit uses but no unit sets, compared by
    // position where every unit lists the block with the same members.
    void commonVariablesNeverSet() {
        if (!opt_.usage) return;
        struct Member {
            bool set = false, used = false, unknown = false;
            const Unit* usedIn = nullptr;
            const Symbol* sym = nullptr;
            int file = 0, line = 0;
        };
        std::map<Name, std::vector<Member>> blocks;
        std::unordered_set<Name> irregular;
        for (const auto& up : prog_.units)
            for (const auto& c : up->commons) {
                auto& ms = blocks[c.block];
                if (ms.empty()) ms.resize(c.members.size());
                if (ms.size() != c.members.size()) irregular.insert(c.block);
                if (irregular.count(c.block)) continue;
                // storage shared through EQUIVALENCE may be set under another name
                for (Name mn : c.members)
                    if (const Symbol* s = up->find(mn); s && s->inEquiv) irregular.insert(c.block);
                if (irregular.count(c.block)) continue;
                for (size_t k = 0; k < c.members.size(); ++k) {
                    const Symbol* s = up->find(c.members[k]);
                    Member& m = ms[k];
                    if (!s || s->inEquiv || s->inData) {
                        m.unknown = true;
                        continue;
                    }
                    if (s->sets > 0) m.set = true;
                    if (s->uses > s->argPasses && !m.used) {
                        m.used = true;
                        m.usedIn = up.get();
                        m.sym = s;
                        m.file = s->firstFile;
                        m.line = s->firstUseLine;
                    }
                }
            }
        for (const auto& kv : blocks) {
            if (irregular.count(kv.first)) continue;
            for (const auto& m : kv.second)
                if (m.used && !m.set && !m.unknown)
                    d_.add(msg::kCommonUnset, m.file, m.line, m.usedIn->name,
                           {kv.first ? str(kv.first) : "", str(m.sym->name)});
        }
    }
};

}  // namespace

long long elementCount(const Unit& u, const Symbol& s) {
    long long total = 1;
    for (Name dn : u.dimsOf(s)) {
        std::string_view d = view(dn);
        size_t colon = d.find(':');
        long long lo = 1, hi = 0;
        if (colon == std::string_view::npos) {
            if (!boundValue(u, d, hi)) return 0;
        } else {
            if (!boundValue(u, d.substr(0, colon), lo) || !boundValue(u, d.substr(colon + 1), hi)) return 0;
        }
        long long n = hi - lo + 1;
        if (n <= 0 || n > 1000000000LL) return 0;
        total *= n;
        if (total > 1000000000000LL) return 0;
    }
    return total;
}

void runGlobalChecks(const Program& prog, const ProgramIndex& index, const Library& library, const Options& opt,
                     const std::vector<std::string>& paths, Diagnostics& d) {
    GlobalChecks(prog, index, library, opt, paths, d).run();
}

}  // namespace quarl
