/*
 * Runs the within-unit checks on each unit in turn, sharing one data-flow checker whose per-unit
 * caches outlive a single unit.
 */
#include "checks/local_checks.hpp"

#include "checks/unit_checks.hpp"

namespace quarl {

void runLocalChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& diags,
                    const std::function<void(size_t)>& unitDone) {
    DataFlowChecks flow(prog, index, opt, diags);
    for (size_t i = 0; i < prog.units.size(); ++i) {
        const Unit& u = *prog.units[i];
        checkUsage(u, opt, diags);
        flow.check(u);
        checkIntentInUnit(u, diags);
        checkBounds(u, diags);
        checkLabels(u, diags);
        // Called only after all five checks of unit i; a null function is skipped.
        if (unitDone) unitDone(i);
    }
}

}  // namespace quarl
