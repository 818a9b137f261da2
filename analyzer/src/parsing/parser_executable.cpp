// The parser's executable statements.
#include <functional>

#include "core/catalog.hpp"
#include "model/intrinsics.hpp"
#include "parsing/parser.hpp"
#include "parsing/parser_util.hpp"
#include "model/types.hpp"

namespace quarl {

using namespace parse_util;

// Parses what follows CALL, with t[i] as the called name, and records one CallSite carrying line
// and file. A chain such as OBJ%RUN or A(I)%B%RUN makes it a type-bound call whose callee is the
// last component name. Otherwise the name is resolved as either an intrinsic subroutine or a user
// procedure before the argument list is read.
void Parser::callStatement(const Toks& t, size_t i) {
    if (t[i].kind != Tok::Ident) {
        unrecognized();
        return;
    }
    CallSite cs;
    cs.callee = t[i].id;
    cs.line = line_;
    cs.file = file_;
    size_t k = i + 1;
    if (isOp(t[k], Op::Percent) || isOp(t[k], Op::LParen)) {
        // obj%proc(...), obj(i)%proc(...): a type-bound call; the object is used
        size_t q = k;
        bool typeBound = false;
        while (isOp(t[q], Op::LParen) || (isOp(t[q], Op::Percent) && t[q + 1].kind == Tok::Ident)) {
            if (isOp(t[q], Op::LParen)) {
                size_t c = matchParen(t, q);
                // A parenthesis with no % after it is the call's own argument list, as in CALL
                // OBJ(1, 2). The walk stops there, and the list is left for the argument step
                // below.
                if (!isOp(t[c + 1], Op::Percent)) break;
                expr(t, q + 1, c);
                q = c + 1;
            } else {
                cs.callee = t[q + 1].id;
                typeBound = true;
                q += 2;
            }
        }
        if (typeBound) {
            useName(t[i].id, RefKind::Argument);  // the object passes to the procedure, which may set it
            cs.typeBound = true;
            // k moves past the chain so that the argument check below finds the parenthesis after
            // the final component name.
            k = q;
        }
    }
    if (!cs.typeBound) {
        const Symbol* known = lookup(t[i].id);
        // A name on the intrinsic list counts as intrinsic only if no visible declaration makes it
        // external, a dummy, a procedure pointer, or a non-intrinsic module import. Any of these
        // shadows the intrinsic.
        bool intrinsic = isIntrinsicSubroutine(t[i].id) &&
                         !(known && (known->isExternal || known->isDummy || known->isProcPointer ||
                                     (known->fromModule && !known->isIntrinsic)));
        Symbol& s = ref(t[i].id, RefKind::Called);
        s.isProcedure = !intrinsic;
        s.calledAsSub = true;
        s.explicitType = true;  // a subroutine name needs no type
        if (intrinsic) {
            s.isIntrinsic = true;
            cs.intrinsic = true;
            // EXIT and ABORT end the program, so the unit is marked as stopping, just as a STOP
            // statement marks it.
            if (view(t[i].id) == "EXIT" || view(t[i].id) == "ABORT") cur_->hasStop = true;
        }
    }
    // cs is passed to callArgs before it is stored, so the recorded CallSite is the one that has
    // seen the arguments.
    if (isOp(t[k], Op::LParen)) callArgs(t, k, matchParen(t, k), cs);
    cur_->calls.push_back(cs);
}

// Handles three forms: unconditional GO TO 10, computed GO TO (10, 20), K, and assigned GO TO N.
// In the last form the target is known only at run time.
void Parser::gotoStatement(const Toks& t, size_t i) {
    if (t[i].kind == Tok::Int) {
        // Labels reached by a jump are passed with true here. DO and FORMAT label references
        // elsewhere in the file omit this flag.
        labelUse(t.text(i), true);
        transfer(false);
        unreachable_ = true;
    } else if (isOp(t[i], Op::LParen)) {  // computed GOTO
        size_t c = matchParen(t, i);
        size_t b = c + 1;
        // The comma before the index is optional, so GO TO (10, 20), K and GO TO (10, 20) K both
        // reach the index expression.
        if (isOp(t[b], Op::Comma)) ++b;
        expr(t, b, t.size() - 1);
        for (size_t q = i + 1; q < c; ++q)
            if (t[q].kind == Tok::Int) labelUse(t.text(q), true);
        // unreachable_ stays unchanged because an index outside the label list falls through to
        // the next statement.
        transfer(false);
    } else if (t[i].kind == Tok::Ident) {  // assigned GOTO
        useName(t[i].id, RefKind::Used);
        // An assigned GOTO may list its possible targets, as in GO TO N, (10, 20) or GO TO N (10,
        // 20). Each listed label is recorded as a jump target.
        if (isOp(t[i + 1], Op::Comma) || isOp(t[i + 1], Op::LParen)) {
            for (size_t q = i + 1; t[q].kind != Tok::End; ++q)
                if (t[q].kind == Tok::Int) labelUse(t.text(q), true);
        }
        // The real target is unknown, so the flow is marked unknown and a backward jump is
        // reported with -1 in place of a label.
        flowUnknown_ = true;
        backwardJump(-1);
        transfer(false);
        unreachable_ = true;
    } else {
        unrecognized();
    }
}

// Covers labelled and block DO, DO WHILE, DO CONCURRENT, the counted DO and the bare DO. A label
// of 0 means the loop ends with END DO rather than a labelled statement.
void Parser::doStatement(const Toks& t, size_t i) {
    int label = 0;
    size_t k = i;
    if (t[k].kind == Tok::Int) {
        // The numeric value is kept for the block so a later terminator can match it. The
        // reference itself is recorded without the jump flag.
        label = labelValue(t.text(k));
        labelUse(t.text(k));
        ++k;
        if (isOp(t[k], Op::Comma)) ++k;
    }
    if (isId(t[k], kw::WHILE)) {
        portability("DO WHILE", true);
        expr(t, k + 1, t.size() - 1);
        pushBlock(BlockKind::Do, label);
        return;
    }
    if (isId(t[k], kw::CONCURRENT) && isOp(t[k + 1], Op::LParen)) {
        // DO CONCURRENT (I = 1:N, J = 1:M, mask): the indices are set
        size_t c = matchParen(t, k + 1);
        // Only an identifier directly followed by = is an index. q += 1 then skips that = token.
        // Mask expressions are not set; they are read with the whole header below.
        for (size_t q = k + 2; q < c; ++q)
            if (t[q].kind == Tok::Ident && isOp(t[q + 1], Op::Assign)) {
                setName(t[q].id);
                useName(t[q].id, RefKind::Used);
                q += 1;
            }
        expr(t, k + 2, c);
        pushBlock(BlockKind::Do, label);
        return;
    }
    if (t[k].kind == Tok::Ident && isOp(t[k + 1], Op::Assign)) {
        // the bounds are read once, before the loop
        expr(t, k + 2, t.size() - 1);
        setName(t[k].id, Def::DoVar);
        useName(t[k].id, RefKind::Used);  // the loop counts with it
        if (!label) portability("DO without label", true);
        pushBlock(BlockKind::Do, label, t[k].id);
        return;
    }
    // Only a bare DO with nothing after it passes true as the fourth argument. Other trailing
    // tokens are reported, but the block is still pushed so the matching END DO pairs with it.
    pushBlock(BlockKind::Do, label, 0, t[k].kind == Tok::End);
    if (t[k].kind != Tok::End) unrecognized();
}

void Parser::ifStatement(const Toks& t, size_t i) {
    // i points at "(" after IF
    if (!isOp(t[i], Op::LParen)) {
        unrecognized();
        return;
    }
    size_t c = matchParen(t, i);
    expr(t, i + 1, c);
    size_t k = c + 1;
    if (isId(t[k], kw::THEN)) {
        pushBlock(BlockKind::If, 0);
        return;
    }
    // In an arithmetic IF such as IF (X) 10, 20, 30, every label is a jump target. Every outcome
    // jumps, so the next statement is unreachable.
    if (t[k].kind == Tok::Int) {  // arithmetic IF
        for (size_t q = k; t[q].kind != Tok::End; ++q)
            if (t[q].kind == Tok::Int) labelUse(t.text(q), true);
        transfer(false);
        unreachable_ = true;
        return;
    }
    if (t[k].kind == Tok::End) {
        unrecognized();
        return;
    }
    // logical IF: the dependent statement runs conditionally
    bool before = unreachable_;
    bool beforeReported = reportedUnreachable_;
    const bool setBefore = pathSet();
    const bool nested = inLogicalIf_;
    // Reachability was already checked for the IF, so the dependent statement must not be reported
    // again. inLogicalIf_ lets nested handlers know they are in this position.
    reportedUnreachable_ = true;  // the IF itself was already checked
    inLogicalIf_ = true;
    // As for END, CONTAINS and FORMAT, the statement counter is lowered. Here it balances the
    // dependent statement that dispatch handles on the same line.
    --cur_->executable;
    dispatch(t, k, 0);
    inLogicalIf_ = nested;
    // A result set only inside the dependent statement is not set on every path, so resultSet_
    // survives only if it was already set before the IF.
    resultSet_ = setBefore && pathSet();
    // IF (X) GO TO 10 sets unreachable_ inside gotoStatement. The next statement still runs when X
    // is false, so the earlier value is restored.
    unreachable_ = before;
    reportedUnreachable_ = beforeReported;
}

// Parses the control list in parentheses, or the leading format of READ, PRINT and similar
// statements, and then the item list. Specifiers that return values are set, labels are recorded,
// and everything else is read.
void Parser::ioStatement(const Toks& t, size_t i, Name kw) {
    static const Name kNewunit = intern("NEWUNIT");
    const bool input = kw == kw::READ;
    const bool inquire = kw == kw::INQUIRE;
    size_t k = i;
    size_t listStart = k;
    if (isOp(t[k], Op::LParen)) {
        size_t c = matchParen(t, k);
        size_t b = k + 1;
        int pos = 0;
        while (b < c) {
            size_t e = findTop(t, b, c, Op::Comma);
            Name key = 0;
            size_t vb = b;
            if (t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) {
                key = t[b].id;
                vb = b + 2;
            } else {
                // Positional specifiers take their meaning from position. In WRITE (6, 100) X, 6
                // is UNIT and 100 is FMT, and a third positional item has key 0 and is read as an
                // expression.
                key = pos == 0 ? Name(kw::UNIT) : pos == 1 ? Name(kw::FMT) : Name(0);
            }
            ++pos;
            // an internal WRITE sets its character variable
            if (key == kw::UNIT && kw == kw::WRITE && vb < e && t[vb].kind == Tok::Ident) {
                const Symbol* u = lookup(t[vb].id);
                if (u && baseType(u->checkType()) == "CHARACTER") {
                    size_t after = designator(t, vb, e, true, Def::Write);
                    if (after < e) expr(t, after, e);
                    b = e + 1;
                    continue;
                }
            }
            // END=, ERR= and EOR= labels are jump targets. A FMT given as a single integer refers
            // to a FORMAT statement, so it is passed with false.
            if (key == kw::END || key == kw::ERR || key == kw::EOR ||
                (key == kw::FMT && vb + 1 == e && t[vb].kind == Tok::Int)) {
                if (vb < e && t[vb].kind == Tok::Int) labelUse(t.text(vb), key != kw::FMT);
            } else if (key == kw::IOSTAT || key == kw::IOMSG || key == kw::SIZE || key == kw::NEXTREC || key == kNewunit ||
                       (inquire && key != kw::UNIT && key != kw::FILE && key != kw::ERR && key != kw::ID)) {
                if (vb < e && t[vb].kind == Tok::Ident) designator(t, vb, e, true, Def::Specifier);
            } else if (key == kw::FMT && vb + 1 == e && t[vb].kind == Tok::Ident) {
                useName(t[vb].id, RefKind::Used);  // a format variable or namelist group
            } else if (key == kw::NML) {
                // namelist group name
            } else if (!(vb + 1 == e && isOp(t[vb], Op::Star))) {
                expr(t, vb, e);
            }
            b = e + 1;
        }
        listStart = c + 1;
        // A comma between the control list and the items, as in WRITE (6, 10), X, is skipped.
        if (isOp(t[listStart], Op::Comma)) ++listStart;
    } else if (kw == kw::READ || kw == kw::PRINT || kw == kw::WRITE || kw == kw::PUNCH || kw == kw::TYPE ||
               kw == kw::ACCEPT) {
        // READ fmt, list / PRINT fmt, list
        size_t e = findTop(t, k, t.size() - 1, Op::Comma);
        if (k + 1 == e && t[k].kind == Tok::Int) labelUse(t.text(k));
        else if (!(k + 1 == e && isOp(t[k], Op::Star))) expr(t, k, e);
        listStart = e < t.size() - 1 ? e + 1 : e;
    } else {
        // REWIND 5, BACKSPACE N
        expr(t, k, t.size() - 1);
        return;
    }
    // the I/O list: input items are set, output items used; implied DO
    // variables are set.
    size_t end = t.size() - 1;
    // The lambda is held in a std::function so it can call itself for nested implied DO lists.
    std::function<void(size_t, size_t)> items = [&](size_t b, size_t e) {
        while (b < e) {
            size_t ie = findTop(t, b, e, Op::Comma);
            // An item is a group only if its parenthesis closes exactly at the item's end. (A+B)*C
            // therefore stays an expression.
            if (isOp(t[b], Op::LParen) && matchParen(t, b) + 1 == ie) {
                size_t c = matchParen(t, b);
                // implied DO: (list, I = a, b)
                size_t eq = c;
                for (size_t q = b + 1; q < c; ++q) {
                    // The control = must follow ", name" and be the first top-level = in the
                    // group. Keyword arguments inside nested parentheses are not taken for it. In
                    // (X(I), I = 1, N), eq is the = after I.
                    if (isOp(t[q], Op::Assign) && t[q - 1].kind == Tok::Ident && isOp(t[q - 2], Op::Comma) &&
                        findTop(t, b + 1, c, Op::Assign) == q) {
                        eq = q;
                        break;
                    }
                }
                if (eq < c) {
                    // The bounds are read first and the variable is set next, then the inner items
                    // are parsed. With eq - 2, the inner list stops before the comma and the
                    // variable, which for (X(I), I = 1, N) leaves X(I).
                    expr(t, eq + 1, c);
                    setName(t[eq - 1].id, Def::DoVar);
                    useName(t[eq - 1].id, RefKind::Used);
                    items(b + 1, eq - 2);
                } else {
                    // A parenthesised group without a control, such as ((A, B)), is just a nested
                    // list.
                    items(b + 1, c);
                }
            } else if (input && t[b].kind == Tok::Ident) {
                size_t after = designator(t, b, ie, true, Def::Read);
                if (after < ie) expr(t, after, ie);
            } else {
                expr(t, b, ie);
            }
            b = ie + 1;
        }
    };
    items(listStart, end);
}

// Serves ALLOCATE, DEALLOCATE and NULLIFY alike. Every listed object is recorded with
// Def::Allocate, while STAT= and ERRMSG= are set and other keywords are read.
void Parser::allocateStatement(const Toks& t, size_t i) {
    if (!isOp(t[i], Op::LParen)) {
        unrecognized();
        return;
    }
    size_t c = matchParen(t, i);
    size_t b = i + 1;
    // ALLOCATE (type :: names): the type before "::" is no variable
    size_t colons = findTop(t, b, c, Op::DColon);
    if (colons < c) {
        // the names in a type's kind and length parameters are read:
        // ALLOCATE (CHARACTER(LEN=N) :: S), ALLOCATE (T(K=2) :: X)
        expr(t, b + 1, colons);
        b = colons + 1;
    }
    while (b < c) {
        size_t e = findTop(t, b, c, Op::Comma);
        if (t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) {
            // STAT= and ERRMSG= are set; SOURCE= and MOLD= are read
            if (t[b].id == kw::STAT || t[b].id == kw::ERRMSG) designator(t, b + 2, e, true, Def::Specifier);
            else expr(t, b + 2, e);
        } else if (t[b].kind == Tok::Ident) {
            size_t after = designator(t, b, e, true, Def::Allocate);
            if (after < e) expr(t, after, e);
        }
        b = e + 1;
    }
}

// ASSOCIATE (a => expr, ...) and SELECT TYPE (a => expr): the names are
// new, the expressions used.
void Parser::associateStatement(const Toks& t, size_t open) {
    size_t c = matchParen(t, open);
    size_t b = open + 1;
    while (b < c) {
        size_t e = findTop(t, b, c, Op::Comma);
        // Only "name => expr" introduces a name. A bare selector, as in SELECT TYPE (X), is simply
        // read.
        if (t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Arrow)) {
            expr(t, b + 2, e);
            Name ty = exprType(t, b + 2, e);
            Symbol& a = ref(t[b].id, RefKind::Set);
            a.isAssociate = true;
            a.explicitType = true;  // an associate name takes the type of its expression
            // If exprType finds no type (0), the symbol keeps whatever type it had.
            if (ty) a.type = ty;
            // the name may alias a variable: it is as set as that is
            bump(a.sets);
            if (!a.firstSetLine) a.firstSetLine = line_;
        } else {
            expr(t, b, e);
        }
        b = e + 1;
    }
}

// Dispatches one executable statement on its first keyword w, where w is 0 when the statement
// starts with a non-identifier. Block openers push onto blocks_, END forms pop it, and jumps
// update unreachable_.
void Parser::executable(const Toks& t, size_t i) {
    const Name w = t[i].kind == Tok::Ident ? t[i].id : 0;
    if (w == kw::END) {
        const Name what = t[i + 1].kind == Tok::Ident ? t[i + 1].id : 0;
        // A plain END, or an END naming a unit kind, closes the unit. BLOCK needs DATA after it,
        // since END BLOCK alone closes a BLOCK construct.
        if (what == 0 || what == kw::PROGRAM || what == kw::SUBROUTINE || what == kw::FUNCTION ||
            what == kw::MODULE || what == kw::SUBMODULE || (what == kw::BLOCK && isId(t[i + 2], kw::DATA))) {
            if (what == kw::MODULE && cur_->kind != UnitKind::Module)
                diags_.add(msg::kUnmatched, file_, line_, cur_->name, {"END MODULE", "MODULE"});
            --cur_->executable;
            // CONTAINS has already ended execution, so endOfExecution runs here only when no
            // CONTAINS was seen.
            if (!contains_) endOfExecution();
            closeUnit(line_);
            return;
        }
        BlockKind kind = what == kw::IF ? BlockKind::If : what == kw::DO ? BlockKind::Do
                         : what == kw::SELECT ? BlockKind::Select : BlockKind::Other;
        // A construct's end can be reached from inside it, so the reachability flags reset.
        if (kind == BlockKind::Other) {  // END WHERE, END BLOCK, END ASSOCIATE, END CRITICAL ...
            unreachable_ = false;
            reportedUnreachable_ = false;
            return;
        }
        const char* name = kind == BlockKind::If ? "IF" : kind == BlockKind::Do ? "DO" : "SELECT";
        // A mismatched END IF, END DO or END SELECT is reported without popping, so the open block
        // remains for its real terminator.
        if (blocks_.empty() || blocks_.back().kind != kind) {
            unreachable_ = false;
            reportedUnreachable_ = false;
            diags_.add(msg::kUnmatched, file_, line_, cur_->name, {std::string("END ") + name, name});
            return;
        }
        popBlock();
        unreachable_ = false;
        reportedUnreachable_ = false;
        return;
    }
    if (w == kw::CONTAINS) {
        contains_ = true;
        endOfExecution();
        --cur_->executable;
        portability("CONTAINS", true);
        return;
    }
    if (w == kw::ENTRY && t[i + 1].kind == Tok::Ident) {
        // ENTRY gives the procedure another starting point, so flow analysis is marked unknown.
        // Its arguments become dummies of this unit.
        flowUnknown_ = true;
        cur_->entries.push_back(t[i + 1].id);
        // the entry of a function returns its value in a variable of its name
        if (cur_->kind == UnitKind::Function) ref(t[i + 1].id, RefKind::Declared).isResult = true;
        if (isOp(t[i + 2], Op::LParen)) {
            size_t c = matchParen(t, i + 2);
            for (size_t q = i + 3; q < c; ++q)
                if (t[q].kind == Tok::Ident) cur_->sym(t[q].id, file_, line_).isDummy = true;
        }
        unreachable_ = false;
        return;
    }
    if (w == kw::FORMAT) {
        // labelStmt_ maps the current label to a pair whose second member indexes labelsDefined.
        // The bounds check guards that index before the label is flagged as a FORMAT.
        if (curLabel_) {
            auto it = labelStmt_.find(curLabel_);
            if (it != labelStmt_.end() && it->second.second < cur_->labelsDefined.size())
                cur_->labelsDefined[it->second.second].format = true;
        }
        --cur_->executable;
        return;
    }
    if (w == kw::CALL) {
        callStatement(t, i + 1);
        return;
    }
    if (w == kw::IF) {
        ifStatement(t, i + 1);
        return;
    }
    if (w == kw::ELSE) {
        // A plain ELSE passes true and ELSE IF passes false. ELSEWHERE starts no IF branch. Each
        // of them begins code that can be reached.
        if (!isId(t[i + 1], kw::WHERE)) branch(!isId(t[i + 1], kw::IF));
        unreachable_ = false;
        reportedUnreachable_ = false;
        if (isId(t[i + 1], kw::IF)) {
            if (isOp(t[i + 2], Op::LParen)) expr(t, i + 3, matchParen(t, i + 2));
        } else if (isId(t[i + 1], kw::WHERE)) {
            if (isOp(t[i + 2], Op::LParen)) expr(t, i + 3, matchParen(t, i + 2));
            return;
        }
        // ELSE and ELSE IF must sit inside an open IF block. ELSEWHERE has already returned above,
        // so it is never checked here.
        if (blocks_.empty() || blocks_.back().kind != BlockKind::If)
            diags_.add(msg::kUnmatched, file_, line_, cur_->name, {"ELSE", "IF"});
        return;
    }
    if (w == kw::DO) {
        doStatement(t, i + 1);
        return;
    }
    if (w == kw::GO && isId(t[i + 1], kw::TO)) {
        gotoStatement(t, i + 2);
        return;
    }
    // GOTO written as one word after a logical IF (the statement start is
    // split before dispatch, a dependent statement is not)
    if (w == kw::GOTO) {
        gotoStatement(t, i + 1);
        return;
    }
    if (w) {
        std::string_view ws = view(w);
        // A GOTO fused with its label as one identifier, such as GOTO100, yields the label "100".
        // The prefix must be followed by digits only.
        if (ws.size() > 4 && ws.compare(0, 4, "GOTO") == 0 && allDigits(ws.substr(4))) {
            labelUse(ws.substr(4));
            unreachable_ = true;
            return;
        }
    }
    // In ASSIGN 10 TO N, label 10 is referenced and N is set with Def::Assign for a later assigned
    // GOTO.
    if (w == kw::ASSIGN && t[i + 1].kind == Tok::Int && isId(t[i + 2], kw::TO) && t[i + 3].kind == Tok::Ident) {
        labelUse(t.text(i + 1));
        setName(t[i + 3].id, Def::Assign);
        return;
    }
    if (w == kw::CONTINUE) return;
    if (w == kw::RETURN || w == kw::STOP || (w == kw::ERROR && isId(t[i + 1], kw::STOP))) {
        size_t b = w == kw::ERROR ? i + 2 : i + 1;
        // STOP code [, QUIET = flag]
        expr(t, b, t.size() - 1);
        // RETURN followed by an expression, such as RETURN 2, is an alternate return, which makes
        // the flow unknown.
        if (w == kw::RETURN && t[b].kind != Tok::End) flowUnknown_ = true;  // an alternate return
        if (w != kw::RETURN) cur_->hasStop = true;
        transfer(w == kw::RETURN);
        unreachable_ = true;
        return;
    }
    if (w == kw::PAUSE) return;
    if (w == kw::CYCLE || w == kw::EXIT) {
        // An EXIT naming a construct passes true. CYCLE is treated as a transfer.
        if (w == kw::EXIT) exitLoop(t[i + 1].kind == Tok::Ident);
        else transfer(false);
        unreachable_ = true;
        return;
    }
    if (w == kw::SELECT) {
        size_t k = i + 1;
        bool selectType = isId(t[k], kw::TYPE);
        if (isId(t[k], kw::CASE) || selectType || isId(t[k], kw::RANK)) ++k;
        Name selector = 0;
        if (isOp(t[k], Op::LParen)) {
            if (selectType) associateStatement(t, k);
            else expr(t, k + 1, matchParen(t, k));
            // The selector name is taken from SELECT TYPE (P => X) as P and from SELECT TYPE (X)
            // as X. SELECT CASE (K + 1) yields none.
            if (t[k + 1].kind == Tok::Ident && (isOp(t[k + 2], Op::Arrow) || isOp(t[k + 2], Op::RParen)))
                selector = t[k + 1].id;
        }
        pushBlock(BlockKind::Select, 0);
        // The guard entry records the block depth after the push. TYPE IS and CLASS IS update it
        // only when directly inside this SELECT.
        if (selectType && selector) guards_.push_back({blocks_.size(), selector, 0});
        portability("SELECT CASE", true);
        return;
    }
    if (w == kw::CASE || w == kw::RANK) {
        branch(isId(t[i + 1], kw::DEFAULT));
        unreachable_ = false;
        reportedUnreachable_ = false;
        if (isOp(t[i + 1], Op::LParen)) expr(t, i + 2, matchParen(t, i + 1));
        return;
    }
    if ((w == kw::TYPE || w == kw::CLASS) && (isId(t[i + 1], kw::IS) || isId(t[i + 1], kw::DEFAULT))) {
        // TYPE IS (...), CLASS IS (...), CLASS DEFAULT: the selector takes the guard's type
        const bool isDefault = isId(t[i + 1], kw::DEFAULT);
        branch(isDefault);
        unreachable_ = false;
        reportedUnreachable_ = false;
        if (isOp(t[i + 2], Op::LParen) && t[i + 3].kind == Tok::Ident && !isTypeKeyword(t[i + 3].id))
            if (Symbol* ts = cur_->findMutable(t[i + 3].id)) ts->refKinds |= 1u << static_cast<unsigned>(RefKind::Used);
        if (!guards_.empty() && guards_.back().depth == blocks_.size()) {
            // "?" stands for any guard that cannot be parsed, and also for CLASS DEFAULT.
            Name guard = intern("?");
            if (!isDefault && isOp(t[i + 2], Op::LParen)) {
                size_t c = matchParen(t, i + 2), j = i + 3;
                Name ty = 0;
                // An intrinsic type spec must be parsed entirely up to the closing parenthesis, as
                // in TYPE IS (INTEGER(KIND=8)). A single derived name gives, for example,
                // "CLASS(SHAPE)".
                if (w == kw::TYPE && isTypeKeyword(t[j].id) && parseTypeSpec(t, j, ty) && j == c) guard = ty;
                else if (t[i + 3].kind == Tok::Ident && c == i + 4)
                    guard = intern(std::string(w == kw::TYPE ? "TYPE(" : "CLASS(") + str(t[i + 3].id) + ")");
            }
            guards_.back().type = guard;
        }
        return;
    }
    if (w == kw::ASSOCIATE) {
        if (isOp(t[i + 1], Op::LParen)) associateStatement(t, i + 1);
        return;
    }
    if (w == kw::BLOCK || w == kw::CRITICAL) return;  // constructs that only group statements
    if (w == kw::SYNC || w == kw::LOCK || w == kw::UNLOCK || w == kw::EVENT || w == kw::FAIL) {
        // For SYNC, LOCK, UNLOCK, EVENT and FAIL, only the first parenthesised list is read.
        for (size_t k = i + 1; t[k].kind != Tok::End; ++k)
            if (isOp(t[k], Op::LParen)) {
                expr(t, k + 1, matchParen(t, k));
                break;
            }
        return;
    }
    if (w == kw::WHERE || w == kw::FORALL) {
        if (!isOp(t[i + 1], Op::LParen)) {
            unrecognized();
            return;
        }
        size_t c = matchParen(t, i + 1);
        if (w == kw::FORALL) {
            // FORALL (I = 1:N) : the index is set
            for (size_t q = i + 2; q < c; ++q)
                if (t[q].kind == Tok::Ident && isOp(t[q + 1], Op::Assign)) setName(t[q].id);
        }
        expr(t, i + 2, c);
        // A one-line WHERE or FORALL carries its statement after the header, and that statement is
        // dispatched as a separate statement.
        if (t[c + 1].kind != Tok::End) dispatch(t, c + 1, 0);
        return;
    }
    if (w == kw::READ || w == kw::WRITE || w == kw::PRINT || w == kw::OPEN || w == kw::CLOSE || w == kw::INQUIRE ||
        w == kw::REWIND || w == kw::BACKSPACE || w == kw::ENDFILE || w == kw::FLUSH || w == kw::WAIT ||
        w == kw::PUNCH || w == kw::ACCEPT) {
        ioStatement(t, i + 1, w);
        return;
    }
    if (w == kw::ALLOCATE || w == kw::DEALLOCATE || w == kw::NULLIFY) {
        allocateStatement(t, i + 1);
        return;
    }
    // Any keyword not handled above, or a statement with no leading identifier, is reported as
    // unrecognized.
    unrecognized();
}

}  // namespace quarl
