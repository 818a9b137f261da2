#include "checks/unit_checks.hpp"

namespace quarl {

// A(12) for A(10): the parser found the constant; the finding names the
// bounds and points at the declaration.
void checkBounds(const Unit& u, Diagnostics& d) {
    for (const BadSubscript& b : u.badSubscripts) {
        const Symbol* s = u.find(b.array);
        std::vector<Location> related;
        if (s) {
            const int file = s->declLine ? s->declFile : s->firstFile;
            const int line = s->declLine ? s->declLine : s->firstLine;
            related.push_back({file, line, 0, "declared here"});
        }
        std::string bounds = std::to_string(b.lower) + ":" + (b.upperKnown ? std::to_string(b.upper) : std::string("*"));
        d.add(msg::kSubscriptRange, b.file, b.line, u.name,
              {std::to_string(b.position), str(b.array), std::to_string(b.value), bounds}, std::move(related));
    }
}

}  // namespace quarl
