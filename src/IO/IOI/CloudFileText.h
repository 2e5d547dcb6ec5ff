#pragma once
// The journal's text of a CloudFile: the alternative's name and its
// structure, with every password and the DropBox token masked.

#include "Core/Logging/InterfaceLogger.h"
#include "Glue/IOI.h"

#include <string>

namespace Ormel::IOI {

// "[\"local\", LocalFileAccess(\"path\")]" and the like; an empty text for a
// select with no alternative chosen. Ormel::Exception "invalid value %d for
// enum type IO.Protocol" for a WebDAV protocol other than 1 or 2.
std::string cloudFileText(const CloudFile& file, Core::InterfaceLogger::TextStyle style);

} // namespace Ormel::IOI
