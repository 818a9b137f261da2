// Types as the analyzer compares them: a base type and a size in bytes,
// from type texts such as "REAL*8", "DOUBLE COMPLEX", "CHARACTER*(*)" or
// "REAL(WP)" once the kind WP is known.
#pragma once
#include <string>
#include <string_view>

#include "core/names.hpp"

namespace quarl {

enum class Base : std::uint8_t { None, Integer, Real, Complex, Logical, Character, Derived };

struct TypeInfo {
    Base base = Base::None;
    int size = 0;       // bytes of one element; a character length; 0 unknown; -1 assumed length (*)
    bool sized = false; // the size is written (REAL*8, REAL(8)) or is that of a base type
    Name kindExpr = 0;  // a kind or length that names a constant: REAL(WP), CHARACTER*(N)
};

// The type a text describes, from the text alone (cached).
TypeInfo typeInfo(Name type, bool twoByteInts = false);

// The type as a canonical text with its size ("REAL*8", "COMPLEX*16",
// "CHARACTER*10", "CHARACTER*(*)"); the text itself when its size is unknown.
Name canonicalType(Base base, int size, Name original);

// How a message names the type: "REAL", "DOUBLE PRECISION", "DOUBLE COMPLEX",
// "INTEGER*8", "CHARACTER*10", "TYPE(POINT)".
std::string typeLabel(Name type, bool twoByteInts = false);

// The base type as a word ("INTEGER", "REAL", "DOUBLE PRECISION", "COMPLEX",
// "LOGICAL", "CHARACTER", "TYPE(...)"); REAL of eight bytes is DOUBLE PRECISION.
std::string baseType(Name type);
std::string baseType(const std::string& type);

// Storage size in bytes of one element of the type, or 0 when unknown.
int typeSize(Name type, bool twoByteInts);
int typeSize(const std::string& type, bool twoByteInts);

// Whether an actual argument of type `actual` fits a dummy of type `dummy`;
// unknown sizes agree with every size of the same base type.
bool typesAgree(Name actual, Name dummy, bool twoByteInts);

// Whether a real constant as written ("0.5D0", "1.0D+0", "0.1D0") keeps its
// value in a default REAL: 0.5 does, 0.1 does not.
bool exactInReal(std::string_view constant);

}  // namespace quarl
