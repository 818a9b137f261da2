#include "checks/global_context.hpp"
#include "checks/unit_checks.hpp"

namespace quarl {

const char* definitionText(int how) {
    static const char* const kText[] = {"is set", "is assigned", "is pointer-assigned", "is used as a DO variable",
                                        "is read into", "is set by a specifier", "is allocated or deallocated",
                                        "is written into"};
    return how >= 0 && how < 8 ? kText[how] : kText[0];
}

// An INTENT(IN) dummy assigned, read into, used as a DO variable: the
// finding gives the statement's line and the declaration's.
void checkIntentInUnit(const Unit& u, Diagnostics& d) {
    for (const Redefinition& r : u.redefinitions) {
        if (r.doVariable) continue;
        d.add(msg::kIntentInSet, r.file, r.line, u.name, {str(r.name), std::to_string(r.otherLine), definitionText(r.how)},
              {Location{r.otherFile, r.otherLine, 0, "declared INTENT(IN) here"}});
    }
}

// An INTENT(IN) dummy passed on to a dummy that is INTENT(OUT) or
// INTENT(INOUT): the callee may change what must not change.
void GlobalChecks::intentInPassed(const Unit& u, const CallSite& c, const ActualArg& a, const Unit& def,
                                  const Symbol& ds) {
    if (a.form != ArgForm::Whole && a.form != ArgForm::Element) return;
    if (ds.intent != Intent::Out && ds.intent != Intent::InOut) return;
    const Symbol* s = u.find(a.name);
    if (!s || !s->isDummy || s->intent != Intent::In || s->isPointer || ds.isPointer) return;
    const int line = s->declLine ? s->declLine : s->firstLine;
    std::string what = std::string("is passed to the INTENT(") + (ds.intent == Intent::Out ? "OUT" : "INOUT") +
                       ") dummy argument " + str(ds.name) + " of " + str(def.name);
    d_.add(msg::kIntentInSet, c.file, c.line, u.name, {str(s->name), std::to_string(line), what},
           {Location{s->declLine ? s->declFile : s->firstFile, line, 0, "declared INTENT(IN) here"},
            Location{ds.declLine ? ds.declFile : ds.firstFile, ds.declLine ? ds.declLine : ds.firstLine, 0,
                     "the dummy argument is declared here"}});
}

}  // namespace quarl
