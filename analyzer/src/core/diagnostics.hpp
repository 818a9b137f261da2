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
    // In the order given (once settled, in report order).
    const std::vector<Diagnostic>& all() const;
    // Ordered by file, line, number (in the order given within those), for
    // the report.
    const std::vector<Diagnostic>& sorted() const;
    void forEachSorted(const std::function<void(const Diagnostic&)>& fn) const;
    // Settling what the reports list, for suppressions, a baseline and the
    // outputs that take the messages one by one, without making every text
    // at once: beginSettling() orders the messages and lists them all; each
    // is then told by its place in report order. Messages added after
    // silence() take their places with mergeAdded(); endSettling() drops the
    // hidden ones. From then on the readers above give the listed ones, and
    // nothing more is added.
    struct Values {
        int number = 0, file = -1, line = 0, column = 0;
        Name unit = 0;
        std::vector<std::string_view> args;
    };
    size_t beginSettling();
    size_t settlingCount() const { return stored_.size(); }
    // The number, place and values of the i-th message, without its text.
    void valuesAt(size_t i, Values& v) const;
    int numberAt(size_t i) const { return stored_[i].number; }
    int fileAt(size_t i) const { return stored_[i].file; }
    int lineAt(size_t i) const { return stored_[i].line; }
    void silence(size_t i, const std::string& reason);
    bool silenced(size_t i) const { return fate_[i] & kSilenced; }
    void mergeAdded();
    void markKnown(size_t i) { fate_[i] |= kKnown; }  // kept for the findings, not for the reports
    void hide(size_t i) { fate_[i] |= kHidden; }
    void endSettling();
    // Once settled: the i-th message kept (listed or known) as a whole, made
    // in `d`, whose room is used again.
    void makeSettled(size_t i, Diagnostic& d) const;
    bool knownAt(size_t i) const { return fate_[i] & kKnown; }
    size_t size() const {
        order();
        return settled_ ? settledSize_ : countsOnly_ ? keptSize_ : stored_.size();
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
    // While settling and after: what became of each message of stored_, the
    // reason of a silenced one as an index into reasons_ above these bits
    static constexpr std::uint32_t kSilenced = 1, kKnown = 2, kHidden = 4, kFateBits = 3;
    mutable std::vector<std::uint32_t> fate_;
    std::vector<std::string> reasons_;
    bool settled_ = false;  // stored_ holds the settled messages
    size_t settledSize_ = 0;  // of those, the listed ones
    bool countsOnly_ = false;  // the messages have gone: only their counts are left
    size_t keptSize_ = 0;
    std::map<int, int> keptByNumber_;

    void order() const;
    template <class It>
    It dropRepeats(It begin, It end) const;
    Diagnostic make(size_t i) const;
    void fill(const Stored& st, Diagnostic& d) const;
    bool listed(size_t i) const { return !settled_ || !(fate_[i] & kKnown); }
};

}  // namespace quarl
