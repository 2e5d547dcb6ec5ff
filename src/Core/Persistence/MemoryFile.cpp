#include "Core/Persistence/MemoryFile.h"

#include <algorithm>
#include <cstring>

#include "Core/Persistence/RegularFile.h"

namespace Ormel::Core {

MemoryFile::MemoryFile(const std::string& name) : File(name) {
    addChunk();
}

MemoryFile::~MemoryFile() = default;

void MemoryFile::open(FileMode mode) {
    mode_ = mode;
    onOpened();
}

int MemoryFile::close() {
    onClosing();
    return 0;
}

size_t MemoryFile::write(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t remaining = size;
    while (remaining > 0) {
        if (current_->fill == CHUNK_SIZE)
            addChunk();
        const size_t count = std::min(remaining, static_cast<size_t>(CHUNK_SIZE - current_->fill));
        std::memcpy(current_->data + current_->fill, bytes, count);
        current_->fill += count;
        bytes += count;
        remaining -= count;
    }
    return size;
}

void MemoryFile::addChunk() {
    // Default-initialised: the data is about to be overwritten, only the fill
    // count needs a value.
    chunks_.push_back(std::unique_ptr<Chunk>(new Chunk));
    current_ = chunks_.back().get();
}

uint64_t MemoryFile::getSize() const {
    uint64_t size = 0;
    for (const auto& chunk : chunks_)
        size += chunk->fill;
    return size;
}

void MemoryFile::writeTo(IWriter& writer) const {
    for (const auto& chunk : chunks_) {
        if (chunk->fill != 0)
            writer.write(chunk->data, static_cast<size_t>(chunk->fill));
    }
}

void MemoryFile::appendFile(const std::string& path) {
    RegularFile file(path);
    file.open(FILE_MODE_READ);
    uint8_t block[1024];
    for (;;) {
        const size_t count = file.read(block, sizeof(block));
        if (count == 0)
            break;
        write(block, count);
    }
}

} // namespace Ormel::Core
