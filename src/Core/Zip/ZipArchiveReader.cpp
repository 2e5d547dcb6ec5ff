#include "Core/Zip/ZipArchiveReader.h"
#include "Core/Zip/ZipFailure.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Core/Exception.h"
#include "Core/System/Directories.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"

namespace Ormel::Core {

namespace {

// Minizip reads entries in blocks of this size during extraction.
constexpr int COPY_CHUNK = 1024;
// Entry names are read into a buffer of this size first; longer ones are read
// again with a buffer of their own size.
constexpr unsigned long NAME_BUFFER = 1024;

unzFile unz(void* handle) {
    return static_cast<unzFile>(handle);
}

// Stands for minizip's handle while an archive without entries is open:
// minizip cannot open one (it never looks for the end record at the very
// start of the file), and no minizip call is ever made for it.
char emptyArchive;

uint32_t littleEndian(const unsigned char* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// True when the file is only an end-of-archive record (with its comment)
// saying there are no entries.
bool isEmptyArchive(const std::string& path) {
    FILE* stream = openFile(path, "rb");
    if (stream == nullptr)
        return false;
    unsigned char record[22];
    const bool read = std::fread(record, 1, sizeof record, stream) == sizeof record;
    long size = -1;
    if (read && std::fseek(stream, 0, SEEK_END) == 0)
        size = std::ftell(stream);
    std::fclose(stream);
    return read && littleEndian(record, 4) == 0x06054b50 && littleEndian(record + 8, 2) == 0 &&
           littleEndian(record + 10, 2) == 0 && littleEndian(record + 12, 4) == 0 &&
           littleEndian(record + 16, 4) == 0 && size == static_cast<long>(22 + littleEndian(record + 20, 2));
}

template <typename Action> class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { action_(); }

private:
    Action action_;
};

// Folder creation reports ExceptionSystem; extraction reports its own failure.
void createFolder(const std::string& path) {
    try {
        createDirectory(path, false);
    } catch (const Exception&) {
        failZip("Zip extract error");
    }
}

// The segments of an entry name below the extraction folder ("\" read as "/",
// empty and "." segments dropped). Refuses names that are absolute, hold a
// ".." segment or a NUL byte: they could name a place outside the folder.
std::vector<std::string> segmentsBelow(const std::string& name, bool& isFolder) {
    std::string path = name;
    toSlashes(path);
    if (!path.empty() && path.front() == '/')
        failZip("Zip extract error");
    if (path.find('\0') != std::string::npos)
        failZip("Zip extract error");
    isFolder = !path.empty() && path.back() == '/';
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment == "..")
            failZip("Zip extract error");
        if (!segment.empty() && segment != ".")
            segments.push_back(std::move(segment));
        start = end + 1;
    }
    return segments;
}

// Copies the open entry into the new file, at most `allowed` bytes; false
// when reading or writing failed. An entry that inflates past its allowance (a
// size the archive understated) is refused while inflating.
bool copyEntry(ZipFileRead& file, ReplacingFile& output, uint64_t allowed) {
    char chunk[COPY_CHUNK];
    for (;;) {
        const int count = file.read(chunk, COPY_CHUNK);
        if (count == 0)
            return true;
        if (count < 0)
            return false;
        if (static_cast<uint64_t>(count) > allowed)
            failZip("Zip extract error: the archive expands beyond its limits");
        allowed -= static_cast<uint64_t>(count);
        if (!output.write(chunk, static_cast<size_t>(count)))
            return false;
    }
}

// Fills a new file in the folder and renames it onto `leaf` once the whole
// entry was copied, written to disk without error and its checksum matched.
// A failure removes the new file and leaves whatever `leaf` was untouched; a
// link or a second hard link under that name is replaced, never written
// through.
void writeLeaf(ZipFileRead& file, int directory, const std::string& leaf, uint64_t allowed) {
    std::unique_ptr<ReplacingFile> output;
    try {
        output = std::make_unique<ReplacingFile>(directory, leaf);
    } catch (const ExceptionFile&) {
        failZip("Zip extract error");
    }
    if (!copyEntry(file, *output, allowed))
        failZip("Zip extract error");
    file.close();
    try {
        output->commit();
    } catch (const ExceptionFile&) {
        failZip("Zip extract error");
    }
}

} // namespace

// ---------------------------------------------------------------------------
// ZipFileRead

ZipFileRead::ZipFileRead(ZipArchiveReader& archive, const std::string& name, const ZipEntryPosition* position)
    : archive_(archive), valid_(position != nullptr), name_(name) {
    if (position != nullptr)
        position_ = *position;
}

ZipFileRead::~ZipFileRead() = default;

void ZipFileRead::select() {
    if (archive_.selected_ == this)
        return;
    unz64_file_pos position{position_.directoryOffset, position_.entryNumber};
    if (unzGoToFilePos64(unz(archive_.handle_), &position) != UNZ_OK) {
        archive_.selected_ = nullptr;
        return;
    }
    archive_.selected_ = this;
}

uint32_t ZipFileRead::getSize() {
    if (!valid_ || archive_.handle_ == nullptr)
        return 0;
    select();
    if (archive_.selected_ != this)
        return 0;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(unz(archive_.handle_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return static_cast<uint32_t>(info.uncompressed_size);
}

void ZipFileRead::open() {
    if (!valid_ || archive_.handle_ == nullptr)
        failZip("Zip file open error");
    select();
    if (archive_.selected_ != this)
        failZip("Zip file open error");
    // Minizip closes the data of any other entry first: only one is read at a time.
    archive_.reading_ = nullptr;
    if (unzOpenCurrentFile(unz(archive_.handle_)) != UNZ_OK)
        failZip("Zip file open error");
    archive_.reading_ = this;
}

int ZipFileRead::read(void* buffer, int length) {
    // Minizip would hand out the data of whichever entry was opened last.
    if (archive_.reading_ != this || length < 0)
        return UNZ_PARAMERROR;
    select();
    if (archive_.selected_ != this)
        return UNZ_PARAMERROR;
    return unzReadCurrentFile(unz(archive_.handle_), buffer, static_cast<unsigned>(length));
}

void ZipFileRead::close() {
    if (archive_.openFiles_.count(this) == 0)
        failZip("File not found in zip archive");
    if (archive_.reading_ == this) {
        select();
        const int result = unzCloseCurrentFile(unz(archive_.handle_));
        archive_.reading_ = nullptr;
        if (result == UNZ_CRCERROR)
            failZip("Zip file close error");
    }
    archive_.release(this);
}

// ---------------------------------------------------------------------------
// ZipArchiveReader

ZipArchiveReader::ZipArchiveReader(const std::string& path) : path_(path) {}

ZipArchiveReader::~ZipArchiveReader() {
    try {
        close();
    } catch (const Exception&) {
        // Nobody to tell: the handle is released all the same.
    }
}

void ZipArchiveReader::open(const std::string& path) {
    if (handle_ != nullptr)
        failZip("Zip file already open");
    if (!path.empty())
        path_ = path;
    if (path_.empty())
        failZip("Empty file name");
    // Paths are UTF-8 here and go to the system as they are.
    handle_ = unzOpen64(toSystemPath(path_).c_str());
    if (handle_ == nullptr) {
        if (!isEmptyArchive(toSystemPath(path_)))
            failZip("Zip file open failed");
        handle_ = &emptyArchive;
        entries_.clear();
        return;
    }
    buildEntries();
}

void ZipArchiveReader::buildEntries() {
    entries_.clear();
    unzFile handle = unz(handle_);
    unz_global_info64 global;
    const bool counted = unzGetGlobalInfo64(handle, &global) == UNZ_OK;
    if (counted && global.number_entry == 0)
        return; // an archive without entries is valid and simply empty
    auto tooMany = [this]() {
        entries_.clear();
        unzClose(unz(handle_));
        handle_ = nullptr;
        failZip("Zip file open failed: too many entries");
    };
    if (counted && global.number_entry > kMaxEntries)
        tooMany();
    if (unzGoToFirstFile(handle) != UNZ_OK)
        failZip("Zip archive error in unzGoToFirstFile");

    // A central directory that breaks off after its first entry: the archive
    // is damaged, so it is not kept open with part of its table.
    auto broken = [this]() {
        entries_.clear();
        unzClose(unz(handle_));
        handle_ = nullptr;
        failZip("Zip file open failed");
    };
    std::vector<char> name(NAME_BUFFER);
    for (;;) {
        unz64_file_pos position;
        unz_file_info64 info;
        if (unzGetFilePos64(handle, &position) != UNZ_OK)
            broken();
        if (unzGetCurrentFileInfo64(handle, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            broken();
        if (info.size_filename > name.size()) {
            name.resize(info.size_filename);
            if (unzGetCurrentFileInfo64(handle, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
                UNZ_OK)
                broken();
        }
        // The directory may hold more entries than its end record says.
        if (position.num_of_file >= kMaxEntries)
            tooMany();
        entries_[std::string(name.data(), info.size_filename)] = ZipEntryPosition{
            position.pos_in_zip_directory, position.num_of_file, info.compressed_size, info.uncompressed_size};
        const int next = unzGoToNextFile(handle);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        if (next != UNZ_OK)
            broken();
    }
}

bool ZipArchiveReader::contains(const std::string& name) const {
    return entries_.count(name) != 0;
}

ZipFileRead* ZipArchiveReader::openFile(const std::string& name) {
    if (handle_ == nullptr)
        return nullptr;
    const auto found = entries_.find(name);
    auto* file = new ZipFileRead(*this, name, found == entries_.end() ? nullptr : &found->second);
    openFiles_.insert(file);
    return file;
}

void ZipArchiveReader::release(ZipFileRead* file) {
    openFiles_.erase(file);
    if (selected_ == file)
        selected_ = nullptr;
    if (reading_ == file)
        reading_ = nullptr;
    delete file;
}

void ZipArchiveReader::close() {
    for (ZipFileRead* file : openFiles_) {
        if (file == reading_)
            unzCloseCurrentFile(unz(handle_));
        delete file;
    }
    openFiles_.clear();
    selected_ = nullptr;
    reading_ = nullptr;
    entries_.clear();
    if (handle_ == nullptr)
        return;
    if (handle_ == &emptyArchive) {
        handle_ = nullptr;
        return;
    }
    const int result = unzClose(unz(handle_));
    handle_ = nullptr;
    if (result != UNZ_OK)
        failZip("Error while closing zip file");
}

void ZipArchiveReader::forget(ZipFileRead* file) {
    if (openFiles_.count(file) == 0)
        return;
    if (reading_ == file) {
        file->select();
        unzCloseCurrentFile(unz(handle_));
    }
    release(file);
}

void ZipArchiveReader::extract(const std::string& name, const std::string& destination) {
    ZipFileRead* file = openFile(name);
    if (file == nullptr)
        failZip("Zip file not found");
    ScopeExit dropEntry([this, file]() { forget(file); });

    std::string target = destination;
    toSlashes(target);
    if (target.empty())
        return;
    if (target.back() == '/') {
        target.pop_back();
        createFolder(target);
        return;
    }
    file->open();
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const ZipEntryPosition& entry = entries_.at(name);
    checkDeclaredSizes(&entry);
    createFolder(folder);
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        failZip("Zip extract error");
    writeLeaf(*file, directory.get(), target.substr(slash + 1), entry.uncompressedSize);
}

void ZipArchiveReader::extractBelow(int directory, const std::string& name) {
    bool isFolder = false;
    const std::vector<std::string> segments = segmentsBelow(name, isFolder);
    if (segments.empty())
        return; // the folder itself
    // Walk down one folder at a time without following links, so nothing
    // planted in the folder can lead the entry outside it.
    const size_t folders = isFolder ? segments.size() : segments.size() - 1;
    FileDescriptor current(::dup(directory));
    if (current.get() < 0)
        failZip("Zip extract error");
    for (size_t i = 0; i < folders; ++i) {
        if (::mkdirat(current.get(), segments[i].c_str(), 0777) != 0 && errno != EEXIST)
            failZip("Zip extract error");
        const int next =
            ::openat(current.get(), segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            failZip("Zip extract error");
        current.reset(next);
    }
    if (isFolder)
        return;

    ZipFileRead* file = openFile(name);
    ScopeExit dropEntry([this, file]() { forget(file); });
    file->open();
    writeLeaf(*file, current.get(), segments.back(), entries_.at(name).uncompressedSize);
}

void ZipArchiveReader::checkDeclaredSizes(const ZipEntryPosition* entry) const {
    // The ratio holds for each entry and for the archive as a whole (many
    // small entries of highly compressed bytes).
    const auto expandsTooMuch = [this](uint64_t compressed, uint64_t uncompressed) {
        return uncompressed > limits_.totalBytes ||
               (uncompressed > limits_.ratioFloor && uncompressed / limits_.ratio > compressed);
    };
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    bool refused = false;
    if (entry != nullptr) {
        refused = expandsTooMuch(entry->compressedSize, entry->uncompressedSize);
    } else {
        for (const auto& [name, position] : entries_) {
            refused = refused || expandsTooMuch(position.compressedSize, position.uncompressedSize);
            // Each term is capped, so the sums cannot wrap.
            compressed += std::min(position.compressedSize, limits_.totalBytes);
            uncompressed += std::min(position.uncompressedSize, limits_.totalBytes + 1);
        }
        refused = refused || expandsTooMuch(compressed, uncompressed);
    }
    if (refused)
        failZip("Zip extract error: the archive expands beyond its limits");
}

void ZipArchiveReader::extractAll(const std::string& directory) {
    const bool openedHere = handle_ == nullptr;
    if (openedHere) {
        try {
            open();
        } catch (const Exception&) {
            // A damaged archive may stay open after a failed open: this call
            // opened it, so it closes it again.
            try {
                close();
            } catch (const Exception&) {
            }
            throw;
        }
    }
    ScopeExit closeAgain([this, openedHere]() {
        if (openedHere && handle_ != nullptr) {
            try {
                close();
            } catch (const Exception&) {
            }
        }
    });

    checkDeclaredSizes(nullptr);
    if (!isDirectory(directory))
        createFolder(directory);
    FileDescriptor folder(::open(toSystemPath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        failZip("Zip extract error");
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_)
        names.push_back(entry.first);
    for (const std::string& name : names)
        extractBelow(folder.get(), name);

    if (openedHere)
        close(); // reports a failing close; the guard then has nothing left to do
}

} // namespace Ormel::Core
