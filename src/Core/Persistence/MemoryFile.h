#pragma once
// A write-only file in memory made of 64 KiB chunks. Written data never moves
// and the length is known without copying, so a caller can write the length of
// a block before the block itself. Reading, telling and seeking throw
// ExceptionFile "invalid operation". One thread at a time uses a memory file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Persistence/File.h"

namespace Ormel::Core {

class MemoryFile : public File {
public:
    static constexpr size_t CHUNK_SIZE = 65536;

    // The name becomes the file's path; one empty chunk is ready.
    explicit MemoryFile(const std::string& name);
    ~MemoryFile() override;

    // Stores the mode, then onOpened.
    void open(FileMode mode) override;
    using File::open;
    // onClosing only; answers 0.
    int close() override;
    bool isOnDisk() const override { return false; }
    bool isOpen() const override { return true; }

    // Appends the bytes, chunk after chunk; answers size.
    size_t write(const void* data, size_t size) override;

    // Appends a new empty chunk and makes it the current one.
    void addChunk();
    // Bytes written so far.
    uint64_t getSize() const;
    // One write on the writer per chunk that holds data, in writing order.
    void writeTo(IWriter& writer) const;
    // Appends the whole content of the file at path (ExceptionFile when it
    // cannot be opened).
    void appendFile(const std::string& path);

private:
    struct Chunk {
        uint8_t data[CHUNK_SIZE];
        uint64_t fill = 0;
    };

    std::vector<std::unique_ptr<Chunk>> chunks_;
    Chunk* current_ = nullptr;
};

} // namespace Ormel::Core
