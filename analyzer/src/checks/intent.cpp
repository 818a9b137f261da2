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

}  // namespace quarl
