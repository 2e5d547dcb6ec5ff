#pragma once
// Resources compiled into the program (interface descriptions, shader sources,
// fonts, images, icons, ...). The build packs each file into one bzip2 stream
// and cuts it into pieces of 1024 bytes (the last one shorter); the program
// holds the pieces in order and the packed byte count. The tables are made by
// the build function ormel_compiled_resources (cmake/OrmelResources.cmake).
//
// The functions here keep no state and may run on several threads at once.

#include "Core/Resources/CompiledResource.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {

// The pieces joined and unpacked; see unpackResource.
std::string joinResourceChunks(const char* const* pieces, std::uint32_t packedSize);
std::string joinResourceChunks(const CompiledResource& resource);

// The content of the bzip2 stream at the start of packed; bytes after the end
// of the stream are ignored. Only a complete stream counts: empty input, a
// stream cut short, a damaged stream or anything that is no bzip2 stream at
// all gives an empty text, never part of the content.
std::string unpackResource(const std::string& packed);

// Writes the unpacked resource to path, replacing an existing file and
// creating missing parent folders. Throws ExceptionFile "Invalid file path
// '%s'" when the file cannot be opened for writing, and "unable to write
// file %s" when the content does not reach it whole.
void unpackResourceToFile(const char* const* pieces, std::uint32_t packedSize, const std::string& path);

} // namespace Ormel::Core
