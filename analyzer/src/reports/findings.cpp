#include "reports/findings.hpp"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

#include "driver/cmdfile.hpp"

namespace quarl {

namespace {

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

bool isName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!nameChar(c)) return false;
    return true;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Words that name the kind of a unit rather than the thing the message is about.
bool kindWord(const std::string& s) {
    for (const char* w : {"PROGRAM", "SUBROUTINE", "FUNCTION", "MODULE", "ENTRY"})
        if (sameLetters(s, w)) return true;
    return false;
}

// 64 bits of FNV-1a from `seed`, mixed at the end so that every bit depends
// on every byte.
std::uint64_t hash64(std::string_view s, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

void appendHex(std::string& out, std::uint64_t v) {
    static const char kHex[] = "0123456789abcdef";
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 15];
}

// The text of one file, line by line, read when a finding first needs it.
class FileLines {
public:
    std::string_view line(const std::string& path, int number) {
        if (path != path_) load(path);
        if (number < 1 || static_cast<size_t>(number) > starts_.size()) return {};
        size_t b = starts_[static_cast<size_t>(number) - 1];
        size_t e = text_.find('\n', b);
        if (e == std::string::npos) e = text_.size();
        if (e > b && text_[e - 1] == '\r') --e;
        return std::string_view(text_).substr(b, e - b);
    }

private:
    std::string path_, text_;
    std::vector<size_t> starts_;
    void load(const std::string& path) {
        path_ = path;
        std::string why;
        starts_.clear();
        if (!readRegularFile(path, text_, why)) text_.clear();
        for (size_t b = 0; b < text_.size();) {
            starts_.push_back(b);
            size_t e = text_.find('\n', b);
            if (e == std::string::npos) break;
            b = e + 1;
        }
    }
};

}  // namespace

std::string fingerprintKey(const Diagnostic& d, const std::string& fileName, std::string_view line, bool free,
                           int fixedLimit) {
    std::string key = "Q" + std::to_string(d.number) + '\x1f';
    key += d.unit ? std::string(view(d.unit)) : "@" + fileName;
    key += '\x1f';
    // names only: counts, types and places in the text change with edits
    // elsewhere (the line of the other definition, say)
    for (const auto& a : d.args)
        if (isName(a)) key += a + '\x1e';
    key += '\x1f';
    // the statement as the compiler reads it: no blanks, no comment, no
    // letter case, nothing past the fixed-form limit (sequence numbers)
    const bool commentLine = !free && !line.empty() && (line[0] == 'C' || line[0] == 'c' || line[0] == '*');
    if (!free && !commentLine && line.size() > static_cast<size_t>(fixedLimit)) line = line.substr(0, static_cast<size_t>(fixedLimit));
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '!' && !commentLine && (free || i != 5)) {
            break;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string fingerprintDigest(const std::string& key, int occurrence) {
    std::string all = key + '\x1f' + std::to_string(occurrence);
    std::string out;
    out.reserve(32);
    appendHex(out, hash64(all, 0xcbf29ce484222325ULL));
    appendHex(out, hash64(all, 0x84222325cbf29ce4ULL));
    return out;
}

int nameColumn(const Diagnostic& d, std::string_view line) {
    for (const auto& a : d.args) {
        if (!isName(a) || kindWord(a)) continue;
        char quote = 0;
        for (size_t i = 0; i + a.size() <= line.size(); ++i) {
            char c = line[i];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == '!') break;
            if ((i > 0 && nameChar(line[i - 1])) || !sameLetters(line.substr(i, a.size()), a)) continue;
            if (i + a.size() < line.size() && nameChar(line[i + a.size()])) continue;
            int column = 1;  // in characters: UTF-8 continuation bytes do not count
            for (size_t k = 0; k < i; ++k)
                if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
            return column;
        }
    }
    return 0;
}

FindingSet settleFindings(Diagnostics& diags, Suppressions& suppressions, const std::vector<SourceFile>& files,
                          const Options& opt, const std::unordered_set<std::string>* baseline, bool fingerprints) {
    FindingSet set;
    std::vector<Diagnostic> all = diags.all();
    for (auto& d : all) {
        const Suppression* s = d.file >= 0 ? suppressions.silence(d.number, d.file, d.line) : nullptr;
        if (!s) continue;
        d.suppressed = true;
        d.reason = s->reason;
        ++set.suppressed;
    }
    diags.replace(std::move(all));
    // a suppression of a message this run does not look for is not judged
    for (const auto& s : suppressions.all())
        for (size_t k = 0; k < s.numbers.size(); ++k)
            if (!s.used[k] && !s.conditional && opt.messages.isEnabled(s.numbers[k]))
                diags.add(msg::kSuppressUnused, s.file, s.line, 0, {std::to_string(s.numbers[k])});

    std::vector<Diagnostic> sorted = diags.sorted();
    std::vector<Diagnostic> listed;
    listed.reserve(sorted.size());
    set.list.reserve(sorted.size());
    std::unordered_map<std::string, int> occurrences;
    FileLines text;
    const int fixedLimit = opt.cols132 ? 132 : 72;
    for (auto& d : sorted) {
        Finding f;
        f.column = d.column;
        if (fingerprints) {
            const SourceFile* sf = d.file >= 0 && d.file < static_cast<int>(files.size()) ? &files[static_cast<size_t>(d.file)] : nullptr;
            std::string_view line = sf ? text.line(sf->path, d.line) : std::string_view();
            if (!f.column) f.column = nameColumn(d, line);
            const std::string name = sf ? std::filesystem::path(sf->path).filename().string() : std::string();
            std::string key = fingerprintKey(d, name, line, sf && sf->free, fixedLimit);
            f.fingerprint = fingerprintDigest(key, occurrences[key]++);
        }
        if (!d.suppressed && baseline && baseline->count(f.fingerprint)) {
            f.known = true;
            ++set.known;
        }
        const bool inReport = !f.known && (!d.suppressed || opt.showSuppressed);
        if (inReport) listed.push_back(d);
        if (inReport || f.known) {
            f.d = std::move(d);
            set.list.push_back(std::move(f));
        }
    }
    diags.replace(std::move(listed));
    return set;
}

}  // namespace quarl
