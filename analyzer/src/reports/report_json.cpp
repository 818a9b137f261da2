// The findings as one JSON document for programs (the front end reads it
// to colour, filter and navigate the reports).
#include "reports/finding_reports.hpp"
#include "reports/json_text.hpp"

namespace quarl {

namespace {

// An enum value not listed falls back to "program".
const char* unitKindKey(UnitKind k) {
    switch (k) {
        case UnitKind::Program: return "program";
        case UnitKind::Subroutine: return "subroutine";
        case UnitKind::Function: return "function";
        case UnitKind::BlockData: return "block data";
        case UnitKind::Module: return "module";
    }
    return "program";
}

}  // namespace

// The severity key of the JSON output. An enum value not listed falls back to "error".
const char* severityKey(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Fyi: return "fyi";
    }
    return "error";
}

void jsonReport(const RunContext& ctx, const FindingSet& set, std::ostream& out) {
    // what findings repeat, made once: the rule's members, the files' names
    std::vector<std::string> heads(static_cast<size_t>(catalog().back().number) + 1);
    for (const auto& def : catalog())
        heads[static_cast<size_t>(def.number)] = "\"severity\": \"" + std::string(severityKey(def.severity)) +
                                                 "\", \"number\": " + std::to_string(def.number) + ", \"rule\": \"Q" +
                                                 std::to_string(def.number) + "\", \"text\": ";
    // Shifted by one: slot 0 holds the empty JSON string for messages with no valid file, and slot
    // k + 1 holds file k. File -1 maps to slot 0, file 3 to slot 4.
    std::vector<std::string> paths(ctx.files.size() + 1, jsonString(""));
    for (size_t k = 0; k < ctx.files.size(); ++k) paths[k + 1] = jsonString(ctx.files[k].path);
    auto path = [&](int file) -> const std::string& {
        return paths[file >= 0 && file < static_cast<int>(ctx.files.size()) ? static_cast<size_t>(file) + 1 : 0];
    };

    TextBuffer o(out);
    o.put("{\n  \"format\": \"quarl-findings\",\n  \"version\": 1,\n  \"tool\": {\"name\": \"quarl\", \"version\": ");
    o.jsonString(kVersion);
    o.put("},\n  \"files\": [");
    for (size_t k = 0; k < ctx.topFiles.size(); ++k) {
        if (k) o.put(", ");
        o.put(path(ctx.topFiles[k]));
    }
    o.put("],\n  \"counts\": {\"error\": ");
    o.number(ctx.diags.count(Severity::Error));
    o.put(", \"warning\": ");
    o.number(ctx.diags.count(Severity::Warning));
    o.put(", \"fyi\": ");
    o.number(ctx.diags.count(Severity::Fyi));
    o.put(", \"suppressed\": ");
    o.number(set.suppressed);
    o.put(", \"baselined\": ");
    o.number(set.known);
    o.put("},\n  \"findings\": [");
    // a finding's place or one of its other places: file, line and column
    auto place = [&](int file, int line, int column) {
        o.put(path(file));
        o.put(", \"line\": ");
        o.number(line);
        o.put(", \"column\": ");
        o.number(column);
    };
    bool first = true;
    Diagnostic d;  // each finding in turn, in the same room
    for (const Finding& f : set.list) {
        // Baselined findings are left out here; they appear only in the "baselined" count.
        if (f.known) continue;
        ctx.diags.makeSettled(f.index, d);
        // The first element gets no comma, since JSON allows no trailing or leading comma.
        o.put(first ? "\n    {" : ",\n    {");
        first = false;
        // at() throws std::out_of_range for a rule number past the table.
        o.put(heads.at(static_cast<size_t>(d.number)));
        o.jsonString(d.text);
        o.put(", \"file\": ");
        place(d.file, d.line, f.column);
        o.put(", \"unit\": ");
        // A message with no unit gets an empty string.
        o.jsonString(d.unit ? view(d.unit) : std::string_view());
        o.put(", \"reportLine\": ");
        o.number(f.reportLine);
        o.put(", \"related\": [");
        for (size_t k = 0; k < d.related.size(); ++k) {
            const Location& r = d.related[k];
            o.put(k ? ", {\"file\": " : "{\"file\": ");
            place(r.file, r.line, r.column);
            o.put(", \"note\": ");
            o.jsonString(r.note);
            o.put('}');
        }
        o.put("], \"fingerprint\": \"");
        // Written without escaping: the fingerprint holds only hex digits or is empty.
        o.put(std::string_view(f.fingerprint));  // hex digits
        o.put('"');
        if (d.suppressed) {
            o.put(", \"suppressed\": {\"reason\": ");
            o.jsonString(d.reason);
            o.put('}');
        }
        o.put('}');
    }
    // An empty array closes on its own line as "[]"; a filled one closes after a newline.
    o.put(first ? "],\n  \"units\": [" : "\n  ],\n  \"units\": [");
    first = true;
    for (const auto& up : ctx.prog.units) {
        const Unit& u = *up;
        // Interface blocks are not listed as units.
        if (u.isInterface) continue;
        o.put(first ? "\n    {\"name\": " : ",\n    {\"name\": ");
        first = false;
        o.jsonString(view(u.name));
        o.put(", \"kind\": \"");
        o.put(unitKindKey(u.kind));
        o.put("\", \"file\": ");
        o.put(path(u.file));
        o.put(", \"line\": ");
        o.number(u.startLine);
        o.put(", \"endLine\": ");
        o.number(u.endLine);
        o.put('}');
    }
    o.put(first ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace quarl
