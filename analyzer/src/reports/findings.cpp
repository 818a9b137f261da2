#include "reports/findings.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/cmdfile.hpp"

namespace quarl {

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool nameChar(char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isName(std::string_view s) {
    if (s.empty() || !(letter(s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!nameChar(c)) return false;
    return true;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// Words that name the kind of a unit rather than the thing the message is about.
bool kindWord(std::string_view s) {
    for (const char* w : {"PROGRAM", "SUBROUTINE", "FUNCTION", "MODULE", "ENTRY"})
        if (sameLetters(s, w)) return true;
    return false;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// Up to eight bytes as one number, the first lowest: the same on every machine.
std::uint64_t word(const char* p, size_t n) {
    if (n == 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        w = __builtin_bswap64(w);
#endif
        return w;
    }
    std::uint64_t w = 0;
    for (size_t k = 0; k < n; ++k) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
    return w;
}

// 128 bits of the bytes, eight at a time in two lanes, mixed so that every
// bit depends on every byte.
std::pair<std::uint64_t, std::uint64_t> hash128(std::string_view s) {
    std::uint64_t a = 0xcbf29ce484222325ULL ^ s.size(), b = 0x84222325cbf29ce4ULL + s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t w = word(s.data() + i, 8);
        a = mix(a ^ w);
        b = mix(b + w * 0x9e3779b97f4a7c15ULL);
    }
    const std::uint64_t w = word(s.data() + i, s.size() - i);
    return {mix(a ^ w ^ 0x51ULL), mix(b + w * 0x9e3779b97f4a7c15ULL + 0x51ULL)};
}

// Each byte as its two hex digits.
struct HexPairs {
    char at[256][2];
    HexPairs() {
        static const char kHex[] = "0123456789abcdef";
        for (int c = 0; c < 256; ++c) {
            at[c][0] = kHex[c >> 4];
            at[c][1] = kHex[c & 15];
        }
    }
};
const HexPairs kHexPairs;

void writeHex(char* out, std::uint64_t v) {
    for (int k = 14; k >= 0; k -= 2, v >>= 8) std::memcpy(out + k, kHexPairs.at[v & 255], 2);
}

// What a byte of a statement's text becomes in its key: upper case, or
// nothing for a blank.
struct KeyBytes {
    char at[256];
    KeyBytes() {
        for (int c = 0; c < 256; ++c) at[c] = upper(static_cast<char>(c));
        at[static_cast<unsigned char>(' ')] = at[static_cast<unsigned char>('\t')] = at[static_cast<unsigned char>('\r')] = 0;
    }
};
const KeyBytes kKeyBytes;

// The rule, the unit or file, the names and the line's text, as one key.
// Which of the message's arguments are names, one bit each (the first 32).
std::uint32_t nameArgs(const Diagnostics::Values& d) {
    std::uint32_t bits = 0;
    for (size_t k = 0; k < d.args.size() && k < 32; ++k)
        if (isName(d.args[k])) bits |= 1u << k;
    return bits;
}

void fingerprintKey(std::string& key, const Diagnostics::Values& d, std::uint32_t names, const std::string& fileName,
                    std::string_view line, bool free, int fixedLimit) {
    const bool commentLine = !free && !line.empty() && (line[0] == 'C' || line[0] == 'c' || line[0] == '*');
    if (!free && !commentLine && line.size() > static_cast<size_t>(fixedLimit)) line = line.substr(0, static_cast<size_t>(fixedLimit));
    const std::string_view unit = d.unit ? view(d.unit) : std::string_view(fileName);
    // the room it may take, filled in place
    size_t room = 16 + unit.size() + line.size();
    for (size_t k = 0; k < d.args.size() && k < 32; ++k)
        if (names >> k & 1) room += d.args[k].size() + 1;
    key.resize(room);
    char* out = &key[0];
    const auto put = [&out](std::string_view t) {
        std::memcpy(out, t.data(), t.size());
        out += t.size();
    };
    *out++ = 'Q';
    out = std::to_chars(out, out + 8, d.number).ptr;
    *out++ = '\x1f';
    if (!d.unit) *out++ = '@';
    put(unit);
    *out++ = '\x1f';
    // names only: counts, types and places in the text change with edits
    // elsewhere (the line of the other definition, say)
    for (size_t k = 0; k < d.args.size() && k < 32; ++k)
        if (names >> k & 1) {
            put(d.args[k]);
            *out++ = '\x1e';
        }
    *out++ = '\x1f';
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
        if (char k = kKeyBytes.at[static_cast<unsigned char>(c)]) *out++ = k;
    }
    key.resize(static_cast<size_t>(out - key.data()));
}

// The column of the first name of the message that stands on `line`; 0 when none.
int nameColumn(const Diagnostics::Values& d, std::uint32_t names, std::string_view line) {
    for (size_t n = 0; n < d.args.size() && n < 32; ++n) {
        const std::string_view a = d.args[n];
        if (!(names >> n & 1) || kindWord(a)) continue;
        const char first = upper(a[0]);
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
            if (upper(c) != first || (i > 0 && nameChar(line[i - 1])) || !sameLetters(line.substr(i, a.size()), a)) continue;
            if (i + a.size() < line.size() && nameChar(line[i + a.size()])) continue;
            int column = 1;  // in characters: UTF-8 continuation bytes do not count
            for (size_t k = 0; k < i; ++k)
                if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
            return column;
        }
    }
    return 0;
}

// How often each key has been seen, for at most `n` keys: open addressing
// in one table, as the keys are hashes already.
class OccurrenceCount {
public:
    explicit OccurrenceCount(size_t n) {
        size_t size = 16;
        while (size < n + n / 2) size *= 2;
        slots_.resize(size);
    }
    // Asks for the slot of `key` ahead of next(key): the table is larger
    // than a cache, and a finding's other work hides the wait.
    void prefetch(std::uint64_t key) const {
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[home(key)]);
#else
        (void)key;
#endif
    }
    // The times `key` was seen before.
    std::uint64_t next(std::uint64_t key) {
        if (key == 0) return zero_++;  // 0 marks a free slot
        const size_t mask = slots_.size() - 1;
        for (size_t at = home(key);; at = (at + 1) & mask) {
            Slot& s = slots_[at];
            if (s.key == key) return s.count++;
            if (s.key == 0) {
                s.key = key;
                s.count = 1;
                return 0;
            }
        }
    }

private:
    size_t home(std::uint64_t key) const { return static_cast<size_t>(mix(key)) & (slots_.size() - 1); }
    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t count = 0;
    };
    std::vector<Slot> slots_;
    std::uint64_t zero_ = 0;
};

// A finding's fingerprint from its key's hashes and the times an equal key
// came before.
void fingerprint(OccurrenceCount& seen, std::pair<std::uint64_t, std::uint64_t> h, Finding& f) {
    const std::uint64_t occurrence = seen.next(h.first ^ mix(h.second));
    writeHex(f.fingerprint, mix(h.first ^ mix(occurrence + 1)));
    writeHex(f.fingerprint + 16, mix(h.second ^ mix(occurrence + 0x9e3779b97f4a7c15ULL)));
}

// The lines of one file, read when a finding first needs them. Findings
// come in the order of their lines, so the file is read on from the last
// one in pieces through one buffer: a large file is never held whole.
class FileLines {
public:
    std::string_view line(int file, const std::string& path, int number) {
        if (number < 1) return {};
        if (file != file_ || number < atLine_) open(file, path);
        while (atLine_ < number) {
            const char* e = nextBreak();
            if (!e) return {};  // past the end
            begin_ = static_cast<size_t>(e - buf_.data()) + 1;
            ++atLine_;
        }
        const char* e = nextBreak();
        size_t end = e ? static_cast<size_t>(e - buf_.data()) : buf_.size();
        if (begin_ >= end && !e) return {};  // the end of the file: no line there
        if (end > begin_ && buf_[end - 1] == '\r') --end;
        return std::string_view(buf_).substr(begin_, end - begin_);
    }

private:
    static constexpr size_t kPiece = 1 << 18;
    int file_ = -1;
    std::ifstream in_;
    bool ended_ = true;     // nothing more to read
    std::uintmax_t read_ = 0;
    std::string buf_;       // the file from the line atLine_ (at begin_) on, as far as read
    size_t begin_ = 0;
    int atLine_ = 1;

    // As a whole file read would: only a regular file of at most the size
    // the reader takes; anything else has no lines.
    void open(int file, const std::string& path) {
        file_ = file;
        in_.close();
        in_.clear();
        buf_.clear();
        begin_ = 0;
        atLine_ = 1;
        read_ = 0;
        ended_ = true;
        std::error_code ec;
        const auto st = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::is_regular_file(st)) return;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > kMaxFileBytes) return;
        in_.open(path, std::ios::binary);
        ended_ = !in_;
    }

    // The line break that ends the line at begin_, reading on as needed;
    // null when the file ends first.
    const char* nextBreak() {
        for (size_t from = begin_;;) {
            if (const void* e = std::memchr(buf_.data() + from, '\n', buf_.size() - from)) return static_cast<const char*>(e);
            if (ended_) return nullptr;
            // what is before the line is done with
            buf_.erase(0, begin_);
            from = buf_.size();
            begin_ = 0;
            buf_.resize(from + kPiece);
            in_.read(&buf_[from], static_cast<std::streamsize>(kPiece));
            const size_t got = static_cast<size_t>(in_.gcount());
            buf_.resize(from + got);
            read_ += got;
            if (got < kPiece) ended_ = true;
            if (read_ > kMaxFileBytes) {  // it grew while being read
                buf_.clear();
                ended_ = true;
                return nullptr;
            }
        }
    }
};

}  // namespace

FindingSet settleFindings(Diagnostics& diags, Suppressions& suppressions, const std::vector<SourceFile>& files,
                          const Options& opt, const std::unordered_set<std::string>* baseline, bool fingerprints) {
    FindingSet set;
    // Nothing to settle (no suppression comment, no baseline, no output that
    // takes the findings one by one): the messages stay as they are, kept
    // compact.
    if (!fingerprints && !baseline && suppressions.all().empty()) return set;
    const size_t told = diags.beginSettling();
    for (size_t i = 0; i < told; ++i) {
        const int file = diags.fileAt(i);
        const Suppression* s = file >= 0 ? suppressions.silence(diags.numberAt(i), file, diags.lineAt(i)) : nullptr;
        if (!s) continue;
        diags.silence(i, s->reason);
        ++set.suppressed;
    }
    // a suppression of a message this run does not look for is not judged
    for (const auto& s : suppressions.all())
        for (size_t k = 0; k < s.numbers.size(); ++k)
            if (!s.used[k] && !s.conditional && opt.messages.isEnabled(s.numbers[k]))
                diags.add(msg::kSuppressUnused, s.file, s.line, 0, {std::to_string(s.numbers[k])});
    diags.mergeAdded();

    const size_t n = diags.settlingCount();
    std::vector<Finding> found(n);
    for (size_t i = 0; i < n; ++i) found[i].index = i;
    Diagnostics::Values d;
    if (fingerprints) {
        // each finding's key as two hashes, and its place among the findings
        // of equal keys before it
        OccurrenceCount seen(n);
        std::pair<std::uint64_t, std::uint64_t> before{};  // the hashes of the finding before
        FileLines text;
        std::string key, name;
        int nameOf = -2;
        const int fixedLimit = opt.cols132 ? 132 : 72;
        for (size_t i = 0; i < n; ++i) {
            diags.valuesAt(i, d);
            const SourceFile* sf =
                d.file >= 0 && d.file < static_cast<int>(files.size()) ? &files[static_cast<size_t>(d.file)] : nullptr;
            std::string_view line = sf ? text.line(d.file, sf->path, d.line) : std::string_view();
            const std::uint32_t names = nameArgs(d);
            found[i].column = d.column ? d.column : nameColumn(d, names, line);
            if (d.file != nameOf) {
                nameOf = d.file;
                name = sf ? std::filesystem::path(sf->path).filename().string() : std::string();
            }
            fingerprintKey(key, d, names, name, line, sf && sf->free, fixedLimit);
            // each finding is counted as the next one is made, its slot fetched meanwhile
            const auto h = hash128(key);
            seen.prefetch(h.first ^ mix(h.second));
            if (i > 0) fingerprint(seen, before, found[i - 1]);
            before = h;
        }
        if (n > 0) fingerprint(seen, before, found[n - 1]);
    } else {
        for (size_t i = 0; i < n; ++i) {
            diags.valuesAt(i, d);
            found[i].column = d.column;
        }
    }
    // the listed ones go to the reports, the known ones stay for the
    // outputs that name them
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Finding& f = found[i];
        const bool silenced = diags.silenced(i);
        if (!silenced && baseline && baseline->count(f.fingerprint)) {
            f.known = true;
            diags.markKnown(i);
            ++set.known;
        } else if (silenced && !opt.showSuppressed) {
            diags.hide(i);
            continue;
        }
        f.index = kept;
        found[kept++] = f;
    }
    found.resize(kept);
    diags.endSettling();
    set.list = std::move(found);
    return set;
}

}  // namespace quarl
