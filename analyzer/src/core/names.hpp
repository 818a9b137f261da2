// Interned names: every identifier, keyword and type text of a run is held
// once and referred to by a small number, so that symbol tables stay flat and
// comparisons are integer compares. Keywords have fixed numbers (kw::END).
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

using Name = std::uint32_t;  // 0 is "no name"

// The words the parser dispatches on, in the order of their fixed numbers.
#define QUARL_KEYWORDS(X)                                                                                      \
    X(ABSTRACT) X(ACCEPT) X(ALLOCATABLE) X(ALLOCATE) X(ASSIGN) X(ASSIGNMENT) X(ASSOCIATE) X(ASYNCHRONOUS)       \
    X(BACKSPACE) X(BIND) X(BLOCK) X(BYTE) X(CALL) X(CASE) X(CHANGE) X(CHARACTER) X(CLASS) X(CLOSE) X(CODIMENSION) \
    X(COMMON) X(COMPLEX) X(CONCURRENT) X(CONTAINS) X(CONTIGUOUS) X(CONTINUE) X(CRITICAL) X(CYCLE) X(DATA)        \
    X(DEALLOCATE) X(DEFAULT) X(DEFERRED) X(DIMENSION) X(DO) X(DOUBLE) X(ELEMENTAL) X(ELSE) X(ELSEWHERE) X(END)   \
    X(ENDFILE) X(ENTRY) X(ENUM) X(ENUMERATOR) X(EQUIVALENCE) X(ERROR) X(EVENT) X(EXIT) X(EXTENDS) X(EXTERNAL)    \
    X(FAIL) X(FINAL) X(FLUSH) X(FORALL) X(FORM) X(FORMAT) X(FUNCTION) X(GENERIC) X(GO) X(GOTO) X(IF) X(IMAGE)    \
    X(IMPLICIT) X(IMPORT) X(IMPURE) X(IN) X(INCLUDE) X(INOUT) X(INQUIRE) X(INTEGER) X(INTENT) X(INTERFACE)       \
    X(INTRINSIC) X(IS) X(KIND) X(LEN) X(LOCK) X(LOGICAL) X(MEMORY) X(MODULE) X(NAMELIST) X(NML) X(NONE)          \
    X(NON_INTRINSIC) X(NON_OVERRIDABLE) X(NON_RECURSIVE) X(NOPASS) X(NULLIFY) X(ONLY) X(OPEN) X(OPERATOR)         \
    X(OPTIONAL) X(OUT) X(PARAMETER) X(PASS) X(PAUSE) X(POINTER) X(POST) X(PRECISION) X(PRINT) X(PRIVATE)          \
    X(PROCEDURE) X(PROGRAM) X(PROTECTED) X(PUBLIC) X(PUNCH) X(PURE) X(RANK) X(READ) X(REAL) X(RECURSIVE)          \
    X(RESULT) X(RETURN) X(REWIND) X(SAVE) X(SELECT) X(SEQUENCE) X(STOP) X(SUBMODULE) X(SUBROUTINE) X(SYNC)        \
    X(TARGET) X(TEAM) X(THEN) X(TO) X(TYPE) X(UNLOCK) X(USE) X(VALUE) X(VOLATILE) X(WAIT) X(WHERE) X(WHILE)       \
    X(WRITE) X(UNIT) X(FMT) X(ERR) X(EOR) X(IOSTAT) X(IOMSG) X(SIZE) X(NEXTREC) X(FILE) X(ID) X(STAT)     \
    X(ERRMSG) X(SOURCE) X(MOLD) X(NUMBER) X(NAMED) X(EXIST) X(OPENED) X(NAME) X(ACCESS) X(SEQUENTIAL)            \
    X(DIRECT) X(FORMATTED) X(UNFORMATTED) X(RECL) X(NEXT) X(BLANK) X(POSITION) X(ACTION) X(DELIM) X(PAD)          \
    X(REC) X(ADVANCE) X(STATUS) X(ENCODING) X(DECIMAL) X(ROUND) X(SIGN) X(PENDING) X(STREAM) X(ASYNC)             \
    X(ISO_FORTRAN_ENV) X(ISO_C_BINDING) X(IEEE_ARITHMETIC) X(IEEE_EXCEPTIONS) X(IEEE_FEATURES) X(OMP_LIB)         \
    X(MAXLOC) X(MINLOC) X(MAIN_) X(BLOCKDATA_) X(SLASHES_)

namespace kw {
enum : Name {
    None = 0,
#define QUARL_KW_ENUM(w) w,
    QUARL_KEYWORDS(QUARL_KW_ENUM)
#undef QUARL_KW_ENUM
    Count
};
}  // namespace kw

// Attributes kept per name: what an intrinsic procedure is.
enum NameAttr : std::uint8_t {
    kIntrinsicFunction = 1,    // a procedure of the standard or of common compilers
    kIntrinsicSubroutine = 2,  // called with CALL
    kIntrinsicModuleName = 4,  // a name that an intrinsic module defines
};

class NameTable {
public:
    NameTable();
    // The number of a name (spelled as given, usually upper case); new
    // names are entered.
    Name intern(std::string_view s);
    // The number of a name when it is known, else 0.
    Name find(std::string_view s) const;
    std::string_view view(Name n) const { return {ptr_[n], len_[n]}; }
    std::string str(Name n) const { return std::string(view(n)); }
    std::uint8_t attrs(Name n) const { return n < attrs_.size() ? attrs_[n] : 0; }
    void setAttrs(Name n, std::uint8_t a) {
        if (n >= attrs_.size()) attrs_.resize(n + 1, 0);
        attrs_[n] |= a;
    }
    size_t size() const { return ptr_.size(); }

private:
    std::vector<const char*> ptr_;
    std::vector<std::uint32_t> len_;
    std::vector<std::uint8_t> attrs_;
    std::vector<Name> slots_;  // open addressing; 0 is empty
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0, blockSize_ = 0;
    const char* store(std::string_view s);
    void grow();
};

// The run's table (one per process: names are shared by all units).
NameTable& names();
inline std::string_view view(Name n) { return names().view(n); }
inline std::string str(Name n) { return names().str(n); }
inline Name intern(std::string_view s) { return names().intern(s); }

// A small map from names to indices: open addressing while it grows, a
// sorted array (half the room) once compacted.
class NameIndex {
public:
    // The index stored for n, or -1.
    long find(Name n) const {
        if (!sorted_.empty()) {
            size_t lo = 0, hi = sorted_.size();
            while (lo < hi) {
                size_t mid = (lo + hi) / 2;
                if (sorted_[mid].first < n) lo = mid + 1;
                else hi = mid;
            }
            return lo < sorted_.size() && sorted_[lo].first == n ? static_cast<long>(sorted_[lo].second) : -1;
        }
        if (slots_.empty()) return -1;
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(n) & mask;; i = (i + 1) & mask) {
            if (slots_[i].first == 0) return -1;
            if (slots_[i].first == n) return static_cast<long>(slots_[i].second);
        }
    }
    // Stores n -> v (n must be new).
    void insert(Name n, std::uint32_t v) {
        if (!sorted_.empty()) expand();
        if ((count_ + 1) * 4 >= slots_.size() * 3) rehash(slots_.empty() ? 8 : slots_.size() * 2);
        size_t mask = slots_.size() - 1;
        size_t i = hash(n) & mask;
        while (slots_[i].first != 0) i = (i + 1) & mask;
        slots_[i] = {n, v};
        ++count_;
    }
    // No more names are expected: keep the entries in a sorted array.
    void compact() {
        if (!sorted_.empty() || count_ == 0) return;
        sorted_.reserve(count_);
        for (const auto& kv : slots_)
            if (kv.first) sorted_.push_back(kv);
        std::sort(sorted_.begin(), sorted_.end());
        std::vector<std::pair<Name, std::uint32_t>>().swap(slots_);
    }
    size_t size() const { return count_; }

private:
    std::vector<std::pair<Name, std::uint32_t>> slots_;
    std::vector<std::pair<Name, std::uint32_t>> sorted_;
    size_t count_ = 0;
    static size_t hash(Name n) { return static_cast<size_t>(n) * 0x9E3779B1u; }
    void expand() {
        std::vector<std::pair<Name, std::uint32_t>> all;
        all.swap(sorted_);
        count_ = 0;
        for (const auto& kv : all) insert(kv.first, kv.second);
    }
    void rehash(size_t cap) {
        std::vector<std::pair<Name, std::uint32_t>> old;
        old.swap(slots_);
        slots_.assign(cap, {0, 0});
        count_ = 0;
        for (const auto& kv : old)
            if (kv.first) insert(kv.first, kv.second);
    }
};

}  // namespace quarl
