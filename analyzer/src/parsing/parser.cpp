/*
 * Turns the statements of a file into units and their symbol tables, one statement at a time, in
 * the order begin, statement for each, end, as parseFile shows. statement() tokenizes and repairs
 * the tokens (glued keywords such as ENDIF or GOTO10, and DO10I=1,N), checks parentheses and
 * nesting, and then routes the statement to the interface, type definition or enum handlers, to a
 * unit header, or to dispatch. dispatch records labels and closes labelled DO loops around
 * dispatchStatement, which separates assignments and statement functions from declarations and
 * other executable statements. All of these share cur_ (the open unit), the CONTAINS flag, the
 * block stack and the per-unit flow flags. openUnit resets those flags and closeUnit settles them
 * and returns to the host.
 */
#include "parsing/parser.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/catalog.hpp"
#include "parsing/parser_util.hpp"
#include "model/types.hpp"

namespace quarl {

namespace {

using namespace parse_util;

// Deepest parenthesis nesting that statement() accepts; a deeper statement is reported with
// kTooDeep and not parsed further.
constexpr int kMaxNesting = 200;

// Keywords written without blanks, split into their words.
const std::unordered_map<Name, std::vector<Name>>& gluedKeywords() {
    // Built once, on the first call. Each key is the interned glued spelling and its value is the
    // words in order. statement() places each split token by the lengths of these words, so the
    // words must spell out the key exactly: ENDIF gives END at offset 0, length 3, and IF at
    // offset 3, length 2.
    static const std::unordered_map<Name, std::vector<Name>> m = {
        {intern("ENDBLOCKDATA"), {kw::END, kw::BLOCK, kw::DATA}},
        {intern("BLOCKDATA"), {kw::BLOCK, kw::DATA}},
        {intern("DOUBLEPRECISION"), {kw::DOUBLE, kw::PRECISION}},
        {intern("DOUBLECOMPLEX"), {kw::DOUBLE, kw::COMPLEX}},
        {intern("ELSEIF"), {kw::ELSE, kw::IF}},
        {intern("ENDIF"), {kw::END, kw::IF}},
        {intern("ENDDO"), {kw::END, kw::DO}},
        {intern("ENDSELECT"), {kw::END, kw::SELECT}},
        {intern("ENDSUBROUTINE"), {kw::END, kw::SUBROUTINE}},
        {intern("ENDFUNCTION"), {kw::END, kw::FUNCTION}},
        {intern("ENDPROGRAM"), {kw::END, kw::PROGRAM}},
        {intern("ENDMODULE"), {kw::END, kw::MODULE}},
        {intern("ENDSUBMODULE"), {kw::END, kw::SUBMODULE}},
        {intern("ENDINTERFACE"), {kw::END, kw::INTERFACE}},
        {intern("ENDTYPE"), {kw::END, kw::TYPE}},
        {intern("ENDWHERE"), {kw::END, kw::WHERE}},
        {intern("ENDFORALL"), {kw::END, kw::FORALL}},
        {intern("ENDASSOCIATE"), {kw::END, kw::ASSOCIATE}},
        {intern("ENDBLOCK"), {kw::END, kw::BLOCK}},
        {intern("ENDCRITICAL"), {kw::END, kw::CRITICAL}},
        {intern("ENDENUM"), {kw::END, kw::ENUM}},
        {intern("ENDPROCEDURE"), {kw::END, kw::PROCEDURE}},
        {intern("SELECTCASE"), {kw::SELECT, kw::CASE}},
        {intern("SELECTTYPE"), {kw::SELECT, kw::TYPE}},
        {intern("ELSEWHERE"), {kw::ELSE, kw::WHERE}},
        {intern("GOTO"), {kw::GO, kw::TO}},
        {intern("DOWHILE"), {kw::DO, kw::WHILE}},
        {intern("ERRORSTOP"), {kw::ERROR, kw::STOP}},
        {intern("INOUT"), {kw::IN, kw::OUT}},
    };
    return m;
}

}  // namespace

// Reference entries are stored one by one only when the cross reference asks for line numbers or a
// tabular form. The integer division check is decided once, from the enabled messages.
Parser::Parser(const Options& opt, Diagnostics& diags, Program& prog)
    : opt_(opt), diags_(diags), prog_(prog), keepRefs_(opt.xref && (opt.xrefOpts.lineNumbers || opt.xrefOpts.tabular)),
      quotientCheck_(opt.messages.isEnabled(msg::kIntegerDivision)) {}

// Returns the index of the bracket that closes the one at open, counting parentheses and brackets
// as one kind. For F ( A ( 1 ) ) with open 1, depth goes 1, 2, 1, 0, and 6 is returned. A bracket
// that is never closed yields the last index, so callers that step past the result land on End.
size_t Parser::matchParen(const Toks& t, size_t open) {
    int depth = 0;
    for (size_t k = open; k < t.size(); ++k) {
        const Token& x = t[k];
        if (x.kind != Tok::Op) continue;
        if (x.op == Op::LParen || x.op == Op::LBracket) ++depth;
        else if (x.op == Op::RParen || x.op == Op::RBracket) {
            if (--depth == 0) return k;
        }
    }
    return t.size() - 1;  // the End token
}

// Returns the first op at bracket depth zero in [b, e), stopping early at the token count, or e
// when there is none. Depth is counted from b, so b must be at the level being searched. For A ( 1
// , 2 ) , B with op Comma, the comma at 3 is at depth 1 and skipped, and 6 is returned.
size_t Parser::findTop(const Toks& t, size_t b, size_t e, Op op) {
    int depth = 0;
    for (size_t k = b; k < e && k < t.size(); ++k) {
        const Token& x = t[k];
        if (x.kind != Tok::Op) continue;
        if (x.op == Op::LParen || x.op == Op::LBracket) ++depth;
        else if (x.op == Op::RParen || x.op == Op::RBracket) --depth;
        else if (depth == 0 && x.op == op) return k;
    }
    return e;
}

// ---------------------------------------------------------------- units

void Parser::openUnit(UnitKind kind, Name name, const std::vector<Name>& dummies, Name type, Name result) {
    Unit* host = nullptr;
    // An unfinished unit becomes the host only after its CONTAINS. Otherwise a new header means
    // the open unit lacked its END: it is reported, and it and any hosts still open are closed at
    // the line before this header.
    if (cur_ && !cur_->ended) {
        if (contains_) {
            host = cur_;
        } else {
            diags_.add(msg::kNoEnd, cur_->file, line_, cur_->name, {cur_->nameText()});
            closeUnit(line_ - 1);
            while (cur_ && !cur_->ended) closeUnit(line_ - 1);
        }
    }
    auto u = std::make_unique<Unit>();
    u->kind = kind;
    u->name = name;
    u->file = topFile_;
    u->startLine = line_;
    u->host = host;
    // Only a unit opened after a host's CONTAINS is internal; any other unit has no host.
    u->isInternal = host != nullptr;
    u->dummies = dummies;
    u->resultType = type;
    // A function's result is the RESULT name when one is given, else the function's own name;
    // units of other kinds get 0.
    u->resultName = kind == UnitKind::Function ? (result ? result : name) : 0;
    // An incomplete statement seen while no unit was open is carried into this unit through
    // incompleteNext_, which is then consumed.
    u->incompleteScope = incompleteNext_;
    incompleteNext_ = false;
    cur_ = u.get();
    if (kind == UnitKind::Module) modules_.emplace(name, cur_);
    prog_.units.push_back(std::move(u));
    // Block, guard, reachability and read-tracking state belongs to one unit. It is cleared here
    // so that a contained procedure starts with none of its host's open blocks or pending reads.
    contains_ = false;
    unreachable_ = false;
    reportedUnreachable_ = false;
    blocks_.clear();
    guards_.clear();
    resultSet_ = false;
    flowUnknown_ = false;
    inLogicalIf_ = false;
    readCandidates_.clear();
    labelStmt_.clear();
    // Each dummy is entered as declared and marked before the body, so every later reference sees
    // it as a dummy.
    for (Name d : dummies) {
        if (d == 0) continue;  // alternate return "*"
        Symbol& s = ref(d, RefKind::Declared);
        s.isDummy = true;
    }
    // The result variable exists from the header on. A type in the header, as in INTEGER FUNCTION
    // F, makes it explicitly typed at this line.
    if (kind == UnitKind::Function) {
        Symbol& s = cur_->sym(cur_->resultName, file_, line_);
        s.isResult = true;
        if (type) {
            s.type = type;
            s.explicitType = true;
            s.declLine = line_;
            s.declFile = file_;
        }
    }
}

// Ends cur_ and returns to its host. finishReads runs first, while the unit's flow state is still
// current. The tables are then trimmed and the index compacted, and only after that does the
// unitEnded_ callback see the finished unit.
void Parser::closeUnit(int line) {
    if (!cur_) return;
    finishReads();
    cur_->ended = true;
    cur_->endLine = line;
    // the unit grows no more: its tables give back their spare room
    cur_->calls.shrink_to_fit();
    cur_->args.shrink_to_fit();
    cur_->dimsPool.shrink_to_fit();
    cur_->refs.shrink_to_fit();
    cur_->labelsDefined.shrink_to_fit();
    cur_->labelsUsed.shrink_to_fit();
    cur_->readsBeforeSet.shrink_to_fit();
    cur_->redefinitions.shrink_to_fit();
    cur_->badSubscripts.shrink_to_fit();
    cur_->symbols.shrink_to_fit();
    cur_->commons.shrink_to_fit();
    for (auto& c : cur_->commons) c.members.shrink_to_fit();
    cur_->compactIndex();
    if (unitEnded_) unitEnded_(*cur_);
    for (const auto& b : blocks_) {
        const char* k = b.kind == BlockKind::If ? "IF" : b.kind == BlockKind::Do ? "DO" : b.kind == BlockKind::Select ? "SELECT" : "WHERE";
        diags_.add(msg::kUnmatched, file_, b.line, cur_->name, {k, std::string("END ") + k});
    }
    blocks_.clear();
    guards_.clear();
    // cur_ becomes the host, or null after an outer unit, so the next header opens a new outer
    // unit.
    Unit* host = cur_->host;
    cur_ = host;
    contains_ = host != nullptr;  // back in the host's CONTAINS part
    unreachable_ = false;
}

// Statements before any header, or after an END, go into an implicit main program named kw::MAIN_.
void Parser::ensureUnit() {
    if (!cur_ || cur_->ended) openUnit(UnitKind::Program, kw::MAIN_, {}, 0, 0);
}

// Resets the state that describes the position in one file. Units already parsed, modules_ and the
// program tables are kept.
void Parser::begin(int topFile) {
    topFile_ = topFile;
    cur_ = nullptr;
    contains_ = false;
    interfaceDepth_ = 0;
    inTypeDef_ = false;
    inEnum_ = false;
}

void Parser::end() {
    // Each unit still open at end of file is reported at its start line and closed at the last
    // statement's line. Closing returns to the host, so the loop also closes nested units.
    while (cur_ && !cur_->ended) {
        diags_.add(msg::kNoEnd, cur_->file, cur_->startLine, cur_->name, {cur_->nameText()});
        closeUnit(line_);
    }
}

void Parser::parseFile(const std::vector<Statement>& stmts, int topFile) {
    // The same Parser can parse several files in turn, since begin resets per-file state and end
    // closes what the file left open.
    begin(topFile);
    for (const auto& st : stmts) statement(st);
    end();
}

void Parser::unrecognized() {
    // ensureUnit guarantees that cur_ is set before its name is used.
    ensureUnit();
    diags_.add(msg::kUnrecognized, file_, line_, cur_->name, {});
}

// ---------------------------------------------------------------- references

bool Parser::excluded(Name n) const {
    // excluded_ holds the dummies of a statement function while its expression is scanned. Those
    // names are skipped, so they are not counted as variables of the unit.
    return !excluded_.empty() && std::find(excluded_.begin(), excluded_.end(), n) != excluded_.end();
}

Symbol& Parser::ref(Name n, RefKind kind) {
    // Each RefKind is one bit of refKinds: RefKind value 2 sets bit 4. With keepRefs_ the symbol's
    // index, line, file and kind are stored as well.
    Symbol& s = cur_->sym(n, file_, line_);
    s.refKinds |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
    if (keepRefs_) cur_->refs.push_back({cur_->indexOf(s), line_, file_, static_cast<unsigned>(kind)});
    return s;
}

void Parser::useName(Name n, RefKind kind) {
    if (excluded(n)) return;
    // A Used reference to a symbol that was never set goes to readBeforeSet. Passing as an
    // argument counts both as a use and as a set, since the callee may define it, and it also
    // counts as setting the function result when the name is the result.
    Symbol& s = ref(n, kind);
    s.isStmtDummy = false;
    // The first use and the first set lines are recorded when bump returns 0.
    if (kind == RefKind::Used && s.sets == 0) readBeforeSet(s);
    if (kind == RefKind::Used || kind == RefKind::Argument) {
        if (bump(s.uses) == 0) s.firstUseLine = line_;
    }
    if (kind == RefKind::Argument) {
        s.passedAsArg = true;
        bump(s.argPasses);
        if (bump(s.sets) == 0) s.firstSetLine = line_;
        if (n == cur_->resultName) resultSet_ = true;
    }
}

void Parser::setName(Name n, Def how) {
    if (excluded(n)) return;
    // checkDefinition sees the symbol before this set is counted.
    checkDefinition(n, how);
    Symbol& s = ref(n, RefKind::Set);
    s.isStmtDummy = false;
    if (bump(s.sets) == 0) s.firstSetLine = line_;
    if (n == cur_->resultName) resultSet_ = true;
}

// A name an inquiry names: SIZE(A), KIND(X), ALLOCATED(P), PRESENT(D).
// It is referenced, but its value is not read.
void Parser::inquire(Name n) {
    if (excluded(n)) return;
    // Recorded as Used for the cross reference, but uses is left unchanged and no read-before-set
    // check runs.
    Symbol& s = ref(n, RefKind::Used);
    s.isStmtDummy = false;
    s.inquired = true;
}

// A label named by a statement; a jump to it (GOTO, arithmetic IF, ERR=,
// alternate return) makes the unit's paths more than its block structure.
void Parser::labelUse(std::string_view l, bool jump) {
    // Only labels with a positive value are stored. Any jump marks the unit's flow as unknown,
    // even when its label is unreadable.
    int v = labelValue(l);
    if (v > 0) cur_->labelsUsed.push_back({v, file_, line_});
    if (jump) {
        flowUnknown_ = true;
        if (v > 0) backwardJump(v);
    }
}

// Fortran 90 features matter only for a Fortran 77 target; extensions
// beyond the standards (sized types, BYTE, DOUBLE COMPLEX) for every target,
// since no two vendors agree on them.
void Parser::portability(const std::string& feature, bool f90Feature) {
    // Nothing is reported when no targets are listed and the language is not Fortran 77. A Fortran
    // 90 feature is checked only against the ANSI77 target, and an extension against every target.
    // For example, with f90Feature set, targets ANSI77 and another, and language 77, there is one
    // kNonStandard message for ANSI77 plus one kF90Feature.
    if (opt_.targets.empty() && opt_.language != 77) return;
    for (const auto& t : opt_.targets) {
        if (f90Feature && t != "ANSI77") continue;
        diags_.add(msg::kNonStandard, file_, line_, cur_ ? cur_->name : 0, {t, feature});
    }
    if (f90Feature && opt_.language == 77) diags_.add(msg::kF90Feature, file_, line_, cur_ ? cur_->name : 0, {feature});
}

// ---------------------------------------------------------------- statements

void Parser::statement(const Statement& st) {
    // Position is set first, because every diagnostic below, and those of the handlers called,
    // uses file_ and line_.
    file_ = st.file;
    line_ = st.line;
    // An incomplete statement is not parsed. It only marks the open unit, or the next one, as
    // having an incomplete scope.
    if (st.incomplete) {
        if (cur_ && !cur_->ended) cur_->incompleteScope = true;
        else incompleteNext_ = true;
        return;
    }
    // A directive counts as a statement of the open unit and is reported with its text, without
    // being tokenized.
    if (st.directive) {
        if (cur_) ++cur_->statements;
        diags_.add(msg::kHpfDirective, file_, line_, cur_ ? cur_->name : 0, {st.text});
        return;
    }
    // tokenBuf_ is reused for every statement. t below refers to it and to st.text, so tokens stay
    // valid only until the next statement.
    std::vector<Token>& tv = tokenBuf_;
    tokenize(st.text, tv);
    // Split keywords written without blanks (ENDIF, GOTO10, DOUBLEPRECISION).
    if (tv.size() > 1 && tv[0].kind == Tok::Ident && !isOp(tv[1], Op::Assign) && !isOp(tv[1], Op::Percent) &&
        !isOp(tv[1], Op::Colon)) {
        const auto& glued = gluedKeywords();
        Token first = tv[0];
        std::string_view w = view(first.id);
        std::vector<Token> parts;
        // Builds a token that covers part of the first token's text; tokens that are not
        // identifiers get id 0.
        auto word = [&](Name id, size_t off, size_t len, Tok kind = Tok::Ident) {
            Token x = first;
            x.kind = kind;
            x.id = kind == Tok::Ident ? id : 0;
            x.pos = first.pos + static_cast<std::uint32_t>(off);
            x.len = static_cast<std::uint32_t>(len);
            parts.push_back(x);
        };
        auto it = glued.find(first.id);
        if (it != glued.end() && it->second.size() > 1) {
            size_t off = 0;
            for (Name p : it->second) {
                size_t len = view(p).size();
                word(p, off, len);
                off += len;
            }
        } else if (w.size() > 4 && w.compare(0, 4, "GOTO") == 0 && allDigits(w.substr(4))) {
            word(kw::GO, 0, 2);
            word(kw::TO, 2, 2);
            word(0, 4, w.size() - 4, Tok::Int);
        } else if (w.size() > 4 && w.compare(0, 4, "CALL") == 0 && (isOp(tv[1], Op::LParen) || tv[1].kind == Tok::End)) {
            // CALLSUB(X): a call unless it is an assignment to an array element
            size_t close = 1;
            int d = 0;
            // close ends on the ) that matches the first (; when there is none, it runs to
            // tv.size().
            for (; close < tv.size(); ++close) {
                if (isOp(tv[close], Op::LParen)) ++d;
                else if (isOp(tv[close], Op::RParen) && --d == 0) break;
            }
            // CALLSUB alone, or CALLSUB(...) not followed by =, is split into CALL and SUB.
            // CALLSUB(1) = 2 stays an assignment to an array element.
            if (tv[1].kind == Tok::End || close + 1 >= tv.size() || !isOp(tv[close + 1], Op::Assign)) {
                word(kw::CALL, 0, 4);
                word(intern(w.substr(4)), 4, w.size() - 4);
            }
        }
        // parts has more than one token only when a split was found; then the first token is
        // replaced by them in place.
        if (parts.size() > 1) tv.insert(tv.erase(tv.begin()), parts.begin(), parts.end());
    }
    // DO10I=1,N is a DO loop; DO10I=1.5 (no comma) is an assignment
    if (tv.size() > 3 && tv[0].kind == Tok::Ident && isOp(tv[1], Op::Assign) && view(tv[0].id).size() > 3 &&
        view(tv[0].id).compare(0, 2, "DO") == 0) {
        std::string_view w = view(tv[0].id);
        // p skips the label digits after DO. For DO10I, p is 4: the label is 10 and the variable
        // is I.
        size_t p = 2;
        while (p < w.size() && std::isdigit(static_cast<unsigned char>(w[p]))) ++p;
        bool comma = false;
        int d = 0;
        for (size_t k = 2; k < tv.size(); ++k) {
            if (isOp(tv[k], Op::LParen)) ++d;
            else if (isOp(tv[k], Op::RParen)) --d;
            else if (d == 0 && isOp(tv[k], Op::Comma)) comma = true;
        }
        // DO10I=1,N has a comma at top level and a letter at p, so it becomes DO 10 I = 1 , N.
        // DO10I=1.5 has no comma and stays an assignment to DO10I.
        if (comma && p < w.size() && std::isalpha(static_cast<unsigned char>(w[p]))) {
            Token first = tv[0];
            std::vector<Token> nt;
            Token x = first;
            x.id = kw::DO;
            x.len = 2;
            nt.push_back(x);
            // A loop without a label, such as DOI=1,N, gets no Int token and becomes DO I = 1 , N.
            if (p > 2) {
                Token l = first;
                l.kind = Tok::Int;
                l.id = 0;
                l.pos = first.pos + 2;
                l.len = static_cast<std::uint32_t>(p - 2);
                nt.push_back(l);
            }
            Token v = first;
            v.id = intern(w.substr(p));
            v.pos = first.pos + static_cast<std::uint32_t>(p);
            v.len = static_cast<std::uint32_t>(w.size() - p);
            nt.push_back(v);
            tv.insert(tv.erase(tv.begin()), nt.begin(), nt.end());
        }
    }
    const Toks t(st.text, tv);
    // Only parentheses are counted here, not brackets. The scan stops at the first ) that has no
    // opener, so such a statement is always reported.
    int depth = 0, deepest = 0;
    for (const auto& tk : t) {
        if (tk.kind != Tok::Op) continue;
        if (tk.op == Op::LParen) deepest = std::max(deepest, ++depth);
        else if (tk.op == Op::RParen) --depth;
        if (depth < 0) break;
    }
    // An imbalance is reported, but the statement is still parsed.
    if (depth != 0) {
        ensureUnit();
        diags_.add(msg::kParentheses, file_, line_, cur_->name, {});
    }
    if (deepest > kMaxNesting) {
        // expressions are scanned recursively; absurd nesting is refused
        // instead of exhausting the stack
        ensureUnit();
        diags_.add(msg::kTooDeep, file_, line_, cur_->name, {std::to_string(kMaxNesting)});
        return;
    }
    int label = 0;
    // A label whose value is 0 is reported as unrecognized, and the statement goes on without a
    // label.
    if (!st.label.empty()) {
        label = labelValue(st.label);
        if (label == 0) unrecognized();
    }
    // Interface bodies, type definitions and enums take every statement until their END, before
    // any header or dispatch, so a label on those statements is not recorded.
    if (interfaceDepth_ > 0) {
        interfaceBody(t);
        return;
    }
    if (inTypeDef_) {
        typeDefinitionBody(t);
        return;
    }
    if (inEnum_) {
        if (isId(t[0], kw::END)) {
            inEnum_ = false;
            return;
        }
        // ENUMERATOR :: A = 1, B: named INTEGER constants
        size_t k = isId(t[0], kw::ENUMERATOR) ? 1 : 0;
        if (isOp(t[k], Op::DColon)) ++k;
        while (t[k].kind != Tok::End) {
            if (t[k].kind == Tok::Ident) {
                Symbol& s = ref(t[k].id, RefKind::Declared);
                s.isParam = true;
                s.explicitType = true;
                s.type = kw::INTEGER;
                if (!s.declLine) {
                    s.declLine = line_;
                    s.declFile = file_;
                }
                // e is the next top-level comma, or the end. For A = 1 , B: at A, e is 3 and the
                // value text is 1; k then moves to e and then to B.
                size_t e = findTop(t, k + 1, t.size() - 1, Op::Comma);
                if (isOp(t[k + 1], Op::Assign)) {
                    s.paramValue = intern(joinText(t, k + 2, e));
                    expr(t, k + 2, e);  // may add symbols: s is not used after it
                }
                k = e;
            }
            ++k;
        }
        return;
    }
    if (t[0].kind == Tok::End) {
        // a label alone acts as CONTINUE
        if (label) {
            // ensureUnit comes first, because dispatch records the label in cur_.
            ensureUnit();
            dispatch(t, 0, label);
        }
        return;
    }
    // A header opens its unit itself. A label on it is reported, and the statement is counted only
    // when a unit is open.
    if (header(t, 0)) {
        if (label) diags_.add(msg::kOutOfPlace, file_, line_, cur_ ? cur_->name : 0, {"label on a unit header"});
        if (cur_) ++cur_->statements;
        return;
    }
    ensureUnit();
    ++cur_->statements;
    // stmtIndex_ numbers the executable statements; dispatch stores it with each label.
    ++stmtIndex_;
    dispatch(t, 0, label);
}

// Inside INTERFACE ... END INTERFACE: procedure headers and their
// declarations. Interface bodies only declare procedures.
void Parser::interfaceBody(const Toks& t) {
    // Nested INTERFACE blocks only change the depth. The generic, operator and abstract state is
    // cleared only when the outermost block ends.
    if (isId(t[0], kw::END) && isId(t[1], kw::INTERFACE)) {
        if (--interfaceDepth_ == 0) {
            genericName_ = 0;
            operatorInterface_ = false;
            abstractInterface_ = false;
        }
        return;
    }
    if (isId(t[0], kw::INTERFACE) || (isId(t[0], kw::ABSTRACT) && isId(t[1], kw::INTERFACE))) {
        ++interfaceDepth_;
        return;
    }
    // MODULE PROCEDURE a, b / PROCEDURE :: a, b: the specific procedures
    size_t p = isId(t[0], kw::MODULE) && isId(t[1], kw::PROCEDURE) ? 2 : isId(t[0], kw::PROCEDURE) ? 1 : 0;
    if (p) {
        for (size_t q = p; t[q].kind != Tok::End; ++q) {
            if (t[q].kind != Tok::Ident) continue;
            if (genericName_) prog_.generics[genericName_].push_back(t[q].id);
            prog_.referencedProcedures.push_back(t[q].id);
        }
        return;
    }
    size_t i = 0;
    Name type = 0;
    while (t[i].kind == Tok::Ident && isPrefix(t[i].id) && !isId(t[i + 1], kw::PROCEDURE)) ++i;
    // A type before the prefixes is kept only when FUNCTION follows it; otherwise type is reset,
    // and i stays on the type word.
    if (t[i].kind == Tok::Ident && isTypeKeyword(t[i].id)) {
        size_t j = i;
        if (parseTypeSpec(t, j, type)) {
            while (t[j].kind == Tok::Ident && isPrefix(t[j].id)) ++j;
            if (isId(t[j], kw::FUNCTION)) i = j;
            else type = 0;
        } else {
            type = 0;
        }
    }
    // ref needs an open unit, so interface bodies are entered only when cur_ is set.
    if ((isId(t[i], kw::SUBROUTINE) || isId(t[i], kw::FUNCTION)) && t[i + 1].kind == Tok::Ident && cur_) {
        UnitKind k = t[i].id == kw::SUBROUTINE ? UnitKind::Subroutine : UnitKind::Function;
        Name n = t[i + 1].id;
        int nargs = 0;
        // nargs is the number of top-level and nested commas plus one. F ( A , B ) gives c = i + 6
        // and nargs 2; F ( ) gives c = i + 3 and nargs 0.
        if (isOp(t[i + 2], Op::LParen)) {
            size_t c = matchParen(t, i + 2);
            if (c > i + 3) {
                nargs = 1;
                for (size_t q = i + 3; q < c; ++q)
                    if (isOp(t[q], Op::Comma)) ++nargs;
            }
        }
        // an abstract interface names no procedure of the program
        if (!abstractInterface_) prog_.interfaces[n] = {k, nargs};
        if (genericName_) prog_.generics[genericName_].push_back(n);
        Symbol& s = ref(n, RefKind::Declared);
        s.isProcedure = true;
        if (!abstractInterface_) s.isExternal = true;
        else s.isTypeName = true;  // an interface name, used in PROCEDURE(name)
        if (type) {
            s.type = type;
            s.explicitType = true;
        }
        if (k == UnitKind::Subroutine || abstractInterface_) s.explicitType = true;  // no type to declare
        // With no type in the header, the function's type is left open. interfaceFunction_ and
        // interfaceResult_ tell the body's declarations which name, the function or its RESULT
        // variable, decides that type.
        if (k == UnitKind::Function && !type) {
            // typed inside the body, by its name or its RESULT variable
            s.explicitType = true;
            s.type = 0;
            interfaceFunction_ = n;
            interfaceResult_ = n;
            size_t c = isOp(t[i + 2], Op::LParen) ? matchParen(t, i + 2) : i + 1;
            for (size_t q = c + 1; t[q].kind != Tok::End; ++q)
                if (isId(t[q], kw::RESULT) && isOp(t[q + 1], Op::LParen) && t[q + 2].kind == Tok::Ident)
                    interfaceResult_ = t[q + 2].id;
        } else {
            interfaceFunction_ = 0;
        }
        return;
    }
    // END, END FUNCTION or END SUBROUTINE closes the body, so later declarations in the interface
    // type nothing.
    if (isId(t[0], kw::END) && (t[1].kind == Tok::End || isId(t[1], kw::FUNCTION) || isId(t[1], kw::SUBROUTINE))) {
        interfaceFunction_ = 0;
        return;
    }
    // the declaration that types the function of the body
    if (interfaceFunction_ && t[0].kind == Tok::Ident && isTypeKeyword(t[0].id) && cur_) {
        size_t j = 0;
        Name ty = 0;
        if (!parseTypeSpec(t, j, ty)) return;
        size_t colons = findTop(t, j, t.size() - 1, Op::DColon);
        size_t q = colons < t.size() - 1 ? colons + 1 : j;
        for (; t[q].kind != Tok::End; ++q) {
            if (isOp(t[q], Op::LParen)) q = matchParen(t, q);
            else if (isId(t[q], interfaceResult_)) {
                Symbol* fs = cur_->findMutable(interfaceFunction_);
                if (fs) fs->type = ty;
            }
        }
    }
}

// Inside TYPE ... END TYPE: components, and after CONTAINS the type-bound
// procedures, whose implementations count as referenced.
void Parser::typeDefinitionBody(const Toks& t) {
    // END TYPE also clears typeContains_, so the next type definition starts with its components.
    if (isId(t[0], kw::END) && isId(t[1], kw::TYPE)) {
        inTypeDef_ = false;
        typeContains_ = false;
        return;
    }
    if (isId(t[0], kw::CONTAINS)) {
        typeContains_ = true;
        return;
    }
    if (typeContains_) {
        // PROCEDURE [(iface)] [, attrs] :: binding [=> impl], GENERIC :: g => a, b, FINAL :: f
        size_t colons = findTop(t, 0, t.size() - 1, Op::DColon);
        size_t k = colons < t.size() - 1 ? colons + 1 : 1;
        if (colons >= t.size() - 1 && isOp(t[1], Op::LParen)) k = matchParen(t, 1) + 1;
        if (isOp(t[1], Op::LParen) && isId(t[0], kw::PROCEDURE) && t[2].kind == Tok::Ident)
            useName(t[2].id, RefKind::Used);  // the interface
        // Every identifier that is not followed by => is referenced. In b => impl only impl
        // counts, and in GENERIC :: g => a, b the names a and b count.
        for (; t[k].kind != Tok::End; ++k) {
            if (t[k].kind != Tok::Ident) continue;
            bool bindingOnly = isOp(t[k + 1], Op::Arrow);
            if (!bindingOnly) prog_.referencedProcedures.push_back(t[k].id);
        }
        return;
    }
    // components: names in kinds, lengths, bounds and initial values that
    // the unit declares count as used
    size_t colons = findTop(t, 0, t.size() - 1, Op::DColon);
    // A name counts when it is inside parentheses (kind, length, bounds) or after = or => (initial
    // value), and not after %. In REAL(DP) :: X(N) = 0, the names DP and N are examined and X is
    // not.
    for (size_t k = 0; t[k].kind != Tok::End; ++k) {
        if (t[k].kind != Tok::Ident || (k > 0 && isOp(t[k - 1], Op::Percent))) continue;
        bool inParens = false;
        int d = 0;
        for (size_t q = 0; q < k; ++q) {
            if (isOp(t[q], Op::LParen)) ++d;
            else if (isOp(t[q], Op::RParen)) --d;
        }
        inParens = d > 0;
        bool afterEq = false;
        // Without ::, the scan starts at the last index and finds no = or =>, so only names in
        // parentheses count.
        for (size_t q = colons < t.size() ? colons : 0; q < k; ++q)
            if (isOp(t[q], Op::Assign) || isOp(t[q], Op::Arrow)) afterEq = true;
        if (!inParens && !afterEq) continue;
        // Only names the unit already knows as parameters, declared names or module names are
        // marked used; no new symbols are created here.
        if (const Symbol* s = lookup(t[k].id))
            if (s->isParam || s->declLine || s->fromModule) useName(t[k].id, RefKind::Used);
    }
}

// Reads the type spec at i into an interned type name and moves i past it. It returns false,
// leaving i where it was, for a word that is not a type, for DOUBLE without PRECISION or COMPLEX,
// and for TYPE or CLASS without (. TYPE and CLASS keep the text between their parentheses.
bool Parser::parseTypeSpec(const Toks& t, size_t& i, Name& type) {
    if (t[i].kind != Tok::Ident) return false;
    Name w = t[i].id;
    if (w == kw::DOUBLE) {
        if (isId(t[i + 1], kw::PRECISION)) type = intern("DOUBLE PRECISION");
        else if (isId(t[i + 1], kw::COMPLEX)) type = intern("DOUBLE COMPLEX");
        else return false;
        i += 2;
        return true;
    }
    if (w == kw::TYPE || w == kw::CLASS) {
        if (!isOp(t[i + 1], Op::LParen)) return false;
        size_t c = matchParen(t, i + 1);
        type = intern(str(w) + "(" + joinText(t, i + 2, c) + ")");
        i = c + 1;
        return true;
    }
    if (!isTypeKeyword(w)) return false;
    std::string ty = str(w);
    ++i;
    // REAL*8 becomes REAL*8 and CHARACTER*(N) becomes CHARACTER*(N). A * followed by anything else
    // is left in place.
    if (isOp(t[i], Op::Star)) {
        if (t[i + 1].kind == Tok::Int) {
            ty += "*";
            ty += t.text(i + 1);
            i += 2;
        } else if (isOp(t[i + 1], Op::LParen)) {
            size_t c = matchParen(t, i + 1);
            ty += "*(" + joinText(t, i + 2, c) + ")";
            i = c + 1;
        }
    } else if (isOp(t[i], Op::LParen)) {
        size_t c = matchParen(t, i);
        std::string sel = joinText(t, i + 1, c);
        // CHARACTER(LEN=10) and CHARACTER(10) are lengths; others are kinds
        if (w == kw::CHARACTER) {
            // CHARACTER(KIND=K, LEN=N), CHARACTER(N, K), CHARACTER(LEN=N)
            std::string len;
            size_t b = i + 1;
            int pos = 0;
            // Each comma-separated item is examined. An item LEN= gives the length, and so does
            // the first item when it is not of the form NAME=. CHARACTER(N, K) and
            // CHARACTER(KIND=K, LEN=N) both give length N. CHARACTER(KIND=K) gives no length and
            // stays CHARACTER.
            while (b < c) {
                size_t e = findTop(t, b, c, Op::Comma);
                if (isId(t[b], kw::LEN) && isOp(t[b + 1], Op::Assign)) len = joinText(t, b + 2, e);
                else if (!(t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) && pos == 0) len = joinText(t, b, e);
                ++pos;
                b = e + 1;
            }
            // A length that allDigits accepts is appended bare, as in CHARACTER*10; any other is
            // parenthesized.
            if (!len.empty()) ty += "*" + (allDigits(len) ? len : "(" + len + ")");
        } else {
            // A KIND= selector is stripped, so REAL(KIND=DP) is named like REAL(DP).
            if (sel.rfind("KIND=", 0) == 0) sel = sel.substr(5);
            ty += "(" + sel + ")";
        }
        i = c + 1;
    }
    type = intern(ty);
    return true;
}

bool Parser::header(const Toks& t, size_t i) {
    // A BIND( anywhere in an accepted header marks the unit as bindC.
    bool opened = headerUnit(t, i);
    if (opened && cur_)
        for (size_t q = i; t[q].kind != Tok::End; ++q)
            if (isId(t[q], kw::BIND) && isOp(t[q + 1], Op::LParen)) cur_->bindC = true;
    return opened;
}

bool Parser::headerUnit(const Toks& t, size_t i) {
    // Most statements are no unit header: only these words can start one.
    if (t[i].kind != Tok::Ident) return false;
    {
        // A typed function header can start with a type keyword, so FUNCTION is looked for further
        // on.
        Name f = t[i].id;
        bool maybe = f == kw::PROGRAM || f == kw::SUBROUTINE || f == kw::FUNCTION || f == kw::BLOCK ||
                     f == kw::MODULE || f == kw::SUBMODULE || isPrefix(f);
        if (!maybe && isTypeKeyword(f))
            for (size_t k = i + 1; k < t.size() && !maybe; ++k) maybe = isId(t[k], kw::FUNCTION);
        if (!maybe) return false;
    }
    if (isOp(t[i + 1], Op::Assign) || isOp(t[i + 1], Op::Percent)) return false;  // an assignment
    Name type = 0;
    size_t j = i;
    // MODULE name and MODULE PROCEDURE are no prefixes
    while (t[j].kind == Tok::Ident && isPrefix(t[j].id) &&
           !(t[j].id == kw::MODULE && (t[j + 2].kind == Tok::End || isId(t[j + 1], kw::PROCEDURE))))
        ++j;
    // TYPE without ( starts a derived type definition and is no prefix. A type spec becomes the
    // function's type only when FUNCTION and a name follow it.
    if (t[j].kind == Tok::Ident && isTypeKeyword(t[j].id) && !(t[j].id == kw::TYPE && !isOp(t[j + 1], Op::LParen))) {
        size_t k = j;
        Name ty = 0;
        if (parseTypeSpec(t, k, ty)) {
            while (t[k].kind == Tok::Ident && isPrefix(t[k].id)) ++k;
            if (isId(t[k], kw::FUNCTION) && t[k + 1].kind == Tok::Ident) {
                type = ty;
                j = k;
            }
        }
    }
    if (t[j].kind != Tok::Ident) return false;
    const Name w = t[j].id;
    // Collects the identifiers inside the parentheses at open; each * (an alternate return) gives
    // 0.
    auto dummies = [&](size_t open) {
        std::vector<Name> d;
        if (!isOp(t[open], Op::LParen)) return d;
        size_t c = matchParen(t, open);
        for (size_t q = open + 1; q < c; ++q)
            if (t[q].kind == Tok::Ident) d.push_back(t[q].id);
            else if (isOp(t[q], Op::Star)) d.push_back(0);
        return d;
    };
    bool elemental = false;
    // ELEMENTAL is looked for only among the prefix words before the keyword.
    for (size_t q = i; q < j; ++q) elemental = elemental || isId(t[q], kw::ELEMENTAL);
    // PROGRAM, BLOCK DATA, MODULE and SUBMODULE are accepted only when no prefix or type comes
    // before them (j == i).
    if (w == kw::PROGRAM && t[j + 1].kind == Tok::Ident && j == i) {
        openUnit(UnitKind::Program, t[j + 1].id, {}, 0, 0);
        return true;
    }
    // A subroutine header may end after its name, or go on with dummies or BIND. A function needs
    // its parentheses.
    if (w == kw::SUBROUTINE && t[j + 1].kind == Tok::Ident &&
        (t[j + 2].kind == Tok::End || isOp(t[j + 2], Op::LParen) || isId(t[j + 2], kw::BIND))) {
        openUnit(UnitKind::Subroutine, t[j + 1].id, dummies(j + 2), 0, 0);
        cur_->elemental = elemental;
        return true;
    }
    if (w == kw::FUNCTION && t[j + 1].kind == Tok::Ident && isOp(t[j + 2], Op::LParen)) {
        Name name = t[j + 1].id;
        size_t c = matchParen(t, j + 2);
        Name result = 0;
        // RESULT(r) and BIND(C) in either order
        for (size_t q = c + 1; t[q].kind != Tok::End; ++q)
            if (isId(t[q], kw::RESULT) && isOp(t[q + 1], Op::LParen) && t[q + 2].kind == Tok::Ident) result = t[q + 2].id;
        // The result is known before openUnit, which then names the result symbol and does not
        // give the function name that role.
        openUnit(UnitKind::Function, name, dummies(j + 2), type, result);
        cur_->elemental = elemental;
        if (result) {
            Symbol& r = cur_->sym(result, file_, line_);
            r.isResult = true;
            if (type) {
                r.type = type;
                r.explicitType = true;
            }
            portability("RESULT clause", true);
        }
        return true;
    }
    if (w == kw::BLOCK && isId(t[j + 1], kw::DATA) && j == i) {
        // BLOCK DATA without a name is given the name kw::BLOCKDATA_.
        openUnit(UnitKind::BlockData, t[j + 2].kind == Tok::Ident ? t[j + 2].id : kw::BLOCKDATA_, {}, 0, 0);
        return true;
    }
    // Only MODULE name with nothing after it opens a module, so MODULE PROCEDURE statements fall
    // through.
    if (w == kw::MODULE && t[j + 1].kind == Tok::Ident && t[j + 1].id != kw::PROCEDURE && t[j + 2].kind == Tok::End &&
        j == i) {
        openUnit(UnitKind::Module, t[j + 1].id, {}, 0, 0);
        portability("MODULE", true);
        return true;
    }
    if (w == kw::SUBMODULE && isOp(t[j + 1], Op::LParen) && j == i) {
        // SUBMODULE (parent) name: its procedures belong to the parent
        size_t c = matchParen(t, j + 1);
        if (t[c + 1].kind == Tok::Ident) {
            // The submodule is opened as a module, and its parent is recorded as a USE at this
            // line.
            openUnit(UnitKind::Module, t[c + 1].id, {}, 0, 0);
            if (t[j + 2].kind == Tok::Ident) {
                cur_->uses.push_back(t[j + 2].id);
                cur_->useWhere.push_back({file_, line_});
            }
            return true;
        }
    }
    // Everything else, including a BLOCK construct and a malformed header, is left for dispatch.
    return false;
}

void Parser::dispatch(const Toks& t, size_t i, int label) {
    // curLabel_ carries the label into dispatchStatement and the handlers it calls.
    curLabel_ = label;
    if (label) {
        auto& defs = cur_->labelsDefined;
        // labelStmt_ maps each label to its statement index and to its position in labelsDefined.
        // A duplicate is reported and the first definition is kept.
        if (!labelStmt_.emplace(label, std::make_pair(stmtIndex_, static_cast<std::uint32_t>(defs.size()))).second)
            diags_.add(msg::kLabelTwice, file_, line_, cur_->name, {std::to_string(label)});
        else defs.push_back({label, file_, line_, false});
        // A label can be reached by a jump, so it makes the code live again and allows a new
        // unreachable report.
        unreachable_ = false;
        reportedUnreachable_ = false;
    }
    dispatchStatement(t, i);
    if (label) {
        // a labelled statement ends the DO loops that name it, after it
        // ran as their last statement; a labelled END DO ended its own
        // loop already
        while (!blocks_.empty() && blocks_.back().kind == BlockKind::Do && blocks_.back().label == label) popBlock();
    }
}

void Parser::dispatchStatement(const Toks& t, size_t i) {
    const int label = curLabel_;
    if (t[i].kind == Tok::End) return;
    // construct names: NAME: DO, NAME: IF (...) THEN, NAME: BLOCK
    if (t[i].kind == Tok::Ident && isOp(t[i + 1], Op::Colon) && t[i + 2].kind == Tok::Ident) {
        // i moves past NAME: so that the rest is parsed as the statement itself.
        Symbol& s = cur_->sym(t[i].id, file_, line_);
        s.isConstruct = true;
        s.explicitType = true;
        i += 2;
    }
    const Name w = t[i].kind == Tok::Ident ? t[i].id : 0;
    bool assignment = t[i].kind == Tok::Ident;
    if (assignment) {
        // Subscripts and components are skipped, so A(I)%B(J) = X finds the = and P => T finds the
        // =>.
        size_t k = i + 1;
        while (isOp(t[k], Op::LParen) || isOp(t[k], Op::Percent)) {
            if (isOp(t[k], Op::LParen)) k = matchParen(t, k) + 1;
            else k += 2;
        }
        assignment = isOp(t[k], Op::Assign) || isOp(t[k], Op::Arrow);
        // "DO 10 I = 1, N" and "IF (X) Y = 1" never get here as assignments:
        // their second token is no "(" directly followed by "=".
        if (assignment && (w == kw::IF || w == kw::WHERE || w == kw::FORALL) && isOp(t[i + 1], Op::LParen) &&
            !isOp(t[matchParen(t, i + 1) + 1], Op::Assign) && !isOp(t[matchParen(t, i + 1) + 1], Op::Arrow))
            assignment = false;
    }
    // Only a statement that is not an assignment is offered to declaration; it returns true when
    // it handled the statement.
    if (!assignment && declaration(t, i)) {
        if (label) {
            // a FORMAT is marked below; any other labelled declaration is no branch target
        }
        return;
    }
    // executable statements
    bool isEndLike = w == kw::END || w == kw::ELSE || w == kw::CASE || w == kw::CONTINUE || w == kw::ENTRY ||
                     w == kw::FORMAT || w == kw::CONTAINS;
    if (unreachable_ && !reportedUnreachable_ && !isEndLike) {
        diags_.add(msg::kUnreachable, file_, line_, cur_->name, {});
        reportedUnreachable_ = true;
    }
    // FORMAT is not counted as executable, so a FORMAT does not stop a later line from being a
    // statement function.
    if (!(isEndLike && w == kw::FORMAT)) ++cur_->executable;
    if (assignment) {
        // statement function: F(X,Y) = expr before the first executable statement
        const Symbol* s = lookup(w);
        // F(X) = expr is a statement function only while executable is at most 1, which is this
        // statement. Names known as arrays, parameters, results, associate names, pointers, or
        // from a module or host are excluded, as is an explicitly typed CHARACTER variable whose
        // parentheses hold a colon, as in C(1:3) = 'ABC'.
        bool stmtFunc = isOp(t[i + 1], Op::LParen) && cur_->executable <= 1 && !(s && (s->isArray || s->isParam || s->isResult || s->isAssociate)) &&
                        !(s && (s->fromModule || s->fromHost || s->isPointer)) &&
                        !(s && baseType(s->checkType()) == "CHARACTER" && s->explicitType && !(s->isResult && s->name == cur_->name) &&
                          findTop(t, i + 2, matchParen(t, i + 1), Op::Colon) < matchParen(t, i + 1));
        if (stmtFunc && isOp(t[matchParen(t, i + 1) + 1], Op::Assign)) {
            size_t c = matchParen(t, i + 1);
            // The statement was counted as executable above; a statement function is not.
            --cur_->executable;
            Symbol& sf = ref(w, RefKind::Declared);
            sf.isStmtFunc = true;
            std::vector<Name> dummies;
            for (size_t q = i + 2; q < c; ++q)
                if (t[q].kind == Tok::Ident) {
                    dummies.push_back(t[q].id);
                    // its type still follows the unit's rules, so it is checked for typing
                    if (Symbol* d = cur_->findMutable(t[q].id)) {
                        // a variable declared only to type the dummy is no variable
                        if (d->uses == 0 && d->sets == 0 && !d->isDummy && !d->inCommon && !d->isArray) d->isStmtDummy = true;
                    } else {
                        Symbol& nd = ref(t[q].id, RefKind::Declared);
                        nd.isStmtDummy = true;
                    }
                }
            // Dummies are excluded while the body is scanned, so X in F(X) = X + Y is not recorded
            // as the unit's variable X, while Y is.
            excluded_ = dummies;
            expr(t, c + 2, t.size() - 1);
            excluded_.clear();
            return;
        }
        // eq is found the same way as k above: the = or => after the left side's subscripts and
        // components.
        size_t eq = i + 1;
        while (isOp(t[eq], Op::LParen) || isOp(t[eq], Op::Percent))
            eq = isOp(t[eq], Op::LParen) ? matchParen(t, eq) + 1 : eq + 2;
        // maxlocCall_ is cleared before the right side is scanned and read after the left side, so
        // it covers this statement only.
        maxlocCall_ = false;
        expr(t, eq + 1, t.size() - 1);
        bool pointerAssign = isOp(t[eq], Op::Arrow);
        // P => F with a bare name and nothing after it references F as a procedure that a
        // procedure pointer may point at.
        if (pointerAssign && eq == i + 1) {
            // p => target: a procedure pointer may point at a procedure
            if (t[eq + 1].kind == Tok::Ident && t[eq + 2].kind == Tok::End)
                prog_.referencedProcedures.push_back(t[eq + 1].id);
        }
        // A target that is a data object with a suitable attribute is set from here on, since the
        // pointer may define it.
        if (pointerAssign && t[eq + 1].kind == Tok::Ident) {
            // the target may be set through the pointer from now on
            const Symbol* target = lookup(t[eq + 1].id);
            if (target && !target->isProcedure && !target->isExternal && !target->isIntrinsic &&
                (isOp(t[eq + 2], Op::LParen) || isOp(t[eq + 2], Op::Percent) || t[eq + 2].kind == Tok::End) &&
                (target->isTarget || target->isPointer || target->isDummy || target->isArray || target->explicitType))
                setName(t[eq + 1].id);
        }
        const Symbol* lhs = lookup(w);
        // Only a pointer written without a component is treated this way.
        if (!pointerAssign && lhs && lhs->isPointer && !isOp(t[i + 1], Op::Percent) &&
            !(isOp(t[i + 1], Op::LParen) && isOp(t[matchParen(t, i + 1) + 1], Op::Percent))) {
            // p = x and p(i) = x set the target: the pointer itself is used
            designator(t, i, eq, false);
            checkDefinition(w, Def::Assign);
        } else {
            // a component may be a pointer, through which even an INTENT(IN) object is set
            bool component = false;
            for (size_t q = i + 1; q < eq; ++q) component = component || isOp(t[q], Op::Percent);
            designator(t, i, eq, true, component ? Def::None : pointerAssign ? Def::PointerAssign : Def::Assign);
        }
        // Truncation and integer quotient checks apply to value assignments, not to pointer
        // assignments.
        if (!pointerAssign) {
            checkTruncation(t, i, eq);
            if (quotientCheck_) checkQuotient(t, i, eq);
        }
        if (maxlocCall_) {
            const Symbol* lhs = cur_->find(w);
            // Reported only when the left side is a plain name with no subscript and its symbol is
            // not an array.
            if (lhs && !lhs->isArray && eq == i + 1) diags_.add(msg::kMaxlocScalar, file_, line_, cur_->name, {str(w)});
        }
        return;
    }
    // Every other statement goes to executable, which handles the keyword statements.
    executable(t, i);
}

}  // namespace quarl
