// Collects the messages of a run, keeping only the switched-on ones.
#pragma once
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/catalog.hpp"
#include "core/names.hpp"

namespace quarl {

// A place in the sources: the other side of a finding that spans program
// units (the dummy a call does not match, the other COMMON layout, the first
// definition), with a short note saying what stands there.
struct Location {
    int file = -1;  // index into the run's file table; -1 for none
    int line = 0;
    int column = 0;  // 1-based; 0 when unknown
    std::string note;
};

struct Diagnostic {
    int number = 0;
    Severity severity = Severity::Error;
    int file = -1;  // index into the run's file table; -1 for none
    int line = 0;
    int column = 0;  // 1-based; 0 when unknown
    Name unit = 0;
    std::string text;
    std::vector<std::string> args;  // the names and values the text was made from
    std::vector<Location> related;
    bool suppressed = false;  // silenced by a suppression comment, listed only on request
    std::string reason;       // the reason the suppression gives
};

class Diagnostics {
public:
    explicit Diagnostics(const MessageSwitches& sw) : switches_(sw) {}
    void add(int number, int file, int line, Name unit, const std::vector<std::string>& args,
             std::vector<Location> related = {}, int column = 0);
    const std::vector<Diagnostic>& all() const { return list_; }
    // The messages the reports list, in their order: what suppressions and a
    // baseline leave of all().
    void replace(std::vector<Diagnostic> list) { list_ = std::move(list); }
    // Ordered by file, line, number, for the report.
    std::vector<Diagnostic> sorted() const;
    // Hands the messages over in that order; none are left.
    std::vector<Diagnostic> takeSorted();
    int count(Severity s) const;  // suppressed ones not counted
    std::map<int, int> countsByNumber() const;

private:
    const MessageSwitches& switches_;
    std::vector<Diagnostic> list_;
    // a file included more than once gives its messages once
    std::unordered_set<std::string> seen_;
};

}  // namespace quarl
