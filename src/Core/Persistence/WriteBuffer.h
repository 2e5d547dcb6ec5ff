#pragma once
// An in-memory byte writer. Code serializes into a write buffer first and then
// copies the content into the real stream, as a length-prefixed block or
// unchanged (the project writer's jobs hand their entity blocks to the
// writing thread this way).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Persistence/IWriter.h"

namespace Ormel::Core {

class Serializer;

class WriteBuffer : public IWriter {
public:
    WriteBuffer() = default;
    ~WriteBuffer() override = default;

    // Appends the bytes, growing the storage by whole growth steps until they
    // fit; answers size (0 for size 0, which changes nothing).
    size_t write(const void* data, size_t size) override;
    bool isLittleEndian() const override { return true; }

    // The used size as an unsigned 64-bit integer, then the used bytes.
    void serialize(Serializer& serializer) const;
    // The used bytes in one write; answers what the writer's write answers.
    size_t writeTo(IWriter& writer) const;
    std::string toString() const;

    const unsigned char* getData() const { return storage_.data(); }
    // Bytes written so far.
    uint64_t getSize() const { return usedSize_; }
    // Length of the storage; the bytes beyond the used size are 0.
    uint64_t getCapacity() const { return storage_.size(); }
    uint64_t getGrowthStep() const { return growthStep_; }

private:
    uint64_t growthStep_ = 256;
    uint64_t usedSize_ = 0;
    std::vector<unsigned char> storage_;
};

} // namespace Ormel::Core
