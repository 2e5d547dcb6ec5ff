#pragma once
// The format factory: turns a file path into the file object that reads
// (import mode) or writes (export mode) it, by the path's extension. The
// IO setting PreferAlternativeImporters decides, for formats that both the
// engine and the CAD exchange library read, which of the two gets the file.
// The CAD exchange library is not part of this build: a row that chooses it
// falls back to the engine's own class of the other setting value (with one
// warning per format and session), else the format is refused.

#include <array>
#include <cstdint>
#include <string>

namespace Ormel::IO {

class IOFile;

enum FormatMode : std::int32_t { FORMAT_IMPORT = 0, FORMAT_EXPORT = 1 };

// What one branch of the extension table chooses.
struct FormatChoice {
    enum Kind { OwnClass, ExchangeLibrary, NotImplemented, Unrecognized };
    Kind kind = Unrecognized;
    // The own class's name (OwnClass).
    std::string className;
    // The exchange library file object's four flags (ExchangeLibrary).
    std::array<bool, 4> libraryFlags{};
    // The binary form of a two-form class (glTF).
    bool binary = false;
};

// The table's branch for a lower-case extension; `path` is the whole
// converted path (numbered Creo versions are told by markers in it).
FormatChoice chooseFormat(const std::string& extension, const std::string& path, FormatMode mode,
                          bool preferAlternativeImporters);

// A new file object for the path, its path set (backslashes turned into
// "/") and its file not open; the caller owns it. Import mode needs an
// existing regular file: ExceptionIO "Invalid file path \"%s\"\n". Then
// "File extension not recognized\n" (no "."), "File extension not
// recognized : %s\n" (no row), "File format not available in this build:
// %s" (the class chosen is not in this build), ExceptionNotYetImplemented
// for formats not written yet and for 3ds export. Export mode creates the
// path's folder with its parents only once the object exists, so a refused
// export leaves nothing on disk.
IOFile* createIOFileForExtension(const std::string& path, FormatMode mode);

} // namespace Ormel::IO
