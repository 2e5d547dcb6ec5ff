#pragma once
// A file on disk over a standard I/O stream: binary reading, writing (missing
// parent folders created first) or appending, plus line and whole-file reading.
// One thread at a time uses a file; nothing is locked.

#include <cstdint>
#include <cstdio>
#include <string>

#include "Core/Persistence/File.h"
#include "Core/System/WholeFiles.h"

namespace Ormel::Core {

class RegularFile : public File {
public:
    explicit RegularFile(const std::string& path);
    // Closes the file.
    ~RegularFile() override;

    size_t read(void* buffer, size_t size) override;
    bool eof() override;
    // Mode 0 "rb", 1 "wb", 2 "ab"; throws ExceptionFile "Unknown file stream mode"
    // or "Invalid file path '%s'". Reading opens regular files only: a folder,
    // pipe or device is refused with "unable to read file %s: not a regular
    // file" (a pipe would block for ever). An open stream is closed first.
    void open(const std::string& path, FileMode mode) override;
    // Writes from now on to the descriptor (a ReplacingFile's, say), which
    // this file owns and closes; the stored path is left as it is.
    void openDescriptor(int descriptor);
    using File::open;
    // onClosing, then closes the stream if one is held; answers fclose's result
    // (0 also when there was nothing to close).
    int close() override;
    bool isOnDisk() const override { return true; }
    bool isOpen() const override { return stream_ != nullptr; }
    // The next line without its line end (of any length); with trim also
    // without leading and trailing blanks, tabs, CR and LF. Answers the line's
    // length, or -1 with an empty line when nothing could be read.
    int32_t readLine(std::string& line, bool trim) override;
    int flush() override;

    size_t write(const void* data, size_t size) override;
    __attribute__((format(printf, 2, 3))) int printf(const char* format, ...) override;
    int64_t tell() override;
    void seek(int64_t offset, int origin) override;

    // Replaces text by the whole file; answers the number of bytes read.
    // Throws "unable to read file %s: larger than %llu bytes" above limit.
    size_t readAll(std::string& text, uint64_t limit = kWholeFileLimit);
    // The next byte, -1 at the end.
    int getChar();

private:
    void checkReadable() const;
    void checkWritable() const;

    FILE* stream_ = nullptr;
};

} // namespace Ormel::Core
