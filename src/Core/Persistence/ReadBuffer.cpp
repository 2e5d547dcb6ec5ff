#include "Core/Persistence/ReadBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <zlib.h>

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

namespace {

// A length read from a stream is only a claim: past this size the data grow a
// chunk at a time, as far as the source really delivers.
constexpr uint64_t fillChunk = uint64_t(1) << 20;

// Deflate cannot expand its input more than 1032 times (a 258-byte match in
// two bits); beyond that room a stream that still does not fit is corrupt.
constexpr uint64_t maximumExpansion = 1032;
constexpr uint64_t expansionSlack = 4096;
constexpr uint64_t minimumGuess = 256;

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return std::numeric_limits<uint64_t>::max();
    }
    return product;
}

} // namespace

ReadBuffer::ReadBuffer(const void* data, size_t size)
    : size_(size),
      data_(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size) {}

size_t ReadBuffer::read(void* destination, size_t size) {
    if (position_ >= size_) {
        return 0;
    }
    const uint64_t count = std::min<uint64_t>(size, size_ - position_);
    std::memcpy(destination, data_.data() + position_, count);
    position_ += count;
    return count;
}

void ReadBuffer::grow(uint64_t size) {
    if (data_.size() < size) {
        data_.resize(size);
    }
}

uint64_t ReadBuffer::fillFrom(IReader& source, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        const uint64_t part = std::min(fillChunk, count - done);
        grow(done + part);
        const uint64_t delivered = source.read(data_.data() + done, part);
        done += std::min(delivered, part);
        if (delivered < part) {
            break;
        }
    }
    return done;
}

void ReadBuffer::fillFromSerializer(Serializer& serializer) {
    uint64_t length = 0;
    serializer.readUInt64(length);
    const uint64_t delivered = length == 0 ? 0 : fillFrom(serializer, length);
    size_ = delivered;
    position_ = 0;
}

uint64_t ReadBuffer::fillFromReader(IReader& reader, uint64_t count) {
    const uint64_t delivered = fillFrom(reader, count);
    size_ = delivered;
    position_ = 0;
    return delivered;
}

void ReadBuffer::uncompress(const void* compressed, size_t length, int32_t expectedSize) {
    const auto* source = static_cast<const Bytef*>(compressed);
    if (expectedSize >= 0) {
        // zlib wants somewhere to write even when nothing is expected.
        grow(std::max<uint64_t>(static_cast<uint64_t>(expectedSize), 1));
        uLongf produced = static_cast<uLongf>(expectedSize);
        if (::uncompress(data_.data(), &produced, source, length) != Z_OK) {
            throw Exception("uncompress error", "", "", 0);
        }
        size_ = produced;
        position_ = 0;
        return;
    }

    const uint64_t limit = saturatingMultiply(length, maximumExpansion) + expansionSlack;
    uint64_t capacity = std::min(std::max(saturatingMultiply(length, 10), minimumGuess), limit);
    for (;;) {
        grow(capacity);
        uLongf produced = capacity;
        const int result = ::uncompress(data_.data(), &produced, source, length);
        if (result == Z_OK) {
            data_.resize(produced);
            data_.shrink_to_fit();
            size_ = produced;
            position_ = 0;
            return;
        }
        // Only an output that did not fit is worth another try; corrupt data,
        // a stream that cannot fit any room and a lack of memory all end here.
        if (result != Z_BUF_ERROR || capacity >= limit) {
            throw Exception("uncompress error", "", "", 0);
        }
        capacity = std::min(saturatingMultiply(capacity, 2), limit);
    }
}

} // namespace Ormel::Core
