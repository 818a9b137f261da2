#include <unordered_set>

#include "checks/unit_checks.hpp"

namespace quarl {

void checkLabels(const Unit& u, Diagnostics& d) {
    std::unordered_set<int> used, defined;
    for (const auto& l : u.labelsUsed) used.insert(l.label);
    for (const auto& l : u.labelsDefined) {
        defined.insert(l.label);
        if (!used.count(l.label)) d.add(msg::kLabelUnused, l.file, l.line, u.name, {std::to_string(l.label)});
    }
    std::unordered_set<int> reported;
    for (const auto& l : u.labelsUsed)
        if (!defined.count(l.label) && reported.insert(l.label).second)
            d.add(msg::kLabelUndefined, l.file, l.line, u.name, {std::to_string(l.label)});
}

}  // namespace quarl
