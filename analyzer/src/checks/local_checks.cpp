#include "checks/local_checks.hpp"

#include "checks/unit_checks.hpp"

namespace quarl {

void runLocalChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& diags) {
    DataFlowChecks flow(prog, index, opt, diags);
    for (const auto& u : prog.units) {
        checkUsage(*u, opt, diags);
        flow.check(*u);
        checkIntentInUnit(*u, diags);
        checkBounds(*u, diags);
        checkLabels(*u, diags);
    }
}

}  // namespace quarl
