// The findings as one JSON document for programs (the front end reads it
// to colour, filter and navigate the reports).
#include "reports/finding_reports.hpp"
#include "reports/json_text.hpp"

namespace quarl {

namespace {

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

const std::string& pathOf(const RunContext& ctx, int file) {
    static const std::string none;
    return file >= 0 && file < static_cast<int>(ctx.files.size()) ? ctx.files[static_cast<size_t>(file)].path : none;
}

void member(std::string& o, const char* name, std::string_view value) {
    o += '"';
    o += name;
    o += "\": ";
    appendJsonString(o, value);
}

void member(std::string& o, const char* name, long value) {
    o += '"';
    o += name;
    o += "\": ";
    o += std::to_string(value);
}

}  // namespace

const char* severityKey(Severity s) {
    switch (s) {
        case Severity::Error: return "error";
        case Severity::Warning: return "warning";
        case Severity::Fyi: return "fyi";
    }
    return "error";
}

void jsonReport(const RunContext& ctx, const FindingSet& set, std::ostream& out) {
    std::string o = "{\n  ";
    member(o, "format", "quarl-findings");
    o += ",\n  ";
    member(o, "version", 1);
    o += ",\n  \"tool\": {";
    member(o, "name", "quarl");
    o += ", ";
    member(o, "version", kVersion);
    o += "},\n  \"files\": [";
    for (size_t k = 0; k < ctx.topFiles.size(); ++k) {
        o += k ? ", " : "";
        appendJsonString(o, pathOf(ctx, ctx.topFiles[k]));
    }
    o += "],\n  \"counts\": {";
    member(o, "error", ctx.diags.count(Severity::Error));
    o += ", ";
    member(o, "warning", ctx.diags.count(Severity::Warning));
    o += ", ";
    member(o, "fyi", ctx.diags.count(Severity::Fyi));
    o += ", ";
    member(o, "suppressed", set.suppressed);
    o += ", ";
    member(o, "baselined", set.known);
    o += "},\n  \"findings\": [";
    out << o;
    bool first = true;
    for (const Finding& f : set.list) {
        if (f.known) continue;
        const Diagnostic& d = f.d;
        o.assign(first ? "\n    {" : ",\n    {");
        first = false;
        member(o, "severity", severityKey(d.severity));
        o += ", ";
        member(o, "number", d.number);
        o += ", ";
        member(o, "rule", "Q" + std::to_string(d.number));
        o += ", ";
        member(o, "text", d.text);
        o += ", ";
        member(o, "file", pathOf(ctx, d.file));
        o += ", ";
        member(o, "line", d.line);
        o += ", ";
        member(o, "column", f.column);
        o += ", ";
        member(o, "unit", d.unit ? view(d.unit) : std::string_view());
        o += ", ";
        member(o, "reportLine", f.reportLine);
        o += ", \"related\": [";
        for (size_t k = 0; k < d.related.size(); ++k) {
            const Location& r = d.related[k];
            o += k ? ", {" : "{";
            member(o, "file", pathOf(ctx, r.file));
            o += ", ";
            member(o, "line", r.line);
            o += ", ";
            member(o, "column", r.column);
            o += ", ";
            member(o, "note", r.note);
            o += "}";
        }
        o += "], ";
        member(o, "fingerprint", f.fingerprint);
        if (d.suppressed) {
            o += ", \"suppressed\": {";
            member(o, "reason", d.reason);
            o += "}";
        }
        o += "}";
        out << o;
    }
    o.assign(first ? "],\n  \"units\": [" : "\n  ],\n  \"units\": [");
    first = true;
    for (const auto& up : ctx.prog.units) {
        const Unit& u = *up;
        if (u.isInterface) continue;
        o += first ? "\n    {" : ",\n    {";
        first = false;
        member(o, "name", view(u.name));
        o += ", ";
        member(o, "kind", unitKindKey(u.kind));
        o += ", ";
        member(o, "file", pathOf(ctx, u.file));
        o += ", ";
        member(o, "line", u.startLine);
        o += ", ";
        member(o, "endLine", u.endLine);
        o += "}";
        if (o.size() > 65536) {
            out << o;
            o.clear();
        }
    }
    o += first ? "]\n}\n" : "\n  ]\n}\n";
    out << o;
}

}  // namespace quarl
