// Checks across units (-g): undefined and uncalled routines, argument
// count, type and usage agreement, subroutine/function use, COMMON agreement.
#pragma once
#include <functional>

#include "core/diagnostics.hpp"
#include "model/library.hpp"
#include "driver/options.hpp"
#include "model/program_index.hpp"
#include "model/symbols.hpp"

namespace quarl {

// argumentsDone runs once the checks that read actual arguments are done
// (the driver gives their room back before the COMMON checks).
void runGlobalChecks(const Program& prog, const ProgramIndex& index, const Library& library, const Options& opt,
                     const std::vector<std::string>& filePaths, Diagnostics& diags,
                     const std::function<void()>& argumentsDone = {});

// Number of elements of an array from its bounds, using the unit's integer
// PARAMETERs; 0 when it cannot be known.
long long elementCount(const Unit& u, const Symbol& s);

}  // namespace quarl
