#include "checks/unit_checks.hpp"
#include "model/types.hpp"

namespace quarl {

DataFlowChecks::DataFlowChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& d)
    : index_(index), opt_(opt), d_(d) {
    for (const auto& up : prog.units)
        if (up->host)
            for (const Symbol& s : up->symbols)
                if (s.fromHost && s.sets > 0) setByInternal_[up->host].insert(s.name);
}

// Whether a call to u may end the program instead of returning: u stops,
// or calls what may.
bool DataFlowChecks::mayNotReturn(const Unit& u) {
    auto it = mayStop_.find(&u);
    if (it != mayStop_.end()) return it->second == 1;
    mayStop_[&u] = 0;  // a recursion returns somewhere else
    bool stops = u.hasStop || callsMayNotReturn(u);
    mayStop_[&u] = stops ? 1 : 0;
    return stops;
}

bool DataFlowChecks::callsMayNotReturn(const Unit& u) {
    for (const CallSite& c : u.calls) {
        if (c.asFunction || c.intrinsic) continue;
        const Unit* callee = c.typeBound ? nullptr : index_.resolve(u, c.callee);
        // a routine outside the analyzed files, a dummy or a binding: it may stop
        if (!callee || callee->isInterface || mayNotReturn(*callee)) return true;
    }
    return false;
}

void DataFlowChecks::check(const Unit& u) {
    // a DO variable given a value while its loop runs
    for (const Redefinition& r : u.redefinitions)
        if (r.doVariable)
            d_.add(msg::kDoVariableSet, r.file, r.line, u.name,
                   {str(r.name), definitionText(r.how), std::to_string(r.otherLine)},
                   {Location{r.otherFile, r.otherLine, 0, "the loop starts here"}});

    // the result of a function: never set, or not on every path
    if (u.kind == UnitKind::Function && !u.isInterface) {
        const Symbol* r = u.find(u.resultName);
        if (r && r->sets == 0) {
            d_.add(msg::kNoValue, r->declLine ? r->declFile : r->firstFile, r->declLine ? r->declLine : r->firstLine,
                   u.name, {str(r->name)});
        } else if (r && u.resultUnsetLine && !callsMayNotReturn(u)) {
            d_.add(msg::kResultPath, u.resultUnsetFile, u.resultUnsetLine, u.name, {str(u.name)},
                   {Location{u.file, u.startLine, 0, "the function starts here"}});
        }
    }
    if (u.kind == UnitKind::Module) return;

    // reads before anything set the variable
    auto internal = setByInternal_.find(&u);
    auto setInside = [&](Name n) { return internal != setByInternal_.end() && internal->second.count(n); };
    auto candidate = [&](const Symbol& s) {
        bool unknown = u.incompleteScope && !s.explicitType;
        return (isLocalVariable(s) || (s.isResult && s.name == u.resultName)) && !unknown && !s.fromHost &&
               !s.fromModule && !s.inData && !s.isSave && !s.inEquiv && !s.isTarget && !s.isPointer &&
               !s.isAllocatable && typeInfo(s.type).base != Base::Derived && !setInside(s.name);
    };
    std::unordered_set<Name> certain;
    if (opt_.usage)
        for (const ReadBeforeSet& rb : u.readsBeforeSet) {
            const Symbol* s = u.find(rb.name);
            // never set at all is message 100's
            if (!s || s->sets == 0 || !candidate(*s) || !certain.insert(rb.name).second) continue;
            d_.add(msg::kReadBeforeSet, rb.file, rb.line, u.name, {str(rb.name)});
        }
    if (!opt_.dataFlow) return;
    for (const Symbol& s : u.symbols)
        if (s.readFirst && s.sets > 0 && s.uses > 0 && !certain.count(s.name) && isLocalVariable(s) && candidate(s))
            d_.add(msg::kUsedBeforeSet, s.firstFile, s.firstUseLine, u.name, {str(s.name)});
}

}  // namespace quarl
