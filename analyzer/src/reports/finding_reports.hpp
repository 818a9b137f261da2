// The findings for programs, editors and CI: JSON, SARIF, compiler-style
// console lines, and the baseline file.
#pragma once
#include <ostream>
#include <string>
#include <unordered_set>

#include "reports/findings.hpp"
#include "reports/report_common.hpp"

namespace quarl {

// --json: the findings of the analysis report, in its order, and the units.
void jsonReport(const RunContext& ctx, const FindingSet& set, std::ostream& out);

// --sarif: SARIF 2.1.0, paths relative to `root` (an absolute directory)
// where they lie below it; `exitStatus` is the run's.
void sarifReport(const RunContext& ctx, const FindingSet& set, const std::string& root, int exitStatus,
                 std::ostream& out);

// --gnu: "FILE:LINE:COL: error|warning|note: TEXT [Qnnn]", one a line.
void gnuLines(const RunContext& ctx, const FindingSet& set, std::ostream& out);

// --baseline-write: the fingerprints of the findings, sorted, one a line,
// each with its rule, file name, unit and text for the reader.
void baselineReport(const RunContext& ctx, const FindingSet& set, std::ostream& out);
// --baseline: the fingerprints a baseline file records. False, with the
// reason, when the file cannot be read or is no baseline.
bool readBaseline(const std::string& path, std::unordered_set<std::string>& fingerprints, std::string& why);

// What JSON calls a severity: "error", "warning", "fyi".
const char* severityKey(Severity s);
// What SARIF and editors call it: "error", "warning", "note".
const char* severityLevel(Severity s);

}  // namespace quarl
