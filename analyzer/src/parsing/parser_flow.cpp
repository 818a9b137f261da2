// The parser's view of control flow inside one unit: nested blocks, whether
// the function result is set on the path being read, reads that come before
// anything can have set a variable, and definitions that the language forbids
// (an INTENT(IN) dummy, the variable of an active DO loop).
#include "core/catalog.hpp"
#include "model/kinds.hpp"
#include "model/types.hpp"
#include "parsing/parser.hpp"
#include "parsing/parser_util.hpp"

namespace quarl {

using namespace parse_util;

namespace {

// The value of a bound or subscript written as a constant: digits, or a
// constant expression of the unit's PARAMETERs.
bool constantValue(const Unit& u, std::string_view text, long long& v) {
    if (text.empty() || text == "*") return false;
    if (allDigits(text) && text.size() < 15) {
        v = 0;
        for (char c : text) v = v * 10 + (c - '0');
        return true;
    }
    return evalInteger(u, intern(text), v);
}

}  // namespace

void Parser::pushBlock(BlockKind kind, int label, Name doVar, bool infinite) {
    Block b{kind, label, line_};
    b.file = file_;
    b.doVar = doVar;
    b.entry = pathSet();
    b.infinite = infinite;
    b.firstBranch = kind != BlockKind::If;  // IF ... THEN opens its first branch at once
    blocks_.push_back(b);
}

void Parser::popBlock() {
    if (blocks_.empty()) return;
    const Block b = blocks_.back();
    blocks_.pop_back();
    while (!guards_.empty() && guards_.back().depth > blocks_.size()) guards_.pop_back();
    if (b.kind == BlockKind::Do) {
        // a loop is taken to run: it ends at its end or at an EXIT (a loop
        // without control only at an EXIT)
        resultSet_ = b.infinite ? b.acc : b.acc && pathSet();
    } else if (b.kind == BlockKind::If || b.kind == BlockKind::Select) {
        bool acc = b.acc;
        if (!b.firstBranch) acc = acc && pathSet();
        if (!b.hasDefault) acc = acc && b.entry;
        resultSet_ = acc;
    }
}

void Parser::branch(bool isDefault) {
    if (blocks_.empty()) return;
    Block& b = blocks_.back();
    if (b.kind != BlockKind::If && b.kind != BlockKind::Select) return;
    if (!b.firstBranch) b.acc = b.acc && pathSet();
    b.firstBranch = false;
    if (isDefault) b.hasDefault = true;
    resultSet_ = b.entry;
    unreachable_ = false;
}

void Parser::exitLoop(bool named) {
    if (named) {
        flowUnknown_ = true;
    } else {
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
            if (it->kind == BlockKind::Do) {
                it->acc = it->acc && pathSet();
                break;
            }
    }
    transfer(false);
}

void Parser::transfer(bool leavesUnit) {
    if (leavesUnit && cur_->kind == UnitKind::Function && !flowUnknown_ && !pathSet() && !cur_->resultUnsetLine) {
        cur_->resultUnsetLine = line_;
        cur_->resultUnsetFile = file_;
    }
    // a conditional transfer inside a loop: what follows in the loop may
    // first run in a later pass
    bool conditional = inLogicalIf_;
    for (const Block& b : blocks_) conditional = conditional || b.kind == BlockKind::If || b.kind == BlockKind::Select;
    if (conditional)
        for (Block& b : blocks_)
            if (b.kind == BlockKind::Do) b.skipped = true;
}

void Parser::endOfExecution() {
    if (flowUnknown_) cur_->resultUnsetLine = 0;  // a path found before a jump proves nothing
    if (cur_->kind == UnitKind::Function && !flowUnknown_ && !contains_ && !pathSet() && !cur_->resultUnsetLine) {
        cur_->resultUnsetLine = line_;
        cur_->resultUnsetFile = file_;
    }
    finishReads();
}

bool Parser::conditionalInLoop() const {
    bool inLoop = false;
    for (const Block& b : blocks_) {
        if (b.kind == BlockKind::Do) {
            if (b.skipped) return true;
            inLoop = true;
        } else if (inLoop && (b.kind == BlockKind::If || b.kind == BlockKind::Select)) {
            return true;
        }
    }
    return inLoop && inLogicalIf_;
}

// Records a definition of an INTENT(IN) dummy or of a running loop's DO
// variable, for the checks.
void Parser::checkDefinition(Name n, Def how) {
    if (how == Def::None || excluded(n)) return;
    const auto code = static_cast<std::uint8_t>(how);
    for (const Block& b : blocks_)
        if (b.kind == BlockKind::Do && b.doVar == n) {
            cur_->redefinitions.push_back({n, line_, file_, b.line, b.file, code, true});
            break;
        }
    const Symbol* s = lookup(n);
    if (!s || !s->isDummy || s->intent != Intent::In) return;
    if (s->isPointer && how == Def::Assign) return;  // sets the target, not the pointer
    const int declFile = s->declLine ? s->declFile : s->firstFile;
    const int declLine = s->declLine ? s->declLine : s->firstLine;
    cur_->redefinitions.push_back({n, line_, file_, declLine, declFile, code, false});
}

void Parser::readBeforeSet(Symbol& s) {
    s.readFirst = true;
    if (cur_->executable == 0) return;  // a declaration reads only constants and dummies
    if (unreachable_) return;           // no path runs this read
    if (s.pendingRead || s.isDummy || s.inCommon || s.isParam || s.inData || s.isSave || s.inEquiv || s.isPointer ||
        s.isTarget || s.isAllocatable || s.isArray || s.isNamelist || s.isExternal || s.isProcedure ||
        s.isIntrinsic || s.isAssociate || s.isConstruct || s.isStmtFunc || s.isStmtDummy)
        return;
    if (conditionalInLoop()) return;
    s.pendingRead = true;
    readCandidates_.push_back({cur_->indexOf(s), stmtIndex_, line_, file_, true});
}

void Parser::backwardJump(int label) {
    if (label >= 0) {
        auto it = labelStmt_.find(label);
        if (it == labelStmt_.end()) return;  // a jump forward
        for (Candidate& c : readCandidates_)
            if (c.live && c.stmt >= it->second.first) {
                c.live = false;
                cur_->symbols[c.sym].pendingRead = false;
            }
        return;
    }
    for (Candidate& c : readCandidates_)  // an assigned GOTO: any label
        if (c.live) {
            c.live = false;
            cur_->symbols[c.sym].pendingRead = false;
        }
}

void Parser::finishReads() {
    if (!cur_) return;
    for (const Candidate& c : readCandidates_) {
        if (!c.live || c.sym >= cur_->symbols.size()) continue;
        Symbol& s = cur_->symbols[c.sym];
        s.pendingRead = false;
        if (s.isDummy || s.inCommon || s.isArray || s.inEquiv || s.isSave || s.inData || s.isPointer || s.isTarget ||
            s.isProcedure || s.isExternal || typeInfo(s.type).base == Base::Derived)
            continue;
        cur_->readsBeforeSet.push_back({s.name, c.line, c.file});
    }
    readCandidates_.clear();
}

// A(12) for A(10): a subscript that is a constant outside its declared
// bounds. The last bound of a dummy or COMMON array declared (1) is the old
// way of writing (*), and is not checked.
void Parser::checkSubscripts(const Symbol& s, const Toks& t, size_t open, size_t close) {
    if (!s.isArray || s.rank == 0 || s.isPointer || s.isAllocatable || s.inEquiv) return;
    if (cur_->symbols.empty() || &s < cur_->symbols.data() || &s >= cur_->symbols.data() + cur_->symbols.size()) return;
    // only constants: one token, or a sign and one token
    std::vector<std::pair<size_t, size_t>>& subs = subscripts_;
    subs.clear();
    bool anyConstant = false;
    for (size_t b = open + 1; b < close;) {
        size_t e = findTop(t, b, close, Op::Comma);
        subs.push_back({b, e});
        size_t v = b;
        if (v < e && (isOp(t[v], Op::Minus) || isOp(t[v], Op::Plus))) ++v;
        if (v + 1 == e && (t[v].kind == Tok::Int || t[v].kind == Tok::Ident)) anyConstant = true;
        b = e + 1;
    }
    if (!anyConstant || subs.size() != s.rank) return;
    const size_t dims = s.dims;  // the bounds in the unit's pool
    const Symbol& sym = s;
    for (size_t k = 0; k < subs.size(); ++k) {
        const auto [b, e] = subs[k];
        size_t v = b;
        if (isOp(t[v], Op::Minus) || isOp(t[v], Op::Plus)) ++v;
        if (v + 1 != e || (t[v].kind != Tok::Int && t[v].kind != Tok::Ident)) continue;
        long long value = 0;
        if (t[v].kind == Tok::Ident) {
            const Symbol* p = cur_->find(t[v].id);
            if (!p || !p->isParam || !constantValue(*cur_, view(p->paramValue), value)) continue;
        } else if (!constantValue(*cur_, t.text(v), value)) {
            continue;
        }
        if (isOp(t[b], Op::Minus)) value = -value;
        std::string_view d = view(cur_->dimsPool[dims + k]);
        size_t colon = d.find(':');
        long long lo = 1, hi = 0;
        if (colon != std::string_view::npos && !constantValue(*cur_, d.substr(0, colon), lo)) continue;
        bool upper = constantValue(*cur_, colon == std::string_view::npos ? d : d.substr(colon + 1), hi);
        if (upper && k + 1 == subs.size() && hi == lo && (sym.isDummy || sym.inCommon)) upper = false;
        if (value >= lo && (!upper || value <= hi)) continue;
        cur_->badSubscripts.push_back({sym.name, line_, file_, static_cast<int>(k + 1), value, lo, hi, upper});
    }
}

Name Parser::guardType(Name n) const {
    if (guards_.empty() || guards_.back().selector != n) return 0;
    return guards_.back().type;
}

}  // namespace quarl
