// Checks across units (-g): the driver and what the families share.
#include "checks/global_checks.hpp"

#include "checks/global_context.hpp"
#include "model/kinds.hpp"
#include "model/types.hpp"

namespace quarl {

bool hasKeywords(const Unit&, const CallSite& c) { return c.keywords; }

void GlobalChecks::run(const std::function<void()>& argumentsDone) {
    routinesDefinedTwice();
    callsAgreeWithDefinitions();
    externalCallsAgree();
    unsetArguments();
    externalCalls_.clear();
    if (argumentsDone) argumentsDone();
    routinesNeverCalled();
    moduleEntitiesNeverUsed();
    commonBlocksAgree();
    commonVariablesNeverSet();
}

std::string GlobalChecks::pathOf(int f) const {
    return f >= 0 && f < static_cast<int>(paths_.size()) ? paths_[static_cast<size_t>(f)] : std::string("?");
}

// The definition a checked call reaches, or null when the call is not
// checked (intrinsic, dummy procedure, generic, described by a library
// file) or the routine is not defined (reported here).
const Unit* GlobalChecks::target(const Unit& u, const CallSite& c, std::unordered_set<Name>& reportedUndefined) {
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
        if (!hasKeywords(u, c)) externalCalls_[c.callee].push_back({&u, &c});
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

Name GlobalChecks::actualType(const Unit& u, const ActualArg& a) const {
    switch (a.form) {
        case ArgForm::Label: return intern("LABEL");
        case ArgForm::Procedure: return intern("PROCEDURE");
        case ArgForm::Whole:
        case ArgForm::Element: {
            // a component, or a selector inside a type guard: the parser knew its type
            if (a.type) return resolveType(u, a.type, opt_.twoByteInts);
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

void runGlobalChecks(const Program& prog, const ProgramIndex& index, const Library& library, const Options& opt,
                     const std::vector<std::string>& paths, Diagnostics& d, const std::function<void()>& argumentsDone) {
    GlobalChecks(prog, index, library, opt, paths, d).run(argumentsDone);
}

}  // namespace quarl
