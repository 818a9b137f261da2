/*
 * Finds suppression comments in one source file's raw lines and records, for each one, the message
 * numbers it silences and the lines it covers. scan first rules out files and lines that hold no
 * "quarl:" tag. For the rest it uses Layout to find where each line's comment begins and
 * parseSuppression to read the text after the tag, then uses Layout again to widen the comment's
 * line to its whole statement, continuation lines included. Each accepted suppression is stored
 * once in list_ and indexed by file, by comment line and by every line it silences. silence later
 * uses those indexes to find a message's suppression and mark its number used, and markLeftOut
 * flags one by its comment line.
 */
#include "reading/suppressions.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quarl {

namespace {

// A statement has at most 255 continuation lines; the walks over lines
// stop there, so a strange file cannot make them long.
constexpr int kMaxWalk = 300;

bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }

// Strips blanks, tabs and carriage returns from both ends; an all-blank view becomes empty.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// "quarl:" (any letter case) at p, after blanks; the position after it, or npos.
size_t tagAt(std::string_view s, size_t p) {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
    static const char kTag[] = "quarl:";
    // Fewer than six characters left after the blanks cannot hold the tag; min keeps the
    // subtraction from wrapping when p is past the end.
    if (s.size() - std::min(p, s.size()) < sizeof kTag - 1) return std::string_view::npos;
    for (size_t i = 0; i + 1 < sizeof kTag; ++i)
        if (std::tolower(static_cast<unsigned char>(s[p + i])) != kTag[i]) return std::string_view::npos;
    // The position just past the colon.
    return p + sizeof kTag - 1;
}

// Whether the text holds "quarl:" at all.
bool mayHoldTag(std::string_view s) {
    // Each colon is tried as the tag's last character: tagAt from five characters earlier must end
    // right after this colon, so the five letters sit just before it, as in "!QUARL:" where the
    // colon at index 6 is matched from index 1.
    for (size_t c = s.find(':'); c != std::string_view::npos; c = s.find(':', c + 1))
        if (c >= 5 && tagAt(s, c - 5) == c + 1) return true;
    return false;
}

// The lines of one file as statements see them.
class Layout {
public:
    // Keeps a reference to the caller's lines, which must outlive the Layout; limit is the last
    // column fixed-form code may use.
    Layout(const std::vector<std::string_view>& lines, bool free, int limit) : lines_(lines), free_(free), limit_(limit) {}

    // Where the line's comment begins (its "!", or column 1 of a fixed-form
    // comment line); npos when it has none. `whole` says the line holds no
    // code: blank, a comment alone, or a preprocessor line.
    size_t commentStart(size_t i, bool& whole) const {
        std::string_view t = lines_[i];
        whole = true;
        if (blank(t)) return std::string_view::npos;
        size_t nb = t.find_first_not_of(" \t");
        if (t[nb] == '#') return std::string_view::npos;  // a preprocessor line
        // In fixed form a C, c or * in column 1 makes the whole line a comment, beginning at index
        // 0.
        if (!free_ && (t[0] == 'C' || t[0] == 'c' || t[0] == '*')) return 0;
        // A "!" as the first non-blank character starts a comment line, except at fixed-form
        // column 6, where it marks a continuation.
        if (t[nb] == '!' && (free_ || nb != 5)) return nb;
        whole = false;
        char quote = 0;
        // Fixed-form code is read from column 7 up to the limit, so a "!" past it (column 73 on,
        // with a limit of 72) is never taken for a comment.
        size_t end = free_ ? t.size() : std::min(t.size(), static_cast<size_t>(limit_));
        for (size_t k = free_ ? 0 : 6; k < end; ++k) {
            char c = t[k];
            // A "!" inside quotes starts no comment: in x = 'a!b' ! note the first "!" is skipped
            // and the index of the second is returned. A doubled quote closes and reopens the
            // string, which gives the same result.
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '!') {
                return k;
            }
        }
        return std::string_view::npos;
    }

    // Neither blank, nor a comment, nor a preprocessor line.
    bool code(size_t i) const {
        bool whole = false;
        commentStart(i, whole);
        return !whole;
    }

    // The next code line after i, or -1 when none comes within kMaxWalk lines; previousCode does
    // the same looking back.
    long nextCode(size_t i) const {
        for (size_t k = i + 1, n = 0; k < lines_.size() && n < kMaxWalk; ++k, ++n)
            if (code(k)) return static_cast<long>(k);
        return -1;
    }
    long previousCode(size_t i) const {
        for (size_t k = i, n = 0; k > 0 && n < kMaxWalk; --k, ++n)
            if (code(k - 1)) return static_cast<long>(k - 1);
        return -1;
    }

    // A code line that continues the statement of the code line before it.
    bool continues(size_t i) const {
        std::string_view t = lines_[i];
        // Fixed form decides from the line itself: a tab in the first six columns followed by a
        // digit 1 to 9, or else column 6 holding neither a blank nor a zero, as in "     &x = 1".
        if (!free_) {
            size_t tab = t.find('\t');
            if (tab != std::string_view::npos && tab < 6) return tab + 1 < t.size() && t[tab + 1] >= '1' && t[tab + 1] <= '9';
            return t.size() > 5 && t[5] != ' ' && t[5] != '0';
        }
        // Free form decides from the previous code line, skipping blank and comment lines: its
        // code, with any comment cut off, must end in "&".
        long p = previousCode(i);
        if (p < 0) return false;
        bool whole = false;
        std::string_view prev = lines_[static_cast<size_t>(p)];
        size_t c = commentStart(static_cast<size_t>(p), whole);
        prev = trim(prev.substr(0, c));
        return !prev.empty() && prev.back() == '&';
    }

    // The first and last line of the statement that code line i belongs to.
    size_t first(size_t i) const {
        // Steps back from continuation line to the code line before it until it reaches a line
        // that starts the statement.
        for (int n = 0; n < kMaxWalk && continues(i); ++n) {
            long p = previousCode(i);
            if (p < 0) break;
            i = static_cast<size_t>(p);
        }
        return i;
    }
    size_t last(size_t i) const {
        // Steps forward while the next code line continues the statement, so i ends on its last
        // line.
        for (int n = 0; n < kMaxWalk; ++n) {
            long next = nextCode(i);
            if (next < 0 || !continues(static_cast<size_t>(next))) break;
            i = static_cast<size_t>(next);
        }
        return i;
    }

private:
    const std::vector<std::string_view>& lines_;
    bool free_;
    int limit_;
};

}  // namespace

// Reads the keyword in any letter case, then numbers separated by blanks or commas, then an
// optional "--" whose trimmed rest is the reason. All-blank text gives an empty keyword and fails.
bool parseSuppression(std::string_view text, bool& wholeFile, std::vector<int>& numbers, std::string& reason,
                      std::string& why) {
    // Both outputs are cleared, so a failed parse leaves no numbers from an earlier call.
    numbers.clear();
    reason.clear();
    size_t p = text.find_first_not_of(" \t");
    size_t e = p;
    while (e < text.size() && (std::isalpha(static_cast<unsigned char>(text[e])) || text[e] == '-')) ++e;
    std::string word;
    for (size_t k = p; k < e && k < text.size(); ++k) word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    if (word != "ignore" && word != "ignore-file") {
        why = "expected ignore or ignore-file";
        return false;
    }
    wholeFile = word == "ignore-file";
    for (p = e; p < text.size();) {
        char c = text[p];
        if (c == ' ' || c == '\t' || c == ',') {
            ++p;
        } else if (text.compare(p, 2, "--") == 0) {
            reason = std::string(trim(text.substr(p + 2)));
            break;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t d = p;
            while (d < text.size() && std::isdigit(static_cast<unsigned char>(text[d]))) ++d;
            // At most five digits, so the value is at most 99999 and std::stoi cannot overflow;
            // "123456" is refused.
            if (d - p > 5) {
                why = "message number " + std::string(text.substr(p, d - p)) + " is out of range";
                return false;
            }
            numbers.push_back(std::stoi(std::string(text.substr(p, d - p))));
            p = d;
        } else {
            why = "expected message numbers, then \"-- reason\"";
            return false;
        }
    }
    // A keyword with no number, such as "ignore -- reason", is refused.
    if (numbers.empty()) {
        why = "no message number";
        return false;
    }
    return true;
}

void Suppressions::scan(int file, std::string_view text, const std::vector<std::string_view>& lines, bool free,
                        int fixedLimit, Diagnostics& diags) {
    if (!mayHoldTag(text)) return;  // most files hold none, which one pass tells
    Layout layout(lines, free, fixedLimit);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The same check per line skips the comment search for lines without the tag.
        if (!mayHoldTag(lines[i])) continue;
        bool whole = false;
        const size_t start = layout.commentStart(i, whole);
        // A tag outside any comment, in code or on a preprocessor line, is no suppression.
        if (start == std::string_view::npos) continue;
        const std::string_view t = lines[i];
        // the tag opens the comment, or follows a "!" within it
        size_t after = tagAt(t, start + 1);
        // When the comment does not open with the tag, each later "!" on the line is tried, so x =
        // 1 ! note !quarl: ignore 107 is found.
        for (size_t k = t.find('!', start + 1); after == std::string_view::npos && k != std::string_view::npos;
             k = t.find('!', k + 1))
            after = tagAt(t, k + 1);
        if (after == std::string_view::npos) continue;
        const int line = static_cast<int>(i) + 1;
        Suppression s;
        std::string why;
        std::vector<int> numbers;
        if (!parseSuppression(t.substr(after), s.wholeFile, numbers, s.reason, why)) {
            // The report quotes the comment from its start, trimmed, with the parse failure's
            // reason appended.
            diags.add(msg::kSuppressMalformed, file, line, 0, {std::string(trim(t.substr(start))) + " (" + why + ")"});
            continue;
        }
        // Unknown numbers are reported and left out, and a number listed twice is kept once; if
        // none remain, nothing is recorded.
        for (int n : numbers) {
            if (!findMessage(n)) diags.add(msg::kSuppressUnknown, file, line, 0, {std::to_string(n)});
            else if (std::find(s.numbers.begin(), s.numbers.end(), n) == s.numbers.end()) s.numbers.push_back(n);
        }
        if (s.numbers.empty()) continue;
        s.file = file;
        s.line = line;
        // One flag per entry of numbers, set by silence.
        s.used.assign(s.numbers.size(), false);
        if (!s.wholeFile) {
            if (whole) {
                // alone on its line: the next statement
                long next = layout.nextCode(i);
                // With no code line after the comment, it covers only its own line.
                s.from = line;
                s.to = line;
                if (next >= 0) {
                    s.from = std::min(line, static_cast<int>(layout.first(static_cast<size_t>(next))) + 1);
                    s.to = static_cast<int>(layout.last(static_cast<size_t>(next))) + 1;
                }
            } else {
                s.from = static_cast<int>(layout.first(i)) + 1;
                s.to = static_cast<int>(layout.last(i)) + 1;
            }
        }
        // The index the new entry gets, taken before the push.
        const size_t index = list_.size();
        list_.push_back(std::move(s));
        byFile_[file].push_back(index);
        atLine_[{file, line}] = index;
        const Suppression& added = list_.back();
        // Only line-scoped suppressions are indexed by line; whole-file ones are reached through
        // byFile_ in silence.
        if (!added.wholeFile)
            for (int l = added.from; l <= added.to; ++l) byLine_[{file, l}].push_back(index);
    }
}

void Suppressions::markLeftOut(int file, int line) {
    auto it = atLine_.find({file, line});
    // A conditional suppression's unused numbers are not reported when findings are settled; lines
    // with no suppression are ignored.
    if (it != atLine_.end()) list_[it->second].conditional = true;
}

const Suppression* Suppressions::silence(int number, int file, int line) {
    // Sets the number's flag in used and says whether s lists the number.
    auto mark = [number](Suppression& s) {
        auto n = std::find(s.numbers.begin(), s.numbers.end(), number);
        if (n == s.numbers.end()) return false;
        s.used[static_cast<size_t>(n - s.numbers.begin())] = true;
        return true;
    };
    // Suppressions covering this line are tried first, in scan order, then whole-file ones. The
    // first that lists the number wins and alone is marked used, so a line suppression takes
    // precedence over ignore-file.
    auto at = byLine_.find({file, line});
    if (at != byLine_.end())
        for (size_t k : at->second)
            if (mark(list_[k])) return &list_[k];
    auto in = byFile_.find(file);
    if (in != byFile_.end())
        for (size_t k : in->second)
            if (list_[k].wholeFile && mark(list_[k])) return &list_[k];
    return nullptr;
}

}  // namespace quarl
