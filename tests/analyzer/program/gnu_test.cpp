// quarl --gnu: the console lines that editors jump from, read with the
// patterns the editors themselves use.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "harness.hpp"
#include "json_value.hpp"

namespace fs = std::filesystem;

namespace {

// Emacs's compilation-mode "gnu" entry (compilation-error-regexp-alist-alist),
// written out: optional program name, file, line, optional column or range,
// then the type: "warning" (group 8), "info"/"note" (group 9), else error.
const std::regex kEmacsGnu(
    R"(^(?:[[:alpha:]][-.[:alnum:]]+: ?| +\|)?)"
    R"(([0-9]*[^0-9\n](?:[^\n :]| [^-/\n]|:[^ \n])*?): ?)"
    R"(([0-9]+)(?:-([0-9]+)(?:\.([0-9]+))?|[.:]([0-9]+)(?:-(?:([0-9]+)\.)?([0-9]+))?)?:)"
    R"((?: *(FutureWarning|RuntimeWarning|Warning|warning|W:))"
    R"(| *([Ii]nfo(?:\b|rmationa?l?)|I:|\[ skipping .+ \]|instantiated from|required from|[Nn]ote))"
    R"(| *[Ee]rror|[0-9]?(?:[^0-9\n]|$)|[0-9][0-9][0-9]))");

// Vim's default 'errorformat' entries "%f:%l:%c:%m" and "%f:%l:%m", with
// %f as the default 'isfname' characters.
const std::regex kVimColumn(R"(^([-@A-Za-z0-9/._+,#$%~=]+):([0-9]+):([0-9]+):(.*)$)");
// Tried only for a finding without a column, after kVimColumn must have failed on it.
const std::regex kVimLine(R"(^([-@A-Za-z0-9/._+,#$%~=]+):([0-9]+):(.*)$)");

// The problem matcher that the manual gives for a VS Code task.
const std::regex kVsCode(R"(^(.+?):(\d+):(?:(\d+):)? (error|warning|note): (.*)$)");

// gnu holds the lines that carry an error, warning or note marker; others holds the rest, such as
// the banner and the summary. findings comes from the JSON of the same run, and the tests pair it
// with gnu by index.
struct Lines {
    std::vector<std::string> gnu, others;
    qt::Json findings;
};

// The example sources are copied below srcDir so that the console paths are relative and, for "src
// dir", contain a blank. params.inc is copied but not passed on the command line, because the
// sources reach it through -I.
Lines gnuRun(const std::string& name, const std::string& srcDir) {
    std::string dir = qt::freshDir(name);
    std::vector<std::string> args = {"-g", "-u", "-f", "-I" + srcDir, "-Sr", "--json=r.json", "--gnu"};
    fs::create_directories(dir + "/" + srcDir);
    for (const char* f : {"heat.f", "plateio.f", "solver.f", "checks.f90", "report.f90", "params.inc"}) {
        fs::copy_file(std::string(EXAMPLE_DIR) + "/" + f, dir + "/" + srcDir + "/" + f);
        if (std::string(f) != "params.inc") args.push_back(srcDir + "/" + f);
    }
    std::string out;
    // The status is not checked; only the console lines and r.json are compared.
    qt::runQuarl(args, dir, out);
    Lines l;
    for (const auto& line : qt::lines(out))
        if (line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos ||
            line.find(": note: ") != std::string::npos)
            l.gnu.push_back(line);
        else
            l.others.push_back(line);
    l.findings = qt::parseJson(qt::readFile(dir + "/r.json"))["findings"];
    return l;
}

// Any severity other than error or warning, such as "fyi", is an "info" line for Emacs.
const char* editorType(const std::string& severity) {
    return severity == "error" ? "error" : severity == "warning" ? "warning" : "info";
}

TEST(Gnu, EmacsReadsEveryLine) {
    for (const char* src : {"src", "src dir"}) {
        // src[3] is the terminating '\0' for "src" and a blank for "src dir", which yields
        // "gnu-emacs-plain" and "gnu-emacs-blank".
        const Lines l = gnuRun(std::string("gnu-emacs-") + (src[3] ? "blank" : "plain"), src);
        ASSERT_EQ(l.gnu.size(), l.findings.size());
        // More than 20 findings make sure that the comparisons below check a real number of lines.
        ASSERT_GT(l.gnu.size(), 20u);
        for (size_t i = 0; i < l.gnu.size(); ++i) {
            const qt::Json& f = l.findings[i];
            std::smatch m;
            // regex_search rather than regex_match: the Emacs pattern is anchored at the line
            // start but need not cover the whole line.
            ASSERT_TRUE(std::regex_search(l.gnu[i], m, kEmacsGnu)) << l.gnu[i];
            EXPECT_EQ(m[1].str(), f["file"].string) << l.gnu[i];
            EXPECT_EQ(std::stoi(m[2].str()), f["line"].integer()) << l.gnu[i];
            // Group 5 is the column after "." or ":"; a line without one must belong to a finding
            // whose JSON column is 0.
            EXPECT_EQ(m[5].matched ? std::stoi(m[5].str()) : 0, f["column"].integer()) << l.gnu[i];
            // Group 8 matches only warning words and group 9 only info or note words; a line
            // matching neither is an error to Emacs.
            const char* type = m[8].matched ? "warning" : m[9].matched ? "info" : "error";
            EXPECT_STREQ(type, editorType(f["severity"].string)) << l.gnu[i];
            // Each console message ends with the finding's text followed by its rule in brackets.
            EXPECT_NE(l.gnu[i].find(f["text"].string + " [" + f["rule"].string + "]"), std::string::npos);
        }
        // the banner and the summary lines are no places to jump to
        ASSERT_GE(l.others.size(), 3u);
        // Any match on these lines would give Emacs a false place to jump to.
        for (const auto& line : l.others) EXPECT_FALSE(std::regex_search(line, kEmacsGnu)) << line;
    }
}

TEST(Gnu, VsCodeReadsEveryLine) {
    const Lines l = gnuRun("gnu-vscode", "src dir");
    ASSERT_EQ(l.gnu.size(), l.findings.size());
    for (size_t i = 0; i < l.gnu.size(); ++i) {
        const qt::Json& f = l.findings[i];
        std::smatch m;
        // Unlike the Emacs check, regex_match requires the whole line to fit the problem matcher.
        ASSERT_TRUE(std::regex_match(l.gnu[i], m, kVsCode)) << l.gnu[i];
        EXPECT_EQ(m[1].str(), f["file"].string);
        EXPECT_EQ(std::stoi(m[2].str()), f["line"].integer());
        EXPECT_EQ(m[3].matched ? std::stoi(m[3].str()) : 0, f["column"].integer());
        // The console writes an fyi finding as "note", the only lower severity the matcher
        // accepts.
        EXPECT_EQ(m[4].str(), f["severity"].string == "fyi" ? "note" : f["severity"].string);
        EXPECT_EQ(m[5].str(), f["text"].string + " [" + f["rule"].string + "]");
    }
}

TEST(Gnu, VimReadsEveryLine) {
    const Lines l = gnuRun("gnu-vim", "src");
    ASSERT_EQ(l.gnu.size(), l.findings.size());
    bool withoutColumn = false;
    for (size_t i = 0; i < l.gnu.size(); ++i) {
        const qt::Json& f = l.findings[i];
        std::smatch m;
        // A column of 0 means the finding has none; such a line must not fit the column form, or
        // Vim would read the start of the message as a column.
        if (f["column"].integer() > 0) {
            ASSERT_TRUE(std::regex_match(l.gnu[i], m, kVimColumn)) << l.gnu[i];
            EXPECT_EQ(std::stoi(m[3].str()), f["column"].integer());
        } else {
            withoutColumn = true;
            EXPECT_FALSE(std::regex_match(l.gnu[i], kVimColumn)) << l.gnu[i];
            ASSERT_TRUE(std::regex_match(l.gnu[i], m, kVimLine)) << l.gnu[i];
        }
        EXPECT_EQ(m[1].str(), f["file"].string);
        EXPECT_EQ(std::stoi(m[2].str()), f["line"].integer());
        // The message group is group 4 in the column form and group 3 in the line form, so the
        // last group is taken. It starts with the blank that follows the colon.
        EXPECT_EQ(m[m.size() - 1].str(), " " + std::string(f["severity"].string == "fyi" ? "note" : f["severity"].string) +
                                             ": " + f["text"].string + " [" + f["rule"].string + "]");
    }
    // At least one finding without a column must exist, or the kVimLine branch would go untested.
    EXPECT_TRUE(withoutColumn);
}

}  // namespace
