// Arguments across units: calls against the definitions they reach (count,
// type, what the callee does with the dummy), unset variables passed to
// routines that read them, and calls of an undefined routine against each
// other.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "checks/global_context.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

// Where a dummy argument is declared (the routine's first line when it is
// not declared apart), for the other side of a finding at a call.
Location dummyAt(const Unit& def, const Symbol* ds) {
    // When the dummy has its own declaration line, the related location points there. A null
    // symbol, or one with no declaration line, falls back to the first line of the defining unit,
    // which is what every call-level finding gets by passing nullptr.
    if (ds && ds->declLine) return {ds->declFile, ds->declLine, 0, "dummy argument " + str(ds->name) + " declared here"};
    return {def.file, def.startLine, 0, "definition of " + str(def.name)};
}

}  // namespace

// For each call that target() resolves, the checks run in order: subroutine against function use,
// the caller's type for a function against its result, argument count, then each position's type
// and, through argumentUsage, what the callee does with it. target() also fills externalCalls_,
// which externalCallsAgree reads afterwards.
void GlobalChecks::callsAgreeWithDefinitions() {
    const Name procedure = intern("PROCEDURE"), label = intern("LABEL");
    for (const auto& up : prog_.units) {
        const Unit& u = *up;
        // Kept per calling unit, so an undefined routine is reported once per unit however often
        // that unit calls it.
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
            // The function type is compared only when the caller declares the function name
            // itself. It must not be a dummy or come from a module or host, and the call must not
            // be recursive or go to a sibling internal procedure of the same host.
            if (c.asFunction && local && !local->isDummy && !local->fromModule && !local->fromHost && def != &u &&
                !(u.host && def->host == u.host)) {
                // the type the caller gives the function against its own
                const Symbol* result = def->find(def->resultName);
                // A zero type on either side means it is not known, and then nothing is reported.
                Name mine = local->checkType(), theirs = result ? result->checkType() : 0;
                if (mine && theirs && !typesAgree(mine, theirs, opt_.twoByteInts))
                    d_.add(msg::kFunctionType, c.file, c.line, u.name,
                           {callee, typeLabel(theirs, opt_.twoByteInts), typeLabel(mine, opt_.twoByteInts)},
                           {dummyAt(*def, nullptr)});
            }
            // Keyword arguments do not match dummies by position, so the count and per-position
            // checks are skipped for such calls.
            if (hasKeywords(u, c)) continue;
            size_t required = 0;
            // A zero dummy name is a label dummy (shown as *). It counts as required, like any
            // dummy without a symbol. With dummies (A, B, *, C) and only C optional, required is
            // 3, so calls with 3 or 4 arguments pass and calls with 2 or 5 are reported.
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
            // The count check above keeps k below both argCount and dummies.size().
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
                // Only a procedure passed to a data dummy is reported; a data name passed to a
                // procedure or label dummy is let through. Every label or procedure position skips
                // the usage checks.
                if (at == procedure || dt == procedure || at == label || dt == label) {
                    // a name not known as a procedure at the call may still be one
                    if (at == procedure && dt != procedure && dt != label)
                        d_.add(msg::kArgType, c.file, c.line, u.name, {pos, callee, "a procedure", dname, typeLabel(dt)},
                               {dummyAt(*def, ds)});
                    continue;
                }
                std::string_view dtv = view(dt);
                // Assumed-type and unlimited polymorphic dummies accept any actual type.
                if (dtv == "TYPE(*)" || dtv == "CLASS(*)") continue;
                if (!typesAgree(at, dt, opt_.twoByteInts)) {
                    d_.add(msg::kArgType, c.file, c.line, u.name,
                           {pos, callee, typeLabel(at, opt_.twoByteInts), dname, typeLabel(dt, opt_.twoByteInts)},
                           {dummyAt(*def, ds)});
                    continue;
                }
                // The usage checks need the dummy's symbol.
                if (!ds) continue;
                argumentUsage(u, c, a, k, *def, *ds, at, dt);
            }
        }
    }
}

// What the callee does with the dummy argument against what the caller passes.
void GlobalChecks::argumentUsage(const Unit& u, const CallSite& c, const ActualArg& a, size_t k, const Unit& def, const Symbol& ds,
                   Name at, Name dt) {
    const std::string pos = std::to_string(k + 1), callee = str(c.callee), dname = str(ds.name);
    // The dummy's sets in the callee less its argPasses count; a positive result counts as the
    // callee assigning it.
    const int dummySets = ds.sets - ds.argPasses;
    const bool constant = a.form == ArgForm::Constant || a.form == ArgForm::Expression;
    // A literal or expression passed to a dummy the callee assigns is reported, unless the dummy
    // is INTENT(IN), a pointer, allocatable or a procedure. This finding ends the usage checks for
    // the argument.
    if (constant && dummySets > 0 && ds.intent != Intent::In && !ds.isPointer && !ds.isAllocatable && !ds.isProcedure) {
        d_.add(msg::kConstantModified, c.file, c.line, u.name, {pos, callee, str(def.name), dname}, {dummyAt(def, &ds)});
        return;
    }
    TypeInfo ai = typeInfo(at, opt_.twoByteInts), di = typeInfo(dt, opt_.twoByteInts);
    if (ai.base == Base::Character && di.base == Base::Character && di.size > 0) {
        // -2 marks an unknown length. Only a constant of known length, or a whole scalar of known
        // size, replaces it, so elements, arrays and expressions are never reported as short. For
        // example, length 3 passed to a CHARACTER*8 dummy is reported.
        int have = a.form == ArgForm::Constant && a.charLen >= 0 ? a.charLen : -2;
        if (a.form == ArgForm::Whole) {
            const Symbol* s = u.find(a.name);
            if (s && !s->isArray && ai.size > 0) have = ai.size;
        }
        if (have >= 0 && have < di.size)
            d_.add(msg::kShortString, c.file, c.line, u.name,
                   {pos, callee, "CHARACTER*" + std::to_string(have), dname, typeLabel(dt)}, {dummyAt(def, &ds)});
    }
    // An elemental callee takes arrays for its scalar dummies.
    if (!ds.isArray && a.form == ArgForm::Whole && !def.elemental && !ds.isProcedure && !ds.isExternal) {
        const Symbol* s = u.find(a.name);
        if (s && s->isArray && !s->isProcedure && !s->isExternal)
            d_.add(msg::kArrayToScalar, c.file, c.line, u.name, {pos, callee, dname},
                   {Location{ds.declLine ? ds.declFile : ds.firstFile, ds.declLine ? ds.declLine : ds.firstLine, 0,
                             "the dummy argument is declared here"}});
    }
    intentInPassed(u, c, a, def, ds);
    if (ds.isArray && a.form == ArgForm::Whole) {
        const Symbol* s = u.find(a.name);
        // Character and derived-type scalars passed to array dummies are not reported.
        if (s && !s->isArray && !s->isProcedure && !s->isExternal && ai.base != Base::Character &&
            ai.base != Base::Derived)
            d_.add(msg::kScalarToArray, c.file, c.line, u.name, {pos, callee, dname}, {dummyAt(def, &ds)});
    }
}

// A local variable never set in its unit but passed to routines that
// only read it is used before it has a value.
void GlobalChecks::unsetArguments() {
    if (!opt_.usage) return;
    for (const auto& up : prog_.units) {
        const Unit& u = *up;
        struct Candidate {
            bool mayBeSet = false;
            const CallSite* at = nullptr;
            std::string callee, dummy;
        };
        // Keyed by name within one unit. A name is reported only if no call may set it and some
        // callee reads the dummy it reaches.
        std::unordered_map<Name, Candidate> cands;
        std::unordered_set<Name> ignore;
        for (const auto& c : u.calls) {
            const ActualArg* args = u.argsOf(c);
            for (size_t k = 0; k < c.argCount; ++k) {
                const ActualArg& a = args[k];
                if (a.form != ArgForm::Whole && a.form != ArgForm::Element) continue;
                const Symbol* s = u.find(a.name);
                // Only plain local variables that the unit never assigns, apart from argument
                // passing, are considered.
                if (!s || s->isDummy || s->inCommon || s->inData || s->inEquiv || s->isSave || s->fromModule ||
                    s->fromHost || s->isParam || s->isProcedure || s->isExternal || s->isIntrinsic ||
                    s->isNamelist || s->isPointer || s->isAllocatable || s->isAssociate || s->isTarget ||
                    typeInfo(s->type).base == Base::Derived || s->sets - s->argPasses > 0)
                    continue;
                Candidate& cd = cands[a.name];
                // Once any call may set the variable, later calls cannot make it reportable again.
                if (cd.mayBeSet) continue;
                // Type-bound and keyword calls leave def null, which below counts as may-set.
                const Unit* def = (c.intrinsic || c.typeBound || hasKeywords(u, c)) ? nullptr : index_.resolve(u, c.callee);
                const Symbol* ds = nullptr;
                // ds is found only when position k names a real dummy of a routine that is not
                // reached through an ENTRY name and has no library description.
                if (def && (def->kind == UnitKind::Subroutine || def->kind == UnitKind::Function) &&
                    k < def->dummies.size() && def->dummies[k] && !index_.entry(c.callee) && !library_.find(str(c.callee)))
                    ds = def->find(def->dummies[k]);
                // The entry made above keeps at null, so intrinsic calls alone never cause a
                // finding.
                if (c.intrinsic) continue;  // intrinsics only read; INQUIRE-like subroutines are calls
                // With no known dummy, or a dummy the callee sets, declares OUT or INOUT, or uses
                // as a procedure, this call may give the variable its value.
                if (!ds || ds->sets > 0 || ds->intent == Intent::Out || ds->intent == Intent::InOut ||
                    ds->isProcedure) {
                    cd.mayBeSet = true;
                    continue;
                }
                // The first call whose callee reads the dummy is kept for the message.
                if (ds->uses > 0 && !cd.at) {
                    cd.at = &c;
                    cd.callee = str(c.callee);
                    cd.dummy = str(ds->name);
                }
            }
        }
        // For example, X passed only to F(A), where F just reads A, is reported. If X is also
        // passed to G(B), where G assigns B, it is not reported.
        for (const auto& kv : cands)
            if (!kv.second.mayBeSet && kv.second.at)
                d_.add(msg::kUnsetArgument, kv.second.at->file, kv.second.at->line, u.name,
                       {str(kv.first), kv.second.callee, kv.second.dummy});
    }
}

// Calls of a routine that no analyzed file defines, compared with each
// other: the number of arguments most calls pass, and at each position the
// type most calls pass, is taken as meant.
void GlobalChecks::externalCallsAgree() {
    const Name procedure = intern("PROCEDURE"), label = intern("LABEL");
    // Filled by target() during callsAgreeWithDefinitions, for non-keyword calls only.
    for (const auto& kv : externalCalls_) {
        const auto& calls = kv.second;
        if (calls.size() < 2) continue;
        const std::string callee = str(kv.first);
        std::map<int, int> counts;
        for (const auto& uc : calls) ++counts[uc.second->argCount];
        // The most frequent argument count wins. Ties go to the first call's count if it is among
        // them, and otherwise to the smallest tied count, because the map ascends and only a
        // strictly larger tally replaces. Counts 2, 3, 3, 2 give 2.
        int common = calls.front().second->argCount;
        for (const auto& ck : counts)
            if (ck.second > counts[common]) common = ck.first;
        const std::pair<const Unit*, const CallSite*>* reference = nullptr;
        // This is always found, because common is the count of at least one call.
        for (const auto& uc : calls)
            if (uc.second->argCount == common) {
                reference = &uc;
                break;
            }
        const CallSite& rc = *reference->second;
        for (const auto& uc : calls) {
            const CallSite& c = *uc.second;
            if (c.argCount == common) continue;
            d_.add(msg::kCallsCount, c.file, c.line, uc.first->name,
                   {callee, std::to_string(c.argCount), std::to_string(rc.line), pathOf(rc.file), std::to_string(common)},
                   {Location{rc.file, rc.line, 0, "this call passes " + std::to_string(common)}});
        }
        // Types are compared only among calls that pass the common count, so positions stay
        // aligned.
        for (int k = 0; k < common; ++k) {
            // the types passed at this position, with how many calls pass each
            std::vector<std::pair<Name, int>> types;
            std::vector<Name> of(calls.size(), 0);
            for (size_t i = 0; i < calls.size(); ++i) {
                const auto& uc = calls[i];
                if (uc.second->argCount != common) continue;
                Name at = actualType(*uc.first, uc.first->argsOf(*uc.second)[k]);
                TypeInfo ti = typeInfo(at, opt_.twoByteInts);
                // Labels, procedures, derived types, unknown types and calls with another count
                // leave of[i] at 0, so they are never reported.
                if (!at || at == procedure || at == label || ti.base == Base::None || ti.base == Base::Derived) continue;
                of[i] = at;
                // Each type joins the first group whose first type it agrees with.
                auto it = std::find_if(types.begin(), types.end(),
                                       [&](const std::pair<Name, int>& t) { return typesAgree(at, t.first, opt_.twoByteInts); });
                if (it == types.end()) types.push_back({at, 1});
                else ++it->second;
            }
            if (types.size() < 2) continue;
            size_t best = 0;
            // Only a strictly larger tally replaces, so a tie goes to the group formed first.
            for (size_t t = 1; t < types.size(); ++t)
                if (types[t].second > types[best].second) best = t;
            const Name meant = types[best].first;
            size_t ref = 0;
            while (ref < calls.size() && !(of[ref] && typesAgree(of[ref], meant, opt_.twoByteInts))) ++ref;
            const CallSite& rt = *calls[ref].second;
            for (size_t i = 0; i < calls.size(); ++i) {
                if (!of[i] || typesAgree(of[i], meant, opt_.twoByteInts)) continue;
                const CallSite& c = *calls[i].second;
                d_.add(msg::kCallsType, c.file, c.line, calls[i].first->name,
                       {std::to_string(k + 1), callee, typeLabel(of[i], opt_.twoByteInts), std::to_string(rt.line),
                        pathOf(rt.file), typeLabel(meant, opt_.twoByteInts)},
                       {Location{rt.file, rt.line, 0, "this call passes " + typeLabel(meant, opt_.twoByteInts)}});
            }
        }
    }
}

}  // namespace quarl
