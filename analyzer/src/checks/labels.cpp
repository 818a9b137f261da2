/*
 * Reports, for one unit, each defined label that no statement references and each referenced label
 * that is never defined. Both label lists are first reduced to sorted, duplicate-free numbers so
 * that each lookup is a binary search.
 */
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "checks/unit_checks.hpp"

namespace quarl {

void checkLabels(const Unit& u, Diagnostics& d) {
    // sorted lists: a unit has thousands of labels, a hash set a node each
    auto sorted = [](auto begin, auto end) {
        std::vector<int> v;
        for (auto it = begin; it != end; ++it) v.push_back(it->label);
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const std::vector<int> used = sorted(u.labelsUsed.begin(), u.labelsUsed.end());
    const std::vector<int> defined = sorted(u.labelsDefined.begin(), u.labelsDefined.end());
    auto in = [](const std::vector<int>& v, int label) { return std::binary_search(v.begin(), v.end(), label); };
    // Every definition is checked, so a label defined twice and never referenced is reported at
    // each of its definitions.
    for (const auto& l : u.labelsDefined)
        if (!in(used, l.label)) d.add(msg::kLabelUnused, l.file, l.line, u.name, {std::to_string(l.label)});
    // An undefined label is reported once, at its first reference in list order; later references
    // to the same number are skipped.
    std::unordered_set<int> reported;
    for (const auto& l : u.labelsUsed)
        if (!in(defined, l.label) && reported.insert(l.label).second)
            d.add(msg::kLabelUndefined, l.file, l.line, u.name, {std::to_string(l.label)});
}

}  // namespace quarl
