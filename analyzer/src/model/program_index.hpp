// Where each routine is defined, and which definition a call reaches.
#pragma once
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/symbols.hpp"

namespace quarl {

class ProgramIndex {
public:
    explicit ProgramIndex(const Program& prog);
    // The unit a call from `caller` to `name` reaches: an internal procedure
    // of the caller or its hosts, a procedure of a module it uses, else the
    // global definition; null if none.
    const Unit* resolve(const Unit& caller, Name name) const;
    const Unit* global(Name name) const;
    // All global definitions of a name (more than one is a fault).
    const std::vector<const Unit*>& definitions(Name name) const;
    // Names defined by ENTRY statements, with their unit.
    const Unit* entry(Name name) const;
    // Roots of the call trees: main programs (or every uncalled unit when
    // there is none).
    std::vector<const Unit*> mainPrograms() const;
    bool isCalled(const Unit& u) const;
    const std::vector<Name>& globalNames() const { return globalOrder_; }

private:
    const Program& prog_;
    std::unordered_map<Name, std::vector<const Unit*>> globals_;
    std::vector<Name> globalOrder_;
    std::unordered_map<Name, const Unit*> entries_;
    std::unordered_set<const Unit*> called_;
    std::map<std::pair<const Unit*, Name>, const Unit*> internal_;
    const Unit* resolveDepth(const Unit& caller, Name name, int depth) const;
};

}  // namespace quarl
