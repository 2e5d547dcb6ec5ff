#pragma once
// The file classes of the engine's own formats that this build holds, by
// class name ("StlFile", "GLTFFile", ...). The format factory asks it for the
// class its extension table chooses; a class that is not registered does not
// exist in this build. Filled once at the IO module's start by
// registerOwnFormats (Formats/OwnFormats.cpp).

#include <functional>
#include <string>

namespace Ormel::IO {

class IOFile;

// Builds a new file object; `binary` selects the binary form of formats
// that have two (glTF), the others ignore it. May throw (a placeholder of a
// format not built yet throws ExceptionNotYetImplemented).
using FormatCreator = std::function<IOFile*(bool binary)>;

// Registers (or replaces) the creator of a class.
void registerOwnFormat(const std::string& className, FormatCreator creator);
// True when the class exists in this build.
bool hasOwnFormat(const std::string& className);
// A new object of the class; ExceptionIO "File format not available in this
// build: %s" with the class name when it is not registered.
IOFile* createOwnFormat(const std::string& className, bool binary);

// Registers every own format class of this build; run once by the IO module.
void registerOwnFormats();

} // namespace Ormel::IO
