#pragma once
// Base of the engine's files: a named stream with a reader and a writer side.
// Operations a concrete file does not provide throw ExceptionFile
// "invalid operation".

#include <cstdint>
#include <string>

#include "Core/Persistence/IReadWriter.h"

namespace Ormel::Core {

enum FileMode : int32_t {
    FILE_MODE_READ = 0,
    FILE_MODE_WRITE = 1,
    FILE_MODE_APPEND = 2,
};

class File : public IReadWriter {
public:
    explicit File(const std::string& path);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() override;

    // Reader side.
    size_t read(void* buffer, size_t size) override;
    bool eof() override;
    // seek(count, 1) of the writer side.
    void skip(int64_t count) override;

    virtual void onOpened() {}
    virtual void onClosing() {}
    // Opens the given path; the stored path is left as it is.
    virtual void open(const std::string& path, FileMode mode);
    // Opens the file's own path.
    virtual void open(FileMode mode);
    virtual int close();
    virtual bool isOnDisk() const { return false; }
    virtual bool isOpen() const { return false; }
    // Reads the next line into line; answers its length, -1 when nothing was read.
    virtual int32_t readLine(std::string& line, bool trim);
    virtual int flush();

    // Writer side (printf keeps the writer's default).
    size_t write(const void* data, size_t size) override;
    int64_t tell() override;
    void seek(int64_t offset, int origin) override;

    const std::string& getPath() const { return path_; }
    // Directory and file name of the stored path, as the path helpers give them.
    std::string getDirectory() const;
    std::string getFileName(bool withoutExtension) const;
    void setPath(const std::string& path);

protected:
    std::string path_;
    // Written by the subclasses' open.
    FileMode mode_;
};

} // namespace Ormel::Core
