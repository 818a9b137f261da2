// Checks inside one program unit: typing, data usage, data flow, labels,
// INTENT, bounds. Each family has its file; runLocalChecks runs them all.
#pragma once
#include <functional>
#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "model/program_index.hpp"
#include "model/symbols.hpp"

namespace quarl {

// unitDone(i): the checks of prog.units[i] are done (what only they read may go).
void runLocalChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& diags,
                    const std::function<void(size_t)>& unitDone = nullptr);

}  // namespace quarl
