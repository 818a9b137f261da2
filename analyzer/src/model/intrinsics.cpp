/*
 * Builds, once and on first use, lookup tables of Fortran intrinsic procedures. Each name from the
 * typed, generic and subroutine lists is interned in the shared name table and marked as an
 * intrinsic function or intrinsic subroutine. Typed functions also map to an interned result type,
 * and ISO_FORTRAN_ENV names map to their types. The queries that read these marks first call
 * tables(), so the marks are in place before names().attrs is consulted. ISO_C_BINDING and the
 * IEEE modules are answered from name prefixes instead of tables, and inquiry functions come from
 * a separate set built on its first use.
 */
#include "model/intrinsics.hpp"

#include <unordered_map>
#include <unordered_set>

namespace quarl {

namespace {

// The name and result-type text of one function in kTyped; the Tables constructor interns both and
// compares the result text as a string.
struct Entry {
    const char* name;
    const char* result;  // nullptr: generic, the type follows the arguments
};

// Functions with a fixed result type.
const Entry kTyped[] = {
    // INTEGER
    {"IABS", "INTEGER"}, {"IDIM", "INTEGER"}, {"ISIGN", "INTEGER"}, {"IFIX", "INTEGER"}, {"IDINT", "INTEGER"},
    {"INT", "INTEGER"}, {"NINT", "INTEGER"}, {"IDNINT", "INTEGER"}, {"LEN", "INTEGER"}, {"INDEX", "INTEGER"},
    {"ICHAR", "INTEGER"}, {"IACHAR", "INTEGER"}, {"LEN_TRIM", "INTEGER"}, {"MAX0", "INTEGER"}, {"MIN0", "INTEGER"},
    {"MAX1", "INTEGER"}, {"MIN1", "INTEGER"}, {"KIND", "INTEGER"}, {"SIZE", "INTEGER"}, {"LBOUND", "INTEGER"},
    {"UBOUND", "INTEGER"}, {"COUNT", "INTEGER"}, {"SCAN", "INTEGER"}, {"VERIFY", "INTEGER"}, {"DIGITS", "INTEGER"},
    {"EXPONENT", "INTEGER"}, {"MAXEXPONENT", "INTEGER"}, {"MINEXPONENT", "INTEGER"}, {"PRECISION", "INTEGER"},
    {"RADIX", "INTEGER"}, {"RANGE", "INTEGER"}, {"BIT_SIZE", "INTEGER"}, {"SELECTED_INT_KIND", "INTEGER"},
    {"SELECTED_REAL_KIND", "INTEGER"}, {"SELECTED_CHAR_KIND", "INTEGER"}, {"CEILING", "INTEGER"},
    {"FLOOR", "INTEGER"}, {"LEADZ", "INTEGER"}, {"TRAILZ", "INTEGER"}, {"POPCNT", "INTEGER"},
    {"POPPAR", "INTEGER"}, {"STORAGE_SIZE", "INTEGER"}, {"RANK", "INTEGER"}, {"IARGC", "INTEGER"},
    {"COMMAND_ARGUMENT_COUNT", "INTEGER"}, {"NUM_IMAGES", "INTEGER"}, {"THIS_IMAGE", "INTEGER"},
    {"IMAGE_INDEX", "INTEGER"}, {"FINDLOC", "INTEGER"}, {"MAXLOC", "INTEGER"}, {"MINLOC", "INTEGER"},
    {"LOC", "INTEGER*8"}, {"SIZEOF", "INTEGER*8"}, {"C_SIZEOF", "INTEGER*8"}, {"JIDINT", "INTEGER"}, {"IIDINT", "INTEGER"},
    {"JNINT", "INTEGER"}, {"ININT", "INTEGER"}, {"IRAND", "INTEGER"}, {"ZEXT", "INTEGER"}, {"INT2", "INTEGER*2"},
    {"INT8", "INTEGER*8"}, {"IQINT", "INTEGER"}, {"IQNINT", "INTEGER"}, {"LNBLNK", "INTEGER"}, {"GETPID", "INTEGER"},
    {"IERRNO", "INTEGER"},
    // REAL
    {"FLOAT", "REAL"}, {"SNGL", "REAL"}, {"AMAX0", "REAL"}, {"AMIN0", "REAL"}, {"AMAX1", "REAL"},
    {"AMIN1", "REAL"}, {"AMOD", "REAL"}, {"ALOG", "REAL"}, {"ALOG10", "REAL"}, {"CABS", "REAL"}, {"SECNDS", "REAL"},
    {"RAND", "REAL"}, {"RAN", "REAL"}, {"ETIME", "REAL"}, {"DTIME", "REAL"}, {"SNGLQ", "REAL"}, {"FLOATI", "REAL"},
    {"FLOATJ", "REAL"}, {"FLOATK", "REAL"},
    // DOUBLE PRECISION
    {"DBLE", "DOUBLE PRECISION"}, {"DPROD", "DOUBLE PRECISION"}, {"DABS", "DOUBLE PRECISION"},
    {"DSQRT", "DOUBLE PRECISION"}, {"DSIN", "DOUBLE PRECISION"}, {"DCOS", "DOUBLE PRECISION"},
    {"DTAN", "DOUBLE PRECISION"}, {"DASIN", "DOUBLE PRECISION"}, {"DACOS", "DOUBLE PRECISION"},
    {"DATAN", "DOUBLE PRECISION"}, {"DATAN2", "DOUBLE PRECISION"}, {"DSINH", "DOUBLE PRECISION"},
    {"DCOSH", "DOUBLE PRECISION"}, {"DTANH", "DOUBLE PRECISION"}, {"DEXP", "DOUBLE PRECISION"},
    {"DLOG", "DOUBLE PRECISION"}, {"DLOG10", "DOUBLE PRECISION"}, {"DMAX1", "DOUBLE PRECISION"},
    {"DMIN1", "DOUBLE PRECISION"}, {"DMOD", "DOUBLE PRECISION"}, {"DSIGN", "DOUBLE PRECISION"},
    {"DDIM", "DOUBLE PRECISION"}, {"DINT", "DOUBLE PRECISION"}, {"DNINT", "DOUBLE PRECISION"},
    {"DIMAG", "DOUBLE PRECISION"}, {"DREAL", "DOUBLE PRECISION"}, {"DFLOAT", "DOUBLE PRECISION"},
    {"CDABS", "DOUBLE PRECISION"}, {"ZABS", "DOUBLE PRECISION"}, {"DERF", "DOUBLE PRECISION"},
    {"DERFC", "DOUBLE PRECISION"}, {"DGAMMA", "DOUBLE PRECISION"}, {"DLGAMA", "DOUBLE PRECISION"},
    {"DASINH", "DOUBLE PRECISION"}, {"DACOSH", "DOUBLE PRECISION"}, {"DATANH", "DOUBLE PRECISION"},
    {"DCOTAN", "DOUBLE PRECISION"}, {"DSIND", "DOUBLE PRECISION"}, {"DCOSD", "DOUBLE PRECISION"},
    {"DTAND", "DOUBLE PRECISION"}, {"DBESJ0", "DOUBLE PRECISION"}, {"DBESJ1", "DOUBLE PRECISION"},
    {"DBESJN", "DOUBLE PRECISION"}, {"DBESY0", "DOUBLE PRECISION"}, {"DBESY1", "DOUBLE PRECISION"},
    {"DBESYN", "DOUBLE PRECISION"}, {"DFLOTI", "DOUBLE PRECISION"}, {"DFLOTJ", "DOUBLE PRECISION"},
    {"DBLEQ", "DOUBLE PRECISION"}, {"DRAND", "DOUBLE PRECISION"}, {"DTIME", "REAL"},
    // COMPLEX
    {"CMPLX", "COMPLEX"}, {"CSQRT", "COMPLEX"}, {"CEXP", "COMPLEX"}, {"CLOG", "COMPLEX"}, {"CSIN", "COMPLEX"},
    {"CCOS", "COMPLEX"},
    // DOUBLE COMPLEX
    {"DCMPLX", "DOUBLE COMPLEX"}, {"DCONJG", "DOUBLE COMPLEX"}, {"CDSQRT", "DOUBLE COMPLEX"},
    {"CDEXP", "DOUBLE COMPLEX"}, {"CDLOG", "DOUBLE COMPLEX"}, {"CDSIN", "DOUBLE COMPLEX"},
    {"CDCOS", "DOUBLE COMPLEX"}, {"ZSQRT", "DOUBLE COMPLEX"}, {"ZEXP", "DOUBLE COMPLEX"},
    {"ZLOG", "DOUBLE COMPLEX"}, {"ZSIN", "DOUBLE COMPLEX"}, {"ZCOS", "DOUBLE COMPLEX"},
    {"DCMPLXF", "DOUBLE COMPLEX"}, {"ZTAN", "DOUBLE COMPLEX"},
    // CHARACTER
    {"CHAR", "CHARACTER"}, {"ACHAR", "CHARACTER"}, {"TRIM", "CHARACTER"}, {"ADJUSTL", "CHARACTER"},
    {"ADJUSTR", "CHARACTER"}, {"REPEAT", "CHARACTER"}, {"NEW_LINE", "CHARACTER"},
    {"COMPILER_VERSION", "CHARACTER"}, {"COMPILER_OPTIONS", "CHARACTER"}, {"FDATE", "CHARACTER"},
    {"CTIME", "CHARACTER"},
    // LOGICAL
    {"LGE", "LOGICAL"}, {"LGT", "LOGICAL"}, {"LLE", "LOGICAL"}, {"LLT", "LOGICAL"}, {"ALL", "LOGICAL"},
    {"ANY", "LOGICAL"}, {"ALLOCATED", "LOGICAL"}, {"ASSOCIATED", "LOGICAL"}, {"PRESENT", "LOGICAL"},
    {"BTEST", "LOGICAL"}, {"IS_IOSTAT_END", "LOGICAL"}, {"IS_IOSTAT_EOR", "LOGICAL"},
    {"EXTENDS_TYPE_OF", "LOGICAL"}, {"SAME_TYPE_AS", "LOGICAL"}, {"IS_CONTIGUOUS", "LOGICAL"},
    {"C_ASSOCIATED", "LOGICAL"}, {"BGE", "LOGICAL"}, {"BGT", "LOGICAL"}, {"BLE", "LOGICAL"}, {"BLT", "LOGICAL"},
    {"ISNAN", "LOGICAL"}, {"IEEE_IS_NAN", "LOGICAL"}, {"IEEE_IS_FINITE", "LOGICAL"},
    {"IEEE_IS_NORMAL", "LOGICAL"}, {"IEEE_IS_NEGATIVE", "LOGICAL"}, {"IEEE_UNORDERED", "LOGICAL"},
    {"IEEE_SUPPORT_NAN", "LOGICAL"}, {"IEEE_SUPPORT_INF", "LOGICAL"}, {"IEEE_SUPPORT_DATATYPE", "LOGICAL"},
    {"IEEE_SUPPORT_DENORMAL", "LOGICAL"}, {"IEEE_SUPPORT_DIVIDE", "LOGICAL"}, {"IEEE_SUPPORT_FLAG", "LOGICAL"},
    {"IEEE_SUPPORT_HALTING", "LOGICAL"}, {"IEEE_SUPPORT_ROUNDING", "LOGICAL"}, {"IEEE_SUPPORT_SQRT", "LOGICAL"},
    {"IEEE_SUPPORT_STANDARD", "LOGICAL"}, {"IEEE_SUPPORT_UNDERFLOW_CONTROL", "LOGICAL"},
    {"OUT_OF_RANGE", "LOGICAL"},
};

// Generic functions: the result follows the arguments.
const char* const kGeneric[] = {
    "ABS", "ACOS", "ASIN", "ATAN", "ATAN2", "COS", "COSH", "SIN", "SINH", "TAN", "TANH", "EXP", "LOG", "LOG10",
    "SQRT", "SIGN", "DIM", "MOD", "MODULO", "MAX", "MIN", "AINT", "ANINT", "REAL", "AIMAG", "CONJG", "NEAREST",
    "SPACING", "RRSPACING", "SCALE", "SET_EXPONENT", "FRACTION", "EPSILON", "HUGE", "TINY", "CSHIFT", "EOSHIFT",
    "DOT_PRODUCT", "MATMUL", "MAXVAL", "MINVAL", "PRODUCT", "SUM", "PACK", "UNPACK", "RESHAPE", "SPREAD",
    "TRANSPOSE", "MERGE", "TRANSFER", "SHAPE", "NULL", "IBCLR", "IBSET", "IBITS", "ISHFT", "ISHFTC", "NOT", "IAND",
    "IOR", "IEOR", "ACOSH", "ASINH", "ATANH", "BESSEL_J0", "BESSEL_J1", "BESSEL_JN", "BESSEL_Y0", "BESSEL_Y1",
    "BESSEL_YN", "ERF", "ERFC", "ERFC_SCALED", "GAMMA", "LOG_GAMMA", "HYPOT", "NORM2", "PARITY", "IALL", "IANY",
    "IPARITY", "SHIFTA", "SHIFTL", "SHIFTR", "DSHIFTL", "DSHIFTR", "MASKL", "MASKR", "MERGE_BITS", "LOGICAL",
    "C_LOC", "C_FUNLOC", "IEEE_VALUE", "IEEE_CLASS", "IEEE_COPY_SIGN", "IEEE_LOGB", "IEEE_NEXT_AFTER", "IEEE_REM",
    "IEEE_RINT", "IEEE_SCALB", "IEEE_SELECTED_REAL_KIND", "IEEE_FMA", "IMAG", "REALPART", "IMAGPART", "COTAN",
    "SIND", "COSD", "TAND", "ASIND", "ACOSD", "ATAND", "ATAN2D", "LSHIFT", "RSHIFT", "AND", "OR", "XOR", "LGAMMA",
    "ALGAMA", "BESJ0", "BESJ1", "BESJN", "BESY0", "BESY1", "BESYN", "QEXT", "QFLOAT", "QREAL", "QABS", "QSQRT",
    "QSIN", "QCOS", "QTAN", "QEXP", "QLOG", "QLOG10", "QATAN", "QATAN2", "QMAX1", "QMIN1", "QMOD", "QSIGN", "CQABS",
    "CQSQRT", "CQEXP", "CQLOG", "CQSIN", "CQCOS", "QCMPLX", "QCONJG", "QIMAG", "QREAL", "QPROD",
    "ZEXT", "CO_BROADCAST",
};

// Names given only the intrinsic-subroutine mark; isIntrinsicSubroutine tests this mark alone,
// while isIntrinsic accepts either mark.
const char* const kSubroutines[] = {
    "RANDOM_NUMBER", "RANDOM_SEED", "RANDOM_INIT", "SYSTEM_CLOCK", "DATE_AND_TIME", "CPU_TIME", "MVBITS",
    "GET_COMMAND", "GET_COMMAND_ARGUMENT", "GET_ENVIRONMENT_VARIABLE", "EXECUTE_COMMAND_LINE", "MOVE_ALLOC",
    "C_F_POINTER", "C_F_PROCPOINTER", "GETARG", "GETENV", "EXIT", "FLUSH", "ABORT", "SLEEP", "SYSTEM", "DATE",
    "TIME", "IDATE", "ITIME", "ERRSNS", "ATOMIC_DEFINE", "ATOMIC_REF", "ATOMIC_ADD", "ATOMIC_AND", "ATOMIC_OR",
    "ATOMIC_XOR", "ATOMIC_CAS", "ATOMIC_FETCH_ADD", "CO_SUM", "CO_MAX", "CO_MIN", "CO_REDUCE", "CO_BROADCAST",
    "EVENT_QUERY", "IEEE_GET_FLAG", "IEEE_SET_FLAG", "IEEE_GET_HALTING_MODE", "IEEE_SET_HALTING_MODE",
    "IEEE_GET_ROUNDING_MODE", "IEEE_SET_ROUNDING_MODE", "IEEE_GET_STATUS", "IEEE_SET_STATUS",
    "IEEE_GET_UNDERFLOW_MODE", "IEEE_SET_UNDERFLOW_MODE", "IEEE_GET_MODES", "IEEE_SET_MODES", "SRAND",
    "GERROR", "PERROR", "CHDIR",
};

// A name defined by ISO_FORTRAN_ENV with the text of its type: the kind, unit and status constants
// are INTEGER, the lock, event and team types are TYPE(...) spellings.
struct ModuleEntity {
    const char* name;
    const char* type;
};
// Read only by the Tables constructor into isoFortranEnv; intrinsicModuleEntity consults it just
// for ISO_FORTRAN_ENV.
const ModuleEntity kIsoFortranEnv[] = {
    {"INT8", "INTEGER"}, {"INT16", "INTEGER"}, {"INT32", "INTEGER"}, {"INT64", "INTEGER"}, {"REAL32", "INTEGER"},
    {"REAL64", "INTEGER"}, {"REAL128", "INTEGER"}, {"INPUT_UNIT", "INTEGER"}, {"OUTPUT_UNIT", "INTEGER"},
    {"ERROR_UNIT", "INTEGER"}, {"IOSTAT_END", "INTEGER"}, {"IOSTAT_EOR", "INTEGER"},
    {"IOSTAT_INQUIRE_INTERNAL_UNIT", "INTEGER"}, {"CHARACTER_STORAGE_SIZE", "INTEGER"},
    {"NUMERIC_STORAGE_SIZE", "INTEGER"}, {"FILE_STORAGE_SIZE", "INTEGER"}, {"CHARACTER_KINDS", "INTEGER"},
    {"INTEGER_KINDS", "INTEGER"}, {"LOGICAL_KINDS", "INTEGER"}, {"REAL_KINDS", "INTEGER"},
    {"STAT_LOCKED", "INTEGER"}, {"STAT_UNLOCKED", "INTEGER"}, {"STAT_STOPPED_IMAGE", "INTEGER"},
    {"STAT_FAILED_IMAGE", "INTEGER"}, {"STAT_LOCKED_OTHER_IMAGE", "INTEGER"}, {"COMPILER_VERSION", "CHARACTER"},
    {"COMPILER_OPTIONS", "CHARACTER"}, {"LOCK_TYPE", "TYPE(LOCK_TYPE)"}, {"EVENT_TYPE", "TYPE(EVENT_TYPE)"},
    {"TEAM_TYPE", "TYPE(TEAM_TYPE)"},
};

// Built once through tables(). result maps a typed function to its interned result type;
// isoFortranEnv maps a module name to its interned type. Construction also sets attributes in the
// global name table, which is why queries that read only attributes still call tables() first.
struct Tables {
    std::unordered_map<Name, Name> result;
    std::unordered_map<Name, Name> isoFortranEnv;
    Tables() {
        // Keys are interned through the same table callers use, so a caller's Name for "DSQRT"
        // finds the entry made here.
        NameTable& nt = names();
        for (const auto& e : kTyped) {
            Name n = nt.intern(e.name);
            // Every kTyped name is also marked as a function, so isIntrinsic is true for it beside
            // having a result entry.
            nt.setAttrs(n, kIntrinsicFunction);
            // a character result's length follows the arguments
            std::string_view r = e.result;
            // A character result is stored as "CHARACTER*(?)": TRIM maps to CHARACTER*(?), while
            // LEN maps to INTEGER. emplace keeps the first entry when a name appears twice in the
            // list.
            result.emplace(n, nt.intern(r == "CHARACTER" ? "CHARACTER*(?)" : r));
        }
        // Generic names get only the function mark and no result entry, so intrinsicResult returns
        // 0 for them, as it does for names never listed.
        for (const char* g : kGeneric) nt.setAttrs(nt.intern(g), kIntrinsicFunction);
        // Subroutines get the subroutine mark and no result entry.
        for (const char* s : kSubroutines) nt.setAttrs(nt.intern(s), kIntrinsicSubroutine);
        // Both the module name and its type text are interned, so intrinsicModuleEntity can return
        // the stored Name directly.
        for (const auto& e : kIsoFortranEnv) isoFortranEnv.emplace(nt.intern(e.name), nt.intern(e.type));
    }
};

// A function-local static: initialized on the first call, as the language guarantees for such
// statics, and shared by every later call.
const Tables& tables() {
    static const Tables t;
    return t;
}

// The string must be strictly longer than the prefix: "C_" alone does not match, "C_INT" does.
bool startsWith(std::string_view s, std::string_view p) { return s.size() > p.size() && s.compare(0, p.size(), p) == 0; }

}  // namespace

// tables() is called only for its side effect; until it has run, no name carries either intrinsic
// mark. True for SQRT (function mark) and for CPU_TIME (subroutine mark).
bool isIntrinsic(Name n) {
    tables();
    return (names().attrs(n) & (kIntrinsicFunction | kIntrinsicSubroutine)) != 0;
}

// Same order as isIntrinsic: tables() first so the marks exist, then only the subroutine bit is
// tested.
bool isIntrinsicSubroutine(Name n) {
    tables();
    return (names().attrs(n) & kIntrinsicSubroutine) != 0;
}

// Looks the name up in the result map; DSQRT gives the Name of "DOUBLE PRECISION", SQRT gives 0.
Name intrinsicResult(Name n) {
    const auto& r = tables().result;
    auto it = r.find(n);
    return it == r.end() ? 0 : it->second;
}

// Membership does not depend on the intrinsic marks or on tables(); the set holds its own interned
// spellings, including LCOBOUND and UCOBOUND.
bool isInquiry(Name n) {
    static const std::unordered_set<Name> kInquiries = [] {
        std::unordered_set<Name> set;
        for (const char* q : {"SIZE", "SHAPE", "LBOUND", "UBOUND", "KIND", "LEN", "ALLOCATED", "ASSOCIATED", "PRESENT",
                              "SIZEOF", "C_SIZEOF", "STORAGE_SIZE", "BIT_SIZE", "DIGITS", "EPSILON", "HUGE", "TINY",
                              "MAXEXPONENT", "MINEXPONENT", "PRECISION", "RADIX", "RANGE", "NEW_LINE", "RANK",
                              "IS_CONTIGUOUS", "LOC", "C_LOC", "C_FUNLOC", "EXTENDS_TYPE_OF", "SAME_TYPE_AS",
                              "LCOBOUND", "UCOBOUND"})
            set.insert(intern(q));
        // The lambda runs once, when the static set is first initialized.
        return set;
    }();
    return kInquiries.count(n) != 0;
}

// A fixed comparison against five interned keyword names; no table is involved.
bool isIntrinsicModule(Name m) {
    return m == kw::ISO_FORTRAN_ENV || m == kw::ISO_C_BINDING || m == kw::IEEE_ARITHMETIC ||
           m == kw::IEEE_EXCEPTIONS || m == kw::IEEE_FEATURES;
}

// ISO_FORTRAN_ENV is answered from its table, the other modules by spelling. In ISO_C_BINDING,
// C_NULL_FUNPTR gives TYPE(C_FUNPTR), C_NEW_LINE gives CHARACTER, and any other name beginning
// with C_, such as C_DOUBLE, gives INTEGER.
Name intrinsicModuleEntity(Name module, Name n) {
    // The spelling is needed for the prefix and equality tests of the non-table modules.
    std::string_view s = view(n);
    if (module == kw::ISO_FORTRAN_ENV) {
        const auto& t = tables().isoFortranEnv;
        auto it = t.find(n);
        return it == t.end() ? 0 : it->second;
    }
    if (module == kw::ISO_C_BINDING) {
        // A name without the C_ prefix, or exactly "C_", is not defined by this module: 0.
        if (!startsWith(s, "C_")) return 0;
        if (s == "C_PTR" || s == "C_FUNPTR" || s == "C_NULL_PTR" || s == "C_NULL_FUNPTR")
            return intern(s == "C_FUNPTR" || s == "C_NULL_FUNPTR" ? "TYPE(C_FUNPTR)" : "TYPE(C_PTR)");
        if (s == "C_NULL_CHAR" || s == "C_NEW_LINE" || s == "C_ALERT" || s == "C_BACKSPACE" || s == "C_FORM_FEED" ||
            s == "C_CARRIAGE_RETURN" || s == "C_HORIZONTAL_TAB" || s == "C_VERTICAL_TAB")
            return intern("CHARACTER");
        // Everything else with the prefix falls through to INTEGER.
        return kw::INTEGER;  // the kind constants
    }
    if (module == kw::IEEE_ARITHMETIC || module == kw::IEEE_EXCEPTIONS || module == kw::IEEE_FEATURES) {
        // Every IEEE_ name in any of the three IEEE modules gets the same type text; names without
        // that prefix get 0.
        if (!startsWith(s, "IEEE_")) return 0;
        return intern("TYPE(IEEE)");
    }
    // A module that is not intrinsic defines nothing here.
    return 0;
}

}  // namespace quarl
