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
    Diagnostic d;
    std::string fingerprint;  // empty when the run needs none
    int column = 0;           // 1-based, in characters; 0 when unknown
    bool known = false;       // recorded in the baseline: left out of the reports
    int reportLine = 0;       // line of the analysis report it begins on; 0 when not there
};

struct FindingSet {
    std::vector<Finding> list;  // report order: what the reports list, and the known ones
    int suppressed = 0;         // silenced by suppression comments
    int known = 0;              // hidden by the baseline
};

// Settles what the run reports: suppression comments silence their findings
// (and those that silence nothing are reported), every finding gets its
// fingerprint and column when `fingerprints` is set, the findings that
// `baseline` records are hidden. Leaves in `diags` what the reports list.
FindingSet settleFindings(Diagnostics& diags, Suppressions& suppressions, const std::vector<SourceFile>& files,
                          const Options& opt, const std::unordered_set<std::string>* baseline, bool fingerprints);

// The parts of a fingerprint, before hashing: the rule, the unit (or the
// file's name without its directory when there is none), the names the
// text was made from and the line's text without blanks, comment and case.
std::string fingerprintKey(const Diagnostic& d, const std::string& fileName, std::string_view line, bool free,
                           int fixedLimit);
// 32 hex digits of the key and the occurrence among equal keys.
std::string fingerprintDigest(const std::string& key, int occurrence);
// The column of the first name of the message standing on `line`; 0 when none.
int nameColumn(const Diagnostic& d, std::string_view line);

}  // namespace quarl
