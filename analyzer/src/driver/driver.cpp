#include "driver/driver.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/output_file.hpp"
#include "driver/cmdfile.hpp"
#include "driver/parent_watch.hpp"
#include "checks/global_checks.hpp"
#include "checks/local_checks.hpp"
#include "parsing/parser.hpp"
#include "reports/reports.hpp"

namespace fs = std::filesystem;

namespace quarl {

namespace {

std::string nowText() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::tm tmv{};
    if (const std::tm* p = std::localtime(&t)) tmv = *p;
    std::strftime(buf, sizeof buf, "%a %b %d %H:%M:%S %Y", &tmv);
    return buf;
}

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
        std::string outBefore = opt.outFile;
        applySwitchPart(items.switches, opt);
        opt.outFile = outBefore;  // the console is already open
        opt.files.insert(opt.files.end(), items.files.begin(), items.files.end());
    }
    for (const auto& u : opt.unknown) out << "quarl: unknown or malformed switch ignored: " << u << "\n";
    for (const auto& n : opt.notes) out << "quarl: note: " << n << "\n";
    if (opt.files.empty()) {
        out << "quarl (fatal): no source files given\n";
        return 2;
    }
    if (opt.reportBase.empty()) opt.reportBase = "quarl";
    std::string why;
    if (!baseWritable(opt.reportBase, why)) {
        out << "quarl (fatal): " << why << "\n";
        return 2;
    }

    Diagnostics diags(opt.messages);
    std::vector<SourceFile> files;
    Program prog;
    SourceReader reader(opt, diags, files);
    Parser parser(opt, diags, prog);
    std::vector<int> topFiles;
    for (auto& f : opt.files) {
        // reports name files by their full paths
        std::error_code ec;
        fs::path abs = fs::absolute(fs::path(f), ec);
        if (!ec) f = abs.lexically_normal().string();
    }
    for (const auto& f : opt.files) {
        if (parentGone()) return 2;  // nobody waits for the reports any more
        int idx = reader.fileFor(f);
        if (std::find(topFiles.begin(), topFiles.end(), idx) != topFiles.end()) {
            // the same file twice would define all its routines twice
            out << "quarl: note: " << f << " is named more than once; analyzed once\n";
            continue;
        }
        topFiles.push_back(idx);
        parser.begin(idx);
        reader.load(f, [&parser](Statement&& st) { parser.statement(st); });
        parser.end();
    }
    linkUnits(prog, diags, opt);
    ProgramIndex index(prog);
    // library descriptions: in the include directories and the installation
    Library library;
    {
        std::vector<std::string> dirs = opt.includeDirs;
        if (const char* home = std::getenv("QUARLHOME")) dirs.emplace_back(home);
        std::vector<std::string> problems;
        library.load(dirs, problems);
        for (const auto& p : problems) opt.notes.push_back("library description " + p);
        if (opt.useLbtFirst && library.empty())
            opt.notes.push_back("-Muselbt: no library description (.lbt) files were found");
        for (const auto& p : problems) out << "quarl: note: library description " << p << "\n";
    }
    runLocalChecks(prog, opt, diags);
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back(f.path);
    if (opt.globalMode) runGlobalChecks(prog, index, library, opt, paths, diags);

    if (parentGone()) return 2;
    RunContext ctx{opt, files, prog, index, diags, library, date, 0, topFiles};
    ctx.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    struct Report {
        const char* ext;
        bool on;
        void (*write)(const RunContext&, std::ostream&);
    };
    const Report reports[] = {{"lnt", true, analysisReport},
                              {"stt", opt.statistics, statisticsReport},
                              {"tre", opt.callTree, callTreeReport},
                              {"xrf", opt.xref, xrefReport}};
    std::vector<std::string> written;
    for (const auto& r : reports) {
        if (!r.on) continue;
        OutputFile file(opt.reportBase + "." + r.ext);
        if (file.ok()) r.write(ctx, file.stream());
        if (!file.commit()) {
            // a run with a report missing must not pass for a complete one;
            // the reports removed are the ones this run has just made
            out << "quarl (fatal): cannot write report " << file.target() << ": " << file.why() << "\n";
            std::error_code ec;
            for (const auto& w : written) fs::remove(w, ec);
            return 2;
        }
        written.push_back(file.target());
    }
    long lines = 0;
    for (const auto& f : files) lines += f.lines;
    out << "quarl: analyzed " << topFiles.size() << " files (" << files.size() << " with includes), " << lines
        << " lines, " << prog.units.size() << " program units\n";
    out << "quarl: " << diags.count(Severity::Error) << " errors, " << diags.count(Severity::Warning) << " warnings, "
        << diags.count(Severity::Fyi) << " FYIs\n";
    for (const auto& w : written) out << "quarl: wrote " << w << "\n";
    out.flush();
    return diags.count(Severity::Error) > 0 ? 1 : 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& stdoutStream) {
    const auto t0 = std::chrono::steady_clock::now();
    Options opt;
    parseArguments(args, opt);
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
    if (opt.outFile.empty()) return analyze(opt, stdoutStream, t0);
    // The console file is written whole when the run ends, fatal or not.
    OutputFile console(opt.outFile);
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
