// The intrinsic procedures of Fortran 77 to 2008, the specific names that
// compilers accept beside them (DCONJG, DIMAG, DCMPLX, ...), and the names
// the intrinsic modules define.
#pragma once
#include "core/names.hpp"

namespace quarl {

bool isIntrinsic(Name n);            // a function or subroutine
bool isIntrinsicSubroutine(Name n);  // called with CALL
// The result type of a specific intrinsic function ("DOUBLE PRECISION"),
// or 0 when it follows its arguments (generic) or is unknown.
Name intrinsicResult(Name n);
// The type of a name defined by an intrinsic module (ISO_FORTRAN_ENV,
// ISO_C_BINDING, the IEEE modules), or 0 when the module defines no such name.
Name intrinsicModuleEntity(Name module, Name n);
bool isIntrinsicModule(Name module);
// An inquiry: its result depends on its argument's type, shape, length,
// allocation, presence or address, not on its value (SIZE, KIND, LEN,
// ALLOCATED, PRESENT, SIZEOF, C_LOC, ...).
bool isInquiry(Name n);

}  // namespace quarl
