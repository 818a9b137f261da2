// One physical source line with its origin, after preprocessing and INCLUDE expansion.
#pragma once
#include <string>
#include <string_view>

namespace quarl {

struct SourceLine {
    std::string text;            // the line, when it is held here
    const char* ptr = nullptr;   // else the line in the file's text, which outlives it
    std::size_t len = 0;
    std::string_view view() const { return ptr ? std::string_view(ptr, len) : std::string_view(text); }
    int file = 0;   // index into the run's file table
    int line = 0;   // 1-based line number in that file
    bool free = false;
    bool inactive = false;  // removed by the preprocessor (counts as a comment line)
    bool repeat = false;    // from a file included before: not counted again
    bool missingInclude = false;  // stands for an included file that was not found
};

}  // namespace quarl
