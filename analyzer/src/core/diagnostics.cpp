/*
 * Stores reported messages compactly and hands them back as Diagnostic values, either in report
 * order or sorted by file, line and number. add packs each message's arguments and related notes
 * into large shared string blocks and keeps only offsets and counts; fill unpacks them. order()
 * sorts, drops repeated messages and recounts severities before any listing or count. A settling
 * phase (beginSettling, silence, mergeAdded, endSettling) gives each message a fate word, after
 * which adds are ignored; keepCountsOnly instead throws the text away and keeps per-number counts.
 */
#include "core/diagnostics.hpp"

#include <algorithm>
#include <cstring>

namespace quarl {

// Returns a handle with the block index in the high 16 bits and the offset in that block in the
// low 16. A new block starts when the text would exceed the current block's reserved room, so
// blocks never reallocate and pointers into them stay valid, or when the block already holds 64
// KiB, so a reused block's offset is always below 65536.
std::uint32_t Diagnostics::reserveText(size_t bytes) {
    constexpr size_t kBlock = 65536;
    if (pool_.empty() || pool_.back().size() + bytes > pool_.back().capacity() || pool_.back().size() >= kBlock) {
        pool_.emplace_back();
        pool_.back().reserve(std::max(bytes, kBlock));
    }
    return static_cast<std::uint32_t>(((pool_.size() - 1) << 16) | pool_.back().size());
}

void Diagnostics::add(int number, int file, int line, Name unit, const std::vector<std::string>& args,
                      std::vector<Location> related, int column) {
    // Messages are dropped when only counts are kept, after settling, when the number is switched
    // off, and when it is not catalogued.
    if (countsOnly_ || settled_ || !switches_.isEnabled(number)) return;
    const MessageDef* def = findMessage(number);
    if (!def) return;
    const size_t argCount = std::min<size_t>(args.size(), 65535);
    const size_t relatedCount = std::min<size_t>(related.size(), 65535);
    // Each argument takes its length plus a NUL; each note takes only its length, kept in its
    // related entry. Example: args {"X", "12"} and one note "declared here" need 2 + 3 + 13 = 18
    // bytes.
    size_t bytes = 0;
    for (size_t k = 0; k < argCount; ++k) bytes += args[k].size() + 1;
    for (size_t k = 0; k < relatedCount; ++k) bytes += related[k].note.size();
    // reserveText must run before the appends below, since it may start a new block and its handle
    // points at the current end of pool_.back(). The order field is the message's index when
    // added, used later to rebuild report order after sorting.
    Stored st{file,
              line,
              unit,
              reserveText(bytes),
              static_cast<std::uint32_t>(stored_.size()),
              static_cast<std::uint32_t>(related_.size()),
              static_cast<std::uint16_t>(number),
              static_cast<std::uint16_t>(std::clamp(column, 0, 65535)),
              static_cast<std::uint16_t>(argCount),
              static_cast<std::uint16_t>(relatedCount)};
    std::string& text = pool_.back();
    for (size_t k = 0; k < argCount; ++k) {
        text += args[k];
        text += '\0';
    }
    for (size_t k = 0; k < relatedCount; ++k) {
        const Location& l = related[k];
        related_.push_back({l.file, l.line, l.column, static_cast<std::uint32_t>(l.note.size())});
        text += l.note;
    }
    stored_.push_back(st);
    // Any addition voids both the sorted state and the cached list.
    ordered_ = false;
    listKind_ = 0;
}

// Reads the pooled text in the layout add wrote: NUL-terminated arguments first, then the notes,
// whose lengths come from related_. A number without a catalog entry gets severity Error and empty
// text. The suppression fields are reset here and set by the callers.
void Diagnostics::fill(const Stored& st, Diagnostic& d) const {
    d.number = st.number;
    const MessageDef* def = findMessage(st.number);
    d.severity = def ? def->severity : Severity::Error;
    d.file = st.file;
    d.line = st.line;
    d.column = st.column;
    d.unit = st.unit;
    const char* p = pooled(st.text);
    d.args.resize(st.argCount);
    for (auto& a : d.args) {
        a.assign(p);
        p += a.size() + 1;
    }
    if (def) formatMessage(*def, d.args, d.text);
    else d.text.clear();
    d.related.resize(st.relatedCount);
    for (size_t k = 0; k < st.relatedCount; ++k) {
        const StoredLocation& l = related_[st.related + k];
        Location& r = d.related[k];
        r.file = l.file;
        r.line = l.line;
        r.column = l.column;
        r.note.assign(p, l.noteSize);
        p += l.noteSize;
    }
    d.suppressed = false;
    d.reason.clear();
}

Diagnostic Diagnostics::make(size_t i) const {
    Diagnostic d;
    fill(stored_[i], d);
    // fate_ covers only messages present at beginSettling (and those merged in), so later indices
    // and all indices before settling get no fate.
    if (i < fate_.size() && (fate_[i] & kSilenced)) {
        d.suppressed = true;
        d.reason = reasons_[fate_[i] >> kFateBits];
    }
    return d;
}

// Unlike make, expects fate_ to cover i.
void Diagnostics::makeSettled(size_t i, Diagnostic& d) const {
    fill(stored_[i], d);
    if (fate_[i] & kSilenced) {
        d.suppressed = true;
        d.reason = reasons_[fate_[i] >> kFateBits];
    }
}

// Of a range ordered by place and number, each message given again at the
// same place with the same values is left out; returns the new end.
template <class It>
It Diagnostics::dropRepeats(It begin, It end) const {
    auto sameValues = [this](const Stored& a, const Stored& b) {
        if (a.argCount != b.argCount) return false;
        const char* p = pooled(a.text);
        const char* q = pooled(b.text);
        for (size_t k = 0; k < a.argCount; ++k) {
            size_t n = std::strlen(p), m = std::strlen(q);
            if (n != m || std::memcmp(p, q, n) != 0) return false;
            p += n + 1;
            q += m + 1;
        }
        return true;
    };
    // Compacts in place. After sorting, messages with the same file, line and number are adjacent,
    // so the backward scan over kept entries stops at the first one at another place; a message
    // whose argument strings all equal a kept one is dropped, whatever its column or notes.
    // Example: two "variable X is never used" at the same line keep only the earlier one.
    It kept = begin;
    for (It i = begin; i != end; ++i) {
        bool repeat = false;
        for (It j = kept; j != begin;) {
            const Stored& k = *--j;
            if (k.file != i->file || k.line != i->line || k.number != i->number) break;
            if (sameValues(k, *i)) {
                repeat = true;
                break;
            }
        }
        if (!repeat) *kept++ = *i;
    }
    return kept;
}

void Diagnostics::order() const {
    if (ordered_) return;
    // The last key, order of addition, keeps equal places in report order, so dropRepeats keeps
    // the earliest report.
    const auto before = [](const Stored& a, const Stored& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.line != b.line) return a.line < b.line;
        if (a.number != b.number) return a.number < b.number;
        return a.order < b.order;
    };
    // While settling, the messages told of keep their order and fates: those
    // added since are ordered among themselves and merged in after their equals.
    const size_t told = fate_.size();
    std::sort(stored_.begin() + static_cast<std::ptrdiff_t>(told), stored_.end(), before);
    stored_.erase(dropRepeats(stored_.begin() + static_cast<std::ptrdiff_t>(told), stored_.end()), stored_.end());
    if (told > 0 && stored_.size() > told) {
        const auto place = [](const Stored& a, const Stored& b) {
            if (a.file != b.file) return a.file < b.file;
            if (a.line != b.line) return a.line < b.line;
            return a.number < b.number;
        };
        std::deque<Stored> merged;
        std::vector<std::uint32_t> fates;
        fates.reserve(stored_.size());
        size_t i = 0, j = told;
        while (i < told || j < stored_.size()) {
            // On an equal place the told entry is taken first, so new messages land after their
            // equals; each new one gets fate 0.
            if (j == stored_.size() || (i < told && !place(stored_[j], stored_[i]))) {
                merged.push_back(stored_[i]);
                fates.push_back(fate_[i++]);
            } else {
                merged.push_back(stored_[j++]);
                fates.push_back(0);
            }
        }
        stored_.swap(merged);
        fate_.swap(fates);
    }
    // These counts include every stored message; endSettling replaces them with counts that leave
    // out silenced and known ones.
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (const Stored& st : stored_)
        if (const MessageDef* def = findMessage(st.number)) ++counts_[static_cast<int>(def->severity)];
    ordered_ = true;
}

const std::vector<Diagnostic>& Diagnostics::all() const {
    // Once settled, only the sorted list is offered.
    if (settled_) return sorted();
    if (listKind_ == 1) return list_;
    order();
    std::vector<size_t> given(stored_.size());
    for (size_t i = 0; i < given.size(); ++i) given[i] = i;
    // Sorting indices by the order field rebuilds report order; repeats that order() dropped stay
    // absent. The list is cached as kind 1 until the next add.
    std::sort(given.begin(), given.end(), [this](size_t a, size_t b) { return stored_[a].order < stored_[b].order; });
    list_.clear();
    list_.reserve(stored_.size());
    for (size_t i : given) list_.push_back(make(i));
    listKind_ = 1;
    return list_;
}

// Keeps only the messages that listed() accepts, cached as kind 2.
const std::vector<Diagnostic>& Diagnostics::sorted() const {
    if (listKind_ == 2) return list_;
    order();
    list_.clear();
    list_.reserve(size());
    for (size_t i = 0; i < stored_.size(); ++i)
        if (listed(i)) list_.push_back(make(i));
    listKind_ = 2;
    return list_;
}

// Builds each Diagnostic only for the call, leaving the cached list untouched.
void Diagnostics::forEachSorted(const std::function<void(const Diagnostic&)>& fn) const {
    order();
    for (size_t i = 0; i < stored_.size(); ++i)
        if (listed(i)) fn(make(i));
}

// Every message present now gets fate 0; the returned count tells callers where messages added
// later begin. The cached list's memory is released.
size_t Diagnostics::beginSettling() {
    order();
    fate_.assign(stored_.size(), 0);
    reasons_.clear();
    std::vector<Diagnostic>().swap(list_);
    listKind_ = 0;
    return stored_.size();
}

// Copies place and argument strings without formatting the text or unpacking the notes.
void Diagnostics::valuesAt(size_t i, Values& v) const {
    const Stored& st = stored_[i];
    v.number = st.number;
    v.file = st.file;
    v.line = st.line;
    v.column = st.column;
    v.unit = st.unit;
    v.args.clear();
    const char* p = pooled(st.text);
    for (size_t k = 0; k < st.argCount; ++k) {
        v.args.emplace_back(p);
        p += v.args.back().size() + 1;
    }
}

void Diagnostics::silence(size_t i, const std::string& reason) {
    // suppressions are few and their messages come together: a reason is
    // kept once for a run of messages it silences
    if (reasons_.empty() || reasons_.back() != reason) reasons_.push_back(reason);
    // Example: three consecutive silences with reason "R" store "R" once; "R", "S", "R" stores
    // three entries. fate_ must already cover i.
    fate_[i] = kSilenced | static_cast<std::uint32_t>(reasons_.size() - 1) << kFateBits;
}

// Merges messages added since beginSettling into place with fate 0 so they too can be silenced;
// indices of later messages may shift.
void Diagnostics::mergeAdded() { order(); }

// Drops hidden messages, counts severities only for those neither silenced nor known, and counts
// in settledSize_ those not known. After this, add ignores every call.
void Diagnostics::endSettling() {
    order();
    size_t kept = 0;
    counts_[0] = counts_[1] = counts_[2] = 0;
    settledSize_ = 0;
    for (size_t i = 0; i < stored_.size(); ++i) {
        const std::uint32_t fate = fate_[i];
        if (fate & kHidden) continue;
        if (!(fate & (kSilenced | kKnown)))
            if (const MessageDef* def = findMessage(stored_[i].number)) ++counts_[static_cast<int>(def->severity)];
        if (!(fate & kKnown)) ++settledSize_;
        stored_[kept] = stored_[i];
        fate_[kept++] = fate;
    }
    stored_.resize(kept);
    fate_.resize(kept);
    settled_ = true;
    listKind_ = 0;
}

int Diagnostics::count(Severity s) const {
    order();
    return counts_[static_cast<int>(s)];
}

// Snapshots per-number counts and the size before freeing all storage; afterwards add does nothing
// and countsByNumber returns the snapshot. Ignored once settled.
void Diagnostics::keepCountsOnly() {
    if (settled_ || countsOnly_) return;
    order();
    keptByNumber_ = countsByNumber();
    keptSize_ = stored_.size();
    std::deque<Stored>().swap(stored_);
    std::vector<std::string>().swap(pool_);
    std::deque<StoredLocation>().swap(related_);
    std::vector<Diagnostic>().swap(list_);
    listKind_ = 0;
    countsOnly_ = true;
}

// After settling, silenced and known messages are left out; before, every stored message counts.
std::map<int, int> Diagnostics::countsByNumber() const {
    if (countsOnly_) return keptByNumber_;
    std::map<int, int> m;
    order();
    for (size_t i = 0; i < stored_.size(); ++i)
        if (!settled_ || !(fate_[i] & (kSilenced | kKnown))) ++m[stored_[i].number];
    return m;
}

}  // namespace quarl
