// The baseline: the fingerprints of the findings a code base had when a
// team adopted the analyzer. A plain text file, sorted, fit to commit.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "driver/cmdfile.hpp"
#include "reports/finding_reports.hpp"

namespace quarl {

namespace {

// The first non-blank line of a baseline must begin with this; readBaseline checks it.
const char* const kHeader = "# quarl baseline 1";

// An entry's fingerprint: exactly 32 hex digits, none upper case, as the findings' fingerprints
// are written.
bool fingerprint(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); });
}

}  // namespace

void baselineReport(const RunContext& ctx, const FindingSet& set, std::ostream& out) {
    std::vector<std::string> lines;
    lines.reserve(set.list.size());
    Diagnostic d;  // each finding in turn, in the same room
    for (const Finding& f : set.list) {
        ctx.diags.makeSettled(f.index, d);
        if (d.suppressed) continue;  // its comment keeps it quiet
        std::string name = "-";
        // A finding with no valid file index gets "-" as its file name, as one without a unit gets
        // "-" as its unit.
        if (d.file >= 0 && d.file < static_cast<int>(ctx.files.size()))
            name = std::filesystem::path(ctx.files[static_cast<size_t>(d.file)].path).filename().string();
        std::string l = std::string(f.fingerprint) + " Q" + std::to_string(d.number) + " " + name + " " +
                        (d.unit ? std::string(view(d.unit)) : std::string("-")) + " " + d.text;
        // Control characters, such as a line break in a message text, become blanks so each entry
        // stays on one line.
        for (auto& c : l)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        lines.push_back(std::move(l));
    }
    // Sorting makes the file independent of the order the findings came in.
    std::sort(lines.begin(), lines.end());
    out << kHeader << "\n"
        << "# The findings known when this file was written, one a line: fingerprint, rule,\n"
           "# file name, unit and text. quarl --baseline=FILE reports only other findings.\n";
    for (const auto& l : lines) out << l << "\n";
}

bool readBaseline(const std::string& path, std::unordered_set<std::string>& fingerprints, std::string& why) {
    std::string text;
    if (!readRegularFile(path, text, why)) return false;
    std::vector<std::string> lines = splitLines(text);
    bool header = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        size_t b = l.find_first_not_of(" \t");
        // Blank lines are skipped anywhere, before the header as well.
        if (b == std::string::npos) continue;
        if (!header) {
            if (l.compare(0, std::string(kHeader).size(), kHeader) != 0) {
                why = "it is no quarl baseline (its first line is not \"" + std::string(kHeader) + "\")";
                return false;
            }
            header = true;
            continue;
        }
        // After the header, comment lines are skipped; of an entry only its first field is read,
        // and the rest is for the reader.
        if (l[b] == '#') continue;
        size_t e = l.find_first_of(" \t", b);
        std::string fp = l.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (!fingerprint(fp)) {
            why = "line " + std::to_string(i + 1) + " is no baseline entry";
            return false;
        }
        // Fingerprints are added to the caller's set, which is not cleared first.
        fingerprints.insert(fp);
    }
    // A file of blank lines only has no header.
    if (!header) {
        why = "it is empty";
        return false;
    }
    return true;
}

}  // namespace quarl
