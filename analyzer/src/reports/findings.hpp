// The findings of a run as the outputs for programs, editors and CI see
// them: each message with its fingerprint, its column, whether a suppression
// comment silences it and whether the baseline knows it.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "reading/source_reader.hpp"
#include "reading/suppressions.hpp"

namespace quarl {

struct Finding {
    size_t index = 0;               // of the run's settled messages (Diagnostics::makeSettled)
    char fingerprint[33] = "";      // 32 hex digits; empty when the run needs none
    int column = 0;                 // 1-based, in characters; 0 when unknown
    bool known = false;             // recorded in the baseline: left out of the reports
    int reportLine = 0;             // line of the analysis report it begins on; 0 when not there
};

struct FindingSet {
    std::vector<Finding> list;  // report order: what the reports list, and the known ones
    int suppressed = 0;  // silenced by suppression comments
    int known = 0;       // hidden by the baseline
};

// Settles what the run reports: suppression comments silence their findings
// (and those that silence nothing are reported), every finding gets its
// fingerprint and column when `fingerprints` is set, the findings that
// `baseline` records are hidden. Leaves `diags` settled: what the reports
// list, and the known findings.
//
// The fingerprint hashes the rule, the unit (the file's name without its
// directory when there is none), the names the text was made from, the
// finding's line as the compiler reads it (no blanks, case, comment or
// sequence numbers) and its place among findings equal in all that.
FindingSet settleFindings(Diagnostics& diags, Suppressions& suppressions, const std::vector<SourceFile>& files,
                          const Options& opt, const std::unordered_set<std::string>* baseline, bool fingerprints);

}  // namespace quarl
