#pragma once
// The View module's exception: visibility sessions and rendering.

#include "Core/Exception.h"

namespace Ormel::View {

ORMEL_DECLARE_EXCEPTION(ExceptionView, ::Ormel::Exception);

} // namespace Ormel::View
