// Suppression comments: "!quarl: ignore 107, 122 -- reason" silences those
// messages on the statement it stands on, or, alone on its line, on the next
// statement; "!quarl: ignore-file 261 -- reason" silences them in the whole
// file. They are read from the source text as it stands in the file, before
// preprocessing, so a macro never changes one.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.hpp"

namespace quarl {

struct Suppression {
    int file = 0;  // file table index
    int line = 0;  // where the comment stands
    int from = 0, to = 0;  // the lines it silences; the whole file when wholeFile
    bool wholeFile = false;
    bool conditional = false;  // in lines the preprocessor left out
    std::vector<int> numbers;
    std::vector<bool> used;  // one per number
    std::string reason;
};

class Suppressions {
public:
    // Reads the suppression comments of one file: its text and its lines.
    // Malformed ones and unknown message numbers are reported to `diags`.
    void scan(int file, std::string_view text, const std::vector<std::string_view>& lines, bool free, int fixedLimit,
              Diagnostics& diags);
    bool any(int file) const { return byFile_.count(file) != 0; }
    // Lines of `file` that the preprocessor left out: a suppression there
    // is not reported for silencing nothing.
    void markLeftOut(int file, int line);

    // The suppression that silences message `number` at file and line, or
    // null; it is marked used.
    const Suppression* silence(int number, int file, int line);

    const std::vector<Suppression>& all() const { return list_; }

private:
    std::vector<Suppression> list_;
    std::map<int, std::vector<size_t>> byFile_;  // file -> indices into list_
    std::map<std::pair<int, int>, std::vector<size_t>> byLine_;  // (file, line silenced) -> indices
    std::map<std::pair<int, int>, size_t> atLine_;               // (file, line of the comment) -> index
};

// The parts of a suppression comment's text after "quarl:". False, with
// the reason, when it is not understood.
bool parseSuppression(std::string_view text, bool& wholeFile, std::vector<int>& numbers, std::string& reason,
                      std::string& why);

}  // namespace quarl
