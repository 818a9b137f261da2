// The command file: "!" comment lines, then one switch per line, then one
// source file per line. An item with blanks stands in double quotes (a
// quote inside written twice); an item holding a control character stands
// in the escaped form %"...", where every control byte, "%" and '"' of the
// item is written %HH.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "driver/options.hpp"

namespace quarl {

struct CommandItems {
    // Items are switches while they begin with "-"; the first item that
    // does not ends the switch part: it and all after it are source files.
    std::vector<std::string> switches;
    std::vector<std::string> files;
};

// Why a command file cannot be used: the line (1-based) and what is wrong.
struct CommandProblem {
    int line = 0;
    std::string what;
};

// Splits command-file text into its items: comment and empty lines are
// skipped, outer blanks trimmed, quoted and escaped items decoded. False,
// with the first problem, when an item cannot be decoded (a "%" without
// two hex digits, a NUL byte, a missing closing quote): the file is then
// unusable as a whole.
bool parseCommandText(const std::string& text, CommandItems& items, CommandProblem& problem);

// Decodes the body of an escaped item (between %" and the closing quote).
bool decodeEscapedItem(const std::string& body, std::string& item, std::string& why);

// The escaped form of an item, the line as the front end writes it for an
// item with a control character (here for tests and tools that write
// command files).
std::string escapedItem(const std::string& item);

// Applies the switch part of a command file: each item is one switch, whose
// value is attached to it (a value is never taken from the next line).
void applySwitchPart(const std::vector<std::string>& switches, Options& opt);

// Files larger than this are judged by their size and not read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

// Reads a regular file whole. False, with a reason, when it cannot be read;
// a file of more than `limit` bytes is refused before it is read, and
// `tooLarge` (when given) is then set.
bool readRegularFile(const std::string& path, std::string& out, std::string& why, bool* tooLarge = nullptr,
                     std::uintmax_t limit = kMaxFileBytes);

}  // namespace quarl
