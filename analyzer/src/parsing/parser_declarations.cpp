// The parser's declaration statements.
#include "core/catalog.hpp"
#include "model/intrinsics.hpp"
#include "parsing/parser.hpp"
#include "parsing/parser_util.hpp"
#include "model/types.hpp"

namespace quarl {

using namespace parse_util;

// Declares each entity after a type spec, starting at i just past the spec. Attributes are read
// only when a top-level "::" follows, and each one sets a flag that is then applied to every
// entity in the list, so "REAL, SAVE :: A, B" saves both. For each entity it records the type,
// array shape, coarray bounds, its own CHARACTER length and any initial value. Names inside
// bounds, lengths and values count as uses through expr.
void Parser::typeStatement(const Toks& t, size_t i, Name type) {
    bool param = false, external = false, intrinsic = false, save = false, hasColons = false, optional = false;
    bool pointer = false, allocatable = false, target = false, isPublic = false, isPrivate = false;
    Intent intent = Intent::None;
    std::vector<Name> dims;
    bool dimAttr = false;
    // attributes: ", DIMENSION(..), PARAMETER ... ::"
    size_t k = i;
    // A result below t.size() - 1 means a "::" was found. The search stops short of the last
    // token, the End that closes the statement.
    size_t colons = findTop(t, i, t.size() - 1, Op::DColon);
    if (colons < t.size() - 1) {
        hasColons = true;
        portability("type declaration with ::", true);
        // Only identifiers are tested as attribute keywords. Each branch that meets a parenthesis
        // moves q to its ")", so names inside INTENT(...), DIMENSION(...) or BIND(...) are never
        // taken as attributes.
        for (size_t q = i; q < colons; ++q) {
            if (t[q].kind != Tok::Ident) continue;
            const Name a = t[q].id;
            if (a == kw::PARAMETER) param = true;
            else if (a == kw::EXTERNAL) external = true;
            else if (a == kw::INTRINSIC) intrinsic = true;
            else if (a == kw::SAVE) save = true;
            else if (a == kw::OPTIONAL) optional = true;
            else if (a == kw::POINTER) pointer = true;
            else if (a == kw::ALLOCATABLE) allocatable = true;
            else if (a == kw::TARGET) target = true;
            else if (a == kw::PUBLIC) isPublic = true;
            else if (a == kw::PRIVATE) isPrivate = true;
            else if (a == kw::INTENT && isOp(t[q + 1], Op::LParen)) {
                size_t c = matchParen(t, q + 1);
                bool in = false, out = false;
                // Written INTENT(IN OUT), the IN and OUT tokens each set one side, while
                // INTENT(INOUT) sets both; either way the result is InOut.
                for (size_t r = q + 2; r < c; ++r) {
                    if (isId(t[r], kw::IN)) in = true;
                    if (isId(t[r], kw::OUT)) out = true;
                    if (isId(t[r], kw::INOUT)) in = out = true;
                }
                intent = in && out ? Intent::InOut : in ? Intent::In : out ? Intent::Out : Intent::None;
                q = c;
            } else if (a == kw::DIMENSION && isOp(t[q + 1], Op::LParen)) {
                size_t c = matchParen(t, q + 1);
                dimAttr = true;
                size_t b = q + 2;
                // Splits the bounds at top-level commas: DIMENSION(10, N) gives the texts "10" and
                // "N" in dims, and expr counts N as used. The list is copied into every entity
                // below.
                while (b < c) {
                    size_t e = findTop(t, b, c, Op::Comma);
                    dims.push_back(intern(joinText(t, b, e)));
                    expr(t, b, e);
                    b = e + 1;
                }
                q = c;
            } else if (isOp(t[q + 1], Op::LParen)) {
                q = matchParen(t, q + 1);  // BIND(C) and the like
            } else if (isOp(t[q + 1], Op::LBracket)) {
                q = matchParen(t, q + 1);  // CODIMENSION[*]
            }
        }
        k = colons + 1;
    } else if (isOp(t[k], Op::Comma)) {
        ++k;
    }
    // Computed once for the statement; it is used only by the truncation check on initial values.
    const TypeInfo declared = typeInfo(type);
    while (t[k].kind != Tok::End) {
        // Tokens that are not names, such as a stray separator, are passed over one at a time.
        if (t[k].kind != Tok::Ident) {
            ++k;
            continue;
        }
        const Name n = t[k].id;
        Symbol& s = ref(n, RefKind::Declared);
        // A second explicit type for the same name in this unit is reported, unless the symbol has
        // fromModule, isResult or isConstruct set.
        if (s.explicitType && !s.fromModule && !s.isResult && !s.isConstruct) diags_.add(msg::kDeclaredTwice, file_, line_, cur_->name, {str(n)});
        s.explicitType = true;
        // Only the first declaration's place is kept, so later statements about the same name
        // leave it as it is.
        if (!s.declLine) {
            s.declLine = line_;
            s.declFile = file_;
        }
        s.type = type;
        if (external) s.isExternal = s.isProcedure = true;
        if (intrinsic) s.isIntrinsic = s.declaredIntrinsic = true;
        if (save) s.isSave = true;
        if (optional) s.isOptional = true;
        if (pointer) s.isPointer = true;
        if (allocatable) s.isAllocatable = true;
        if (target) s.isTarget = true;
        if (isPublic) s.isPublic = true;
        if (isPrivate) s.isPrivate = true;
        if (intent != Intent::None) s.intent = intent;
        // Each entity gets its own run of dimsPool entries: s.dims is where the run starts and
        // rank is its length. So "DIMENSION(3,4) :: A, B" adds two entries for A and two more for
        // B. Bounds written on the entity itself are read next and replace this shape.
        if (dimAttr) {
            s.isArray = true;
            s.dims = static_cast<std::uint32_t>(cur_->dimsPool.size());
            s.rank = static_cast<std::uint16_t>(dims.size());
            cur_->dimsPool.insert(cur_->dimsPool.end(), dims.begin(), dims.end());
        }
        ++k;
        // An entity's own bounds, as in "REAL A(5)", go through arrayBounds, which points s.dims
        // at a fresh run.
        if (isOp(t[k], Op::LParen)) k = arrayBounds(t, k, n);
        if (isOp(t[k], Op::LBracket)) {  // coarray
            // Codimension bounds are only scanned for uses; no shape is recorded for them.
            size_t c = matchParen(t, k);
            expr(t, k + 1, c);
            k = c + 1;
        }
        // base is the type text up to its first "*" or "(". With type "CHARACTER*20", "A*10" makes
        // A "CHARACTER*10", and "B*(N)" makes B "CHARACTER*(N)" with N counted as used. If the
        // type text has neither character, all of it is the base.
        if (isOp(t[k], Op::Star)) {  // per-entity length: CHARACTER A*10
            const std::string full = str(type);
            const std::string base = full.substr(0, full.find_first_of("*("));
            Symbol& se = cur_->sym(n, file_, line_);
            if (t[k + 1].kind == Tok::Int) {
                se.type = intern(base + "*" + std::string(t.text(k + 1)));
                k += 2;
            } else if (isOp(t[k + 1], Op::LParen)) {
                size_t c = matchParen(t, k + 1);
                se.type = intern(base + "*(" + joinText(t, k + 2, c) + ")");
                expr(t, k + 2, c);
                k = c + 1;
            }
        }
        // The value runs to the next top-level comma, so in "A = 1, B = 2" A gets only "1". A
        // PARAMETER keeps the value's text; any other name is marked inData and counts as set by
        // its initialization.
        if (isOp(t[k], Op::Assign) || isOp(t[k], Op::Arrow)) {
            size_t e = findTop(t, k + 1, t.size() - 1, Op::Comma);
            expr(t, k + 1, e);
            Symbol& se = cur_->sym(n, file_, line_);
            if (param) {
                se.isParam = true;
                se.paramValue = intern(joinText(t, k + 1, e));
            } else {
                se.inData = true;
                if (isOp(t[k], Op::Arrow) && pointer && declared.base == Base::None) {
                    // PROCEDURE(...), POINTER :: p => f
                }
                setName(n);
            }
            // Reports a truncation when the value is exactly one token lexed as a double-precision
            // constant, the declared type is a REAL of size 4 with no kind expression, and
            // exactInReal says the value cannot be held exactly.
            if (e == k + 2 && t[k + 1].kind == Tok::Double && declared.base == Base::Real && declared.size == 4 &&
                !declared.kindExpr && view(type) != "DOUBLE PRECISION" && !exactInReal(t.text(k + 1)))
                diags_.add(msg::kTruncation, file_, line_, cur_->name,
                           {std::string(t.text(k + 1)), "REAL", str(n)});
            // k stops on the comma, or End, that ended the value; the comma is stepped over below.
            k = e;
        } else if (isOp(t[k], Op::Slash) && !hasColons) {  // old-style initial value: INTEGER I /5/
            size_t e = k + 1;
            while (t[e].kind != Tok::End && !isOp(t[e], Op::Slash)) ++e;
            expr(t, k + 1, e);
            cur_->sym(n, file_, line_).inData = true;
            setName(n);
            k = e + 1;
        }
        if (isOp(t[k], Op::Comma)) ++k;
    }
}

// PROCEDURE(iface) [, attrs] :: names [=> target]: procedure pointers,
// dummy procedures and procedures declared by an interface.
void Parser::procedureStatement(const Toks& t, size_t i) {
    // Reads PROCEDURE([interface or type]) [, attributes ::] names [=> target]. Every name becomes
    // a procedure with an explicit type. It is a procedure pointer when POINTER is among the
    // attributes, and an external procedure otherwise.
    size_t k = i;
    Name iface = 0;
    Name type = 0;
    if (isOp(t[k], Op::LParen)) {
        size_t c = matchParen(t, k);
        size_t j = k + 1;
        // The branch body is empty because parseTypeSpec fills type when it succeeds, as in
        // PROCEDURE(REAL). Otherwise a single name in the parentheses (c == k + 2), as in
        // PROCEDURE(F), is the interface and counts as used.
        if (t[j].kind == Tok::Ident && isTypeKeyword(t[j].id) && parseTypeSpec(t, j, type)) {
        } else if (t[k + 1].kind == Tok::Ident && c == k + 2) {
            iface = t[k + 1].id;
            useName(iface, RefKind::Used);
        }
        k = c + 1;
    }
    bool pointer = false, optional = false;
    Intent intent = Intent::None;
    size_t colons = findTop(t, k, t.size() - 1, Op::DColon);
    if (colons < t.size() - 1) {
        for (size_t q = k; q < colons; ++q) {
            if (isId(t[q], kw::POINTER)) pointer = true;
            if (isId(t[q], kw::OPTIONAL)) optional = true;
            // Only the tokens right after "(" are looked at. INTENT(IN) gives In, INTENT(OUT)
            // gives Out, and INTENT(INOUT) or INTENT(IN OUT) gives InOut; in the last form OUT is
            // the fourth token.
            if (isId(t[q], kw::INTENT) && isOp(t[q + 1], Op::LParen)) {
                bool in = isId(t[q + 2], kw::IN) || isId(t[q + 2], kw::INOUT);
                bool out = isId(t[q + 2], kw::OUT) || isId(t[q + 2], kw::INOUT) || isId(t[q + 3], kw::OUT);
                intent = in && out ? Intent::InOut : in ? Intent::In : out ? Intent::Out : Intent::None;
            }
            // The parentheses of every attribute, INTENT's included, are skipped so their contents
            // are not tested as attribute words.
            if (isOp(t[q + 1], Op::LParen)) q = matchParen(t, q + 1);
        }
        k = colons + 1;
    }
    while (t[k].kind != Tok::End) {
        if (t[k].kind != Tok::Ident) {
            ++k;
            continue;
        }
        Symbol& s = ref(t[k].id, RefKind::Declared);
        s.isProcedure = true;
        s.explicitType = true;
        if (type) s.type = type;
        if (!s.declLine) {
            s.declLine = line_;
            s.declFile = file_;
        }
        if (pointer) s.isProcPointer = true;
        else s.isExternal = true;
        if (optional) s.isOptional = true;
        if (intent != Intent::None) s.intent = intent;
        ++k;
        // A target written as a bare name is added to the program's referenced procedures. One
        // followed by "(", such as NULL(), is not. k then moves to the next top-level comma.
        if (isOp(t[k], Op::Arrow)) {
            size_t e = findTop(t, k + 1, t.size() - 1, Op::Comma);
            if (t[k + 1].kind == Tok::Ident && !isOp(t[k + 2], Op::LParen)) prog_.referencedProcedures.push_back(t[k + 1].id);
            k = e;
        }
        if (isOp(t[k], Op::Comma)) ++k;
    }
}

// Gathers COMMON members into CommonDecl records, one per block. A "/NAME/" starts a named block,
// while "//" (lexed as Op::Concat) or no name at all selects blank common, block 0. Members of a
// block already listed in this unit are appended to that record, which keeps its own line.
// Example: "COMMON /A/ X, Y // W" records A with X and Y, then blank common with W.
void Parser::commonStatement(const Toks& t, size_t i) {
    CommonDecl cd;
    cd.line = line_;
    cd.file = file_;
    // Closes the group being read. An empty group, as before the first "/NAME/", is not recorded.
    // The record is copied into commons, so clearing members afterwards leaves the stored copy
    // intact.
    auto finish = [&]() {
        if (!cd.members.empty()) {
            // members of one block named twice in a unit continue the block
            auto it = std::find_if(cur_->commons.begin(), cur_->commons.end(),
                                   [&](const CommonDecl& c) { return c.block == cd.block; });
            if (it != cur_->commons.end()) it->members.insert(it->members.end(), cd.members.begin(), cd.members.end());
            else cur_->commons.push_back(cd);
        }
        cd.members.clear();
    };
    size_t k = i;
    cd.block = 0;
    while (t[k].kind != Tok::End) {
        if (isOp(t[k], Op::Concat)) {
            finish();
            cd.block = 0;
            ++k;
            continue;
        }
        if (isOp(t[k], Op::Slash)) {
            finish();
            size_t e = k + 1;
            std::string name;
            while (t[e].kind != Tok::End && !isOp(t[e], Op::Slash)) name += t[e].kind == Tok::Ident ? str(t[e].id) : "", ++e;
            // The block name is the identifier text found between the two slashes; k then moves
            // past the closing one.
            cd.block = intern(name);
            k = e + 1;
            continue;
        }
        if (t[k].kind == Tok::Ident) {
            const Name n = t[k].id;
            Symbol& s = ref(n, RefKind::Declared);
            s.inCommon = true;
            // Members of blank common carry kw::SLASHES_ as their block.
            s.common = cd.block ? cd.block : kw::SLASHES_;
            cd.members.push_back(n);
            ++k;
            // A member's own bounds, as in X(10), make it an array here, just as in a DIMENSION
            // statement.
            if (isOp(t[k], Op::LParen)) k = arrayBounds(t, k, n);
            continue;
        }
        ++k;
    }
    finish();
}

// The objects of a DATA statement between b and e: variables, array
// elements, substrings and implied-DO lists, which may nest.
void Parser::dataObjects(const Toks& t, size_t b, size_t e) {
    // Walks the items separated by top-level commas; ie is the comma that ends the current item,
    // or e.
    while (b < e) {
        size_t ie = findTop(t, b, e, Op::Comma);
        // An item that is a single parenthesized group, with its ")" just before the comma, is an
        // implied-DO list or a nested group.
        if (isOp(t[b], Op::LParen) && matchParen(t, b) + 1 == ie) {
            // implied DO: (objects, I = first, last [, step])
            size_t c = matchParen(t, b);
            size_t eq = c;
            // The DO variable's "=" is a name after a comma, followed by "=", at paren depth 0
            // within the list; when there are several, the last one wins. In "((A(I,J), I=1,2),
            // J=1,3)" the outer list's "I=" is at depth 1 and skipped, so eq points at "J=".
            for (size_t q = b + 1; q < c; ++q)
                if (isOp(t[q], Op::Assign) && t[q - 1].kind == Tok::Ident && isOp(t[q - 2], Op::Comma) &&
                    findTop(t, q - 1, c, Op::Comma) > q) {
                    // the last top-level "I =" of the list
                    int depth = 0;
                    for (size_t r = b + 1; r < q; ++r) {
                        if (isOp(t[r], Op::LParen)) ++depth;
                        else if (isOp(t[r], Op::RParen)) --depth;
                    }
                    if (depth == 0) eq = q;
                }
            // With a DO variable, the bounds after "=" are scanned for uses. The objects before it
            // are then parsed recursively, up to eq - 2, which is the comma before the variable.
            if (eq < c) {
                // the DATA implied-DO variable is local to the statement; a
                // variable declared only to type it is no unused variable
                expr(t, eq + 1, c);
                const Name v = t[eq - 1].id;
                if (Symbol* d = cur_->findMutable(v)) {
                    // An existing name becomes a statement dummy only when it has no uses or sets
                    // and is not a dummy, in COMMON or an array. Otherwise it stays an ordinary
                    // variable.
                    if (d->uses == 0 && d->sets == 0 && !d->isDummy && !d->inCommon && !d->isArray) d->isStmtDummy = true;
                } else {
                    ref(v, RefKind::Declared).isStmtDummy = true;
                }
                excluded_.push_back(v);
                dataObjects(t, b + 1, eq - 2);
                excluded_.pop_back();
            } else {
                dataObjects(t, b + 1, c);
            }
        } else if (t[b].kind == Tok::Ident) {
            Name n = t[b].id;
            if (!excluded(n)) {
                const Symbol* s = cur_->find(n);
                // A PARAMETER named as an object only counts as used. Any other object is marked
                // inData and counts as set by the DATA statement.
                if (s && s->isParam) {
                    useName(n, RefKind::Used);
                } else {
                    cur_->sym(n, file_, line_).inData = true;
                    setName(n);
                }
            }
            size_t k = b + 1;
            // The rest of the item: parenthesized subscripts and substring bounds are scanned for
            // uses. After "%", k += 2 skips the component name so it is not taken for a variable.
            while (k < ie) {
                if (isOp(t[k], Op::LParen)) {
                    size_t c = matchParen(t, k);
                    expr(t, k + 1, c);  // subscripts and substring bounds
                    k = c + 1;
                } else if (isOp(t[k], Op::Percent)) {
                    k += 2;
                } else {
                    ++k;
                }
            }
        }
        b = ie + 1;
    }
}

void Parser::dataStatement(const Toks& t, size_t i) {
    size_t k = i;
    // Each pass reads one "objects /values/" pair. The separating slash must lie outside
    // parentheses, so a slash in a subscript such as A(N/2) is not taken for it.
    while (t[k].kind != Tok::End) {
        // object list up to "/"
        size_t slash = k;
        int depth = 0;
        while (t[slash].kind != Tok::End) {
            if (isOp(t[slash], Op::LParen)) ++depth;
            else if (isOp(t[slash], Op::RParen)) --depth;
            else if (depth == 0 && isOp(t[slash], Op::Slash)) break;
            ++slash;
        }
        dataObjects(t, k, slash);
        // With no slash the objects are all there is, and parsing stops.
        if (t[slash].kind == Tok::End) break;
        size_t close = slash + 1;
        while (t[close].kind != Tok::End && !isOp(t[close], Op::Slash)) ++close;
        // the values: constants, repeat counts, PARAMETERs
        expr(t, slash + 1, close);
        // k moves past the closing slash unless End came first; the comma between pairs is
        // optional.
        k = t[close].kind == Tok::End ? close : close + 1;
        if (isOp(t[k], Op::Comma)) ++k;
    }
}

void Parser::implicitStatement(const Toks& t, size_t i) {
    // IMPLICIT NONE fills all 26 letters with kw::NONE and ends the statement.
    if (isId(t[i], kw::NONE)) {
        cur_->implicitNone = true;
        cur_->implicitTypes.assign(26, kw::NONE);
        portability("IMPLICIT NONE", true);
        return;
    }
    size_t k = i;
    // Each pass reads one "type (letters)" group, and "IMPLICIT REAL*8 (A-H, O-Z), INTEGER (I-N)"
    // has two of them. A type spec that does not parse makes the statement unrecognized. One not
    // followed by "(" ends it silently.
    while (t[k].kind != Tok::End) {
        Name type = 0;
        if (!parseTypeSpec(t, k, type)) {
            unrecognized();
            return;
        }
        if (!isOp(t[k], Op::LParen)) return;
        size_t c = matchParen(t, k);
        for (size_t q = k + 1; q < c; ++q) {
            if (t[q].kind != Tok::Ident) continue;
            // Only the first character of each name is the letter. "A-H" sets a='A' and b='H' and
            // steps q past the range, filling 8 entries. A range with an end outside A..Z is
            // ignored, and one written backwards, such as "H-A", sets nothing.
            char a = view(t[q].id)[0], b = a;
            if (isOp(t[q + 1], Op::Minus) && t[q + 2].kind == Tok::Ident) {
                b = view(t[q + 2].id)[0];
                q += 2;
            }
            if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') continue;
            // The table is made only when a rule is first set, and letters that no rule names stay
            // 0.
            if (cur_->implicitTypes.empty()) cur_->implicitTypes.resize(26, 0);
            for (char x = a; x <= b; ++x) cur_->implicitTypes[static_cast<size_t>(x - 'A')] = type;
        }
        // symbols seen before the IMPLICIT statement take the new rules
        for (auto& s : cur_->symbols)
            if (!s.explicitType) s.type = cur_->implicitType(s.name);
        k = c + 1;
        if (isOp(t[k], Op::Comma)) ++k;
    }
}

void Parser::useStatement(const Toks& t, size_t i) {
    size_t m = i;
    bool intrinsicModule = false;
    // The comma form is "USE, nature :: name". m moves over the comma and the nature word, and
    // then over "::".
    if (isOp(t[m], Op::Comma)) {  // USE, INTRINSIC :: name
        intrinsicModule = isId(t[m + 1], kw::INTRINSIC);
        m += 2;
    }
    if (isOp(t[m], Op::DColon)) ++m;
    if (t[m].kind != Tok::Ident) {
        unrecognized();
        return;
    }
    Name mod = t[m].id;
    if (intrinsicModule && !isIntrinsicModule(mod)) intrinsicModule = false;
    // ONLY restricts a module's names to those listed, unless another USE
    // of the same module in the unit takes them all
    const bool usedBefore = std::find(cur_->uses.begin(), cur_->uses.end(), mod) != cur_->uses.end();
    // A module stays in onlyModules only while every USE of it in the unit has ONLY. "USE M, ONLY:
    // A" adds M, and a later "USE M" removes it. An ONLY after any earlier USE of M neither puts M
    // back nor adds it twice.
    auto restricted = std::find(cur_->onlyModules.begin(), cur_->onlyModules.end(), mod);
    // only ends at the "ONLY" that is followed by ":", or at End when there is none.
    size_t only = m + 1;
    while (t[only].kind != Tok::End && !(isId(t[only], kw::ONLY) && isOp(t[only + 1], Op::Colon))) ++only;
    if (t[only].kind == Tok::End) {
        if (restricted != cur_->onlyModules.end()) cur_->onlyModules.erase(restricted);
    } else if (!usedBefore) {
        cur_->onlyModules.push_back(mod);
    }
    // uses and useWhere are pushed together, so the same index gives a module and the place of its
    // USE.
    cur_->uses.push_back(mod);
    cur_->useWhere.push_back({file_, line_});
    portability("USE", true);
    // renames "local => remote", with or without ONLY; the names of ONLY
    for (size_t q = m + 1; t[q].kind != Tok::End; ++q) {
        // A rename "L => R" is recorded as local L for R of this module, whether or not it stands
        // in the ONLY list. Names after "ONLY:", that is with q beyond the colon at only + 1, are
        // recorded under their own name. With no ONLY, only is the End index and that branch never
        // runs. OPERATOR and ASSIGNMENT are left out, and their parenthesized operator is skipped.
        if (t[q].kind == Tok::Ident && isOp(t[q + 1], Op::Arrow) && t[q + 2].kind == Tok::Ident) {
            cur_->useRenames.push_back({t[q].id, mod, t[q + 2].id});
            q += 2;
        } else if (q > only + 1 && t[q].kind == Tok::Ident && t[q].id != kw::OPERATOR && t[q].id != kw::ASSIGNMENT) {
            cur_->useOnly.push_back({t[q].id, mod, t[q].id});
        } else if (isOp(t[q], Op::LParen)) {
            q = matchParen(t, q);  // OPERATOR(.X.)
        }
    }
}

// Handles one specification statement whose first token is at i, updating the current unit's
// symbols and tables. It returns true when it takes the statement. It returns false for SELECT
// TYPE guards, FORMAT, PARAMETER without "(", and words it does not know, leaving those to the
// caller.
bool Parser::declaration(const Toks& t, size_t i) {
    if (t[i].kind != Tok::Ident) return false;
    const Name w = t[i].id;
    // nameList calls fn for each name in the list and skips whatever stands in parentheses.
    auto nameList = [&](size_t k, auto fn) {
        for (; t[k].kind != Tok::End; ++k) {
            if (isOp(t[k], Op::LParen)) {
                k = matchParen(t, k);
                continue;
            }
            if (t[k].kind == Tok::Ident) fn(t[k].id);
        }
    };
    Name type = 0;
    size_t k = i;
    // A type declaration starts with a type keyword, with two exceptions: "TYPE name" without "("
    // is a type definition, and TYPE IS, CLASS IS and CLASS DEFAULT are guards. parseTypeSpec
    // moves k past the spec, for example past "REAL*8" or "CHARACTER(LEN=N)".
    if (isTypeKeyword(w) && !(w == kw::TYPE && !isOp(t[i + 1], Op::LParen)) &&
        !((w == kw::TYPE || w == kw::CLASS) && (isId(t[i + 1], kw::IS) || isId(t[i + 1], kw::DEFAULT))) &&
        parseTypeSpec(t, k, type)) {
        std::string_view ty = view(type);
        // Sizes outside the standard are reported for portability: DOUBLE COMPLEX, BYTE, or a "*"
        // size as in REAL*8. A CHARACTER*n length is not reported.
        if (ty.rfind("DOUBLE COMPLEX", 0) == 0 || ty == "BYTE" || ty.find('*') != std::string_view::npos)
            if (baseType(type) != "CHARACTER") portability("type size " + std::string(ty), false);
        // names in a length or kind: CHARACTER*(LEN), REAL(KIND=DP)
        if (w != kw::DOUBLE && w != kw::TYPE && w != kw::CLASS) expr(t, i + 1, k);
        else if (w == kw::TYPE || w == kw::CLASS) {
            // TYPE(POINT): the type's name is referenced (kinds of parameterized types too)
            if (t[i + 2].kind == Tok::Ident) {
                // In TYPE(POINT), the name at i + 2 gets the Used bit set directly in refKinds,
                // but only when it is already known as a type name.
                Symbol* ts = cur_->findMutable(t[i + 2].id);
                if (ts && ts->isTypeName) ts->refKinds |= 1u << static_cast<unsigned>(RefKind::Used);
            }
        }
        // The entities start at k, just after the spec.
        typeStatement(t, k, type);
        return true;
    }
    if ((w == kw::TYPE || w == kw::CLASS) && (isId(t[i + 1], kw::IS) || isId(t[i + 1], kw::DEFAULT))) {
        return false;  // a guard of SELECT TYPE, an executable statement
    }
    // The type's name follows "::" when there is one, and otherwise follows TYPE directly. In
    // "TYPE, EXTENDS(BASE) :: POINT", n points at POINT, and BASE, two tokens after EXTENDS,
    // counts as used. inTypeDef_ opens the definition's body, and typeContains_ starts false for
    // it.
    if (w == kw::TYPE) {  // derived type definition: TYPE [, attrs ::] name
        inTypeDef_ = true;
        typeContains_ = false;
        size_t n = findTop(t, i + 1, t.size() - 1, Op::DColon);
        n = n < t.size() - 1 ? n + 1 : i + 1;
        for (size_t q = i + 1; q < n; ++q)  // EXTENDS(parent)
            if (isId(t[q], kw::EXTENDS) && t[q + 2].kind == Tok::Ident) useName(t[q + 2].id, RefKind::Used);
        bool isPublic = false, isPrivate = false;
        for (size_t q = i + 1; q < n; ++q) {
            if (isId(t[q], kw::PUBLIC)) isPublic = true;
            if (isId(t[q], kw::PRIVATE)) isPrivate = true;
        }
        if (t[n].kind == Tok::Ident) {
            Symbol& s = ref(t[n].id, RefKind::Declared);
            s.isTypeName = true;
            if (isPublic) s.isPublic = true;
            if (isPrivate) s.isPrivate = true;
            s.explicitType = true;
            if (!s.declLine) {
                s.declLine = line_;
                s.declFile = file_;
            }
        }
        return true;
    }
    if (w == kw::ENUM) {
        inEnum_ = true;
        return true;
    }
    if (w == kw::IMPLICIT) {
        implicitStatement(t, i + 1);
        return true;
    }
    // Only names followed by "(" are declared and given a shape; bracketed codimensions are
    // skipped.
    if (w == kw::DIMENSION || w == kw::CODIMENSION) {
        k = i + 1;
        if (isOp(t[k], Op::DColon)) ++k;
        while (t[k].kind != Tok::End) {
            if (t[k].kind == Tok::Ident && isOp(t[k + 1], Op::LParen)) {
                ref(t[k].id, RefKind::Declared);
                k = arrayBounds(t, k + 1, t[k].id);
            } else if (isOp(t[k], Op::LBracket)) {
                k = matchParen(t, k) + 1;
            } else {
                ++k;
            }
        }
        return true;
    }
    if (w == kw::COMMON) {
        commonStatement(t, i + 1);
        return true;
    }
    if (w == kw::PARAMETER) {
        // Only the parenthesized form is taken here; without "(" the statement goes back to the
        // caller.
        if (!isOp(t[i + 1], Op::LParen)) return false;
        size_t c = matchParen(t, i + 1);
        size_t b = i + 2;
        while (b < c) {
            size_t e = findTop(t, b, c, Op::Comma);
            // Each "NAME = value" item, up to a top-level comma, stores the value's text. The
            // truncation check is the same one made for typed initial values. It uses the type the
            // symbol has at this point, so only earlier declarations or IMPLICIT rules count.
            if (t[b].kind == Tok::Ident && isOp(t[b + 1], Op::Assign)) {
                expr(t, b + 2, e);
                Symbol& s = ref(t[b].id, RefKind::Declared);
                s.isParam = true;
                s.paramValue = intern(joinText(t, b + 2, e));
                if (!s.declLine) {
                    s.declLine = line_;
                    s.declFile = file_;
                }
                TypeInfo ti = typeInfo(s.type);
                if (e == b + 3 && t[b + 2].kind == Tok::Double && ti.base == Base::Real && ti.size == 4 && !ti.kindExpr &&
                    view(s.type) != "DOUBLE PRECISION" && !exactInReal(t.text(b + 2)))
                    diags_.add(msg::kTruncation, file_, line_, cur_->name,
                               {std::string(t.text(b + 2)), "REAL", str(t[b].id)});
            }
            b = e + 1;
        }
        return true;
    }
    if (w == kw::EXTERNAL || w == kw::INTRINSIC) {
        k = i + 1;
        if (isOp(t[k], Op::DColon)) ++k;
        nameList(k, [&](Name n) {
            Symbol& s = ref(n, RefKind::Declared);
            if (w == kw::EXTERNAL) s.isExternal = s.isProcedure = true;
            else s.isIntrinsic = s.declaredIntrinsic = true;
        });
        return true;
    }
    if (w == kw::SAVE) {
        for (k = i + 1; t[k].kind != Tok::End; ++k) {
            // A "/block/" names a COMMON block, not a variable, so k skips to its closing slash. A
            // bare SAVE marks nothing here.
            if (isOp(t[k], Op::Slash)) {  // a COMMON block name
                while (t[k + 1].kind != Tok::End && !isOp(t[k + 1], Op::Slash)) ++k;
                ++k;
                continue;
            }
            if (t[k].kind == Tok::Ident) {
                Symbol& s = ref(t[k].id, RefKind::Declared);
                s.isSave = true;
            }
        }
        return true;
    }
    if (w == kw::DATA && (t[i + 1].kind == Tok::Ident || isOp(t[i + 1], Op::LParen))) {
        dataStatement(t, i + 1);
        return true;
    }
    if (w == kw::EQUIVALENCE) {
        // each parenthesized list is one group of names sharing storage
        int d = 0;
        for (k = i + 1; t[k].kind != Tok::End; ++k) {
            if (isOp(t[k], Op::LParen)) {
                if (++d == 1) cur_->equivalences.emplace_back();
                continue;
            }
            if (isOp(t[k], Op::RParen)) {
                --d;
                continue;
            }
            if (t[k].kind != Tok::Ident) continue;
            if (d > 1) {  // a name inside a subscript
                useName(t[k].id, RefKind::Used);
                continue;
            }
            Symbol& s = ref(t[k].id, RefKind::Declared);
            s.inEquiv = true;
            if (d == 1 && !cur_->equivalences.empty()) cur_->equivalences.back().push_back(t[k].id);
        }
        return true;
    }
    if (w == kw::NAMELIST) {
        for (k = i + 1; t[k].kind != Tok::End; ++k) {
            // k += 2 lands on the closing slash of "/group/", so the group's name is not marked;
            // every other name is a member.
            if (isOp(t[k], Op::Slash)) {
                k += 2;
                continue;
            }
            if (t[k].kind == Tok::Ident) {
                Symbol& s = ref(t[k].id, RefKind::Declared);
                s.isNamelist = true;
            }
        }
        return true;
    }
    if (w == kw::USE) {
        useStatement(t, i + 1);
        return true;
    }
    if (w == kw::PUBLIC || w == kw::PRIVATE) {
        k = i + 1;
        if (isOp(t[k], Op::DColon)) ++k;
        // A bare PRIVATE makes a module's names private by default. A bare PUBLIC, or PRIVATE
        // outside a module, records nothing.
        if (t[k].kind == Tok::End) {
            if (w == kw::PRIVATE && cur_->kind == UnitKind::Module) cur_->defaultPrivate = true;
            return true;
        }
        for (; t[k].kind != Tok::End; ++k) {
            // OPERATOR(.X.), ASSIGNMENT(=): generic names
            if (isOp(t[k], Op::LParen)) {
                k = matchParen(t, k);
                continue;
            }
            if (t[k].kind != Tok::Ident || t[k].id == kw::OPERATOR || t[k].id == kw::ASSIGNMENT) continue;
            Symbol& s = cur_->sym(t[k].id, file_, line_);
            if (w == kw::PUBLIC) s.isPublic = true;
            else s.isPrivate = true;
        }
        return true;
    }
    if (w == kw::SEQUENCE || w == kw::IMPORT) {
        return true;  // they name things declared elsewhere
    }
    if (w == kw::OPTIONAL || w == kw::ALLOCATABLE || w == kw::POINTER || w == kw::TARGET || w == kw::INTENT ||
        w == kw::VALUE || w == kw::VOLATILE || w == kw::PROTECTED || w == kw::ASYNCHRONOUS || w == kw::CONTIGUOUS ||
        (w == kw::BIND && isOp(t[i + 1], Op::LParen))) {
        k = i + 1;
        Intent intent = Intent::None;
        // A parenthesis right after the keyword is read as INTENT's, the same way typeStatement
        // reads it. s.intent takes that value, and the declaration's place is recorded, only for
        // INTENT.
        if (isOp(t[k], Op::LParen)) {
            size_t c = matchParen(t, k);
            bool in = false, out = false;
            for (size_t r = k + 1; r < c; ++r) {
                if (isId(t[r], kw::IN)) in = true;
                if (isId(t[r], kw::OUT)) out = true;
                if (isId(t[r], kw::INOUT)) in = out = true;
            }
            intent = in && out ? Intent::InOut : in ? Intent::In : out ? Intent::Out : Intent::None;
            k = c + 1;
        }
        if (isOp(t[k], Op::DColon)) ++k;
        while (t[k].kind != Tok::End) {
            if (t[k].kind == Tok::Ident) {
                Name n = t[k].id;
                Symbol& s = ref(n, RefKind::Declared);
                if (w == kw::OPTIONAL) s.isOptional = true;
                if (w == kw::POINTER) s.isPointer = true;
                if (w == kw::ALLOCATABLE) s.isAllocatable = true;
                if (w == kw::TARGET) s.isTarget = true;
                if (w == kw::INTENT) {
                    s.intent = intent;
                    if (!s.declLine) {
                        s.declLine = line_;
                        s.declFile = file_;
                    }
                }
                ++k;
                if (isOp(t[k], Op::LParen)) k = arrayBounds(t, k, n);  // POINTER :: P(:)
                continue;
            }
            // Any other parenthesized part is skipped whole.
            if (isOp(t[k], Op::LParen)) k = matchParen(t, k);
            ++k;
        }
        return true;
    }
    // Each INTERFACE raises interfaceDepth_. A generic name is taken only when it is the last
    // token, as in "INTERFACE SWAP". "INTERFACE OPERATOR(.X.)" sets operatorInterface_ instead,
    // and a bare INTERFACE leaves genericName_ at 0. A generic name is declared as a procedure
    // with an explicit type.
    if (w == kw::INTERFACE || (w == kw::ABSTRACT && isId(t[i + 1], kw::INTERFACE))) {
        ++interfaceDepth_;
        abstractInterface_ = w == kw::ABSTRACT;
        portability("INTERFACE block", true);
        // a named interface is generic: its specific procedures follow
        size_t n = w == kw::ABSTRACT ? i + 2 : i + 1;
        genericName_ = t[n].kind == Tok::Ident && t[n + 1].kind == Tok::End ? t[n].id : 0;
        operatorInterface_ = isId(t[n], kw::OPERATOR) || isId(t[n], kw::ASSIGNMENT);
        if (genericName_) {
            prog_.generics[genericName_];
            Symbol& g = ref(genericName_, RefKind::Declared);
            g.isGeneric = true;
            g.isProcedure = true;
            g.explicitType = true;
        }
        return true;
    }
    // PROCEDURE is taken as a declaration here only when "(" or "::" comes next; other PROCEDURE
    // forms reach the false below.
    if (w == kw::PROCEDURE && (isOp(t[i + 1], Op::LParen) || isOp(t[i + 1], Op::DColon))) {
        procedureStatement(t, i + 1);
        return true;
    }
    if (w == kw::GENERIC) {
        // a generic binding outside a type: the specifics are referenced
        size_t a = findTop(t, i, t.size() - 1, Op::Arrow);
        // Every name after the top-level "=>" is recorded as a referenced procedure.
        for (size_t q = a + 1; t[q].kind != Tok::End; ++q)
            if (t[q].kind == Tok::Ident) prog_.referencedProcedures.push_back(t[q].id);
        return true;
    }
    if (w == kw::FORMAT && isOp(t[i + 1], Op::LParen)) {
        return false;  // handled with the executable statements for its label
    }
    if (w == kw::MODULE && isId(t[i + 1], kw::PROCEDURE)) {
        // Each name after MODULE PROCEDURE is recorded as a referenced procedure.
        for (size_t q = i + 2; t[q].kind != Tok::End; ++q)
            if (t[q].kind == Tok::Ident) prog_.referencedProcedures.push_back(t[q].id);
        return true;
    }
    return false;
}

// The bounds in the parentheses at OPEN make OWNER an array of that shape;
// the bound expressions count as uses. Returns the index after the ")".
size_t Parser::arrayBounds(const Toks& t, size_t open, Name owner) {
    // Records the shape the same way the DIMENSION attribute does. The text of each bound, split
    // at top-level commas, goes into a new run at the end of dimsPool, and s.dims and rank point
    // at that run. For example, "A(10, 0:N)" appends two entries, sets rank 2 and counts N as
    // used. Every call appends a new run; earlier runs are not reused.
    const size_t close = matchParen(t, open);
    std::vector<Name> dims;
    size_t b = open + 1;
    while (b < close) {
        const size_t e = findTop(t, b, close, Op::Comma);
        dims.push_back(intern(joinText(t, b, e)));
        expr(t, b, e);
        b = e + 1;
    }
    Symbol& s = cur_->sym(owner, file_, line_);
    s.isArray = true;
    s.dims = static_cast<std::uint32_t>(cur_->dimsPool.size());
    s.rank = static_cast<std::uint16_t>(dims.size());
    cur_->dimsPool.insert(cur_->dimsPool.end(), dims.begin(), dims.end());
    return close + 1;
}

}  // namespace quarl
