/*
 * Runs quarl and the schema validator as shell commands in a chosen directory, then reads back
 * what they printed and wrote. The shell function is the common path: runQuarl, runQuarlWithin and
 * schemaProblems build quoted command lines and hand them to it. It captures the output through a
 * temporary file below TEST_TMP. The text helpers split that output into lines and words and read
 * an analysis report: the summary's error count, the message lines after "Messages:", and the
 * (line, number) pairs given for one file. freshDir empties a test's directory before each run, so
 * nothing from an earlier run is read by mistake.
 */
#include "harness.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace qt {

// A file that cannot be opened gives an empty string; the fixture test relies on this to detect a
// missing report. Binary mode keeps CR LF endings as they are.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Missing parent directories are created first; an existing file is truncated.
void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

bool exists(const std::string& path) { return fs::exists(path); }

// Anything left from an earlier run of the same test is removed first.
std::string freshDir(const std::string& name) {
    fs::path d = fs::path(TEST_TMP) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}

// Each single quote becomes '\'': close, escaped quote, reopen. For example, it's becomes
// 'it'\''s'.
static std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int shell(const std::string& cmd, const std::string& cwd, std::string& output) {
    // ctest runs each test in a process of its own, in parallel: the name
    // carries the process id so two tests never share an output file.
    static int counter = 0;
    // counter separates successive calls within one process.
    std::string out = (fs::path(TEST_TMP) / ("shell-" + std::to_string(getpid()) + "-" +
                                             std::to_string(++counter) + ".txt")).string();
    fs::create_directories(TEST_TMP);
    // cwd is quoted here; cmd is passed as it stands because callers quote its parts. Standard
    // error goes into the same file, and standard input comes from /dev/null so a program that
    // reads input does not wait.
    std::string full = "cd " + quote(cwd) + " && " + cmd + " > " + quote(out) + " 2>&1 < /dev/null";
    int st = std::system(full.c_str());
    output = readFile(out);
    fs::remove(out);
    // std::system returns a wait status; WEXITSTATUS extracts the program's exit code, such as
    // quarl's 0, 1 or 2.
    return WEXITSTATUS(st);
}

std::string schemaProblems(const std::string& schema, const std::vector<std::string>& files) {
    std::string cmd = quote(PYTHON3) + " " + quote(std::string(SCHEMA_DIR) + "/validate.py") + " " +
                      quote(std::string(SCHEMA_DIR) + "/" + schema);
    for (const auto& f : files) cmd += " " + quote(f);
    std::string out;
    int st = shell(cmd, TEST_TMP, out);
    // An empty string on success; otherwise the validator's status and output, which a failing
    // EXPECT_EQ prints.
    return st == 0 ? std::string() : "status " + std::to_string(st) + ": " + out;
}

int runQuarl(const std::vector<std::string>& args, const std::string& cwd, std::string& output) {
    std::string cmd = quote(QUARL_BIN);
    for (const auto& a : args) cmd += " " + quote(a);
    return shell(cmd, cwd, output);
}

int runQuarlWithin(int seconds, const std::vector<std::string>& args, const std::string& cwd, std::string& output) {
    // The coreutils timeout command ends the run after the given seconds and then exits with 124.
    std::string cmd = "timeout " + std::to_string(seconds) + " " + quote(QUARL_BIN);
    for (const auto& a : args) cmd += " " + quote(a);
    return shell(cmd, cwd, output);
}

// getline drops each '\n' but keeps a '\r', and a final newline adds no empty element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string w;
    while (in >> w) v.push_back(w);
    return v;
}

int reportedErrors(const std::string& lnt) {
    std::smatch m;
    // The leading \n means the summary line is found only after another line.
    static const std::regex re(R"(\nSummary: (\d+) errors)");
    return std::regex_search(lnt, m, re) ? std::stoi(m[1]) : -1;
}

std::vector<size_t> messageLines(const std::vector<std::string>& lnt) {
    // "FILE(LINE): ", "FILE: " (no line) or nothing (no file) before the severity
    static const std::regex message(R"(^(.*: )?(error|warning|FYI) \d+: )");
    std::vector<size_t> at;
    bool in = false;
    // Message headers are looked for only after the "Messages:" line, so the same text in a source
    // listing earlier in the report is skipped.
    for (size_t i = 0; i < lnt.size(); ++i) {
        if (lnt[i] == "Messages:") in = true;
        else if (in && std::regex_search(lnt[i], message)) at.push_back(i);
    }
    return at;
}

std::multimap<int, int> reportedMessages(const std::string& lnt, const std::string& path) {
    std::multimap<int, int> m;
    // After the path prefix is removed, the rest must start with "(LINE): ". For example, for path
    // "a.f" a line about "a.f90(3)" leaves "90(3)...", which does not match.
    const std::regex re(R"(^\((\d+)\): (error|warning|FYI) (\d+): )");
    for (const auto& l : lines(lnt)) {
        if (l.compare(0, path.size(), path) != 0) continue;
        std::string rest = l.substr(path.size());
        std::smatch sm;
        if (std::regex_search(rest, sm, re)) m.emplace(std::stoi(sm[1]), std::stoi(sm[3]));
    }
    return m;
}

}  // namespace qt
