// The cross-reference: one section per program (a main program and the
// units it reaches), each unit with its symbols, and with -g the routines
// and COMMON blocks with where they are defined and referenced. Layouts:
// abridged (usage kinds only), free form (line numbers), tabular (132 columns).
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "reports/reports.hpp"

namespace quarl {

namespace {

// Casting each byte to unsigned char keeps tolower defined for bytes above 127.
std::string lowerName(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// write() splits the units into program sections, and section() lists each section's files, its
// units and, in global mode, its routines and COMMON blocks. buf_ and line_ are reused between
// calls so that their capacity carries over, and rank_, built in the constructor, gives every name
// its sort key.
class XrefWriter {
public:
    // The tabular layout is fixed at 132 columns; the other layouts use the width option.
    XrefWriter(const RunContext& ctx, std::ostream& o)
        : ctx_(ctx), o_(o), x_(ctx.opt.xrefOpts), width_(x_.tabular ? 132 : static_cast<size_t>(ctx.opt.width)) {
        // the alphabetical place of every name, so that symbols sort by number
        const NameTable& nt = quarl::names();
        // rank_ maps each Name to its place among all names in alphabetical order, so later sorts
        // compare integers, not strings. Example: names B, A, C with ids 0, 1, 2 get ranks 1, 0,
        // 2.
        std::vector<Name> all(nt.size());
        for (Name n = 0; n < all.size(); ++n) all[n] = n;
        std::sort(all.begin(), all.end(), [&](Name a, Name b) { return nt.view(a) < nt.view(b); });
        rank_.resize(all.size());
        for (std::uint32_t r = 0; r < all.size(); ++r) rank_[all[r]] = r;
        noParameters_ = filter("no_parameters");
        noUnrefParameters_ = filter("no_unreferenced_parameters");
        noCommon_ = filter("no_common_variables");
        noUnusedCommon_ = filter("no_unused_common_variables");
        noIntrinsics_ = filter("no_intrinsics");
        noLocals_ = filter("no_locals");
        noUnrefVariables_ = filter("no_unreferenced_variables");
    }

    void write();

private:
    const RunContext& ctx_;
    std::ostream& o_;
    const XrefOptions& x_;
    size_t width_;
    std::vector<std::uint32_t> rank_;
    // the filters, looked up once
    bool noParameters_ = false, noUnrefParameters_ = false, noCommon_ = false, noUnusedCommon_ = false,
         noIntrinsics_ = false, noLocals_ = false, noUnrefVariables_ = false;
    std::string buf_, line_;  // the unit being written; one of its lines

    bool filter(const char* f) const { return std::find(x_.filters.begin(), x_.filters.end(), f) != x_.filters.end(); }
    std::string name(const std::string& n) const { return x_.lower ? lowerName(n) : n; }
    std::string name(Name n) const { return x_.lower ? lowerName(str(n)) : str(n); }
    const std::string& path(int f) const { return ctx_.files[static_cast<size_t>(f)].path; }

    // The first matching flag decides, so a statement function is never shown as an array. A
    // procedure shows as function or subroutine by how it was used, and the blank COMMON shows as
    // "common //".
    static void appendClass(std::string& out, const Symbol& s) {
        if (s.isStmtFunc) out += "stmt func";
        else if (s.isIntrinsic) out += "intrinsic";
        else if (s.isProcedure || s.isExternal) out += s.usedAsFunc ? "function" : "subroutine";
        else if (s.isParam) out += "parameter";
        else if (s.isResult) out += "result";
        else if (s.isDummy) out += "argument";
        else if (s.inCommon) {
            out += "common /";
            if (s.common != kw::SLASHES_) out += view(s.common);
            out += '/';
        } else if (s.fromModule) out += "module";
        else if (s.fromHost) out += "host";
        else out += s.isArray ? "array" : "variable";
    }

    // Returns false for symbols that a filter hides. Example: a PARAMETER never used is hidden by
    // no_unreferenced_parameters, and a COMMON member neither used nor set is hidden by
    // no_unused_common_variables.
    bool shown(const Symbol& s) const {
        if (s.isParam && (noParameters_ || (s.uses == 0 && noUnrefParameters_))) return false;
        if (s.inCommon && (noCommon_ || (s.uses == 0 && s.sets == 0 && noUnusedCommon_))) return false;
        if (s.isIntrinsic && noIntrinsics_) return false;
        // Local means none of the listed roles, so results, statement functions and host or module
        // names count as locals for the two local filters.
        bool local = !s.isParam && !s.inCommon && !s.isDummy && !s.isProcedure && !s.isExternal && !s.isIntrinsic;
        if (local && noLocals_) return false;
        if (local && s.uses == 0 && s.sets == 0 && noUnrefVariables_) return false;
        return true;
    }

    // Lowers byte by byte straight into out, without building a temporary string as name() does.
    void appendName(std::string& out, Name n) const {
        std::string_view v = view(n);
        if (!x_.lower) {
            out.append(v.data(), v.size());
            return;
        }
        for (char c : v) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Pads out to length from + width and never cuts it. Example: a 7-character line with from 4
    // and width 13 gets 10 spaces, reaching 17.
    static void padTo(std::string& out, size_t from, size_t width) {
        if (out.size() < from + width) out.append(from + width - out.size(), ' ');
    }

    // The items of a symbol's line: packed from column `col`; those that do
    // not fit follow one per line, right-aligned at the report width. With
    // `flush`, what is made goes there in pieces (a routine may be called
    // from tens of thousands of places).
    template <class Items>
    void itemsInto(std::string& out, std::string& line, const Items& items, size_t count, size_t col,
                   std::ostream* flush = nullptr) const {
        // The first item always goes on the line, however long; later items are packed while the
        // line stays within width_. Example: with width 80, col 55 and 6-character items, three
        // fit (61, 68, 75), and the fourth would reach 82 and so moves below.
        padTo(line, 0, col);
        bool any = false;
        size_t k = 0;
        for (; k < count; ++k) {
            std::string_view it = items[k];
            size_t need = it.size() + (any ? 1 : 0);
            if (any && line.size() + need > width_) break;
            if (any) line += ' ';
            line.append(it.data(), it.size());
            any = true;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
        for (; k < count; ++k) {
            std::string_view it = items[k];
            // An item as wide as the report or wider still gets one leading space.
            out.append(width_ > it.size() ? width_ - it.size() : 1, ' ');
            out.append(it.data(), it.size());
            out += '\n';
            // Only the items() path passes a stream. Pieces go out once out holds 65536 bytes, and
            // items() writes what is left.
            if (flush && out.size() >= 65536) {
                flush->write(out.data(), static_cast<std::streamsize>(out.size()));
                out.clear();
            }
        }
    }

    // Items made one at a time when asked for: "(UNIT) LINE-KIND" of each
    // place a routine is called or a COMMON block declared. The view holds
    // until the next item is asked for.
    template <class Place>
    struct PlaceItems {
        // operator[] rebuilds buf on each call, so a returned view lasts only until the next call.
        // itemsInto copies each item into line or out before asking for another. An item reads
        // like "(MAIN) 42-SUB".
        const XrefWriter& w;
        const std::vector<std::pair<const Unit*, const Place*>>& places;
        mutable std::string buf;
        std::string_view operator[](size_t k) const {
            const Unit* u = places[k].first;
            const Place* p = places[k].second;
            buf.assign("(");
            w.appendName(buf, u->name);
            buf += ") ";
            buf += std::to_string(p->line);
            buf += w.placeKind(*p);
            return buf;
        }
    };
    static const char* placeKind(const CallSite& c) { return c.asFunction ? "-FUN" : "-SUB"; }
    static const char* placeKind(const CommonDecl&) { return "-COM"; }

    // first is the heading text and becomes the first output line, with the places packed after it
    // from column col.
    template <class Place>
    void items(std::string first, const std::vector<std::pair<const Unit*, const Place*>>& places, size_t col) {
        std::string out;
        itemsInto(out, first, PlaceItems<Place>{*this, places, {}}, places.size(), col, &o_);
        o_.write(out.data(), static_cast<std::streamsize>(out.size()));
    }

    // Builds a unit's heading, its column headings and one line per shown symbol in buf_, then
    // writes buf_ to the stream in one call.
    void unit(const Unit& u) {
        std::string& b = buf_;
        b.clear();
        b += "  ";
        b += unitKindName(u.kind);
        b += ' ';
        appendName(b, u.name);
        b += "\n    in (";
        b += path(u.file);
        b += ") is ";
        b += unitKindName(u.kind);
        b += ' ';
        appendName(b, u.name);
        b += ", lines " + std::to_string(u.startLine) + "-" + std::to_string(u.endLine) + "\n\n";
        // In the tabular layout the references start at column 4 + 32 + 20 + 20 = 76; otherwise
        // they start at 4 + 14 + 17 + 14 = 49.
        const size_t nameW = x_.tabular ? 32 : 14, typeW = x_.tabular ? 20 : 17, classW = x_.tabular ? 20 : 14;
        const size_t col = 4 + nameW + typeW + classW;
        b += "    " + pad("Name", nameW) + pad("Type", typeW) + pad("Class", classW) + "References\n";
        std::vector<std::uint32_t> syms;
        syms.reserve(u.symbols.size());
        for (std::uint32_t i = 0; i < u.symbols.size(); ++i)
            if (shown(u.symbols[i])) syms.push_back(i);
        std::sort(syms.begin(), syms.end(),
                  [&](std::uint32_t a, std::uint32_t c) { return rank_[u.symbols[a].name] < rank_[u.symbols[c].name]; });
        // the references grouped by symbol, in the order they were seen
        const bool numbered = x_.lineNumbers || x_.tabular;
        // A counting sort of the references by symbol index. Symbol s owns positions start[s] up
        // to start[s + 1] of order, and its references keep their source order. Example: three
        // symbols with refs for symbols 2, 0, 2 give start [0,1,1,3] and order [1,0,2].
        std::vector<std::uint32_t> start, order;
        if (numbered) {
            start.assign(u.symbols.size() + 1, 0);
            order.resize(u.refs.size());
            for (const Ref& r : u.refs) ++start[r.sym + 1];
            for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
            std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
            for (std::uint32_t k = 0; k < u.refs.size(); ++k) order[fill[u.refs[k].sym]++] = k;
        }
        if (syms.empty()) b += "    (no symbols)\n";
        std::vector<std::string> numberedItems;
        for (std::uint32_t i : syms) {
            const Symbol& s = u.symbols[i];
            std::string& line = line_;
            line.assign("    ");
            appendName(line, s.name);
            // Each field is padded to one less than its width and followed by a space. A name as
            // long as the field or longer pushes the later fields right instead of being cut.
            padTo(line, 4, nameW - 1);
            line += ' ';
            size_t typeAt = line.size();
            if (!s.calledAsSub) line += view(s.type);
            // An array shows its rank after the type, as in "REAL(2D)".
            if (s.isArray) {
                line += '(';
                line += std::to_string(s.rank);
                line += "D)";
            }
            padTo(line, typeAt, typeW - 1);
            line += ' ';
            size_t classAt = line.size();
            appendClass(line, s);
            padTo(line, classAt, classW - 1);
            line += ' ';
            if (numbered) {
                numberedItems.clear();
                for (std::uint32_t k = start[i]; k < start[i + 1]; ++k) {
                    const Ref& r = u.refs[order[k]];
                    RefKind kind = static_cast<RefKind>(r.kind);
                    const char* code = kind == RefKind::Called ? (s.usedAsFunc ? "FUN" : "SUB") : refKindCode(kind);
                    std::string item = std::to_string(r.line) + "-" + code;
                    // A reference in another file than the unit's, such as an included one, is
                    // prefixed by that file's path.
                    if (r.file != u.file) item = "(" + ctx_.files[static_cast<size_t>(r.file)].path + ") " + item;
                    // An item is dropped only when it equals the one before, so repeats of the
                    // same line and kind show once.
                    if (numberedItems.empty() || numberedItems.back() != item) numberedItems.push_back(std::move(item));
                }
                itemsInto(b, line, numberedItems, numberedItems.size(), col);
            } else {
                // The abridged layout shows each kind set in the refKinds bit mask once, in this
                // fixed order, so there are at most five codes.
                std::string_view codes[5];
                size_t n = 0;
                for (RefKind k : {RefKind::Declared, RefKind::Set, RefKind::Used, RefKind::Argument, RefKind::Called})
                    if (s.refKinds & (1u << static_cast<unsigned>(k)))
                        codes[n++] = k == RefKind::Called ? (s.usedAsFunc ? "FUN" : "SUB") : refKindCode(k);
                itemsInto(b, line, codes, n, col);
            }
        }
        b += '\n';
        o_.write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    // The routines defined or called in a program, in alphabetical order
    // (the names' ranks), each with the places it is called from. The calls
    // are numbered through the units (unit i's from base[i]) and only their
    // numbers sorted: a large program makes tens of thousands.
    void routines(const std::vector<const Unit*>& units) {
        o_ << "  Routines:\n";
        // base holds prefix sums of the units' call counts. Example: units with 3 and 2 calls give
        // base [0, 3, 5]; for call number 4, upper_bound finds index 2, so the call is unit 1's
        // call 4 - 3 = 1.
        std::vector<std::uint32_t> base(units.size() + 1, 0);
        for (size_t i = 0; i < units.size(); ++i)
            base[i + 1] = base[i] + static_cast<std::uint32_t>(units[i]->calls.size());
        auto callOf = [&](std::uint32_t n) -> std::pair<const Unit*, const CallSite*> {
            size_t i = static_cast<size_t>(std::upper_bound(base.begin(), base.end(), n) - base.begin()) - 1;
            return {units[i], &units[i]->calls[n - base[i]]};
        };
        // (the callee's rank, the call's number): sorted, the calls of each
        // routine together and in the order of the units and their calls
        std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
        for (size_t i = 0; i < units.size(); ++i)
            for (std::uint32_t k = 0; k < units[i]->calls.size(); ++k) {
                const CallSite& c = units[i]->calls[k];
                // Intrinsic and type-bound calls are not listed as routine calls.
                if (!c.intrinsic && !c.typeBound) calls.push_back({rank_[c.callee], base[i] + k});
            }
        std::sort(calls.begin(), calls.end());
        std::vector<Name> names;
        std::unordered_map<Name, const Unit*> byName;  // the last unit of a name
        for (const Unit* u : units) {
            // Programs and modules are named only if something calls them.
            if (u->kind != UnitKind::Program && u->kind != UnitKind::Module) names.push_back(u->name);
            byName[u->name] = u;
        }
        for (const auto& rc : calls) names.push_back(callOf(rc.second).second->callee);
        std::sort(names.begin(), names.end(), [&](Name a, Name b) { return rank_[a] < rank_[b]; });
        // rank_ is one-to-one, so after the sort equal names sit next to each other and unique
        // removes every repeat.
        names.erase(std::unique(names.begin(), names.end()), names.end());
        auto next = calls.begin();
        std::vector<std::pair<const Unit*, const CallSite*>> at;
        for (Name n : names) {
            // the calls of n: those of the names before it are passed
            while (next != calls.end() && next->first < rank_[n]) ++next;
            at.clear();
            for (; next != calls.end() && next->first == rank_[n]; ++next) at.push_back(callOf(next->second));
            auto found = byName.find(n);
            // A unit of this program is preferred; otherwise the global index is asked.
            const Unit* def = found != byName.end() ? found->second : ctx_.index.global(n);
            const std::string text = str(n);
            std::string head = "    " + pad(name(text), 14) + " ";
            const LibraryRoutine* lr = ctx_.library.find(text);
            // A library entry wins when no unit defines the name, and always when the useLbtFirst
            // option is set.
            if (lr && (!def || ctx_.opt.useLbtFirst))
                o_ << head << pad(unitKindName(lr->kind), 11) << " defined at line " << lr->line << " of " << lr->file
                   << "\n";
            else if (def)
                o_ << head << pad(unitKindName(def->kind), 11) << " defined at line " << def->startLine << " of "
                   << path(def->file) << "\n";
            else
                o_ << head << pad(!at.empty() && at.back().second->asFunction ? "FUNCTION" : "SUBROUTINE", 11)
                   << " not defined\n";
            if (!at.empty()) items(std::string(8, ' ') + "called at", at, 20);
            else o_ << "        never called\n";
        }
        o_ << "\n";
    }

    void globals(const std::vector<const Unit*>& units) {
        if (!filter("no_routines")) routines(units);
        // std::map orders the blocks by their slashed text. This puts the blank block "//" before
        // named ones, since '/' sorts below letters and digits.
        std::map<std::string, std::vector<std::pair<const Unit*, const CommonDecl*>>> commons;
        std::map<std::string, std::pair<int, int>> firstDef;
        for (const Unit* u : units)
            for (const auto& c : u->commons) {
                std::string b = c.block ? "/" + str(c.block) + "/" : "//";
                commons[b].push_back({u, &c});
                // emplace keeps the first declaration met, in the units' order, as the block's
                // definition.
                firstDef.emplace(b, std::make_pair(c.file, c.line));
            }
        if (!commons.empty() && !filter("no_common_variables")) {
            o_ << "  COMMON blocks:\n";
            for (const auto& kv : commons) {
                const auto& fd = firstDef[kv.first];
                o_ << "    " << pad(name(kv.first), 14) << " defined at line " << fd.second << " of " << path(fd.first)
                   << "\n";
                items(std::string(8, ' ') + "declared in", kv.second, 20);
            }
            o_ << "\n";
        }
    }

    void section(const std::string& title, const std::vector<const Unit*>& units) {
        o_ << "*** Program: " << name(title) << "\n\n";
        std::set<int> files;
        std::vector<int> order;
        // Each file is listed once, in the order its units first appear.
        for (const Unit* u : units)
            if (files.insert(u->file).second) order.push_back(u->file);
        o_ << "  Source files:\n";
        for (int f : order) {
            const std::string& p = path(f);
            // Example at width 80: a 40-character path stays on the line. A 70-character one goes
            // alone, indented 30 spaces, since 80 is not above 70 + 30.
            if (6 + 5 + p.size() <= width_) {
                o_ << "    file " << p << "\n";
            } else {
                // a path that does not fit stands alone, right-aligned
                size_t lead = width_ > p.size() + 30 ? width_ - p.size() : 30;
                o_ << "    file\n" << std::string(lead, ' ') << p << "\n";
            }
        }
        o_ << "\n";
        for (const Unit* u : units) unit(*u);
        if (ctx_.opt.globalMode) globals(units);
    }
};

// Each main program gets a section of the units reached through its calls plus the modules those
// units use, so a unit reached from two programs appears in both. Units that no program reaches,
// unused modules among them, make one final section.
void XrefWriter::write() {
    std::set<const Unit*> placed;
    std::map<Name, const Unit*> modules;
    for (const auto& up : ctx_.prog.units)
        if (up->kind == UnitKind::Module) modules.emplace(up->name, up.get());
    // A depth-first walk in preorder. Calls that do not resolve are skipped, and pushing a unit's
    // targets in reverse makes them come off the stack in call order.
    auto reach = [&](const Unit* root) {
        std::vector<const Unit*> order;
        std::vector<const Unit*> stack = {root};
        std::set<const Unit*> seen;
        while (!stack.empty()) {
            const Unit* u = stack.back();
            stack.pop_back();
            // seen stops the walk on recursive or repeated calls, and the null test skips a null
            // root.
            if (!u || !seen.insert(u).second) continue;
            order.push_back(u);
            std::vector<const Unit*> next;
            for (const auto& c : u->calls)
                if (!c.intrinsic)
                    if (const Unit* t = ctx_.index.resolve(*u, c.callee)) next.push_back(t);
            for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
        }
        return order;
    };
    bool any = false;
    for (const Unit* root : ctx_.index.mainPrograms()) {
        std::vector<const Unit*> units = reach(root);
        // modules used by the program belong to it as well
        std::set<Name> usedModules;
        for (const Unit* u : units) usedModules.insert(u->uses.begin(), u->uses.end());
        std::set<const Unit*> inProgram(units.begin(), units.end());
        // Only modules used by reached units are added; modules that those modules use are not
        // followed further.
        for (const auto& m : usedModules) {
            auto it = modules.find(m);
            if (it != modules.end() && !inProgram.count(it->second)) units.push_back(it->second);
        }
        for (const Unit* u : units) placed.insert(u);
        section(str(root->name), units);
        any = true;
    }
    std::vector<const Unit*> rest;
    for (const auto& up : ctx_.prog.units)
        if (!placed.count(up.get())) rest.push_back(up.get());
    if (!rest.empty()) {
        section("(units not reached from a main program)", rest);
        any = true;
    }
    if (!any) o_ << "*** Program: (none)\n\nNo program units were found.\n";
}

}  // namespace

void xrefReport(const RunContext& ctx, std::ostream& o) {
    o << reportHeader(ctx, "Cross Reference");
    XrefWriter(ctx, o).write();
}

}  // namespace quarl
