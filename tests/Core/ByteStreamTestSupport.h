#pragma once
// An in-memory byte stream for serializer tests: configurable byte order on
// either side, caps on what a single write accepts and a single read delivers
// (to provoke short writes and piecewise reads) and a record of the largest
// read asked of it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Persistence/IReadWriter.h"

namespace Ormel::Core::Testing {

class MemoryStream : public IReadWriter {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

    size_t read(void* buffer, size_t size) override {
        ++readCalls;
        largestRead = std::max(largestRead, size);
        const size_t left = position < bytes.size() ? bytes.size() - position : 0;
        const size_t count = std::min({size, left, readLimit});
        if (count) {
            std::memcpy(buffer, bytes.data() + position, count);
        }
        position += count;
        return count;
    }
    bool eof() override { return position >= bytes.size(); }
    void skip(int64_t count) override { position += static_cast<size_t>(count); }
    bool isLittleEndian() const override { return littleEndian; }
    bool hasFormatVersion() const override { return formatVersion >= 0; }
    int32_t getFormatVersion() const override { return formatVersion < 0 ? 0 : formatVersion; }

    size_t write(const void* data, size_t size) override {
        ++writeCalls;
        const size_t count = std::min(size, writeLimit);
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + count);
        return count;
    }

    // Both sides answer this byte order.
    bool littleEndian = true;
    int32_t formatVersion = -1;
    size_t writeLimit = SIZE_MAX;
    size_t readLimit = SIZE_MAX;
    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t readCalls = 0;
    size_t writeCalls = 0;
    size_t largestRead = 0;
};

} // namespace Ormel::Core::Testing
