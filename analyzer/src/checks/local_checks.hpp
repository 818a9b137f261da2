// Checks inside one program unit: typing, data usage, data flow, labels,
// INTENT, bounds. Each family has its file; runLocalChecks runs them all.
#pragma once
#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "model/program_index.hpp"
#include "model/symbols.hpp"

namespace quarl {

void runLocalChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& diags);

}  // namespace quarl
