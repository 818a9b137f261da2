// The findings as SARIF 2.1.0, the format code-scanning services and
// editors read.
#include <filesystem>
#include <map>

#include "reports/finding_reports.hpp"
#include "reports/json_text.hpp"

namespace quarl {

namespace {

const char* const kRootId = "SRCROOT";

const char* level(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Fyi: return "note";
    }
    return "error";
}

// Each file as an artifact location: below the root relative to it, else
// as an absolute file URI.
std::vector<std::string> artifactLocations(const RunContext& ctx, const std::string& root) {
    std::vector<std::string> out;
    out.reserve(ctx.files.size());
    const std::string prefix = root == "/" ? root : root + "/";
    for (const auto& f : ctx.files) {
        std::error_code ec;
        std::string abs = std::filesystem::absolute(f.path, ec).lexically_normal().string();
        if (ec) abs = f.path;
        std::string o = "\"artifactLocation\": {\"uri\": ";
        if (abs.compare(0, prefix.size(), prefix) == 0 && abs.size() > prefix.size()) {
            o += "\"" + uriPath(abs.substr(prefix.size())) + "\", \"uriBaseId\": \"" + kRootId + "\"}";
        } else {
            o += "\"file://" + uriPath(abs) + "\"}";
        }
        out.push_back(std::move(o));
    }
    return out;
}

void physicalLocation(std::string& o, const std::vector<std::string>& artifacts, int file, int line, int column) {
    o += "\"physicalLocation\": {";
    o += artifacts[static_cast<size_t>(file)];
    if (line > 0) {
        o += ", \"region\": {\"startLine\": " + std::to_string(line);
        if (column > 0) o += ", \"startColumn\": " + std::to_string(column);
        o += "}";
    }
    o += "}";
}

// The catalog text with its blanks to fill shown as "...".
std::string ruleText(const MessageDef& def) {
    std::string t = def.text;
    for (size_t p = t.find("%s"); p != std::string::npos; p = t.find("%s", p + 3)) t.replace(p, 2, "...");
    return t;
}

}  // namespace

void sarifReport(const RunContext& ctx, const FindingSet& set, const std::string& root, int exitStatus,
                 std::ostream& out) {
    const bool baseline = !ctx.opt.baselineFile.empty();
    const std::vector<std::string> artifacts = artifactLocations(ctx, root);
    std::string o =
        "{\n  \"$schema\": \"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json\",\n"
        "  \"version\": \"2.1.0\",\n"
        "  \"runs\": [{\n"
        "    \"tool\": {\"driver\": {\"name\": \"quarl\", \"fullName\": \"QuarlCheck analyzer\", \"version\": ";
    appendJsonString(o, kVersion);
    o += ",\n      \"rules\": [";
    const auto& catalog = quarl::catalog();
    std::map<int, size_t> ruleIndex;
    for (size_t k = 0; k < catalog.size(); ++k) {
        const MessageDef& def = catalog[k];
        ruleIndex[def.number] = k;
        const std::string n = std::to_string(def.number);
        o += k ? ",\n        {" : "\n        {";
        o += "\"id\": \"Q" + n + "\", \"shortDescription\": {\"text\": ";
        appendJsonString(o, ruleText(def));
        o += "}, \"defaultConfiguration\": {\"level\": \"";
        o += level(def.severity);
        o += "\"}, \"help\": {\"text\": ";
        appendJsonString(o, "Message " + n + " of the QuarlCheck manual, chapter \"The analyzer's messages\", says what it "
                            "means and what to do. To silence one finding, write \"!quarl: ignore " + n +
                            " -- reason\" on its line (chapter \"quarl in CI and editors\").");
        o += "}}";
    }
    o += "\n      ]}},\n    \"invocations\": [{\"executionSuccessful\": true, \"exitCode\": " +
         std::to_string(exitStatus) + "}],\n    \"originalUriBaseIds\": {\"" + kRootId + "\": {\"uri\": \"file://" +
         uriPath(root == "/" ? root : root + "/") + "\"}},\n    \"columnKind\": \"unicodeCodePoints\",\n    \"results\": [";
    out << o;
    bool first = true;
    for (const Finding& f : set.list) {
        const Diagnostic& d = f.d;
        o.assign(first ? "\n      {" : ",\n      {");
        first = false;
        o += "\"ruleId\": \"Q" + std::to_string(d.number) + "\", \"ruleIndex\": " + std::to_string(ruleIndex[d.number]) +
             ", \"level\": \"" + level(d.severity) + "\", \"message\": {\"text\": ";
        appendJsonString(o, d.text);
        o += "}";
        const bool hasFile = d.file >= 0 && d.file < static_cast<int>(artifacts.size());
        if (hasFile || d.unit) {
            o += ", \"locations\": [{";
            if (hasFile) physicalLocation(o, artifacts, d.file, d.line, f.column);
            if (d.unit) {
                o += hasFile ? ", " : "";
                o += "\"logicalLocations\": [{\"name\": ";
                appendJsonString(o, view(d.unit));
                o += "}]";
            }
            o += "}]";
        }
        bool firstRelated = true;
        for (size_t k = 0; k < d.related.size(); ++k) {
            const Location& r = d.related[k];
            if (r.file < 0 || r.file >= static_cast<int>(artifacts.size())) continue;
            o += firstRelated ? ", \"relatedLocations\": [{" : ", {";
            firstRelated = false;
            o += "\"id\": " + std::to_string(k + 1) + ", ";
            physicalLocation(o, artifacts, r.file, r.line, r.column);
            o += ", \"message\": {\"text\": ";
            appendJsonString(o, r.note);
            o += "}}";
        }
        if (!firstRelated) o += "]";
        o += ", \"partialFingerprints\": {\"quarlFingerprint/v1\": \"" + f.fingerprint + "\"}";
        if (d.suppressed) {
            o += ", \"suppressions\": [{\"kind\": \"inSource\"";
            if (!d.reason.empty()) {
                o += ", \"justification\": ";
                appendJsonString(o, d.reason);
            }
            o += "}]";
        }
        if (baseline) o += f.known ? ", \"baselineState\": \"unchanged\"" : ", \"baselineState\": \"new\"";
        o += "}";
        out << o;
    }
    out << (first ? "]\n  }]\n}\n" : "\n    ]\n  }]\n}\n");
}

}  // namespace quarl
