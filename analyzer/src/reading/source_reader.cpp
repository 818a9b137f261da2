/*
 * Turns Fortran source files into statements. `load` picks the file's table entry and resets the
 * preprocessor and the include budget. `expandFile` then decides the source form, runs the
 * preprocessor when asked, and replaces each INCLUDE line by the lines of the included file,
 * reached again through `includeInto`. The resulting lines are batched into `assemble`, which
 * joins continuation lines, strips comments, splits at ";" and hands on statements while counting
 * line kinds per file. `stack_` (files being expanded), the per-file include budget, the text and
 * name caches and the reused `emitted_` statement are shared across these calls. Lines may point
 * into a file's text, so `flushLines_` must run before that text is released.
 */
#include "reading/source_reader.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "core/ascii.hpp"
#include "driver/cmdfile.hpp"

namespace fs = std::filesystem;

namespace quarl {

namespace {

// Compared with the size of `stack_`, which holds the top-level file and every file included below
// it.
constexpr int kMaxIncludeDepth = 32;
// The text that INCLUDE lines (and #include) bring into one source file is
// bounded: files that include each other several times over would make it
// grow exponentially with their depth. The bound is a fixed part, and a
// multiple of every file read for it, so that what is legitimately
// included again and again (a COMMON block in every routine) is not cut.
constexpr std::uintmax_t kIncludeBudget = std::uintmax_t{64} << 20;
// Each distinct file included under one top-level file raises the limit once by 64 times its size:
// a 1 KB file adds 65536 bytes.
constexpr std::uintmax_t kIncludeGrowth = 64;
// Each inclusion costs its text size plus this, so even an empty file included many times uses
// budget. With the file above, 1024 + 256 = 1280 per inclusion, so its own allowance pays for
// about 51 inclusions.
constexpr std::uintmax_t kInclusionCost = 256;  // the work of one inclusion, beside its text
// Included files are read once a run and kept, up to this many bytes.
constexpr std::uintmax_t kKeptTextBytes = std::uintmax_t{64} << 20;

std::string lower(std::string s) {
    // The cast to unsigned char keeps bytes above 127 out of the negative range that tolower does
    // not accept.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
// Loops of their own: find_first_not_of with a set searches the set once a
// character, and every line of every file passes here several times.
bool blankLine(std::string_view s) {
    // An empty view counts as blank. Form feed and vertical tab count as blank here, though
    // `trimmed` does not strip them.
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}
// Only blank, tab and carriage return are trimmed, so a line holding only a form feed is blank but
// does not trim to empty.
bool trimmed(char c) { return c == ' ' || c == '\t' || c == '\r'; }
std::string_view trimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && trimmed(s[b])) ++b;
    while (e > b && trimmed(s[e - 1])) --e;
    return s.substr(b, e - b);
}
std::string trim(std::string_view s) { return std::string(trimView(s)); }
bool startsUpper(std::string_view s, const char* word) {
    // The word must be given in capitals. Only the prefix is compared, so "INCLUDEX" also matches
    // "INCLUDE" and callers check what follows.
    size_t n = std::strlen(word);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (ascii::toUpper(s[i]) != word[i]) return false;
    return true;
}

// Removes a trailing "!" comment, honouring character constants; the quote
// state carries over continuation lines.
std::string_view stripComment(std::string_view s, char& quote) {
    // most lines hold no quote and no "!": looked for at memchr's speed
    const char* p = s.data();
    const size_t n = s.size();
    // An empty view may have a null data pointer, which memchr must not be given.
    if (n == 0) return s;  // an empty view may have no data at all
    // Inside a constant only the closing quote can change anything; outside, a line without "!" or
    // quotes is returned whole.
    if (quote ? !std::memchr(p, quote, n)
              : !std::memchr(p, '!', n) && !std::memchr(p, '\'', n) && !std::memchr(p, '"', n))
        return s;
    // Example: "print *, 'a!b' ! note" opens a constant at the first quote and closes it at the
    // second, so the cut comes at the second "!". A doubled quote closes and reopens the constant,
    // which leaves the state right. A line ending inside a constant leaves `quote` set for the
    // next line.
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '!') {
            return s.substr(0, i);
        }
    }
    return s;
}

// The quoted file name of an INCLUDE line, or "" when the line is no INCLUDE.
std::string includeName(std::string_view code) {
    std::string_view t = trimView(code);
    // The keyword is matched case-insensitively and may be followed directly by the quote, as in
    // INCLUDE'a.inc'.
    if (t.size() < 9 || !startsUpper(t, "INCLUDE")) return "";
    size_t p = 7;
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
    if (p >= t.size() || (t[p] != '\'' && t[p] != '"')) return "";
    char q = t[p];
    size_t e = t.find(q, p + 1);
    // An unclosed or empty quoted name makes the line no INCLUDE.
    if (e == std::string::npos || e == p + 1) return "";
    std::string_view rest = trimView(t.substr(e + 1));
    // Only a "!" comment may follow the name: `include "a.inc" ! x` gives "a.inc", while anything
    // else after it rejects the line.
    if (!rest.empty() && rest[0] != '!') return "";
    return std::string(t.substr(p + 1, e - p - 1));
}

bool directiveSentinel(std::string_view text, const char* word) {
    // Column 1 must be a fixed-form comment character followed by the word, as in "CHPF$" or
    // "!$OMP".
    if (text.size() < 5) return false;
    char c = text[0];
    if (c != 'C' && c != 'c' && c != '*' && c != '!') return false;
    return startsUpper(text.substr(1), word);
}

}  // namespace

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    // One slot per newline plus one, so the vector is not regrown while splitting.
    lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t b = 0;
    // A final newline yields no empty last line, and empty text yields no lines.
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        size_t end = e == std::string::npos ? text.size() : e;
        size_t len = end - b;
        if (len > 0 && text[end - 1] == '\r') --len;
        lines.emplace_back(text, b, len);
        std::replace(lines.back().begin(), lines.back().end(), '\0', ' ');
        if (e == std::string::npos) break;
        b = e + 1;
    }
    return lines;
}

bool SourceReader::detectFree(const std::string& path, const std::vector<std::string_view>& lines, SourceForm forced,
                              bool parentFree, bool isInclude) {
    // Order of decision: the form switch, then the extension, then an included file takes its
    // includer's form, and only then the content.
    if (forced == SourceForm::Free) return true;
    if (forced == SourceForm::Fixed) return false;
    // Lower-cased first, so ".F90" counts as free form like ".f90".
    std::string ext = lower(fs::path(path).extension().string());
    if (ext == ".f90" || ext == ".f95" || ext == ".f03" || ext == ".f08") return true;
    if (ext == ".f" || ext == ".for" || ext == ".ftn" || ext == ".f77" || ext == ".fpp") return false;
    if (isInclude) return parentFree;
    // By content: a statement starting in the label field, or "&" at the
    // end of a line, is free form.
    for (const auto& l : lines) {
        if (blankLine(l)) continue;
        char c = l[0];
        // Comment, directive and debug-line markers in column 1 decide nothing.
        if (c == 'C' || c == 'c' || c == '*' || c == '!' || c == '#' || c == 'D' || c == 'd') continue;
        size_t nb = l.find_first_not_of(' ');
        // A statement starting in columns 1–5 with a non-digit means free form: "   x = 1" is
        // free, while "  100 x=1" (a label) and "      x = 1" are not.
        if (nb != std::string_view::npos && nb < 5 && l[nb] != '\t' && !std::isdigit(static_cast<unsigned char>(l[nb])))
            return true;
        size_t last = l.find_last_not_of(" \t\r");
        // A trailing "&" counts only on lines without any "!", so an ampersand inside a comment
        // does not mislead.
        if (last != std::string_view::npos && l[last] == '&' && l.find('!') == std::string_view::npos) return true;
    }
    return false;
}

bool SourceReader::detectFree(const std::string& path, const std::vector<std::string>& lines, SourceForm forced,
                              bool parentFree, bool isInclude) {
    // The views point into `lines`, which outlives the call.
    std::vector<std::string_view> v(lines.begin(), lines.end());
    return detectFree(path, v, forced, parentFree, isInclude);
}

// The one name of a file however it is reached: its directory made
// canonical once (thousands of files share a few directories), and the file
// itself followed when it is a link.
std::string SourceReader::fileKey(const std::string& path) {
    const fs::path p(path);
    const std::string dir = p.parent_path().string();
    auto it = dirKeys_.find(dir);
    if (it == dirKeys_.end()) {
        std::error_code ec;
        // An empty directory part means the current directory.
        fs::path canon = fs::weakly_canonical(dir.empty() ? fs::path(".") : fs::path(dir), ec);
        // On error or an empty result the directory is kept as given, so a key is still made.
        it = dirKeys_.emplace(dir, ec || canon.empty() ? dir : canon.string()).first;
    }
    fs::path key = fs::path(it->second) / p.filename();
    std::error_code ec;
    // The directory was made canonical above; a link in the file name itself is followed here.
    if (fs::is_symlink(key, ec)) {
        fs::path target = fs::weakly_canonical(key, ec);
        if (!ec && !target.empty()) return target.string();
    }
    return key.string();
}

int SourceReader::fileIndex(const std::string& path, bool isInclude) {
    // a path given before: its file without asking the file system again
    auto known = byPath_.find(path);
    // Two levels: the path string as given, then its canonical key, so different spellings of one
    // file share a single entry.
    if (known != byPath_.end()) return known->second;
    const int idx = fileIndexByKey(path, isInclude);
    // The isInclude of the first request is kept; `fileFor` resets it for top-level files.
    byPath_.emplace(path, idx);
    return idx;
}

int SourceReader::fileIndexByKey(const std::string& path, bool isInclude) {
    std::string key = fileKey(path);
    if (key.empty()) key = path;
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    SourceFile f;
    f.path = path;
    f.isInclude = isInclude;
    // `files_` only grows here, so an index once given stays valid for the run.
    files_.push_back(std::move(f));
    int idx = static_cast<int>(files_.size()) - 1;
    index_[key] = idx;
    return idx;
}

std::string SourceReader::resolveInclude(const std::string& given, int fromFile) const {
    std::string name = given;
    if (opt_.ignoreLogicals) {
        // VMS logical names: "SYS$LIB:NAME.INC" -> "NAME.INC"
        size_t colon = name.rfind(':');
        // A colon at position 1 is kept as a drive letter, as in "C:".
        if (colon != std::string::npos && colon != 1) name = name.substr(colon + 1);
    }
    if (opt_.ignorePaths) {
        // Anything up to the last "/", "\" or "]" is taken as directory and dropped.
        size_t sep = name.find_last_of("/\\]");
        if (sep != std::string::npos) name = name.substr(sep + 1);
    }
    if (name.empty()) return "";
    std::vector<std::string> candidates = {name};
    // Case variants are tried after the name as written, without duplicates: "Name.inc" gives
    // "Name.inc", "name.inc" and "NAME.INC".
    if (lower(name) != name) candidates.push_back(lower(name));
    if (upper(name) != name) candidates.push_back(upper(name));
    auto regular = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p, ec);
    };
    // An absolute name is tried only as written, with no case variants and no search.
    if (fs::path(name).is_absolute()) return regular(name) ? name : "";
    std::vector<fs::path> dirs;
    // The includer's own directory is searched first, then the include directories in order; the
    // first existing candidate wins.
    dirs.push_back(fs::path(files_[fromFile].path).parent_path());
    for (const auto& d : opt_.includeDirs) dirs.emplace_back(d);
    for (const auto& d : dirs)
        for (const auto& c : candidates) {
            // An empty directory part leaves the candidate relative to the working directory.
            fs::path p = d.empty() ? fs::path(c) : d / c;
            if (regular(p)) return p.string();
        }
    return "";
}

int SourceReader::includedFile(const std::string& name, int fromFile) {
    // Keyed by the includer as well as the name, since the same name can resolve differently from
    // different directories. Misses are stored as -1, so a missing file is searched only once per
    // includer for the run.
    auto key = std::make_pair(fromFile, name);
    auto it = resolved_.find(key);
    if (it != resolved_.end()) return it->second;
    std::string path = resolveInclude(name, fromFile);
    int idx = path.empty() ? -1 : fileIndex(path, true);
    resolved_.emplace(std::move(key), idx);
    return idx;
}

std::shared_ptr<const SourceReader::FileText> SourceReader::textOf(int file, bool keep) {
    auto it = texts_.find(file);
    // A kept text is shared, not read again.
    if (it != texts_.end()) return it->second;
    auto t = std::make_shared<FileText>();
    t->ok = readRegularFile(files_[file].path, t->text, t->why, &t->tooLarge);
    if (t->ok) {
        std::string& text = t->text;
        char* const data = text.data();
        const size_t size = text.size();
        // NUL bytes are rare: the first looked for at memchr's speed, the
        // rest replaced from there in one pass (a file may be all NULs)
        if (char* z = static_cast<char*>(std::memchr(data, '\0', size))) std::replace(z, data + size, '\0', ' ');
        // Lines are views into `t->text`, which is never changed afterwards, so they stay valid
        // while this FileText lives. A final newline adds no empty line.
        for (size_t b = 0; b < size;) {
            const char* nl = static_cast<const char*>(std::memchr(data + b, '\n', size - b));
            size_t end = nl ? static_cast<size_t>(nl - data) : size;
            size_t len = end - b;
            if (len > 0 && data[end - 1] == '\r') --len;
            t->lines.emplace_back(data + b, len);
            if (!nl) break;
            b = end + 1;
        }
        t->lines.shrink_to_fit();
    }
    // Texts are kept until their total reaches 64 MiB; later ones are read again at each
    // inclusion. A failed read has empty text, so its failure is kept too.
    if (keep && keptBytes_ + t->text.size() <= kKeptTextBytes) {
        keptBytes_ += t->text.size();
        texts_.emplace(file, t);
    }
    return t;
}

// Stands for an included file that is left out or missing: the unit may
// use names that the file declares.
void SourceReader::markIncomplete(int fromFile, int line, const LineSink& sink) {
    // An empty marker line that `assemble` turns into a statement flagged incomplete.
    SourceLine marker;
    marker.file = fromFile;
    marker.line = line;
    marker.missingInclude = true;
    sink(std::move(marker));
}

void SourceReader::includeInto(const std::string& name, int fromFile, int line, const LineSink& sink) {
    // Checked in order: the file is found, not already being expanded, not nested too deep, and
    // within the budget. Only a loop leaves no incomplete marker.
    int idx = includedFile(name, fromFile);
    if (idx < 0) {
        diags_.add(msg::kNoInclude, fromFile, line, 0, {name});
        markIncomplete(fromFile, line, sink);
        return;
    }
    if (std::find(stack_.begin(), stack_.end(), idx) != stack_.end()) {
        diags_.add(msg::kIncludeLoop, fromFile, line, 0, {name});
        return;
    }
    if (static_cast<int>(stack_.size()) > kMaxIncludeDepth) {  // the source file and 32 levels below it
        diags_.add(msg::kIncludeCut, fromFile, line, 0,
                   {name, "included files are nested more than " + std::to_string(kMaxIncludeDepth) + " deep"});
        markIncomplete(fromFile, line, sink);
        return;
    }
    std::shared_ptr<const FileText> text = textOf(idx, true);
    // `counted_` makes each file raise the limit only once per top-level file.
    if (counted_.insert(idx).second) includeLimit_ += kIncludeGrowth * text->text.size();
    const std::uintmax_t cost = text->text.size() + kInclusionCost;
    // With a 10 KB top-level file the limit starts at 64 MiB plus 640 KB; this inclusion is
    // refused once the running total would pass it.
    if (includeUsed_ + cost > includeLimit_) {
        diags_.add(msg::kIncludeCut, fromFile, line, 0,
                   {name, "the text included into this file would exceed " + std::to_string(includeLimit_) + " bytes"});
        markIncomplete(fromFile, line, sink);
        return;
    }
    includeUsed_ += cost;
    auto& inc = files_[fromFile].includes;
    // Direct includes are listed once each, in order of first inclusion.
    if (std::find(inc.begin(), inc.end(), idx) == inc.end()) inc.push_back(idx);
    // The local `text` holds the file's text through the expansion even when it was too big to
    // keep.
    expandFile(idx, *text, files_[fromFile].free, sink, fromFile, line);
}

void SourceReader::expandFile(int file, const FileText& text, bool parentFree, const LineSink& sink, int fromFile,
                              int fromLine) {
    if (!text.ok) {
        const std::string& path = files_[file].path;
        const bool top = !files_[file].isInclude;
        // an included file's problem is told at its INCLUDE line
        if (text.tooLarge) diags_.add(msg::kTooLarge, top ? file : fromFile, top ? 0 : fromLine, 0,
                                      {path, std::to_string(kMaxFileBytes)});
        else if (top) diags_.add(msg::kCannotRead, file, 0, 0, {path + " (" + text.why + ")"});
        else diags_.add(msg::kNoInclude, fromFile, fromLine, 0, {path + " (" + text.why + ")"});
        if (!top) markIncomplete(fromFile, fromLine, sink);
        return;
    }
    files_[file].readOk = true;
    // the lines are views into the text, which stays until the file is done
    const std::vector<std::string_view>& raw = text.lines;
    bool free = detectFree(files_[file].path, raw, opt_.form, parentFree, files_[file].isInclude);
    files_[file].free = free;
    // `expansions` counts over the whole run: only the first expansion of a file feeds statistics
    // and suppression scanning, and later ones are marked repeat.
    const bool repeat = files_[file].expansions++ > 0;
    if (suppressions_ && !repeat) suppressions_->scan(file, text.text, raw, free, opt_.cols132 ? 132 : 72, diags_);
    // Only grows, so counts from an earlier expansion stay.
    if (files_[file].lineSeen.size() < raw.size()) files_[file].lineSeen.resize(raw.size(), 0);
    // Popped at the end of this method; `includeInto` searches it to detect loops.
    stack_.push_back(file);

    // Fortran INCLUDE lines are replaced by the included file's lines.
    auto handle = [&](SourceLine&& sl) {
        // Lines from other files have already been expanded by the preprocessor's include
        // callback.
        if (!sl.inactive && sl.file == file) {
            const std::string_view t = sl.view();
            size_t from = 0;
            if (!sl.free) {
                bool comment = !t.empty() && (t[0] == 'C' || t[0] == 'c' || t[0] == '*' || t[0] == '!');
                // In fixed form, comment lines, lines of at most six characters and lines with
                // anything but blanks in columns 1–6 (labels, continuations, tab form) are not
                // searched. Other lines are searched from column 7.
                from = comment || t.size() <= 6 || t.find_first_not_of(' ') < 6 ? std::string_view::npos : 6;
            }
            size_t nb = from == std::string_view::npos ? from : t.find_first_not_of(" \t", from);
            // A cheap first-character test before the INCLUDE line is parsed.
            if (nb != std::string_view::npos && (t[nb] == 'I' || t[nb] == 'i')) {
                std::string name = includeName(t.substr(nb));
                if (!name.empty()) {
                    int lineNo = sl.line;
                    // The INCLUDE line goes on first, so the included lines follow it in order.
                    sl.inactive = true;  // counted as a comment-like line of the includer
                    sink(std::move(sl));
                    includeInto(name, file, lineNo, sink);
                    return;
                }
            }
        }
        sink(std::move(sl));
    };
    if (preprocess_) {
        // lines of #include'd files go into the same list, in place
        std::vector<SourceLine> lines;
        lines.reserve(raw.size());
        // Made at the first file of a top-level file and reset by `load`; defines are applied
        // before undefines, so -U wins over a -D of the same name.
        if (!pp_) {
            pp_ = std::make_unique<Preprocessor>(
                diags_, [this](const std::string& n, int from, int l, std::vector<SourceLine>& o) {
                    // Lines of an #include'd file are gathered into the preprocessor's output
                    // vector at the directive's place.
                    includeInto(n, from, l, [&o](SourceLine&& x) { o.push_back(std::move(x)); });
                });
            for (const auto& d : opt_.defines) pp_->define(d.first, d.second);
            for (const auto& u : opt_.undefines) pp_->undefine(u);
        }
        {
            // `process` takes owned strings, so the views are copied for this call only.
            std::vector<std::string> owned(raw.begin(), raw.end());
            pp_->process(owned, file, free, lines);
        }
        // Lines the preprocessor removed are reported so that suppressions on them can be treated
        // as left out.
        if (suppressions_ && !repeat && suppressions_->any(file))
            for (const auto& l : lines)
                if (l.file == file && l.inactive) suppressions_->markLeftOut(file, l.line);
        for (auto& l : lines) {
            // Included lines already carry their own repeat flag from their own expansion.
            if (l.file == file) l.repeat = repeat;
            handle(std::move(l));
        }
    } else {
        // each line goes on as soon as it is made
        for (size_t i = 0; i < raw.size(); ++i) {
            SourceLine sl;
            // The line points into the file's text, so no copy is made.
            sl.ptr = raw[i].data();
            sl.len = raw[i].size();
            sl.file = file;
            sl.line = static_cast<int>(i) + 1;
            sl.free = free;
            sl.repeat = repeat;
            handle(std::move(sl));
        }
    }
    if (flushLines_) flushLines_();  // before the text the lines point into goes
    stack_.pop_back();
}

int SourceReader::fileFor(const std::string& path) {
    int idx = fileIndex(path, false);
    // A file first met as an include becomes top-level once it is named here.
    files_[static_cast<size_t>(idx)].isInclude = false;
    return idx;
}

bool SourceReader::preprocessedByName(const std::string& path) {
    static const char* const kUpper[] = {".F", ".FOR", ".FTN", ".FPP", ".F90", ".F95", ".F03", ".F08"};
    const std::string ext = fs::path(path).extension().string();
    // Case-sensitive: ".F90" matches, ".f90" and ".For" do not.
    return std::find(std::begin(kUpper), std::end(kUpper), ext) != std::end(kUpper);
}

bool SourceReader::load(const std::string& path, const StatementSink& sink) {
    auto t0 = std::chrono::steady_clock::now();
    int idx = fileFor(path);
    pp_.reset();  // each top-level file starts from the -D and -U switches
    // A file and what it includes go through the preprocessor with -p, and
    // always when the file's extension is in capitals, as compilers do it.
    preprocess_ = opt_.preprocess || preprocessedByName(path);
    // Lines pass to the statement assembly in batches, so that neither the
    // lines nor the statements of a whole file are held at once.
    constexpr size_t kBatch = 1024;
    std::vector<SourceLine> batch;
    batch.reserve(kBatch);
    Assembly st;
    // Captures the locals of this call by reference, so it is cleared before they go.
    flushLines_ = [&]() {
        assemble(batch, st, sink, false);
        batch.clear();
    };
    // The top-level text is not kept, though one kept from an earlier inclusion is reused.
    std::shared_ptr<const FileText> text = textOf(idx, false);
    // Example: a 100 KB file may take 64 MiB plus 6.4 MB of included text.
    includeLimit_ = kIncludeBudget + kIncludeGrowth * text->text.size();
    includeUsed_ = 0;
    counted_.clear();
    expandFile(idx, *text, false, [&](SourceLine&& l) {
        batch.push_back(std::move(l));
        if (batch.size() >= kBatch) {
            // `last` is false, so an open statement stays in `st` and can be continued by the next
            // batch.
            assemble(batch, st, sink, false);
            batch.clear();
        }
    });
    flushLines_ = nullptr;
    // The final call closes the last open statement.
    assemble(batch, st, sink, true);
    // The time includes that of every included file.
    files_[idx].seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return files_[idx].readOk;
}

bool SourceReader::load(const std::string& path, std::vector<Statement>& out) {
    return load(path, [&out](Statement&& s) { out.push_back(std::move(s)); });
}

void SourceReader::assemble(const std::vector<SourceLine>& lines, Assembly& state, const StatementSink& sink,
                            bool last) {
    Statement& cur = state.cur;
    bool& open = state.open;
    bool& freeCont = state.freeCont;
    char& quote = state.quote;

    // `lineSeen` makes each physical line count once per file, however often it is included.
    auto count = [&](const SourceLine& sl, int kind) {  // 0 blank, 1 comment, 2 code
        SourceFile& f = files_[sl.file];
        size_t i = static_cast<size_t>(sl.line - 1);
        if (i >= f.lineSeen.size() || f.lineSeen[i]) return;
        f.lineSeen[i] = 1;
        ++f.lines;
        if (kind == 0) ++f.blank;
        else if (kind == 1) ++f.comments;
        else ++f.code;
    };
    auto emit = [&](std::string_view text, bool first) {
        std::string_view t = trimView(text);
        // Empty pieces are dropped, except the first piece of a labelled statement, so a lone
        // label still yields a statement.
        if (t.empty() && !(first && !cur.label.empty())) return false;
        // one statement object serves all: its text keeps its room
        Statement& s = emitted_;
        s.file = cur.file;
        s.line = cur.line;
        s.lastLine = cur.lastLine;
        s.directive = cur.directive;
        if (first) s.label = cur.label;
        else s.label.clear();
        s.text.assign(t.data(), t.size());
        s.repeat = cur.repeat;
        // Repeated inclusions add no statements to the file's count.
        if (!s.repeat) ++files_[s.file].statements;
        sink(std::move(s));
        return true;
    };
    auto flush = [&]() {
        if (!open) return;
        open = false;
        // A statement ending inside a character constant is reported at its first line.
        if (quote) diags_.add(msg::kUnterminated, cur.file, cur.line, 0, {});
        quote = 0;
        if (cur.text.find(';') == std::string::npos) {
            emit(cur.text, true);
            return;
        }
        // ";" separates statements outside character constants.
        const std::string& all = cur.text;
        size_t from = 0;
        char q = 0;
        bool first = true;
        for (size_t i = 0; i < all.size(); ++i) {
            char c = all[i];
            if (q) {
                if (c == q) q = 0;
            } else if (c == '\'' || c == '"') {
                q = c;
            } else if (c == ';') {
                // `first` stays true until a piece is emitted, so with label 10 "; x=1" gives the
                // label to "x=1".
                if (emit(std::string_view(all).substr(from, i - from), first)) first = false;
                from = i + 1;
            }
        }
        emit(std::string_view(all).substr(from), first);
    };
    auto start = [&](const SourceLine& sl, std::string_view label, std::string_view body, bool directive) {
        // A new statement always closes the one before it.
        flush();
        cur.file = sl.file;
        cur.line = sl.line;
        cur.lastLine = sl.line;
        cur.label = trim(label);
        cur.text.assign(body.data(), body.size());
        cur.directive = directive;
        cur.repeat = sl.repeat;
        open = true;
    };
    // code text with tabs made blanks
    auto append = [&](std::string_view code) {
        // Only the appended part is scanned, so earlier text is not passed over again.
        size_t at = cur.text.size();
        cur.text.append(code.data(), code.size());
        for (size_t k = at; k < cur.text.size(); ++k)
            if (cur.text[k] == '\t') cur.text[k] = ' ';
    };

    for (const SourceLine& sl : lines) {
        if (sl.missingInclude) {
            // The open statement is handed on first, so the marker keeps its place in the order.
            flush();
            Statement& s = emitted_;
            s.file = sl.file;
            s.line = s.lastLine = sl.line;
            s.label.clear();
            s.text.clear();
            s.directive = false;
            s.repeat = sl.repeat;
            s.incomplete = true;
            sink(std::move(s));
            // Cleared because `emitted_` serves every later statement.
            s.incomplete = false;
            continue;
        }
        if (sl.inactive) {
            count(sl, 1);
            continue;
        }
        const std::string_view t = sl.view();
        if (blankLine(t)) {
            count(sl, 0);
            continue;
        }
        // Free form allows 132 columns; fixed form 72, or 132 with the option.
        const int limit = sl.free ? 132 : (opt_.cols132 ? 132 : 72);
        if (t.find('\t') != std::string_view::npos) diags_.add(msg::kTab, sl.file, sl.line, 0, {});

        if (sl.free) {
            std::string_view tt = trimView(t);
            // An HPF directive line is one statement by itself and is closed at once.
            if (opt_.hpf && startsUpper(tt, "!HPF$")) {
                count(sl, 2);
                start(sl, "", tt.substr(5), true);
                flush();
                continue;
            }
            // Reported once for the whole run.
            if (startsUpper(tt, "!$OMP") && !opt_.openmpFile.empty() && !warnedOpenmp_) {
                warnedOpenmp_ = true;
                diags_.add(msg::kOpenmp, sl.file, sl.line, 0, {});
            }
            if (static_cast<int>(t.size()) > limit && !blankLine(t.substr(static_cast<size_t>(limit))))
                diags_.add(msg::kLongLine, sl.file, sl.line, 0, {std::to_string(limit)}, {}, limit + 1);
            // An open constant carries over only when the previous line ended in "&".
            char q = freeCont ? quote : 0;
            std::string_view ct = trimView(stripComment(t, q));
            if (ct.empty()) {
                count(sl, 1);
                continue;
            }
            count(sl, 2);
            // The "&" is looked for after the comment is stripped, so "x = 1 & ! y" still
            // continues.
            bool contNext = ct.back() == '&';
            if (contNext) ct.remove_suffix(1);
            if (freeCont && open) {
                std::string_view piece = ct;
                size_t lead = piece.find_first_not_of(" \t");
                // A leading "&" on the continuation line is dropped, so "x = 1 + &" followed by "&
                // 2" joins without either ampersand.
                if (lead != std::string_view::npos && piece[lead] == '&') piece = piece.substr(lead + 1);
                append(piece);
                cur.lastLine = sl.line;
                quote = q;
            } else {
                size_t p = 0;
                while (p < ct.size() && std::isdigit(static_cast<unsigned char>(ct[p]))) ++p;
                // A label is one to five digits followed by a blank or the end: "100 continue" has
                // label "100", while "123456 x" and "10x" have none.
                std::string_view label = p > 0 && p <= 5 && (p == ct.size() || ct[p] == ' ') ? ct.substr(0, p) : std::string_view();
                start(sl, label, std::string_view(), false);
                append(label.empty() ? ct : ct.substr(p));
                quote = q;
            }
            freeCont = contNext;
            // Without a trailing "&" the statement ends on this line.
            if (!freeCont) flush();
            continue;
        }

        // Fixed form.
        char c0 = t[0];
        // Without the HPF option the line is only a comment.
        if (directiveSentinel(t, "HPF$")) {
            if (opt_.hpf) {
                count(sl, 2);
                start(sl, "", t.substr(5), true);
                flush();
            } else {
                count(sl, 1);
            }
            continue;
        }
        if (directiveSentinel(t, "$OMP") && !opt_.openmpFile.empty() && !warnedOpenmp_) {
            warnedOpenmp_ = true;
            diags_.add(msg::kOpenmp, sl.file, sl.line, 0, {});
        }
        if (c0 == 'C' || c0 == 'c' || c0 == '*' || c0 == '!') {
            count(sl, 1);
            continue;
        }
        // A "#" line that reaches this point is reported and counted as a comment.
        if (c0 == '#') {
            diags_.add(msg::kDirectiveIgnored, sl.file, sl.line, 0, {trim(t)});
            count(sl, 1);
            continue;
        }
        const bool debugCode = c0 == 'D' || c0 == 'd';
        // With the debug-lines option a "D" line is compiled, its column 1 taken as blank.
        if (debugCode && !opt_.debugLines) {
            diags_.add(msg::kDebugLine, sl.file, sl.line, 0, {});
            count(sl, 1);
            continue;
        }
        const std::string_view line = t;  // column 1 of a debug line counts as blank below
        size_t nb = line.find_first_not_of(' ', debugCode ? 1 : 0);
        // A "!" in any column but 6 starts a comment line; in column 6 it marks a continuation.
        if (nb != std::string_view::npos && line[nb] == '!' && nb != 5) {
            count(sl, 1);
            continue;
        }
        std::string label;
        std::string_view body;
        bool cont = false;
        size_t tab = line.find('\t');
        // Tab form: the text before the tab is the label, and a digit 1–9 right after it marks a
        // continuation, so "\t1x = 2" continues with "x = 2".
        if (tab != std::string_view::npos && tab < 6) {
            label.assign(line.data(), tab);
            size_t b = tab + 1;
            if (b < line.size() && line[b] >= '1' && line[b] <= '9') {
                cont = true;
                ++b;
            }
            body = line.substr(std::min(b, line.size()));
        } else {
            // Columns 1–5 are the label, and column 6 marks a continuation unless blank or "0".
            label.assign(line.data(), std::min<size_t>(5, line.size()));
            char c6 = line.size() > 5 ? line[5] : ' ';
            cont = c6 != ' ' && c6 != '0';
            // columns 7 up to the limit are code
            size_t bodyLimit = static_cast<size_t>(limit - 6);
            // With limit 72 the body is columns 7–72, 66 characters; anything past it is ignored.
            if (line.size() > 6) body = line.substr(6, bodyLimit);
        }
        if (debugCode && !label.empty()) label[0] = ' ';
        if (static_cast<int>(line.size()) > limit &&
            line.find_first_not_of(" \t\r\f\v", static_cast<size_t>(limit)) != std::string_view::npos) {
            diags_.add(msg::kLongLine, sl.file, sl.line, 0, {std::to_string(limit)}, {}, limit + 1);
        }
        // The constant carries over only when this continues an open statement.
        char q = cont && open ? quote : 0;
        std::string_view code = stripComment(body, q);
        // A continuation line with no open statement falls through and starts a statement of its
        // own.
        if (cont && open) {
            count(sl, 2);
            append(code);
            cur.lastLine = sl.line;
            quote = q;
            continue;
        }
        // A line whose body holds only a comment and has no label counts as a comment.
        if (blankLine(code) && trimView(label).empty()) {
            count(sl, 1);
            continue;
        }
        count(sl, 2);
        start(sl, label, std::string_view(), false);
        append(code);
        quote = q;
    }
    // Earlier batches leave the last statement open, since the next batch may continue it.
    if (last) flush();
}

}  // namespace quarl
