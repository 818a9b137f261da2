// Collects the messages of a run, keeping only the switched-on ones.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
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

// The messages of a run are kept compact (a large run gives tens of
// thousands): number, place and the values of the text, which is made when
// a message is looked at. all() and sorted() make the whole list once;
// forEachSorted() makes one message at a time.
class Diagnostics {
public:
    explicit Diagnostics(const MessageSwitches& sw) : switches_(sw) {}
    void add(int number, int file, int line, Name unit, const std::vector<std::string>& args,
             std::vector<Location> related = {}, int column = 0);
    // In the order given.
    const std::vector<Diagnostic>& all() const;
    // Ordered by file, line, number (in the order given within those), for
    // the report.
    const std::vector<Diagnostic>& sorted() const;
    void forEachSorted(const std::function<void(const Diagnostic&)>& fn) const;
    // Hands the messages over in report order; none are left.
    std::vector<Diagnostic> takeSorted();
    // Settles the messages the reports list, in their order: what
    // suppressions and a baseline leave of those taken. From then on the
    // readers above give these, and nothing more is added.
    void replace(std::vector<Diagnostic> list);
    size_t size() const {
        order();
        return settled_ ? list_.size() : countsOnly_ ? keptSize_ : stored_.size();
    }
    int count(Severity s) const;  // suppressed ones not counted
    std::map<int, int> countsByNumber() const;
    // Once the messages are written and nothing reads them one by one any
    // more: they go, their counts stay (a settled list stays as it is).
    void keepCountsOnly();

private:
    struct Stored {
        int file, line;
        Name unit;
        std::uint32_t text;     // where its values and notes stand in the pool (pooled())
        std::uint32_t order;    // the order given
        std::uint32_t related;  // the first of its places in related_
        std::uint16_t number, column, argCount, relatedCount;
    };
    // A place of a message; its note follows the message's values in the pool.
    struct StoredLocation {
        int file, line, column;
        std::uint32_t noteSize;
    };
    const MessageSwitches& switches_;
    // grows without moving what it holds; ordered and rid of repeats (a
    // file included twice gives its messages once) when first looked at
    mutable std::deque<Stored> stored_;
    // The values of each message, each ended by a NUL, then the notes of its
    // places: in blocks that are never moved, as a block that doubled would
    // hold the old and the new room at once. A place in it is the block's
    // number times 65536 plus the offset (a message starts below 65536).
    std::vector<std::string> pool_;
    std::deque<StoredLocation> related_;
    const char* pooled(std::uint32_t at) const { return pool_[at >> 16].data() + (at & 0xFFFF); }
    std::uint32_t reserveText(size_t bytes);
    mutable int counts_[3] = {0, 0, 0};
    mutable std::vector<Diagnostic> list_;
    mutable int listKind_ = 0;  // 0 not made, 1 as given, 2 sorted
    mutable bool ordered_ = true;
    bool settled_ = false;  // list_ holds the settled messages
    bool countsOnly_ = false;  // the messages have gone: only their counts are left
    size_t keptSize_ = 0;
    std::map<int, int> keptByNumber_;

    void order() const;
    Diagnostic make(const Stored& st) const;
};

}  // namespace quarl
