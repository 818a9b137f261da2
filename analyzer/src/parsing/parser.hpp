// Turns statements into program units: declarations, references, calls,
// COMMON blocks, labels; reports statement-level faults on the way.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/diagnostics.hpp"
#include "parsing/lexer.hpp"
#include "driver/options.hpp"
#include "reading/source_reader.hpp"
#include "model/symbols.hpp"

namespace quarl {

class Parser {
public:
    Parser(const Options& opt, Diagnostics& diags, Program& prog);

    // Parses the statements of one top-level file: begin, each statement
    // in order, end. parseFile does all three.
    void begin(int topFile);
    void statement(const Statement& st);
    void end();
    void parseFile(const std::vector<Statement>& stmts, int topFile);
    // Called with each unit as it ends: what needs the unit alone may be
    // done and dropped then, rather than held for the whole program.
    void onUnitEnded(std::function<void(Unit&)> fn) { unitEnded_ = std::move(fn); }

private:
    using Toks = Tokens;
    const Options& opt_;
    Diagnostics& diags_;
    Program& prog_;
    const bool keepRefs_;  // references with line numbers, for the cross-reference
    const bool quotientCheck_;  // message 210 is on

    Unit* cur_ = nullptr;
    std::function<void(Unit&)> unitEnded_;
    bool contains_ = false;     // CONTAINS seen in the current unit
    int interfaceDepth_ = 0;
    bool abstractInterface_ = false;
    Name genericName_ = 0;      // name of the generic interface being read
    Name interfaceFunction_ = 0, interfaceResult_ = 0;  // the function of the interface body being read
    bool operatorInterface_ = false;
    bool inTypeDef_ = false;
    bool typeContains_ = false;  // in the type-bound procedure part of a type definition
    bool inEnum_ = false;
    bool incompleteNext_ = false;  // an included file before the next unit was missing
    bool unreachable_ = false;  // after an unconditional transfer
    bool reportedUnreachable_ = false;
    bool maxlocCall_ = false;   // the statement being scanned calls MAXLOC or MINLOC
    enum class BlockKind : std::uint8_t { If, Do, Select, Where, Other };
    struct Block {
        BlockKind kind;
        int label;  // labelled DO
        int line;
        int file = 0;
        Name doVar = 0;  // the DO variable
        // the function result's state: on entry, and the AND of the branch
        // (or EXIT) ends so far
        bool entry = false, acc = true;
        bool hasDefault = false;  // ELSE, CASE DEFAULT, CLASS DEFAULT
        bool firstBranch = true;
        bool infinite = false;    // DO without control: left only by EXIT
        bool skipped = false;     // a conditional CYCLE, EXIT or jump inside this loop
    };
    std::vector<Block> blocks_;
    // What a definition changes: how a name is given a value.
    enum class Def : std::uint8_t { None, Assign, PointerAssign, DoVar, Read, Specifier, Allocate, Write };
    // Flow inside the unit being parsed (its executable part).
    bool resultSet_ = false;      // the function result is set on the path being parsed
    bool flowUnknown_ = false;    // jumps or ENTRY: paths are not followed
    bool inLogicalIf_ = false;    // parsing the statement of a logical IF
    std::uint32_t stmtIndex_ = 0;
    // label -> its statement's index, and its place among the unit's labels
    std::unordered_map<int, std::pair<std::uint32_t, std::uint32_t>> labelStmt_;
    struct Candidate {
        std::uint32_t sym, stmt;
        int line, file;
        bool live;
    };
    std::vector<Candidate> readCandidates_;
    struct GuardFrame {
        size_t depth;       // blocks_ size of its SELECT TYPE
        Name selector;      // the name the guards type
        Name type = 0;      // the guard in effect ("?" for CLASS DEFAULT)
    };
    std::vector<GuardFrame> guards_;
    std::vector<Name> excluded_;  // statement-function dummies while scanning its body
    std::vector<Token> tokenBuf_;
    int file_ = 0, line_ = 0, topFile_ = 0;
    int curLabel_ = 0;           // label of the statement being parsed
    std::unordered_map<Name, Unit*> modules_;  // modules parsed so far

    // units
    void openUnit(UnitKind kind, Name name, const std::vector<Name>& dummies, Name type, Name result);
    void closeUnit(int line);
    void ensureUnit();

    // statements
    void dispatch(const Toks& t, size_t i, int label);
    void dispatchStatement(const Toks& t, size_t i);
    bool header(const Toks& t, size_t i);
    bool headerUnit(const Toks& t, size_t i);
    bool declaration(const Toks& t, size_t i);
    void interfaceBody(const Toks& t);
    void typeDefinitionBody(const Toks& t);
    void executable(const Toks& t, size_t i);
    void typeStatement(const Toks& t, size_t i, Name type);
    void procedureStatement(const Toks& t, size_t i);
    void commonStatement(const Toks& t, size_t i);
    void dataStatement(const Toks& t, size_t i);
    void dataObjects(const Toks& t, size_t b, size_t e);
    void implicitStatement(const Toks& t, size_t i);
    void useStatement(const Toks& t, size_t i);
    void ioStatement(const Toks& t, size_t i, Name kw);
    void callStatement(const Toks& t, size_t i);
    void doStatement(const Toks& t, size_t i);
    void ifStatement(const Toks& t, size_t i);
    void gotoStatement(const Toks& t, size_t i);
    void allocateStatement(const Toks& t, size_t i);
    void associateStatement(const Toks& t, size_t i);
    void unrecognized();

    // expressions
    const Symbol* lookup(Name n) const;
    void expr(const Toks& t, size_t b, size_t e);
    bool impliedDoVariable(const Toks& t, size_t k) const;
    size_t arrayBounds(const Toks& t, size_t open, Name owner);
    void functionCall(const Toks& t, size_t open, size_t close, Name n, bool intrinsic, bool typeBound);
    size_t designator(const Toks& t, size_t i, size_t e, bool set, Def how = Def::None);  // returns index after it
    void callArgs(const Toks& t, size_t open, size_t close, CallSite& cs);
    // expression types (parser_types.cpp)
    struct Typed {
        Name type = 0;          // 0: not known
        bool quotient = false;  // an INTEGER quotient that truncated (I/J, 3/4)
        bool constant = false;  // an integer constant, with its value
        long long value = 0;
        size_t b = 0, e = 0;    // its tokens
    };
    struct TypeScan {
        const Toks& t;
        size_t i, e;
        std::string truncated;  // the first truncating quotient used in REAL arithmetic
    };
    Name exprType(const Toks& t, size_t b, size_t e);
    Typed typeOf(const Toks& t, size_t b, size_t e, std::string* truncated);
    Typed scanLogical(TypeScan& s);
    Typed scanConcat(TypeScan& s);
    Typed scanAdd(TypeScan& s);
    Typed scanMul(TypeScan& s);
    Typed scanLeft(TypeScan& s, Typed r, Op x, Op y, Typed (Parser::*next)(TypeScan&));
    Typed scanPower(TypeScan& s);
    Typed scanPrimary(TypeScan& s);
    Typed scanName(TypeScan& s);
    Name intrinsicType(const Toks& t, Name fn, size_t open, size_t close);
    Typed arithmetic(TypeScan& s, const Typed& a, const Typed& b, Op op);
    void checkQuotient(const Toks& t, size_t lhs, size_t eq);
    Symbol& ref(Name n, RefKind kind);
    void useName(Name n, RefKind kind);
    void setName(Name n, Def how = Def::None);
    void inquire(Name n);
    void labelUse(std::string_view l, bool jump = false);

    // flow (parser_flow.cpp)
    void pushBlock(BlockKind kind, int label, Name doVar = 0, bool infinite = false);
    void popBlock();
    bool pathSet() const { return unreachable_ || resultSet_; }
    void branch(bool isDefault);  // ELSE [IF], CASE, TYPE IS ...: a new branch of the innermost block
    void exitLoop(bool named);
    void transfer(bool leavesUnit);  // RETURN, STOP, GOTO, CYCLE, EXIT: the path ends here
    void endOfExecution();           // END or CONTAINS
    void checkDefinition(Name n, Def how);
    void readBeforeSet(Symbol& s);
    void backwardJump(int label);
    void finishReads();
    bool conditionalInLoop() const;
    Name guardType(Name n) const;
    void checkSubscripts(const Symbol& s, const Toks& t, size_t open, size_t close);
    std::vector<std::pair<size_t, size_t>> subscripts_;  // checkSubscripts' list, its room kept
    void portability(const std::string& feature, bool f90Feature);
    bool excluded(Name n) const;
    void checkTruncation(const Toks& t, size_t lhs, size_t eq);

    bool parseTypeSpec(const Toks& t, size_t& i, Name& type);
    static size_t matchParen(const Toks& t, size_t open);
    static size_t findTop(const Toks& t, size_t b, size_t e, Op op);
};

// After all files: resolves USE and host association, which may refer to
// units parsed later, and the kinds of types.
void linkUnits(Program& prog, Diagnostics& diags, const Options& opt);

}  // namespace quarl
