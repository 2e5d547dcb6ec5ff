#include "Core/System/WholeFiles.h"

#include "Core/Exception.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ormel::Core {

int openRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait.
    FileDescriptor file(::open(toSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid())
        throw ExceptionFile("unable to open file %s", "", "", 0, path.c_str());
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw ExceptionFile("unable to read file %s: not a regular file", "", "", 0, path.c_str());
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw ExceptionFile("unable to open file %s", "", "", 0, path.c_str());
    return file.release();
}

uint64_t checkedFileSize(int descriptor, const std::string& path, uint64_t limit) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        throw ExceptionFile("unable to read file %s: not a regular file", "", "", 0, path.c_str());
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    if (size > limit)
        throw ExceptionFile("unable to read file %s: larger than %llu bytes", "", "", 0, path.c_str(),
                            static_cast<unsigned long long>(limit));
    return size;
}

namespace {

template <typename Bytes> Bytes readWhole(const std::string& path, uint64_t limit) {
    FileDescriptor file(openRegularFile(path));
    const uint64_t size = checkedFileSize(file.get(), path, limit);
    Bytes bytes;
    bytes.resize(static_cast<size_t>(size));
    size_t filled = 0;
    // A file that grows meanwhile is read up to the size measured; one that
    // shrinks gives what is left.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw ExceptionFile("unable to read file %s", "", "", 0, path.c_str());
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

std::string readWholeFile(const std::string& path, uint64_t limit) {
    return readWhole<std::string>(path, limit);
}

std::vector<uint8_t> readWholeFileBytes(const std::string& path, uint64_t limit) {
    return readWhole<std::vector<uint8_t>>(path, limit);
}

ReplacingFile::ReplacingFile(const std::string& target) : directory_(AT_FDCWD), target_(toSystemPath(target)) {
    create(getDirectory(target_) + "/." + getFileName(target_, false) + ".");
}

ReplacingFile::ReplacingFile(int directory, const std::string& name) : directory_(directory), target_(name) {
    create("." + name + ".");
}

void ReplacingFile::create(const std::string& stem) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        unsigned char random[10];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            break;
        temporary_ = stem;
        for (unsigned char byte : random)
            temporary_ += letters[byte % (sizeof letters - 1)];
        descriptor_ = ::openat(directory_, temporary_.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0)
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, target_.c_str());
    // A replaced file keeps its permissions: a private project stays private.
    struct stat existing {};
    if (::fstatat(directory_, target_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(descriptor_, existing.st_mode & 07777) != 0) {
        removeTemporary();
        throw ExceptionFile("Invalid file path '%s'", "", "", 0, target_.c_str());
    }
}

ReplacingFile::~ReplacingFile() {
    if (!committed_)
        removeTemporary();
}

void ReplacingFile::removeTemporary() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    ::unlinkat(directory_, temporary_.c_str(), 0);
}

int ReplacingFile::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

bool ReplacingFile::write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void ReplacingFile::commit() {
    // A network file system may report a failed write only at the close.
    bool done = true;
    if (descriptor_ >= 0)
        done = ::close(release()) == 0;
    done = done && ::renameat(directory_, temporary_.c_str(), directory_, target_.c_str()) == 0;
    if (!done) {
        removeTemporary();
        throw ExceptionFile("unable to write file %s", "", "", 0, target_.c_str());
    }
    committed_ = true;
}

void writeFileReplacing(const std::string& path, std::string_view content) {
    ReplacingFile file(path);
    if (!file.write(content.data(), content.size()))
        throw ExceptionFile("unable to write file %s", "", "", 0, path.c_str());
    file.commit();
}

int openPrivateFileForWriting(const std::string& path) {
    FileDescriptor file(::open(toSystemPath(path).c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw ExceptionFile("unable to create file %s", "", "", 0, path.c_str());
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw ExceptionFile("unable to create file %s", "", "", 0, path.c_str());
    return file.release();
}

} // namespace Ormel::Core
