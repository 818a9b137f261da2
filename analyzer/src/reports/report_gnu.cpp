// The findings on the console in the form compilers use, which Emacs's
// compilation mode, Vim's quickfix and VS Code's problem matchers read.
#include "reports/finding_reports.hpp"

namespace quarl {

void gnuLines(const RunContext& ctx, const FindingSet& set, std::ostream& out) {
    std::string o;
    Diagnostic d;  // each finding in turn, in the same room
    for (const Finding& f : set.list) {
        if (f.known) continue;
        ctx.diags.makeSettled(f.index, d);
        o.clear();
        if (d.file >= 0 && d.file < static_cast<int>(ctx.files.size())) {
            o += ctx.files[static_cast<size_t>(d.file)].path;
            if (d.line > 0) o += ":" + std::to_string(d.line);
            if (d.line > 0 && f.column > 0) o += ":" + std::to_string(f.column);
        } else {
            o += "quarl";
        }
        o += ": ";
        o += severityLevel(d.severity);
        o += ": " + d.text + " [Q" + std::to_string(d.number) + "]";
        if (d.suppressed) o += d.reason.empty() ? " (suppressed)" : " (suppressed: " + d.reason + ")";
        o += '\n';
        out << o;
    }
}

}  // namespace quarl
