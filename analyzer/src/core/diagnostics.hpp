// Collects the messages of a run, keeping only the switched-on ones.
#pragma once
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/catalog.hpp"
#include "core/names.hpp"

namespace quarl {

struct Diagnostic {
    int number = 0;
    Severity severity = Severity::Error;
    int file = -1;  // index into the run's file table; -1 for none
    int line = 0;
    Name unit = 0;
    std::string text;
};

class Diagnostics {
public:
    explicit Diagnostics(const MessageSwitches& sw) : switches_(sw) {}
    void add(int number, int file, int line, Name unit, const std::vector<std::string>& args);
    const std::vector<Diagnostic>& all() const { return list_; }
    // Ordered by file, line, number, for the report.
    std::vector<Diagnostic> sorted() const;
    int count(Severity s) const;
    std::map<int, int> countsByNumber() const;

private:
    const MessageSwitches& switches_;
    std::vector<Diagnostic> list_;
    // a file included more than once gives its messages once
    std::unordered_set<std::string> seen_;
};

}  // namespace quarl
