// Checks inside one program unit: typing, data usage, labels, data flow.
#pragma once
#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "model/symbols.hpp"

namespace quarl {

void runLocalChecks(const Program& prog, const Options& opt, Diagnostics& diags);

}  // namespace quarl
