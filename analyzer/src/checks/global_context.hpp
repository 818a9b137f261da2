// The checks across units share one context: the program, its index, the
// library descriptions and the run's switches. Each family of checks has
// its file (arguments.cpp, common_blocks.cpp, routines.cpp, intent.cpp).
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "checks/global_checks.hpp"

namespace quarl {

bool hasKeywords(const Unit& u, const CallSite& c);

class GlobalChecks {
public:
    GlobalChecks(const Program& prog, const ProgramIndex& index, const Library& library, const Options& opt,
                 const std::vector<std::string>& paths, Diagnostics& d)
        : prog_(prog), index_(index), library_(library), opt_(opt), paths_(paths), d_(d) {}

    void run(const std::function<void()>& argumentsDone);

private:
    const Program& prog_;
    const ProgramIndex& index_;
    const Library& library_;
    const Options& opt_;
    const std::vector<std::string>& paths_;
    Diagnostics& d_;
    // calls of routines that no analyzed file defines, for comparing them with each other
    std::unordered_map<Name, std::vector<std::pair<const Unit*, const CallSite*>>> externalCalls_;

    std::string pathOf(int f) const;
    // The definition a checked call reaches, or null when the call is not checked.
    const Unit* target(const Unit& u, const CallSite& c, std::unordered_set<Name>& reportedUndefined);
    Name actualType(const Unit& u, const ActualArg& a) const;

    // routines.cpp
    void routinesDefinedTwice();
    bool exported(const Unit& u) const;
    void routinesNeverCalled();
    void moduleEntitiesNeverUsed();

    // arguments.cpp
    void callsAgreeWithDefinitions();
    void argumentUsage(const Unit& u, const CallSite& c, const ActualArg& a, size_t k, const Unit& def, const Symbol& ds,
                       Name at, Name dt);
    void unsetArguments();
    void externalCallsAgree();

    // intent.cpp
    void intentInPassed(const Unit& u, const CallSite& c, const ActualArg& a, const Unit& def,
                        const Symbol& ds);

    // common_blocks.cpp
    std::unordered_map<const Unit*, std::vector<int>> programsOfUnits() const;
    void commonBlocksAgree();
    void commonVariablesNeverSet();
};

}  // namespace quarl
