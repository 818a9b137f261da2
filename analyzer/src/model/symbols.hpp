// The analyzed program: units with flat symbol tables, call sites, COMMON
// blocks and labels. Names are interned (names.hpp).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/names.hpp"

namespace quarl {

enum class UnitKind : std::uint8_t { Program, Subroutine, Function, BlockData, Module };
const char* unitKindName(UnitKind k);  // "PROGRAM", "SUBROUTINE", ...

enum class RefKind : std::uint8_t { Declared, Set, Used, Argument, Called };
const char* refKindCode(RefKind k);  // DEC, SET, USE, ARG, CAL

// One reference of a symbol; kept only for the cross-reference with line numbers.
struct Ref {
    std::uint32_t sym;  // index of the symbol in its unit
    int line;
    int file : 24;
    unsigned kind : 8;
};

enum class Intent : std::uint8_t { None, In, Out, InOut };

// A file's index kept in 16 bits (a symbol has two): a run of more than
// 65535 files names its later ones as the 65535th.
struct FileRef {
    std::uint16_t v = 0;
    FileRef() = default;
    FileRef(int f) : v(static_cast<std::uint16_t>(f < 0 ? 0 : f > 65535 ? 65535 : f)) {}
    operator int() const { return v; }
};

struct Symbol {
    Name name = 0;
    Name type = 0;        // type as written ("REAL(WP)", "CHARACTER*10") or implicit; 0: none
    Name rtype = 0;       // the type with its kind resolved ("REAL*8"); 0 while unknown
    // A COMMON variable is no constant: the two share their room.
    union {
        Name common = 0;  // COMMON block ("//" for blank COMMON)
        Name paramValue;  // PARAMETER value as text
    };
    int declLine = 0;  // first explicit declaration
    int firstLine = 0;
    int firstSetLine = 0, firstUseLine = 0;
    std::uint32_t dims = 0;    // first bound in the unit's dims pool
    FileRef declFile, firstFile;
    // references counted up to 65535 (a count is compared with 0 and with another)
    std::uint16_t sets = 0, uses = 0;
    std::uint16_t argPasses = 0;  // sets that are only passing it as an actual argument
    std::uint16_t rank = 0;    // number of bounds; an array when isArray
    std::uint8_t refKinds = 0; // one bit per RefKind seen
    Intent intent = Intent::None;
    bool explicitType : 1, isArray : 1, isDummy : 1, isParam : 1, isExternal : 1, isIntrinsic : 1;
    bool inCommon : 1, isSave : 1, inData : 1, isStmtFunc : 1, isResult : 1, inEquiv : 1;
    bool fromModule : 1, fromHost : 1, isNamelist : 1, isOptional : 1, declaredIntrinsic : 1;
    bool isStmtDummy : 1, isProcedure : 1, calledAsSub : 1, usedAsFunc : 1, passedAsArg : 1;
    bool isPointer : 1, isAllocatable : 1, isTarget : 1, isPrivate : 1, isPublic : 1, usedElsewhere : 1;
    bool isTypeName : 1, isGeneric : 1, isAssociate : 1, isConstruct : 1, isProcPointer : 1;
    bool readFirst : 1;  // read before anything set it, in statement order
    bool inquired : 1;   // named in an inquiry (SIZE, KIND, ALLOCATED, ...): referenced, its value not read
    bool pendingRead : 1;  // while parsing: a read before any set waits for the end of the unit
    Symbol()
        : explicitType(false), isArray(false), isDummy(false), isParam(false), isExternal(false),
          isIntrinsic(false), inCommon(false), isSave(false), inData(false), isStmtFunc(false), isResult(false),
          inEquiv(false), fromModule(false), fromHost(false), isNamelist(false), isOptional(false),
          declaredIntrinsic(false), isStmtDummy(false), isProcedure(false), calledAsSub(false), usedAsFunc(false),
          passedAsArg(false), isPointer(false), isAllocatable(false), isTarget(false), isPrivate(false),
          isPublic(false), usedElsewhere(false), isTypeName(false), isGeneric(false), isAssociate(false),
          isConstruct(false), isProcPointer(false), readFirst(false), inquired(false), pendingRead(false) {}
    // The type to check with: resolved when known.
    Name checkType() const { return rtype ? rtype : type; }
    std::string nameText() const { return str(name); }
};

// A reference count: one more, up to its largest value; its value before.
inline std::uint16_t bump(std::uint16_t& count) {
    std::uint16_t before = count;
    if (count < 65535) ++count;
    return before;
}
inline std::uint16_t saturated(long long v) {
    return static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// How an actual argument is written.
enum class ArgForm : std::uint8_t { Whole, Element, Constant, Expression, Label, Procedure };

struct ActualArg {
    Name name = 0;     // the variable, array or procedure named (also for elements)
    Name type = 0;     // type of a constant or expression; 0 unknown (names are looked up later)
    std::int16_t charLen = -1;  // length of a character constant (up to 32767)
    ArgForm form = ArgForm::Expression;
};

struct CallSite {
    Name callee = 0;
    int line = 0, file = 0;
    std::uint32_t argBegin = 0;  // in the unit's argument pool
    std::uint16_t argCount = 0;
    bool asFunction = false;
    bool intrinsic = false;
    bool typeBound = false;  // obj%proc(...): the binding is resolved by type, not by name
    bool keywords = false;   // an actual argument is written NAME=value (kept with the arguments)
};

struct CommonDecl {
    Name block = 0;  // 0 for blank COMMON
    std::vector<Name> members;
    int line = 0, file = 0;
};

// A scalar read where nothing can have set it yet: in straight-line code
// before the first assignment, or in the assignment itself.
struct ReadBeforeSet {
    Name name;
    int line, file;
};

// A statement that gives a value to what must not change there: an
// INTENT(IN) dummy, or the variable of a DO loop that is running.
struct Redefinition {
    Name name;
    int line, file;
    int otherLine, otherFile;  // the INTENT(IN) declaration, or the DO statement
    std::uint8_t how;          // what the statement does (Parser::Def)
    bool doVariable;
};

// A subscript that is a constant outside the array's declared bounds.
struct BadSubscript {
    Name array;
    int line, file;
    int position;
    long long value, lower, upper;
    bool upperKnown;
};

struct LabelDef {
    int label, file, line;
    bool format;
};
struct LabelUse {
    int label, file, line;
};

struct UseRename {
    Name local, module, remote;
};

struct Unit {
    UnitKind kind = UnitKind::Program;
    Name name = 0;
    Name resultType = 0;  // functions
    Name resultName = 0;  // the RESULT variable, or the function's name
    int file = 0;         // top-level file holding the unit
    int startLine = 0, endLine = 0;
    bool ended = false;
    bool isInternal = false;    // after CONTAINS
    bool isInterface = false;   // an abstract or explicit interface body
    bool defaultPrivate = false;  // a module whose names are private unless made public
    bool bindC = false;           // BIND(C): called from C
    bool elemental = false;       // an ELEMENTAL procedure takes arrays for its scalar dummies
    bool hasStop = false;         // holds STOP or ERROR STOP
    int resultUnsetLine = 0, resultUnsetFile = 0;  // a function: where a path ends with its result not set
    Unit* host = nullptr;
    std::vector<Name> dummies;
    // Adding a symbol may move the others: a Symbol& or a Symbol* is not
    // kept across a call that may add one (sym, ref, useName, expr, ...).
    std::vector<Symbol> symbols;
    NameIndex index;  // while the unit is parsed
    std::vector<std::uint32_t> byName_;  // open addressing: position + 1, 0 empty
    // a name's first slot in a table of `size` slots (any size)
    static size_t slotOf(Name n, size_t size) {
        std::uint32_t h = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
        return static_cast<size_t>((static_cast<std::uint64_t>(h) * size) >> 32);
    }
    std::vector<Name> dimsPool;
    std::vector<Ref> refs;  // with line-number cross-references only
    std::vector<CallSite> calls;
    std::vector<ActualArg> args;
    std::vector<CommonDecl> commons;
    std::vector<ReadBeforeSet> readsBeforeSet;
    std::vector<Redefinition> redefinitions;
    std::vector<BadSubscript> badSubscripts;
    std::vector<LabelDef> labelsDefined;
    std::vector<LabelUse> labelsUsed;
    std::vector<Name> uses;  // modules named in USE
    std::vector<std::pair<int, int>> useWhere;  // (file, line) of each USE
    std::vector<UseRename> useRenames;
    std::vector<UseRename> useOnly;    // names listed by ONLY (renames are in useRenames)
    std::vector<Name> onlyModules;     // modules every USE of which has ONLY
    std::vector<Name> entries;  // ENTRY names
    std::vector<std::vector<Name>> equivalences;
    std::vector<Name> implicitTypes;  // by letter; empty until an IMPLICIT statement
    std::vector<const Unit*> visibleModules;  // modules reachable through USE, set after linking
    bool implicitNone = false;
    bool incompleteScope = false;  // uses a module that is not among the analyzed files
    int statements = 0;
    int executable = 0;

    Symbol& sym(Name name, int file, int line);
    const Symbol* find(Name name) const {
        long i = position(name);
        return i < 0 ? nullptr : &symbols[static_cast<size_t>(i)];
    }
    Symbol* findMutable(Name name) {
        long i = position(name);
        return i < 0 ? nullptr : &symbols[static_cast<size_t>(i)];
    }
    const Symbol* find(const std::string& name) const { return find(names().find(name)); }
    std::uint32_t indexOf(const Symbol& s) const { return static_cast<std::uint32_t>(position(s.name)); }
    // Once the unit has ended: a table of the symbols' positions only (the
    // names are the symbols' own) takes the place of the index.
    void compactIndex();
    long position(Name n) const {
        if (byName_.empty()) return index.find(n);
        const size_t size = byName_.size();
        for (size_t i = slotOf(n, size);; i = i + 1 == size ? 0 : i + 1) {
            const std::uint32_t slot = byName_[i];
            if (slot == 0) return -1;
            if (symbols[slot - 1].name == n) return static_cast<long>(slot - 1);
        }
    }
    Name implicitType(Name name) const;
    const ActualArg* argsOf(const CallSite& c) const { return args.data() + c.argBegin; }
    std::vector<Name> dimsOf(const Symbol& s) const {
        return std::vector<Name>(dimsPool.begin() + s.dims, dimsPool.begin() + s.dims + s.rank);
    }
    std::string nameText() const { return str(name); }
};

struct UnitNameHash {
    size_t operator()(const std::pair<const Unit*, Name>& k) const {
        return std::hash<const void*>()(k.first) ^ (static_cast<size_t>(k.second) * 0x9E3779B97F4A7C15ull);
    }
};

struct InterfaceInfo {
    UnitKind kind;
    int nargs;
};

struct Program {
    std::vector<std::unique_ptr<Unit>> units;
    // Interface bodies: procedure name -> kind and dummy count as declared.
    std::unordered_map<Name, InterfaceInfo> interfaces;
    // Generic interfaces: generic name -> its specific procedures.
    std::unordered_map<Name, std::vector<Name>> generics;
    // Gives back what only the checks read, as soon as they are done: after
    // the checks inside units the labels and the facts of the flow checks,
    // after the checks across units the actual arguments. The reports keep
    // units, symbols, calls and COMMON blocks.
    static void releaseUnitCheckFacts(Unit& u);  // one unit's, as soon as its checks are done
    void releaseArguments();
    void releaseCommonMembers();  // the members of COMMON statements: read by the checks across units only
    // Procedures reached other than by a call: type-bound bindings, procedure
    // pointer targets, procedures passed on.
    std::vector<Name> referencedProcedures;
    // The module procedure a name of a unit stands for through USE.
    std::unordered_map<std::pair<const Unit*, Name>, const Unit*, UnitNameHash> useResolved;
};

}  // namespace quarl
