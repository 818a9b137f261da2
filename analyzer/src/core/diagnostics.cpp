#include "core/diagnostics.hpp"

#include <algorithm>
#include <cstring>

namespace quarl {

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
    if (countsOnly_ || !switches_.isEnabled(number)) return;
    const MessageDef* def = findMessage(number);
    if (!def) return;
    const size_t argCount = std::min<size_t>(args.size(), 65535);
    const size_t relatedCount = std::min<size_t>(related.size(), 65535);
    size_t bytes = 0;
    for (size_t k = 0; k < argCount; ++k) bytes += args[k].size() + 1;
    for (size_t k = 0; k < relatedCount; ++k) bytes += related[k].note.size();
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
    ordered_ = false;
    listKind_ = 0;
}

Diagnostic Diagnostics::make(const Stored& st) const {
    Diagnostic d;
    d.number = st.number;
    const MessageDef* def = findMessage(st.number);
    d.severity = def ? def->severity : Severity::Error;
    d.file = st.file;
    d.line = st.line;
    d.column = st.column;
    d.unit = st.unit;
    const char* p = pooled(st.text);
    d.args.reserve(st.argCount);
    for (size_t k = 0; k < st.argCount; ++k) {
        d.args.emplace_back(p);
        p += d.args.back().size() + 1;
    }
    if (def) d.text = formatMessage(*def, d.args);
    d.related.reserve(st.relatedCount);
    for (size_t k = 0; k < st.relatedCount; ++k) {
        const StoredLocation& l = related_[st.related + k];
        d.related.push_back({l.file, l.line, l.column, std::string(p, l.noteSize)});
        p += l.noteSize;
    }
    return d;
}

void Diagnostics::order() const {
    if (ordered_) return;
    std::sort(stored_.begin(), stored_.end(), [](const Stored& a, const Stored& b) {
        if (a.file != b.file) return a.file < b.file;
        if (a.line != b.line) return a.line < b.line;
        if (a.number != b.number) return a.number < b.number;
        return a.order < b.order;
    });
    // a message given again at the same place with the same values is one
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
    size_t kept = 0;
    for (size_t i = 0; i < stored_.size(); ++i) {
        bool repeat = false;
        for (size_t j = kept; j-- > 0;) {
            const Stored& k = stored_[j];
            if (k.file != stored_[i].file || k.line != stored_[i].line || k.number != stored_[i].number) break;
            if (sameValues(k, stored_[i])) {
                repeat = true;
                break;
            }
        }
        if (!repeat) stored_[kept++] = stored_[i];
    }
    stored_.resize(kept);
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (const Stored& st : stored_)
        if (const MessageDef* def = findMessage(st.number)) ++counts_[static_cast<int>(def->severity)];
    ordered_ = true;
}

const std::vector<Diagnostic>& Diagnostics::all() const {
    if (settled_ || listKind_ == 1) return list_;
    order();
    std::vector<const Stored*> given;
    given.reserve(stored_.size());
    for (const Stored& st : stored_) given.push_back(&st);
    std::sort(given.begin(), given.end(), [](const Stored* a, const Stored* b) { return a->order < b->order; });
    list_.clear();
    list_.reserve(stored_.size());
    for (const Stored* st : given) list_.push_back(make(*st));
    listKind_ = 1;
    return list_;
}

const std::vector<Diagnostic>& Diagnostics::sorted() const {
    if (settled_ || listKind_ == 2) return list_;
    order();
    list_.clear();
    list_.reserve(stored_.size());
    for (const Stored& st : stored_) list_.push_back(make(st));
    listKind_ = 2;
    return list_;
}

void Diagnostics::forEachSorted(const std::function<void(const Diagnostic&)>& fn) const {
    if (settled_) {
        for (const Diagnostic& d : list_) fn(d);
        return;
    }
    order();
    for (const Stored& st : stored_) fn(make(st));
}

std::vector<Diagnostic> Diagnostics::takeSorted() {
    std::vector<Diagnostic> v;
    if (settled_) {
        v.swap(list_);
    } else {
        order();
        v.reserve(stored_.size());
        for (const Stored& st : stored_) v.push_back(make(st));
    }
    stored_.clear();
    pool_.clear();
    related_.clear();
    list_.clear();
    listKind_ = 0;
    settled_ = false;
    ordered_ = true;
    counts_[0] = counts_[1] = counts_[2] = 0;
    return v;
}

void Diagnostics::replace(std::vector<Diagnostic> list) {
    stored_.clear();
    pool_.clear();
    related_.clear();
    list_ = std::move(list);
    settled_ = true;
    ordered_ = true;
    counts_[0] = counts_[1] = counts_[2] = 0;
    for (const Diagnostic& d : list_)
        if (!d.suppressed) ++counts_[static_cast<int>(d.severity)];
}

int Diagnostics::count(Severity s) const {
    order();
    return counts_[static_cast<int>(s)];
}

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

std::map<int, int> Diagnostics::countsByNumber() const {
    if (countsOnly_) return keptByNumber_;
    std::map<int, int> m;
    if (settled_) {
        for (const Diagnostic& d : list_)
            if (!d.suppressed) ++m[d.number];
        return m;
    }
    order();
    for (const auto& st : stored_) ++m[st.number];
    return m;
}

}  // namespace quarl
