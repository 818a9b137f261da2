// The call tree: from each main program (or each -Thead root) down through
// the routines it calls.
#include <algorithm>
#include <set>
#include <sstream>

#include "reports/reports.hpp"

namespace quarl {

namespace {

constexpr size_t kMaxTreeLines = 200000;  // an untrimmed tree can grow exponentially
constexpr int kMaxDepth = 500;            // the writer recurses once per level

// One call listed under a unit, with what its label needs.
struct Child {
    std::string name;
    const Unit* unit;  // null: intrinsic, library or undefined
    bool intrinsic;
    bool library;
};

// Writes the tree depth-first. expanded_, lines_ and truncated_ span every root. Under -Ttrim, a
// unit expanded under one root shows as "see above" under later roots, and the line limit counts
// the whole report.
class TreeWriter {
public:
    TreeWriter(const RunContext& ctx, std::ostream& o) : ctx_(ctx), o_(o) {}

    void root(const Unit* u, const std::string& name) {
        // Each root starts with an empty chain of callers.
        std::vector<const Unit*> path;
        node(u, name, false, false, 0, path);
    }
    bool truncated() const { return truncated_; }

private:
    const RunContext& ctx_;
    std::ostream& o_;
    std::set<const Unit*> expanded_;
    size_t lines_ = 0;
    bool truncated_ = false;

    // The calls of u shown in the tree, each handed to take(callee, unit,
    // intrinsic, library) until it says no more.
    template <class Take>
    void eachChild(const Unit* u, Take take) const {
        if (!u) return;
        const TreeOptions& t = ctx_.opt.tree;
        // Used only when condensed: each callee is listed once per unit.
        std::set<Name> seen;
        for (const auto& c : u->calls) {
            const Symbol* s = u->find(c.callee);
            // A call through a dummy argument or statement function names no routine and is not
            // shown.
            if (s && (s->isDummy || s->isStmtFunc)) continue;
            const Unit* target = c.intrinsic ? nullptr : ctx_.index.resolve(*u, c.callee);
            if (c.typeBound && !target) continue;  // bound by the object's type
            bool library = false;
            // A library name is shown as library when no unit defines it, or when useLbtFirst
            // prefers the library to a defined unit. Clearing target keeps it from being expanded.
            if (!c.intrinsic && ctx_.library.find(str(c.callee)) && (!target || ctx_.opt.useLbtFirst)) {
                library = true;
                target = nullptr;
            }
            if ((c.intrinsic || library) && t.noLibrary) continue;
            if (!c.intrinsic && !library && !target && t.noUndefined) continue;
            if (t.condensed && !seen.insert(c.callee).second) continue;
            // A false return stops the scan; anyChild relies on this to stop at the first shown
            // call.
            if (!take(c.callee, target, c.intrinsic, library)) return;
        }
    }

    std::vector<Child> children(const Unit* u) const {
        std::vector<Child> out;
        eachChild(u, [&](Name callee, const Unit* target, bool intrinsic, bool library) {
            out.push_back({str(callee), target, intrinsic, library});
            return true;
        });
        // stable_sort keeps call order among equal names, which repeat when the tree is not
        // condensed.
        if (ctx_.opt.tree.alphabetic)
            std::stable_sort(out.begin(), out.end(), [](const Child& a, const Child& b) { return a.name < b.name; });
        return out;
    }

    // Whether u shows any call (a unit listed again needs no more).
    bool anyChild(const Unit* u) const {
        bool any = false;
        // Sets any and returns false, so the scan ends at the first shown call.
        eachChild(u, [&](Name, const Unit*, bool, bool) { return !(any = true); });
        return any;
    }

    void node(const Unit* u, const std::string& name, bool intrinsic, bool library, int depth,
              std::vector<const Unit*>& path) {
        if (truncated_) return;
        // Every node counts before it writes. Past the limit, truncated_ makes every later call
        // return at once, across all roots.
        if (++lines_ > kMaxTreeLines) {
            truncated_ = true;
            return;
        }
        const TreeOptions& t = ctx_.opt.tree;
        // Two or four blanks a level: depth 3 without squish gives 12 blanks.
        std::string indent(static_cast<size_t>(depth) * (t.squish ? 2 : 4), ' ');
        std::string label = name;
        if (intrinsic) label += " (intrinsic)";
        else if (library) label += " (library)";
        else if (!u) label += " (undefined)";
        // Recursion means u is on the current chain from the root, not merely expanded elsewhere;
        // a unit reached on another branch is not recursive.
        bool recursive = u && std::find(path.begin(), path.end(), u) != path.end();
        if (recursive) {
            o_ << indent << label << " (recursive)\n";
            return;
        }
        // the calls are listed only when the unit is expanded here
        const bool deep = depth >= kMaxDepth, again = u && t.trim && expanded_.count(u);
        // The notes appear only when u has calls to hide. A unit with none prints its plain label,
        // since nothing is lost.
        if ((deep || again) && anyChild(u)) {
            if (deep) o_ << indent << label << " (calls deeper than " << kMaxDepth << " levels not shown)\n";
            else o_ << indent << label << " (see above)\n";
            return;
        }
        o_ << indent << label << "\n";
        if (!u) return;
        const std::vector<Child> kids = children(u);
        // Marked before its calls are written, so later siblings and roots see it as expanded.
        // Recursion within its own subtree is caught first by path.
        expanded_.insert(u);
        path.push_back(u);
        for (const auto& k : kids) node(k.unit, k.name, k.intrinsic, k.library, depth + 1, path);
        path.pop_back();
    }
};

}  // namespace

void callTreeReport(const RunContext& ctx, std::ostream& o) {
    o << reportHeader(ctx, "Call Tree");
    TreeWriter w(ctx, o);
    std::vector<std::pair<const Unit*, std::string>> roots;
    if (!ctx.opt.tree.heads.empty()) {
        for (const auto& h : ctx.opt.tree.heads) {
            // A head is looked up as a global unit first, then as any unit of that name. A name
            // found nowhere stays null and is reported as not defined.
            const Unit* u = ctx.index.global(names().find(h));
            if (!u)
                for (const auto& up : ctx.prog.units)
                    if (up->name == names().find(h)) u = up.get();
            roots.push_back({u, h});
        }
    } else {
        for (const Unit* u : ctx.index.mainPrograms()) roots.push_back({u, str(u->name)});
    }
    if (roots.empty()) o << "No program units to show.\n";
    bool firstRoot = true;
    for (const auto& r : roots) {
        // Roots are separated by a blank line unless squish is set.
        if (!firstRoot && !ctx.opt.tree.squish) o << "\n";
        firstRoot = false;
        if (!r.first) {
            o << r.second << ": not defined in the analyzed files\n";
            continue;
        }
        w.root(r.first, r.second);
    }
    if (w.truncated())
        o << "\n*** Call tree cut off after " << kMaxTreeLines << " lines; the -Ttrim switch keeps it short.\n";
}

}  // namespace quarl
