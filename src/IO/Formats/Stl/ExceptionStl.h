#pragma once
// Errors of the STL reader and writer.

#include "IO/Module/ExceptionIO.h"

namespace Ormel::IO {

ORMEL_DECLARE_EXCEPTION(ExceptionStl, ExceptionIO);

} // namespace Ormel::IO
