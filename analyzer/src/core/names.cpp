/*
 * Interns texts in one process-wide table: each distinct text gets a dense number in the order it
 * is first entered, and its bytes are copied once into blocks that never move, so ptr_ entries
 * stay valid. Lookup hashes the text and probes slots_ linearly, where 0 marks an empty slot. The
 * constructor enters the empty text as 0 and then the keywords in macro order, so their numbers
 * match kw.
 */
#include "core/names.hpp"

#include <cstring>

namespace quarl {

namespace {

// The 64-bit FNV-1a hash over the bytes.
size_t hashText(std::string_view s) {
    size_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

NameTable::NameTable() {
    // Name 0 is the empty text, so view(0) works and 0 can mark an empty slot.
    ptr_.push_back("");
    len_.push_back(0);
    // A power of two, so `& mask` picks the slot; grow() keeps it one.
    slots_.assign(1024, 0);
    static const char* const words[] = {
#define QUARL_KW_TEXT(w) #w,
        QUARL_KEYWORDS(QUARL_KW_TEXT)
#undef QUARL_KW_TEXT
    };
    // Order matters: the first word gets 1, which is kw::ABSTRACT, and so on in step with the
    // enum.
    for (const char* w : words) {
        std::string_view v(w);
        // the few keywords that are no identifiers
        if (v == "MAIN_") v = "%MAIN";
        else if (v == "BLOCKDATA_") v = "%BLOCKDATA";
        else if (v == "SLASHES_") v = "//";
        intern(v);
    }
}

const char* NameTable::store(std::string_view s) {
    // A long text gets an exact-sized block of its own, placed before the partly used current
    // block so later short texts still fill that one.
    if (s.size() > 4096) {
        blocks_.push_back(std::make_unique<char[]>(s.size()));
        std::memcpy(blocks_.back().get(), s.data(), s.size());
        // keep the current block the last one
        if (blocks_.size() > 1) std::swap(blocks_.back(), blocks_[blocks_.size() - 2]);
        return blocks_[blocks_.size() - 2].get();
    }
    // The rest of a full block is left unused; texts are not NUL-ended, their lengths stand in
    // len_.
    if (blocks_.empty() || blockUsed_ + s.size() > blockSize_) {
        blockSize_ = 65536;
        blocks_.push_back(std::make_unique<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    char* p = blocks_.back().get() + blockUsed_;
    std::memcpy(p, s.data(), s.size());
    blockUsed_ += s.size();
    return p;
}

// Numbers stay the same; only their slots move, found again by hashing each stored text.
void NameTable::grow() {
    std::vector<Name> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    size_t mask = slots_.size() - 1;
    for (Name n : old) {
        if (!n) continue;
        size_t i = hashText(view(n)) & mask;
        while (slots_[i]) i = (i + 1) & mask;
        slots_[i] = n;
    }
}

Name NameTable::find(std::string_view s) const {
    size_t mask = slots_.size() - 1;
    // The loop always ends on an empty slot, as intern() keeps the table at most half full.
    for (size_t i = hashText(s) & mask;; i = (i + 1) & mask) {
        Name n = slots_[i];
        if (!n) return 0;
        if (len_[n] == s.size() && std::memcmp(ptr_[n], s.data(), s.size()) == 0) return n;
    }
}

Name NameTable::intern(std::string_view s) {
    // The empty text is never entered; it is name 0.
    if (s.empty()) return 0;
    size_t mask = slots_.size() - 1;
    size_t i = hashText(s) & mask;
    for (;; i = (i + 1) & mask) {
        Name n = slots_[i];
        if (!n) break;
        if (len_[n] == s.size() && std::memcmp(ptr_[n], s.data(), s.size()) == 0) return n;
    }
    Name n = static_cast<Name>(ptr_.size());
    ptr_.push_back(store(s));
    len_.push_back(static_cast<std::uint32_t>(s.size()));
    slots_[i] = n;
    // With 1024 slots, entering the 512th name makes ptr_ hold 513 and the table doubles.
    if (ptr_.size() * 2 > slots_.size()) grow();
    return n;
}

NameTable& names() {
    // Built on first use.
    static NameTable table;
    return table;
}

}  // namespace quarl
