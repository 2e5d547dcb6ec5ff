#pragma once
// Byte-stream writer interface.

#include <cstddef>
#include <cstdint>

namespace Ormel::Core {

class IWriter {
public:
    IWriter() = default;
    IWriter(const IWriter&) = default;
    IWriter& operator=(const IWriter&) = default;
    virtual ~IWriter() = default;

    // Writes size bytes; answers how many were written.
    virtual size_t write(const void* data, size_t size) = 0;
    virtual bool isLittleEndian() const { return true; }
    // Formats the text into a buffer of exactly its length and hands it to
    // write; answers what write answered.
    __attribute__((format(printf, 2, 3))) virtual int printf(const char* format, ...);
    // Not every writer has a position: both throw ExceptionNotYetImplemented
    // unless overridden. Origin 0 is the start, 1 the current position, 2 the end.
    virtual int64_t tell();
    virtual void seek(int64_t offset, int origin);
};

} // namespace Ormel::Core
