#include "Core/Persistence/RegularFile.h"

#include <cstdarg>
#include <cstring>

#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"

#include <unistd.h>

namespace Ormel::Core {

namespace {

// Pieces of a line are read through this buffer, one per thread, so files can
// be read line by line on several threads at once.
constexpr int LINE_BUFFER_SIZE = 1024;
thread_local char lineBuffer[LINE_BUFFER_SIZE];

[[noreturn]] void notOpened() {
    throw ExceptionFile("File is not opened", "", "", 0);
}

} // namespace

RegularFile::RegularFile(const std::string& path) : File(path) {}

RegularFile::~RegularFile() {
    close();
}

void RegularFile::checkReadable() const {
    if (!stream_) {
        notOpened();
    }
    if (mode_ != FILE_MODE_READ) {
        throw ExceptionFile("Invalid file mode", "", "", 0);
    }
}

void RegularFile::checkWritable() const {
    if (!stream_) {
        notOpened();
    }
    if (mode_ != FILE_MODE_WRITE && mode_ != FILE_MODE_APPEND) {
        throw ExceptionFile("Invalid file mode", "", "", 0);
    }
}

size_t RegularFile::read(void* buffer, size_t size) {
    checkReadable();
    return std::fread(buffer, 1, size, stream_);
}

bool RegularFile::eof() {
    if (!stream_) {
        notOpened();
    }
    return std::feof(stream_) != 0;
}

void RegularFile::open(const std::string& path, FileMode mode) {
    const char* streamMode = nullptr;
    switch (mode) {
    case FILE_MODE_READ:
        streamMode = "rb";
        break;
    case FILE_MODE_WRITE:
        streamMode = "wb";
        break;
    case FILE_MODE_APPEND:
        streamMode = "ab";
        break;
    default:
        throw ExceptionFile("Unknown file stream mode", "", "", 0);
    }
    // Reopening must not leak the stream already held.
    if (stream_) {
        close();
    }
    if (mode != FILE_MODE_READ) {
        createDirectory(Core::getDirectory(path), false);
    }
    if (mode == FILE_MODE_READ) {
        int descriptor = -1;
        try {
            descriptor = openRegularFile(path);
        } catch (const ExceptionFile& error) {
            if (error.getMessage().ends_with(": not a regular file"))
                throw;
            throw ExceptionFile("Invalid file path '%s'", "", "", 0, path.c_str());
        }
        stream_ = ::fdopen(descriptor, streamMode);
        if (!stream_)
            ::close(descriptor);
    } else {
        stream_ = openFile(path, streamMode);
    }
    if (!stream_) {
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, path.c_str());
    }
    mode_ = mode;
    onOpened();
}

void RegularFile::openDescriptor(int descriptor) {
    if (stream_) {
        close();
    }
    stream_ = ::fdopen(descriptor, "wb");
    if (!stream_) {
        ::close(descriptor);
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, path_.c_str());
    }
    mode_ = FILE_MODE_WRITE;
    onOpened();
}

int RegularFile::close() {
    onClosing();
    if (!stream_) {
        return 0;
    }
    const int result = std::fclose(stream_);
    stream_ = nullptr;
    return result;
}

int32_t RegularFile::readLine(std::string& line, bool trim) {
    checkReadable();
    line.clear();
    bool readSomething = false;
    for (;;) {
        if (!std::fgets(lineBuffer, LINE_BUFFER_SIZE, stream_)) {
            if (!readSomething) {
                return -1;
            }
            // A last line that filled whole chunks up to the end of the file.
            break;
        }
        readSomething = true;
        const size_t length = std::strlen(lineBuffer);
        line.append(lineBuffer, length);
        // fgets stops early only after a line feed; a chunk that filled the
        // buffer continues on the next read, even if it ended on a CR.
        if ((length > 0 && lineBuffer[length - 1] == '\n') || std::feof(stream_)) {
            break;
        }
    }
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
        --end;
    }
    line.resize(end);
    if (trim) {
        line = Core::trim(line, " \t\r\n");
    }
    return static_cast<int32_t>(line.size());
}

int RegularFile::flush() {
    if (!stream_) {
        notOpened();
    }
    return std::fflush(stream_);
}

size_t RegularFile::write(const void* data, size_t size) {
    checkWritable();
    return std::fwrite(data, 1, size, stream_);
}

int RegularFile::printf(const char* format, ...) {
    if (!stream_) {
        notOpened();
    }
    va_list args;
    va_start(args, format);
    const int result = std::vfprintf(stream_, format, args);
    va_end(args);
    return result;
}

int64_t RegularFile::tell() {
    if (!stream_) {
        notOpened();
    }
    return tellFile(stream_);
}

void RegularFile::seek(int64_t offset, int origin) {
    if (!stream_) {
        notOpened();
    }
    seekFile(stream_, offset, origin);
}

size_t RegularFile::readAll(std::string& text, uint64_t limit) {
    checkReadable();
    // Sized from the file's status: a folder or a device has no size to seek to.
    const uint64_t size = checkedFileSize(::fileno(stream_), path_, limit);
    seekFile(stream_, 0, 0);
    text.resize(static_cast<size_t>(size));
    const size_t count = size > 0 ? std::fread(text.data(), 1, text.size(), stream_) : 0;
    // A file that shrank meanwhile must not leave stale bytes behind.
    text.resize(count);
    return count;
}

int RegularFile::getChar() {
    if (!stream_) {
        notOpened();
    }
    return std::getc(stream_);
}

} // namespace Ormel::Core
