#pragma once
// Byte-stream reader interface.

#include <cstddef>
#include <cstdint>

namespace Ormel::Core {

class IReader {
public:
    IReader() = default;
    IReader(const IReader&) = default;
    IReader& operator=(const IReader&) = default;
    virtual ~IReader() = default;

    // Reads up to size bytes; answers how many were read (0 at the end).
    virtual size_t read(void* buffer, size_t size) = 0;
    virtual bool eof() = 0;
    // Moves count bytes on from the current position.
    virtual void skip(int64_t count) = 0;
    virtual bool isLittleEndian() const { return littleEndian_; }
    // Only project files carry a format version.
    virtual bool hasFormatVersion() const { return false; }
    virtual int32_t getFormatVersion() const { return 0; }

protected:
    // Byte order of the stream's binary values; true is little-endian.
    bool littleEndian_ = true;
};

} // namespace Ormel::Core
