// Reads source files: form detection, preprocessing, INCLUDE expansion,
// and assembly of physical lines into statements (continuations, comments,
// labels, debug lines, directives, tabs), with line statistics per file.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/diagnostics.hpp"
#include "driver/options.hpp"
#include "reading/preprocessor.hpp"
#include "reading/source_line.hpp"
#include "reading/suppressions.hpp"

namespace quarl {

struct SourceFile {
    std::string path;
    bool free = false;
    bool isInclude = false;
    bool readOk = false;
    int lines = 0, code = 0, comments = 0, blank = 0, statements = 0;
    std::vector<int> includes;  // files included directly, each once, in order
    std::vector<bool> lineSeen; // a line is counted once even when included twice
    int expansions = 0;
    double seconds = 0;
};

struct Statement {
    int file = 0;
    int line = 0;
    int lastLine = 0;
    std::string label;
    std::string text;
    bool directive = false;  // an HPF directive line
    bool repeat = false;     // from a repeated inclusion (not counted in the statistics)
    bool incomplete = false; // no statement: an included file is missing here
};

using StatementSink = std::function<void(Statement&&)>;

class SourceReader {
public:
    SourceReader(const Options& opt, Diagnostics& diags, std::vector<SourceFile>& files)
        : opt_(opt), diags_(diags), files_(files) {}

    // The file table index of a top-level file (entered when new).
    int fileFor(const std::string& path);

    // Reads one top-level source file and hands each statement to `sink` as
    // soon as it is complete, so the whole file is never held as statements.
    // False when the file itself cannot be read (reported as message 1).
    bool load(const std::string& path, const StatementSink& sink);
    bool load(const std::string& path, std::vector<Statement>& out);

    // True for a file that is always preprocessed: its extension is in
    // capitals (.F, .FOR, .FTN, .FPP, .F90, .F95, .F03, .F08).
    static bool preprocessedByName(const std::string& path);

    // Where the suppression comments of the files read are gathered.
    void setSuppressions(Suppressions* s) { suppressions_ = s; }

    // Form of a file by switch, extension and content.
    static bool detectFree(const std::string& path, const std::vector<std::string>& lines, SourceForm forced,
                           bool parentFree, bool isInclude);
    static bool detectFree(const std::string& path, const std::vector<std::string_view>& lines, SourceForm forced,
                           bool parentFree, bool isInclude);

private:
    const Options& opt_;
    Diagnostics& diags_;
    std::vector<SourceFile>& files_;
    std::map<std::string, int> index_;
    std::vector<int> stack_;
    bool warnedOpenmp_ = false;
    bool preprocess_ = false;  // for the current top-level file
    std::unique_ptr<Preprocessor> pp_;  // one per top-level file, shared with its includes
    Suppressions* suppressions_ = nullptr;
    // Hands on the lines gathered so far: lines point into their file's text,
    // which is released when the file is done.
    std::function<void()> flushLines_;
    Statement emitted_;  // the statement handed on last

    struct Assembly {
        Statement cur;
        bool open = false;
        bool freeCont = false;  // free form: previous line ended in "&"
        char quote = 0;
    };
    using LineSink = std::function<void(SourceLine&&)>;

    // A file's text, read and split once, its lines views into the text.
    struct FileText {
        bool ok = false;
        bool tooLarge = false;
        std::string why;
        std::string text;
        std::vector<std::string_view> lines;
    };
    std::map<int, std::shared_ptr<const FileText>> texts_;  // included files, kept for the run
    std::uintmax_t keptBytes_ = 0;
    std::map<std::pair<int, std::string>, int> resolved_;  // (including file, name) -> file, -1 when missing
    // The included text of the current top-level file: what it may take,
    // what it has taken, and the files whose size has added to the limit.
    std::uintmax_t includeLimit_ = 0;
    std::uintmax_t includeUsed_ = 0;
    std::set<int> counted_;

    int fileIndex(const std::string& path, bool isInclude);
    int fileIndexByKey(const std::string& path, bool isInclude);
    std::unordered_map<std::string, int> byPath_;  // path as given -> file
    int includedFile(const std::string& name, int fromFile);
    // keep: hold the text for later inclusions
    std::shared_ptr<const FileText> textOf(int file, bool keep);
    std::string fileKey(const std::string& path);
    std::map<std::string, std::string> dirKeys_;  // directory -> its canonical form
    // fromFile and fromLine: where an included file is included
    void expandFile(int file, const FileText& text, bool parentFree, const LineSink& sink, int fromFile = -1,
                    int fromLine = 0);
    void includeInto(const std::string& name, int fromFile, int line, const LineSink& sink);
    void markIncomplete(int fromFile, int line, const LineSink& sink);
    std::string resolveInclude(const std::string& name, int fromFile) const;
    void assemble(const std::vector<SourceLine>& lines, Assembly& st, const StatementSink& sink, bool last);
};

// Splits lines at \n, dropping \r before it and turning NUL into blanks.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace quarl
