// The findings as SARIF 2.1.0, the format code-scanning services and
// editors read.
#include <filesystem>

#include "reports/finding_reports.hpp"
#include "reports/json_text.hpp"

namespace quarl {

namespace {

// The base id that in-root artifact uris are relative to. sarifReport writes the same id under
// originalUriBaseIds, so both uses must stay the same string.
const char* const kRootId = "SRCROOT";

// Each file as an artifact location: below the root relative to it, else
// as an absolute file URI.
std::vector<std::string> artifactLocations(const RunContext& ctx, const std::string& root) {
    std::vector<std::string> out;
    out.reserve(ctx.files.size());
    // The prefix ends in a slash so that a root "/home/p" does not claim "/home/px/a.f"; a root of
    // "/" already ends in one. With root "/home/p", "/home/p/src/a.f" becomes uri "src/a.f"
    // against the base id, and the length test keeps a relative uri from being empty.
    const std::string prefix = root == "/" ? root : root + "/";
    for (const auto& f : ctx.files) {
        std::error_code ec;
        std::string abs = std::filesystem::absolute(f.path, ec).lexically_normal().string();
        // When absolute() fails, the path is kept as given, and it then takes the file-URI branch
        // unless it already starts with the prefix.
        if (ec) abs = f.path;
        std::string o = "\"artifactLocation\": {\"uri\": ";
        if (abs.compare(0, prefix.size(), prefix) == 0 && abs.size() > prefix.size()) {
            o += "\"" + uriPath(abs.substr(prefix.size())) + "\", \"uriBaseId\": \"" + kRootId + "\"}";
        } else {
            o += "\"file://" + uriPath(abs) + "\"}";
        }
        // The fragments are kept in file-index order, so a finding's file number indexes this
        // vector directly. Each one is built once per run, not once per finding.
        out.push_back(std::move(o));
    }
    return out;
}

// The caller must pass a file index inside artifacts, and both callers check it first. A line of 0
// or less leaves out the region, and a column is written only within a region.
void physicalLocation(TextBuffer& o, const std::vector<std::string>& artifacts, int file, int line, int column) {
    o.put("\"physicalLocation\": {");
    o.put(artifacts[static_cast<size_t>(file)]);
    if (line > 0) {
        o.put(", \"region\": {\"startLine\": ");
        o.number(line);
        if (column > 0) {
            o.put(", \"startColumn\": ");
            o.number(column);
        }
        o.put('}');
    }
    o.put('}');
}

// The catalog text with its blanks to fill shown as "...".
std::string ruleText(const MessageDef& def) {
    std::string t = def.text;
    // Example: "%s not set before %s" becomes "... not set before ...". The search resumes at p +
    // 3, just past the dots, so a replacement is never scanned again.
    for (size_t p = t.find("%s"); p != std::string::npos; p = t.find("%s", p + 3)) t.replace(p, 2, "...");
    return t;
}

}  // namespace

// Fyi maps to the SARIF level "note"; every other severity is written as severityKey gives it.
const char* severityLevel(Severity s) { return s == Severity::Fyi ? "note" : severityKey(s); }

void sarifReport(const RunContext& ctx, const FindingSet& set, const std::string& root, int exitStatus,
                 std::ostream& out) {
    // Only when a baseline file is given does each result carry a baselineState.
    const bool baseline = !ctx.opt.baselineFile.empty();
    const std::vector<std::string> artifacts = artifactLocations(ctx, root);
    const auto& catalog = quarl::catalog();
    TextBuffer o(out);
    o.put("{\n  \"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json\",\n"
          "  \"version\": \"2.1.0\",\n"
          "  \"runs\": [{\n"
          "    \"tool\": {\"driver\": {\"name\": \"quarl\", \"fullName\": \"QuarlCheck analyzer\", \"version\": ");
    o.jsonString(kVersion);
    o.put(",\n      \"rules\": [");
    // each rule's part of a result, made once
    std::vector<std::string> heads(static_cast<size_t>(catalog.back().number) + 1);
    for (size_t k = 0; k < catalog.size(); ++k) {
        const MessageDef& def = catalog[k];
        const std::string n = std::to_string(def.number);
        // Each head stops right after "text": so the results loop appends only the finding's own
        // text. ruleIndex is the position k that the rule takes in the rules array written here.
        heads[static_cast<size_t>(def.number)] = "\"ruleId\": \"Q" + n + "\", \"ruleIndex\": " + std::to_string(k) +
                                                  ", \"level\": \"" + severityLevel(def.severity) + "\", \"message\": {\"text\": ";
        o.put(k ? ",\n        {\"id\": \"Q" : "\n        {\"id\": \"Q");
        o.put(n);
        o.put("\", \"shortDescription\": {\"text\": ");
        o.jsonString(ruleText(def));
        o.put("}, \"defaultConfiguration\": {\"level\": \"");
        o.put(severityLevel(def.severity));
        o.put("\"}, \"help\": {\"text\": ");
        o.jsonString("Message " + n + " of the QuarlCheck manual, chapter \"The analyzer's messages\", says what it "
                     "means and what to do. To silence one finding, write \"!quarl: ignore " + n +
                     " -- reason\" on its line (chapter \"quarl in CI and editors\").");
        o.put("}}");
    }
    o.put("\n      ]}},\n    \"invocations\": [{\"executionSuccessful\": true, \"exitCode\": ");
    o.number(exitStatus);
    o.put("}],\n    \"originalUriBaseIds\": {\"");
    o.put(kRootId);
    o.put("\": {\"uri\": \"file://");
    // The base uri ends in a slash so that relative uris resolve inside the root.
    o.put(uriPath(root == "/" ? root : root + "/"));
    o.put("\"}},\n    \"columnKind\": \"unicodeCodePoints\",\n    \"results\": [");
    bool first = true;
    Diagnostic d;  // each finding in turn, in the same room
    for (const Finding& f : set.list) {
        ctx.diags.makeSettled(f.index, d);
        o.put(first ? "\n      {" : ",\n      {");
        first = false;
        o.put(heads.at(static_cast<size_t>(d.number)));
        o.jsonString(d.text);
        o.put('}');
        const bool hasFile = d.file >= 0 && d.file < static_cast<int>(artifacts.size());
        // A finding without a valid file still gets a location when it names a unit; that location
        // then holds only a logicalLocations entry.
        if (hasFile || d.unit) {
            o.put(", \"locations\": [{");
            if (hasFile) physicalLocation(o, artifacts, d.file, d.line, f.column);
            if (d.unit) {
                o.put(hasFile ? ", \"logicalLocations\": [{\"name\": " : "\"logicalLocations\": [{\"name\": ");
                o.jsonString(view(d.unit));
                o.put("}]");
            }
            o.put("}]");
        }
        bool firstRelated = true;
        // A related location's id is its position in d.related counted from 1, so entries skipped
        // for a bad file leave the other ids unchanged.
        for (size_t k = 0; k < d.related.size(); ++k) {
            const Location& r = d.related[k];
            if (r.file < 0 || r.file >= static_cast<int>(artifacts.size())) continue;
            o.put(firstRelated ? ", \"relatedLocations\": [{\"id\": " : ", {\"id\": ");
            firstRelated = false;
            o.number(static_cast<long>(k) + 1);
            o.put(", ");
            physicalLocation(o, artifacts, r.file, r.line, r.column);
            o.put(", \"message\": {\"text\": ");
            o.jsonString(r.note);
            o.put("}}");
        }
        if (!firstRelated) o.put(']');
        o.put(", \"partialFingerprints\": {\"quarlFingerprint/v1\": \"");
        o.put(std::string_view(f.fingerprint));
        o.put("\"}");
        if (d.suppressed) {
            o.put(", \"suppressions\": [{\"kind\": \"inSource\"");
            if (!d.reason.empty()) {
                o.put(", \"justification\": ");
                o.jsonString(d.reason);
            }
            o.put("}]");
        }
        // With a baseline, findings it already holds (known) are "unchanged" and the rest are
        // "new".
        if (baseline) o.put(f.known ? ", \"baselineState\": \"unchanged\"" : ", \"baselineState\": \"new\"");
        o.put('}');
    }
    // With no results, the empty array closes on the same line.
    o.put(first ? "]\n  }]\n}\n" : "\n    ]\n  }]\n}\n");
}

}  // namespace quarl
