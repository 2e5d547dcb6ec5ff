#pragma once
// Writing zip archives: entries are deflated at level 1, carry no date, time,
// attributes, extra fields or comments, and follow each other in the order
// they were opened; the archive carries the comment
// "Created by Ormel framework".
//
// The archive is written to a new file beside the destination and renamed onto
// it by close only when every step succeeded, so a failed or abandoned writer
// never leaves a damaged archive in place of an existing one. A writer and its
// entries are used by one thread at a time. Every failure is an ExceptionFile
// with a fixed message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Persistence/File.h"

namespace Ormel::Core {

class ReplacingFile;

class ZipArchiveWriter;

// One entry being written. Writes are gathered in a 4 MiB buffer held inside
// the object; a write that does not fit flushes the buffer and goes to the
// compressor directly. Reading, seeking, telling and flushing are refused with
// "invalid operation". The object is destroyed by its close, by the next
// openFile of its writer or by the writer's close.
class ZipFileWrite : public File {
public:
    static constexpr uint32_t BUFFER_SIZE = 4194304;

    // Starts the entry in the archive; throws
    // "Zip archive open failed (filename=%s)" with the entry name.
    void open();
    using File::open;
    // Writes the buffer out, finishes the entry and destroys the object; throws
    // "Zip archive doWrite failed" or "Zip file close failed" (the object is
    // destroyed all the same) and "Zip archive error" when the entry is not
    // its writer's current one. Answers 0.
    int close() override;
    bool isOpen() const override { return true; }

    // Buffers the bytes or writes them; answers size. Throws
    // "Zip archive doWrite failed" (buffer) or "Zip archive write failed"
    // (large block).
    size_t write(const void* data, size_t size) override;

    const std::string& getName() const { return name_; }

private:
    friend class ZipArchiveWriter;
    ZipFileWrite(ZipArchiveWriter& archive, const std::string& name);
    ~ZipFileWrite() override;

    // Hands the buffered bytes to minizip.
    void writeBuffer();

    ZipArchiveWriter& archive_;
    std::string name_;
    bool started_ = false;
    uint32_t bufferedBytes_ = 0;
    std::array<unsigned char, BUFFER_SIZE> buffer_;
};

class ZipArchiveWriter {
public:
    static constexpr const char* COMMENT = "Created by Ormel framework";

    explicit ZipArchiveWriter(const std::string& path);
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;
    // Closes the archive. Failures cannot be reported from here; a writer
    // destroyed while an exception unwinds is abandoned instead, so the
    // destination is left as it was.
    virtual ~ZipArchiveWriter();

    // Starts the archive (a non-empty path replaces the stored one). Throws
    // "Zip archive create error" (already created), "Empty file name" or
    // "Zip file not open" (the file cannot be created).
    void create(const std::string& path = "");
    bool isCreated() const { return handle_ != nullptr; }

    // Closes the current entry if there is one, then answers a new entry for
    // the name, not yet started (see ZipFileWrite::open).
    ZipFileWrite* openFile(const std::string& name);

    // Nothing when not created. Closes the current entry, then the archive
    // with its comment, and puts it in place of the destination. Throws
    // "Zip close error" when that fails or when an earlier step of this
    // archive failed; the destination is then left as it was.
    void close();

    const std::string& getPath() const { return path_; }

private:
    friend class ZipFileWrite;
    friend class ZipParallelWriter;

    // Called by the current entry's close: forgets and destroys it.
    void entryClosed(ZipFileWrite* file);
    // Marks the archive as damaged: close will discard it.
    void markFailed() { failed_ = true; }
    // Closes minizip's handle and removes the unfinished file.
    void discard();

    std::string path_;
    // The archive grows in a new file that replaces the destination at close.
    std::unique_ptr<ReplacingFile> replacing_;
    ZipFileWrite* current_ = nullptr;
    void* handle_ = nullptr;
    bool failed_ = false;
    // Exceptions in flight when the writer was made: more at destruction means
    // it is destroyed by unwinding.
    int uncaughtAtCreation_;
};

} // namespace Ormel::Core
