/*
 * Carries out one analyzer run. `run` handles the informational switches and, when -o is given,
 * routes the console into an output file that is committed only after `analyze` returns. `analyze`
 * merges a command file into the options, checks the report base and the baseline, reads and
 * parses each named file once, links the units, loads library descriptions, runs the local checks
 * and, in global mode, the global checks, and then writes the enabled reports and the JSON, SARIF
 * and baseline outputs. Every fatal condition prints a "quarl (fatal)" line and returns 2. Program
 * data is released phase by phase as later steps stop needing it.
 */
#include "driver/driver.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unordered_set>

#include "core/output_file.hpp"
#include "driver/cmdfile.hpp"
#include "driver/parent_watch.hpp"
#include "checks/global_checks.hpp"
#include "checks/local_checks.hpp"
#include "checks/unit_checks.hpp"
#include "parsing/parser.hpp"
#include "reports/finding_reports.hpp"
#include "reports/reports.hpp"

namespace fs = std::filesystem;

namespace quarl {

namespace {

std::string nowText() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::tm tmv{};
    // When localtime fails, the zeroed tm is formatted instead, so the banner still gets a text;
    // the fixed-width format fits easily in 64 bytes.
    if (const std::tm* p = std::localtime(&t)) tmv = *p;
    std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tmv);
    return buf;
}

// Tests the directory part of the base, not the base itself: for "out/run" that is "out". A base
// with no directory part gives an empty dir, which skips the existence test and is shown as "." in
// the message.
bool baseWritable(const std::string& base, std::string& why) {
    fs::path dir = fs::path(base).parent_path();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        why = "report directory " + dir.string() + " does not exist";
        return false;
    }
    // A file of its own, made and removed: nothing of anyone else's is touched.
    std::string reason;
    if (!canCreateFileIn(dir.string(), reason)) {
        why = "report directory " + (dir.empty() ? std::string(".") : dir.string()) + " is not writable: " + reason;
        return false;
    }
    return true;
}

// The run after the switches of the command line: its console text goes to `out`.
int analyze(Options& opt, std::ostream& out, std::chrono::steady_clock::time_point t0) {
    const std::string date = nowText();
    out << bannerLine(date, "Console") << "\n";

    // The command file's switches are applied on top of the options already parsed from the
    // command line, and its files are appended after the command-line files.
    if (!opt.cmdFile.empty()) {
        std::string text, why;
        if (!readRegularFile(opt.cmdFile, text, why)) {
            out << "quarl (fatal): cannot read command file " << opt.cmdFile << ": " << why << "\n";
            return 2;
        }
        CommandItems items;
        CommandProblem problem;
        if (!parseCommandText(text, items, problem)) {
            out << "quarl (fatal): command file " << opt.cmdFile << ", line " << problem.line << ": "
                << problem.what << "\n";
            return 2;
        }
        // outFile is saved and put back around applySwitchPart, so an -o inside the command file
        // has no effect on the stream `run` has already chosen.
        std::string outBefore = opt.outFile;
        applySwitchPart(items.switches, opt);
        opt.outFile = outBefore;  // the console is already open
        opt.files.insert(opt.files.end(), items.files.begin(), items.files.end());
    }
    // Unknown switches and notes are printed only now, so those that came from the command file
    // are listed as well.
    for (const auto& u : opt.unknown) out << "quarl: unknown or malformed switch ignored: " << u << "\n";
    for (const auto& n : opt.notes) out << "quarl: note: " << n << "\n";
    if (opt.files.empty()) {
        out << "quarl (fatal): no source files given\n";
        return 2;
    }
    // With no -S, the reports go to the current directory, e.g. quarl.lnt.
    if (opt.reportBase.empty()) opt.reportBase = "quarl";
    std::string why;
    if (!baseWritable(opt.reportBase, why)) {
        out << "quarl (fatal): " << why << "\n";
        return 2;
    }

    std::unordered_set<std::string> baseline;
    if (!opt.baselineFile.empty() && !readBaseline(opt.baselineFile, baseline, why)) {
        out << "quarl (fatal): cannot read baseline " << opt.baselineFile << ": " << why << "\n";
        return 2;
    }

    Diagnostics diags(opt.messages);
    std::vector<SourceFile> files;
    Program prog;
    Suppressions suppressions;
    std::vector<int> topFiles;
    {
        // reports name files by their full paths (the directory asked once)
        std::error_code cwdError;
        const fs::path cwd = fs::current_path(cwdError);
        // Relative names are joined to the current directory, which is looked up once; if that
        // lookup failed, fs::absolute is tried, and if it also fails the name stays as given. For
        // example, "src/../a.f" run in /work becomes "/work/a.f".
        for (auto& f : opt.files) {
            std::error_code ec;
            fs::path p(f);
            fs::path abs = p.is_absolute() || cwdError ? fs::absolute(p, ec) : cwd / p;
            if (!ec) f = abs.lexically_normal().string();
        }
    }
    {
        // the reader and the parser, with what they keep while reading (the
        // included texts, the names of files), go when all is read
        SourceReader reader(opt, diags, files);
        reader.setSuppressions(&suppressions);
        Parser parser(opt, diags, prog);
        // a unit's labels are checked as it ends, and go
        parser.onUnitEnded([&diags](Unit& u) {
            checkLabels(u, diags);
            std::vector<LabelDef>().swap(u.labelsDefined);
            std::vector<LabelUse>().swap(u.labelsUsed);
        });
        for (const auto& f : opt.files) {
            if (parentGone()) return 2;  // nobody waits for the reports any more
            int idx = reader.fileFor(f);
            // Because of the normalization above, "a.f" and "./a.f" are the same string by the
            // time the reader is asked for an index.
            if (std::find(topFiles.begin(), topFiles.end(), idx) != topFiles.end()) {
                // the same file twice would define all its routines twice
                out << "quarl: note: " << f << " is named more than once; analyzed once\n";
                continue;
            }
            topFiles.push_back(idx);
            // begin, load and end must run in this order for each file, because every statement
            // the reader produces is passed to the parser between them.
            parser.begin(idx);
            reader.load(f, [&parser](Statement&& st) { parser.statement(st); });
            parser.end();
        }
    }
    // Linking and the index are built only after every file is parsed, so they see the units of
    // all files.
    linkUnits(prog, diags, opt);
    ProgramIndex index(prog);
    // library descriptions: in the include directories and the installation
    Library library;
    {
        std::vector<std::string> dirs = opt.includeDirs;
        // QUARLHOME is searched after the -I directories.
        if (const char* home = std::getenv("QUARLHOME")) dirs.emplace_back(home);
        std::vector<std::string> problems;
        library.load(dirs, problems);
        // Library problems are added to opt.notes, which the reports reach through ctx. They are
        // also printed here because the console loop over notes has already run.
        for (const auto& p : problems) opt.notes.push_back("library description " + p);
        if (opt.useLbtFirst && library.empty())
            opt.notes.push_back("-Muselbt: no library description (.lbt) files were found");
        for (const auto& p : problems) out << "quarl: note: library description " << p << "\n";
    }
    // The callback lets the local checks release a unit's facts by its index.
    runLocalChecks(prog, index, opt, diags, [&prog](size_t i) { Program::releaseUnitCheckFacts(*prog.units[i]); });
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(f.path);
    if (opt.globalMode) runGlobalChecks(prog, index, library, opt, paths, diags, [&prog] { prog.releaseArguments(); });
    // releaseArguments runs after the checks whether or not global mode ran.
    prog.releaseArguments();
    prog.releaseCommonMembers();

    if (parentGone()) return 2;
    // fingerprints and columns need the findings' lines read again
    const bool details = !opt.jsonFile.empty() || !opt.sarifFile.empty() || opt.gnu || !opt.baselineFile.empty() ||
                         !opt.baselineWriteFile.empty();
    FindingSet findings =
        settleFindings(diags, suppressions, files, opt, opt.baselineFile.empty() ? nullptr : &baseline, details);
    // the report lines of the messages, for the findings that name them
    std::vector<int> messageLines;
    messageLines.reserve(findings.list.size());
    // messageLines is handed over only when there are findings; the reports fill it, and the loop
    // further down gives its entries out to the findings.
    RunContext ctx{opt, files, prog, index, diags, library, date, 0, topFiles,
                   findings.list.empty() ? nullptr : &messageLines};
    // The elapsed time is taken before any report is written, so report output is not part of it.
    ctx.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    struct Report {
        const char* ext;
        bool on;
        void (*write)(const RunContext&, std::ostream&);
    };
    // The .lnt report is always written; the others follow their switches, and all are written in
    // this order.
    const Report reports[] = {{"lnt", true, analysisReport},
                              {"stt", opt.statistics, statisticsReport},
                              {"tre", opt.callTree, callTreeReport},
                              {"xrf", opt.xref, xrefReport}};
    std::vector<std::string> written;
    for (const auto& r : reports) {
        if (!r.on) continue;
        OutputFile file(opt.reportBase + "." + r.ext);
        if (file.ok()) r.write(ctx, file.stream());
        // commit is called even when the file failed to open, so its failure and file.why() are
        // still reported.
        if (!file.commit()) {
            // a run with a report missing must not pass for a complete one;
            // the reports removed are the ones this run has just made
            out << "quarl (fatal): cannot write report " << file.target() << ": " << file.why() << "\n";
            std::error_code ec;
            for (const auto& w : written) fs::remove(w, ec);
            return 2;
        }
        written.push_back(file.target());
        // the other reports read only the counts, and no findings are written one by one
        if (r.write == analysisReport && findings.list.empty()) diags.keepCountsOnly();
    }
    auto line = messageLines.begin();
    for (auto& f : findings.list)
        if (!f.known && line != messageLines.end()) f.reportLine = *line++;

    // suppressed findings never count, and with a baseline only new ones
    int counted = 0;
    // A severity counts when its enum value is at most failOn's value.
    for (Severity s : {Severity::Error, Severity::Warning, Severity::Fyi})
        if (static_cast<int>(s) <= static_cast<int>(opt.failOn)) counted += diags.count(s);
    const int status = counted > 0 ? 1 : 0;

    // SARIF gets the normalized current directory without trailing slashes, or "/" when the
    // directory cannot be found.
    std::string root;
    {
        std::error_code ec;
        root = fs::current_path(ec).lexically_normal().string();
        if (ec || root.empty()) root = "/";
        while (root.size() > 1 && root.back() == '/') root.pop_back();
    }
    // Each entry pairs a file name from the options with its writer; an empty name skips that
    // output.
    const std::pair<const std::string&, std::function<void(std::ostream&)>> outputs[] = {
        {opt.jsonFile, [&](std::ostream& o) { jsonReport(ctx, findings, o); }},
        {opt.sarifFile, [&](std::ostream& o) { sarifReport(ctx, findings, root, status, o); }},
        {opt.baselineWriteFile, [&](std::ostream& o) { baselineReport(ctx, findings, o); }},
    };
    for (const auto& output : outputs) {
        if (output.first.empty()) continue;
        OutputFile file(output.first);
        if (file.ok()) output.second(file.stream());
        if (!file.commit()) {
            out << "quarl (fatal): cannot write " << output.first << ": " << file.why() << "\n";
            std::error_code ec;
            // written also holds the outputs made earlier in this loop, so they are removed along
            // with the reports.
            for (const auto& w : written) fs::remove(w, ec);
            return 2;
        }
        written.push_back(output.first);
    }
    if (opt.gnu) gnuLines(ctx, findings, out);

    long lines = 0;
    for (const auto& f : files) lines += f.lines;
    // topFiles counts the distinct named files; files also counts the included ones.
    out << "quarl: analyzed " << topFiles.size() << " files (" << files.size() << " with includes), " << lines
        << " lines, " << prog.units.size() << " program units\n";
    out << "quarl: " << diags.count(Severity::Error) << " errors, " << diags.count(Severity::Warning) << " warnings, "
        << diags.count(Severity::Fyi) << " FYIs\n";
    if (findings.suppressed)
        out << "quarl: " << findings.suppressed << " findings silenced by suppression comments"
            << (opt.showSuppressed ? " (listed)" : "") << "\n";
    if (!opt.baselineFile.empty())
        out << "quarl: " << findings.known << " known findings hidden by the baseline " << opt.baselineFile << "\n";
    for (const auto& w : written) out << "quarl: wrote " << w << "\n";
    out.flush();
    return status;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& stdoutStream) {
    // The clock starts before argument parsing, so the reported seconds cover the whole run.
    const auto t0 = std::chrono::steady_clock::now();
    Options opt;
    parseArguments(args, opt);
    // Help, version and the message list end the run before any analysis, checked in this order,
    // even when files are also given.
    if (opt.help) {
        stdoutStream << helpText();
        return 0;
    }
    if (opt.version) {
        stdoutStream << "QuarlCheck rev. " << kVersion << "\n";
        return 0;
    }
    if (opt.listMessages) {
        for (const auto& d : catalog())
            stdoutStream << d.number << "\t" << severityName(d.severity) << "\t" << d.text << "\n";
        return 0;
    }
    // Without -o, console text goes straight to the caller's stream.
    if (opt.outFile.empty()) return analyze(opt, stdoutStream, t0);
    // The console file is written whole when the run ends, fatal or not.
    OutputFile console(opt.outFile);
    // Open and commit failures are reported on the caller's stream, because the console file
    // cannot hold them.
    auto failed = [&]() {
        stdoutStream << "quarl (fatal): cannot write output file " << opt.outFile << ": " << console.why() << "\n";
        return 2;
    };
    if (!console.ok()) return failed();
    int status = analyze(opt, console.stream(), t0);
    if (parentGone()) return 2;  // the console file goes with the rest
    if (!console.commit()) return failed();
    return status;
}

}  // namespace quarl
