// COMMON blocks across units: length, layout, variables nobody sets.
#include <map>
#include <set>
#include <unordered_set>

#include "checks/global_context.hpp"
#include "model/kinds.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

bool boundValue(const Unit& u, std::string_view text, long long& v) {
    return evalInteger(u, intern(text), v);
}

// Consecutive members sharing base type and element size, with their total element count.
struct Run {
    std::string type;
    int size;
    long long count;
};

// COMMON layout as runs of equal element types; false when unknown.
bool layout(const Unit& u, const CommonDecl& c, bool twoByte, std::vector<Run>& runs, long long& bytes) {
    // Sums size times count in member order and merges neighbours of the same base type and size.
    // For example, INTEGER I, J(3) with 4-byte integers gives one run of count 4 and 16 bytes.
    bytes = 0;
    for (Name m : c.members) {
        const Symbol* s = u.find(m);
        // A member with no symbol, no known size or no computable extent makes the layout unknown,
        // and the caller then skips that COMMON statement.
        if (!s) return false;
        Name ty = s->checkType();
        int size = typeSize(ty, twoByte);
        long long n = s->isArray ? elementCount(u, *s) : 1;
        if (size <= 0 || n <= 0) return false;
        bytes += size * n;
        std::string bt = baseType(ty);
        if (!runs.empty() && runs.back().type == bt && runs.back().size == size) runs.back().count += n;
        else runs.push_back({bt, size, n});
    }
    return true;
}

std::string describe(const Run& r) { return std::to_string(r.count) + " x " + r.type + "*" + std::to_string(r.size); }

}  // namespace

// The programs each unit belongs to: the main programs that reach it
// through calls (-1: reached from none). Separate programs may use one
// COMMON name for different data.
std::unordered_map<const Unit*, std::vector<int>> GlobalChecks::programsOfUnits() const {
    // Walks calls depth-first from each main program, numbering the programs 0, 1, and so on in
    // unit order. seen stops recursion and shared callees from being walked twice.
    std::unordered_map<const Unit*, std::vector<int>> of;
    int id = 0;
    for (const auto& up : prog_.units) {
        if (up->kind != UnitKind::Program) continue;
        std::vector<const Unit*> todo = {up.get()};
        std::unordered_set<const Unit*> seen;
        while (!todo.empty()) {
            const Unit* u = todo.back();
            todo.pop_back();
            if (!seen.insert(u).second) continue;
            of[u].push_back(id);
            for (const auto& c : u->calls)
                if (!c.intrinsic)
                    if (const Unit* t = index_.resolve(*u, c.callee)) todo.push_back(t);
            // BLOCK DATA and the modules in use belong to every program
        }
        ++id;
    }
    for (const auto& up : prog_.units)
        if (!of.count(up.get()) || up->kind == UnitKind::BlockData) of[up.get()].push_back(-1);
    return of;
}

// COMMON blocks agree in length and layout
void GlobalChecks::commonBlocksAgree() {
    struct First {
        const Unit* unit;
        std::vector<Run> runs;
        long long bytes;
        int file, line;
    };
    const auto programs = programsOfUnits();
    // True only when a second main program exists; otherwise every unit compares under key 0.
    bool several = false;
    for (const auto& kv : programs)
        for (int p : kv.second) several = several || p > 0;
    // The first layout seen for each block within each program is the reference that later
    // statements compare with.
    std::map<std::pair<Name, int>, First> first;
    std::set<std::pair<const Unit*, Name>> reported;
    for (const auto& up : prog_.units) {
        for (const auto& c : up->commons) {
            std::vector<Run> runs;
            long long bytes = 0;
            if (!layout(*up, c, opt_.twoByteInts, runs, bytes)) continue;
          for (int pid : several ? programs.at(up.get()) : std::vector<int>{0}) {
            auto it = first.find({c.block, pid});
            if (it == first.end() && pid == -1) {
                // a unit of no program compares with any program's block
                for (auto f = first.lower_bound({c.block, -1}); f != first.end() && f->first.first == c.block; ++f) {
                    it = f;
                    break;
                }
            }
            if (it == first.end()) {
                first.emplace(std::make_pair(c.block, pid), First{up.get(), runs, bytes, c.file, c.line});
                continue;
            }
            // Only the first comparison of each unit and block counts, even across several
            // programs.
            if (!reported.insert({up.get(), c.block}).second) continue;
            const First& r = it->second;
            const std::string name = c.block ? str(c.block) : "";
            // blank COMMON may differ in length from unit to unit
            if (bytes != r.bytes && c.block) {
                d_.add(msg::kCommonLength, c.file, c.line, up->name,
                       {name, std::to_string(bytes), std::to_string(r.bytes), str(r.unit->name)},
                       {{r.file, r.line, 0, "COMMON /" + name + "/ in " + str(r.unit->name)}});
            } else if (bytes == r.bytes) {
                // k is the first run differing in type, size or count. For example, 3 four-byte
                // integers here against 2 four-byte integers and a four-byte real there, both 12
                // bytes, stops at k 0.
                size_t k = 0;
                while (k < runs.size() && k < r.runs.size() && runs[k].type == r.runs[k].type &&
                       runs[k].size == r.runs[k].size && runs[k].count == r.runs[k].count)
                    ++k;
                if (k < runs.size() || k < r.runs.size()) {
                    std::string here = k < runs.size() ? describe(runs[k]) : "nothing";
                    std::string there = k < r.runs.size() ? describe(r.runs[k]) : "nothing";
                    d_.add(msg::kCommonLayout, c.file, c.line, up->name,
                           {name, str(r.unit->name), here + " where it has " + there},
                           {{r.file, r.line, 0, "COMMON /" + name + "/ in " + str(r.unit->name)}});
                }
            }
          }
        }
    }
}

// A COMMON variable that some unit uses but no unit sets, compared by
// position where every unit lists the block with the same members.
void GlobalChecks::commonVariablesNeverSet() {
    if (!opt_.usage) return;
    struct Member {
        bool set = false, used = false, unknown = false;
        const Unit* usedIn = nullptr;
        const Symbol* sym = nullptr;
        int file = 0, line = 0;
    };
    // One entry per position of each block, merged over every unit that lists it.
    std::map<Name, std::vector<Member>> blocks;
    std::unordered_set<Name> irregular;
    for (const auto& up : prog_.units)
        for (const auto& c : up->commons) {
            auto& ms = blocks[c.block];
            if (ms.empty()) ms.resize(c.members.size());
            // A block listed with different member counts, or with a member in EQUIVALENCE, is
            // dropped from reporting.
            if (ms.size() != c.members.size()) irregular.insert(c.block);
            if (irregular.count(c.block)) continue;
            // storage shared through EQUIVALENCE may be set under another name
            for (Name mn : c.members)
                if (const Symbol* s = up->find(mn); s && s->inEquiv) irregular.insert(c.block);
            if (irregular.count(c.block)) continue;
            for (size_t k = 0; k < c.members.size(); ++k) {
                const Symbol* s = up->find(c.members[k]);
                Member& m = ms[k];
                // A missing symbol or DATA initialization marks the position unknown, and an
                // unknown position is never reported.
                if (!s || s->inEquiv || s->inData) {
                    m.unknown = true;
                    continue;
                }
                // A set in any unit marks the position as set. The first unit that uses it beyond
                // argument passing gives the location.
                if (s->sets > 0) m.set = true;
                if (s->uses > s->argPasses && !m.used) {
                    m.used = true;
                    m.usedIn = up.get();
                    m.sym = s;
                    m.file = s->firstFile;
                    m.line = s->firstUseLine;
                }
            }
        }
    for (const auto& kv : blocks) {
        if (irregular.count(kv.first)) continue;
        for (const auto& m : kv.second)
            if (m.used && !m.set && !m.unknown)
                d_.add(msg::kCommonUnset, m.file, m.line, m.usedIn->name,
                       {kv.first ? str(kv.first) : "", str(m.sym->name)});
    }
}

// Multiplies the extents, each written as hi or lo:hi, with lo 1 by default. For example, "0:9"
// and "5" give 10 x 5 = 50.
long long elementCount(const Unit& u, const Symbol& s) {
    long long total = 1;
    for (Name dn : u.dimsOf(s)) {
        std::string_view d = view(dn);
        size_t colon = d.find(':');
        long long lo = 1, hi = 0;
        if (colon == std::string_view::npos) {
            // A bound that does not evaluate makes the count 0, which callers take as unknown.
            if (!boundValue(u, d, hi)) return 0;
        } else {
            if (!boundValue(u, d.substr(0, colon), lo) || !boundValue(u, d.substr(colon + 1), hi)) return 0;
        }
        long long n = hi - lo + 1;
        // An empty extent, an extent above 10^9, or a running total above 10^12 also yields 0.
        if (n <= 0 || n > 1000000000LL) return 0;
        total *= n;
        if (total > 1000000000000LL) return 0;
    }
    return total;
}

}  // namespace quarl
