// The families of checks inside one unit, one file each.
#pragma once
#include <unordered_map>
#include <unordered_set>

#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "model/program_index.hpp"
#include "model/symbols.hpp"

namespace quarl {

// usage.cpp: names without a type, variables never set or never used,
// unused dummies, PARAMETERs and COMMON variables, long names.
void checkUsage(const Unit& u, const Options& opt, Diagnostics& d);
// A local variable in the checks of use and set: not a dummy, a COMMON or
// module variable, a constant or a procedure.
bool isLocalVariable(const Symbol& s);

// data_flow.cpp: reads before sets, a DO variable set inside its loop, a
// function result not set on every path.
class DataFlowChecks {
public:
    DataFlowChecks(const Program& prog, const ProgramIndex& index, const Options& opt, Diagnostics& d);
    void check(const Unit& u);

private:
    const ProgramIndex& index_;
    const Options& opt_;
    Diagnostics& d_;
    // the names each unit's internal procedures set through host association
    std::unordered_map<const Unit*, std::unordered_set<Name>> setByInternal_;
    std::unordered_map<const Unit*, int> mayStop_;  // 0 busy or no, 1 yes
    bool mayNotReturn(const Unit& u);
    bool callsMayNotReturn(const Unit& u);
};

// labels.cpp: labels never used and labels never defined.
void checkLabels(const Unit& u, Diagnostics& d);

// intent.cpp: an INTENT(IN) dummy given a value in its procedure.
void checkIntentInUnit(const Unit& u, Diagnostics& d);
// The words a finding uses for how a statement gives a value.
const char* definitionText(int how);

// bounds.cpp: constant subscripts outside the declared bounds.
void checkBounds(const Unit& u, Diagnostics& d);

}  // namespace quarl
