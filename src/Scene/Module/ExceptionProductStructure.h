#pragma once
// The error of a product-structure edit the tree refuses (a second component
// of one type, an unknown component type).

#include "Core/Exception.h"

namespace Ormel {

ORMEL_DECLARE_EXCEPTION(ExceptionProductStructure, Exception);

} // namespace Ormel
