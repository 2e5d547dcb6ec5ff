#include "Core/Persistence/File.h"

#include "Core/Exception.h"
#include "Core/System/Paths.h"

namespace Ormel::Core {

namespace {
[[noreturn]] void invalidOperation() {
    throw ExceptionFile("invalid operation", "", "", 0);
}
} // namespace

File::File(const std::string& path) : path_(path), mode_(FILE_MODE_READ) {
    littleEndian_ = true;
}

File::~File() = default;

size_t File::read(void*, size_t) {
    invalidOperation();
}

bool File::eof() {
    invalidOperation();
}

void File::skip(int64_t count) {
    seek(count, 1);
}

void File::open(const std::string&, FileMode) {
    invalidOperation();
}

void File::open(FileMode mode) {
    open(path_, mode);
}

int File::close() {
    invalidOperation();
}

int32_t File::readLine(std::string&, bool) {
    invalidOperation();
}

int File::flush() {
    invalidOperation();
}

size_t File::write(const void*, size_t) {
    invalidOperation();
}

int64_t File::tell() {
    invalidOperation();
}

void File::seek(int64_t, int) {
    invalidOperation();
}

std::string File::getDirectory() const {
    return Core::getDirectory(path_);
}

std::string File::getFileName(bool withoutExtension) const {
    return Core::getFileName(path_, withoutExtension);
}

void File::setPath(const std::string& path) {
    path_ = path;
}

} // namespace Ormel::Core
