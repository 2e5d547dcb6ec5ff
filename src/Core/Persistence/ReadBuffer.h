#pragma once
// A reader over a block held in memory: filled from a length-prefixed block of
// a serializer, from another reader, or by decompressing a zlib stream, then
// read through the ordinary reader interface. It carries a byte order and a
// format version for the decoders that read from it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Persistence/IReader.h"

namespace Ormel::Core {

class Serializer;

class ReadBuffer : public IReader {
public:
    ReadBuffer() = default;
    // A copy of size bytes.
    ReadBuffer(const void* data, size_t size);
    ReadBuffer(const ReadBuffer&) = default;
    ReadBuffer& operator=(const ReadBuffer&) = default;
    ~ReadBuffer() override = default;

    // Copies the smaller of size and the bytes left; 0 when nothing is left.
    size_t read(void* destination, size_t size) override;
    bool eof() override { return position_ >= size_; }
    // Moves the position without any check; reads past the end give nothing.
    void skip(int64_t count) override { position_ += static_cast<uint64_t>(count); }
    bool hasFormatVersion() const override { return formatVersion_ >= 0; }
    int32_t getFormatVersion() const override { return formatVersion_; }

    void setLittleEndian(bool littleEndian) { littleEndian_ = littleEndian; }
    // -1 for none.
    void setFormatVersion(int32_t version) { formatVersion_ = version; }

    // An unsigned 64-bit length, then that many bytes, read through the
    // serializer. The buffer holds what the stream delivered: a block cut
    // short leaves only the bytes that were there.
    void fillFromSerializer(Serializer& serializer);
    // Up to count bytes from the reader; answers how many it delivered.
    uint64_t fillFromReader(IReader& reader, uint64_t count);
    // Decompresses a zlib stream. With expectedSize 0 or more the output must
    // fit in that many bytes; with a negative one the room is found by
    // doubling. Throws Exception "uncompress error" on a corrupt stream, and
    // then keeps its previous size and position.
    void uncompress(const void* compressed, size_t length, int32_t expectedSize);

    const unsigned char* getData() const { return data_.data(); }
    uint64_t getSize() const { return size_; }
    uint64_t getPosition() const { return position_; }
    // Room held for data; it only grows, except after a decompression of
    // unknown size, which keeps exactly the decompressed bytes.
    uint64_t getCapacity() const { return data_.size(); }

private:
    void grow(uint64_t size);
    // Reads up to count bytes at the start of the data, growing it only as far
    // as the source actually delivers; answers the number delivered.
    uint64_t fillFrom(IReader& source, uint64_t count);

    uint64_t position_ = 0;
    uint64_t size_ = 0;
    std::vector<unsigned char> data_;
    int32_t formatVersion_ = -1;
};

} // namespace Ormel::Core
