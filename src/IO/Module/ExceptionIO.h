#pragma once
// The IO module's error, and the base of every file format's own exception.

#include "Core/Exception.h"

namespace Ormel::IO {

ORMEL_DECLARE_EXCEPTION(ExceptionIO, ::Ormel::ExceptionCore);

} // namespace Ormel::IO
