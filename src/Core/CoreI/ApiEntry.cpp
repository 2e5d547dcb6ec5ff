#include "Core/CoreI/ApiEntry.h"

#include "Core/Exception.h"

namespace Ormel::CoreI {

void throwInterfaceError(const Ormel::Exception& error) {
    error.log();
    throw Exception(String(error.getMessage()));
}

} // namespace Ormel::CoreI
