// Kinds and lengths named by constants: REAL(WP) with WP a PARAMETER of the
// unit, of a module it uses or of its host, SELECTED_REAL_KIND, KIND(1.0D0)
// and the kinds of ISO_FORTRAN_ENV and ISO_C_BINDING.
#pragma once
#include "model/symbols.hpp"

namespace quarl {

// The value of an integer constant expression in the unit's scope; false
// when it cannot be known.
bool evalInteger(const Unit& u, Name text, long long& value);

// The type with its kind or length resolved to a size ("REAL*8",
// "CHARACTER*12"); the type itself when the size cannot be known.
Name resolveType(const Unit& u, Name type, bool twoByteInts);

}  // namespace quarl
