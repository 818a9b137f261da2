// The parser's expression scan: uses, calls, actual arguments and their types.
#include "core/catalog.hpp"
#include "model/intrinsics.hpp"
#include "parsing/parser.hpp"
#include "parsing/parser_util.hpp"
#include "model/types.hpp"

namespace quarl {

using namespace parse_util;

namespace {

bool declaredHere(const Symbol& s) {
    return s.declLine || s.explicitType || s.isDummy || s.isArray || s.isParam || s.isStmtFunc || s.isExternal ||
           s.isIntrinsic || s.inCommon;
}

// Whether argument `pos` (0-based; or the keyword) of intrinsic `fn` is
// only inquired about: the array of SIZE(A, DIM), the MOLD of TRANSFER,
// both pointers of ASSOCIATED.
bool inquiryArgument(Name fn, size_t pos, Name keyword) {
    static const Name kMold = intern("MOLD"), kTransfer = intern("TRANSFER"), kAssociated = intern("ASSOCIATED"),
                      kSame = intern("SAME_TYPE_AS"), kExtends = intern("EXTENDS_TYPE_OF");
    if (fn == kTransfer) return keyword ? keyword == kMold : pos == 1;
    if (!isInquiry(fn)) return false;
    if (fn == kAssociated || fn == kSame || fn == kExtends) return true;
    return !keyword && pos == 0;
}

}  // namespace

const Symbol* Parser::lookup(Name n) const {
    const Symbol* local = cur_->find(n);
    if (local && declaredHere(*local)) return local;
    if (!cur_->host && cur_->uses.empty()) return local;
    // host association and modules parsed earlier
    for (const Unit* u = cur_; u; u = u->host) {
        if (u != cur_)
            if (const Symbol* s = u->find(n))
                if (s->explicitType || s->isArray || s->declLine) return s;
        Name remoteRenamed = 0, renameModule = 0;
        for (const auto& r : u->useRenames)
            if (r.local == n) {
                remoteRenamed = r.remote;
                renameModule = r.module;
            }
        for (Name m : u->uses) {
            auto mod = modules_.find(m);
            Name remote = renameModule == m ? remoteRenamed : n;
            if (mod != modules_.end())
                if (const Symbol* s = mod->second->find(remote))
                    if (s->explicitType || s->isArray || s->declLine) return s;
        }
    }
    return local;
}

void Parser::callArgs(const Toks& t, size_t open, size_t close, CallSite& cs) {
    if (close <= open + 1) return;
    size_t b = open + 1;
    std::vector<ActualArg> args;
    while (b < close) {
        size_t e = findTop(t, b, close, Op::Comma);
        ActualArg a;
        Name keyword = 0;
        size_t vb = b;
        // keyword argument NAME=value
        if (e > b + 1 && t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) {
            keyword = t[b].id;
            vb = b + 2;
            if (args.size() < 65535) cs.keywords = true;  // among the arguments kept
        }
        if (vb < e && (isOp(t[vb], Op::Star) || isOp(t[vb], Op::Amp)) && vb + 1 < e && t[vb + 1].kind == Tok::Int) {
            labelUse(t.text(vb + 1), true);  // alternate return
            a.form = ArgForm::Label;
        } else if (vb < e && t[vb].kind == Tok::Ident) {
            size_t after = vb + 1;
            const Name n = t[vb].id;
            // expr() may add symbols and move the table: s is read only before the first expr()
            const Symbol* s = lookup(n);
            bool paren = after < e && isOp(t[after], Op::LParen);
            bool arrayish = s && (s->isArray || s->isAssociate || baseType(s->checkType()) == "CHARACTER" ||
                                  (s->isResult && n == cur_->name && cur_->resultName == cur_->name));
            const bool procName = s && (s->isExternal || s->isProcedure || s->isIntrinsic);
            const bool isParam = s && s->isParam;
            const bool arrayVar = s && s->isArray;
            size_t pend = paren ? matchParen(t, after) + 1 : after;
            // obj%component: the object is a variable the callee may set
            bool component = false;
            while (pend < e && isOp(t[pend], Op::Percent) && t[pend + 1].kind == Tok::Ident) {
                pend += 2;
                component = true;
                if (isOp(t[pend], Op::LParen)) {
                    expr(t, pend + 1, matchParen(t, pend));
                    pend = matchParen(t, pend) + 1;
                }
            }
            if (pend == e && (!paren || arrayish || component) && !excluded(n)) {
                // a variable, array or array element: the callee may set it
                a.form = paren || pend > after ? ArgForm::Element : ArgForm::Whole;
                a.name = n;
                // a component's type is not the object's; a selector's is its guard's
                if (component) a.type = intern("?");
                else if (Name g = guardType(n)) a.type = g;
                if (paren && arrayVar && !component)  // no expr() yet: s still holds
                    checkSubscripts(*s, t, after, matchParen(t, after));
                if (paren) expr(t, after + 1, matchParen(t, after));
                // intrinsic functions never change their arguments; intrinsic subroutines may;
                // an inquiry does not even read them
                if (cs.intrinsic && cs.asFunction && inquiryArgument(cs.callee, args.size(), keyword)) {
                    inquire(n);
                    // an address taken: the variable may be set through it
                    std::string_view fn = view(cs.callee);
                    if (fn == "LOC" || fn == "C_LOC") cur_->sym(n, file_, line_).isTarget = true;
                }
                else useName(n, procName || (cs.intrinsic && cs.asFunction) ? RefKind::Used : RefKind::Argument);
                if (procName && !paren) a.form = ArgForm::Procedure;
            } else {
                expr(t, vb, e);
                a.type = exprType(t, vb, e);
                a.form = ArgForm::Expression;
                if (e == vb + 1 && isParam) a.form = ArgForm::Constant;
            }
        } else {
            expr(t, vb, e);
            a.type = exprType(t, vb, e);
            bool constant = true;
            for (size_t q = vb; q < e; ++q)
                if (t[q].kind == Tok::Ident || isOp(t[q], Op::Percent)) constant = false;
            a.form = constant ? ArgForm::Constant : ArgForm::Expression;
            if (e == vb + 1 && t[vb].kind == Tok::String)
                a.charLen = static_cast<std::int16_t>(std::min<size_t>(t.stringValue(vb).size(), 32767));
        }
        args.push_back(a);
        b = e + 1;
    }
    cs.argCount = static_cast<std::uint16_t>(std::min<size_t>(args.size(), 65535));
    cs.argBegin = static_cast<std::uint32_t>(cur_->args.size());
    cur_->args.insert(cur_->args.end(), args.begin(), args.begin() + cs.argCount);
}

size_t Parser::designator(const Toks& t, size_t i, size_t e, bool set, Def how) {
    if (i >= e || t[i].kind != Tok::Ident) return i + 1;
    const Name n = t[i].id;
    size_t k = i + 1;
    if (isOp(t[k], Op::LParen))
        if (const Symbol* s = lookup(n); s && s->isArray) checkSubscripts(*s, t, k, matchParen(t, k));
    // the subscripts are read before the element is set: A(I) = ... with I unset
    if (set && isOp(t[k], Op::LParen)) {
        size_t c = matchParen(t, k);
        expr(t, k + 1, std::min(c, e));
        k = c + 1;
    }
    if (set) setName(n, how);
    else useName(n, RefKind::Used);
    while (k < e) {
        if (isOp(t[k], Op::LParen)) {
            size_t c = matchParen(t, k);
            expr(t, k + 1, std::min(c, e));
            k = c + 1;
        } else if (isOp(t[k], Op::Percent) && k + 1 < e && t[k + 1].kind == Tok::Ident) {
            k += 2;
        } else {
            break;
        }
    }
    return k;
}

// (A(I), I = 1, N) and [(F(J), J = 0, N-1)]: an implied-DO variable that
// comes after its uses; a name followed by "=" after "," or "(" that is no
// keyword argument.
bool Parser::impliedDoVariable(const Toks& t, size_t k) const {
    if (t[k].kind != Tok::Ident || !isOp(t[k + 1], Op::Assign) || k == 0 ||
        !(isOp(t[k - 1], Op::Comma) || isOp(t[k - 1], Op::LParen)))
        return false;
    int depth = 0;
    size_t open = k;
    while (open > 0) {
        --open;
        if (isOp(t[open], Op::RParen) || isOp(t[open], Op::RBracket)) ++depth;
        else if (isOp(t[open], Op::LParen) || isOp(t[open], Op::LBracket)) {
            if (depth == 0) break;
            --depth;
        }
    }
    return !(isOp(t[open], Op::LParen) && open > 0 && t[open - 1].kind == Tok::Ident);
}

void Parser::expr(const Toks& t, size_t b, size_t e) {
    // implied-DO variables are set before the items that use them are evaluated
    for (size_t k = b + 1; k < e && k < t.size(); ++k)
        if (isOp(t[k], Op::Assign) && impliedDoVariable(t, k - 1)) setName(t[k - 1].id);
    for (size_t k = b; k < e && k < t.size();) {
        const Token& tk = t[k];
        if (tk.kind != Tok::Ident) {
            ++k;
            continue;
        }
        if (k > b && isOp(t[k - 1], Op::Percent)) {  // component name (or a type-bound call below)
            if (isOp(t[k + 1], Op::LParen) && k + 1 < e) {
                size_t close = matchParen(t, k + 1);
                // obj%proc(args): a type-bound function or a component's element
                functionCall(t, k + 1, close, tk.id, false, true);
                k = close + 1;
                continue;
            }
            ++k;
            continue;
        }
        // typed array constructor [REAL(WP) :: ...] and type specs in ALLOCATE
        if (isTypeKeyword(tk.id)) {
            size_t j = k;
            Name ty = 0;
            if (parseTypeSpec(t, j, ty) && isOp(t[j], Op::DColon)) {
                if (j > k + 1) expr(t, k + 2, j - 1);  // the kind's names
                k = j + 1;
                continue;
            }
        }
        if (k + 1 < e && isOp(t[k + 1], Op::Assign) && k > 0 && (isOp(t[k - 1], Op::Comma) || isOp(t[k - 1], Op::LParen))) {
            // inside an array constructor or a bare parenthesis: an implied-DO
            // variable (set above); inside a call's argument list: a keyword argument
            if (impliedDoVariable(t, k)) useName(tk.id, RefKind::Used);
            k += 2;
            continue;
        }
        const Name n = tk.id;
        bool paren = k + 1 < e && isOp(t[k + 1], Op::LParen);
        if (!paren) {
            // obj%proc(...): the object may pass to a type-bound procedure
            bool bound = false;
            for (size_t q = k + 1; q + 2 < e && isOp(t[q], Op::Percent) && t[q + 1].kind == Tok::Ident;) {
                if (isOp(t[q + 2], Op::LParen)) {
                    bound = true;
                    break;
                }
                q += 2;
            }
            useName(n, bound ? RefKind::Argument : RefKind::Used);
            ++k;
            continue;
        }
        size_t close = matchParen(t, k + 1);
        const Symbol* s = lookup(n);
        // an ASSOCIATE name stands for a variable or value, never a procedure;
        // a function's name without RESULT is its result variable
        bool array = s && (s->isArray || s->isAssociate);
        bool ownResult = s && s->isResult && n == cur_->name && cur_->resultName == cur_->name;
        bool component = isOp(t[close + 1], Op::Percent);  // a(i)%x: an array of derived type
        bool substring = s && !s->isArray && baseType(s->checkType()) == "CHARACTER" && !s->isExternal &&
                         !s->isStmtFunc && !s->isProcedure && s->explicitType &&
                         findTop(t, k + 2, close, Op::Colon) < close;
        bool typeName = s && s->isTypeName;  // a structure constructor
        if (excluded(n) || array || ownResult || substring || (component && s && !s->isProcedure)) {
            if (s && s->isArray && !excluded(n)) checkSubscripts(*s, t, k + 1, close);
            useName(n, RefKind::Used);
            expr(t, k + 2, close);
        } else if (typeName) {
            ref(n, RefKind::Used);
            expr(t, k + 2, close);
        } else if (s && s->isStmtFunc) {
            useName(n, RefKind::Used);
            expr(t, k + 2, close);
        } else if (isIntrinsic(n) && !(s && (s->isExternal || s->isDummy || s->isProcPointer || s->isArray ||
                                             (s->fromModule && !s->isIntrinsic)))) {
            Symbol& sy = ref(n, RefKind::Called);
            sy.isIntrinsic = true;
            functionCall(t, k + 1, close, n, true, false);
            if (opt_.ansiMaxloc && (n == kw::MAXLOC || n == kw::MINLOC)) maxlocCall_ = true;
        } else {
            // an external (or dummy) function reference
            Symbol& sy = ref(n, RefKind::Called);
            sy.isProcedure = true;
            sy.usedAsFunc = true;
            functionCall(t, k + 1, close, n, false, false);
        }
        k = close + 1;
    }
}

// Records the reference of function N with the arguments between OPEN and
// CLOSE as a call of this unit; the call is listed before the calls in its
// arguments.
void Parser::functionCall(const Toks& t, size_t open, size_t close, Name n, bool intrinsic, bool typeBound) {
    CallSite cs;
    cs.callee = n;
    cs.asFunction = true;
    cs.intrinsic = intrinsic;
    cs.typeBound = typeBound;
    cs.line = line_;
    cs.file = file_;
    const size_t slot = cur_->calls.size();
    cur_->calls.push_back(cs);
    callArgs(t, open, close, cs);
    cur_->calls[slot].argBegin = cs.argBegin;
    cur_->calls[slot].argCount = cs.argCount;
    cur_->calls[slot].keywords = cs.keywords;
}

// A double precision constant assigned to a default REAL loses its digits.
void Parser::checkTruncation(const Toks& t, size_t lhs, size_t eq) {
    size_t v = eq + 1;
    if (isOp(t[v], Op::Minus) || isOp(t[v], Op::Plus)) ++v;
    if (t[v].kind != Tok::Double || t[v + 1].kind != Tok::End) return;
    if (t[lhs].kind != Tok::Ident || isOp(t[lhs + 1], Op::Percent)) return;
    const Symbol* s = lookup(t[lhs].id);
    if (!s || s->isPointer) return;
    Name ty = s->checkType();
    TypeInfo ti = typeInfo(ty);
    if (ti.base != Base::Real || ti.size != 4 || ti.kindExpr || view(ty) == "DOUBLE PRECISION") return;
    if (exactInReal(t.text(v))) return;  // 0.5D0, 2.0D0: a REAL holds them exactly
    diags_.add(msg::kTruncation, file_, line_, cur_->name, {std::string(t.text(v)), "REAL", str(t[lhs].id)});
}

}  // namespace quarl
