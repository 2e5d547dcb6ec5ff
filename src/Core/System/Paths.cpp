#include "Core/System/Paths.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/WholeFiles.h"

#include <algorithm>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Exception.h"

namespace Ormel::Core {

namespace {

std::string withSlashes(std::string text) {
    toSlashes(text);
    return text;
}

// Copies every byte of `from` to `to`; false on a read or write error.
bool copyBytes(int from, ReplacingFile& to) {
    static constexpr size_t blockSize = 64 * 1024;
    std::string block(blockSize, '\0');
    for (;;) {
        const ssize_t count = ::read(from, block.data(), blockSize);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!to.write(block.data(), static_cast<size_t>(count)))
            return false;
    }
}

} // namespace

std::string getFileName(const std::string& path, bool withoutExtension) {
    std::string name = withSlashes(path);
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (withoutExtension) {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string getDirectory(const std::string& path) {
    std::string directory = withSlashes(path);
    const size_t slash = directory.rfind('/');
    if (slash == std::string::npos)
        return ".";
    directory.erase(slash);
    return directory;
}

std::string getExtension(const std::string& path) {
    const std::string name = getFileName(path, false);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void toSlashes(std::string& text) {
    std::replace(text.begin(), text.end(), '\\', '/');
}

void toBackslashes(std::string& text) {
    std::replace(text.begin(), text.end(), '/', '\\');
}

std::string getPathSeparator() {
    return "/";
}

bool isRelativePath(const std::string& path) {
    return !path.empty() && path[0] != '/' && path[0] != '\\';
}

std::string toSystemPath(const std::string& path) {
    return withSlashes(path);
}

bool fileExists(const std::string& path) {
    const std::string systemPath = toSystemPath(path);
    struct stat status;
    if (::stat(systemPath.c_str(), &status) == 0)
        return S_ISREG(status.st_mode);
    FILE* stream = std::fopen(systemPath.c_str(), "r");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat status;
    return ::stat(toSystemPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void deleteFile(const std::string& path) {
    if (::unlink(toSystemPath(path).c_str()) != 0)
        throw ExceptionSystem("error while deleting file %s", "", "", 0, path.c_str());
}

void copyFile(const std::string& source, const std::string& destination) {
    const std::string from = toSystemPath(source);
    std::string target = toSystemPath(destination);
    if (isDirectory(target))
        target += "/" + getFileName(from, false);

    // A pipe or a device as the source would block or never end.
    FileDescriptor input;
    try {
        input.reset(openRegularFile(from));
    } catch (const ExceptionFile&) {
        throw ExceptionSystem("unable to open file %s", "", "", 0, source.c_str());
    }

    // A replaced target keeps its permission bits, as when it is overwritten.
    std::unique_ptr<ReplacingFile> output;
    try {
        output = std::make_unique<ReplacingFile>(target);
    } catch (const ExceptionFile&) {
        throw ExceptionSystem("unable to create file %s", "", "", 0, target.c_str());
    }
    try {
        if (!copyBytes(input.get(), *output))
            throw ExceptionFile("", "", "", 0);
        output->commit();
    } catch (const ExceptionFile&) {
        throw ExceptionSystem("error while copying %s to %s", "", "", 0, source.c_str(), target.c_str());
    }
}

FILE* openFile(const std::string& path, const char* mode) {
    if (mode == nullptr)
        return nullptr;
    return std::fopen(toSystemPath(path).c_str(), mode);
}

void seekFile(FILE* stream, int64_t offset, int origin) {
    int whence = -1;
    switch (origin) {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        break;
    }
    const int result =
        (stream == nullptr || whence < 0) ? -1 : ::fseeko(stream, static_cast<off_t>(offset), whence);
    if (result != 0)
        throw ExceptionFile("unable to seek (error=%d)", "", "", 0, result);
}

int64_t tellFile(FILE* stream) {
    const int64_t position = stream == nullptr ? -1 : static_cast<int64_t>(::ftello(stream));
    if (position < 0)
        throw ExceptionFile("unable to tell (error=%d)", "", "", 0, static_cast<int>(position));
    return position;
}

} // namespace Ormel::Core
