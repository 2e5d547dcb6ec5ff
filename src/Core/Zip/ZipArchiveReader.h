#pragma once
// Reading zip archives: an entry table built once at opening, one entry read
// at a time, and extraction to disk. Paths and entry names are UTF-8 byte
// strings; names are compared byte by byte.
//
// Minizip keeps one current entry per archive, so an archive is read one entry
// at a time: open, read and close an entry before the next. The reader takes
// no lock itself; threads sharing a reader hold `mutex` around the whole
// reading of one entry. Every failure is an ExceptionFile with a fixed message.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Core/Threads/Mutex.h"

namespace Ormel::Core {

class ZipArchiveReader;

// Minizip's record of where an entry sits: its place in the central directory
// and its number.
struct ZipEntryPosition {
    uint64_t directoryOffset = 0;
    uint64_t entryNumber = 0;
    // The sizes the central directory declares.
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
};

// What extraction accepts. The sizes an archive declares are checked before
// anything is written, and each entry is held to its declared size while it
// inflates, so a small archive cannot fill the disk.
struct ZipLimits {
    // Most bytes all extracted entries together may hold.
    uint64_t totalBytes = uint64_t(512) << 20;
    // Most times an entry may expand; entries up to ratioFloor bytes are
    // exempt (small texts compress far better than that).
    uint64_t ratio = 200;
    uint64_t ratioFloor = uint64_t(1) << 20;
};

// One entry handed out by ZipArchiveReader::openFile. Not a stream: it reads
// into caller buffers. It lives until its close or the archive's close.
class ZipFileRead {
public:
    ZipFileRead(const ZipFileRead&) = delete;
    ZipFileRead& operator=(const ZipFileRead&) = delete;

    // Opens the entry's data for reading; throws "Zip file open error" (also
    // for a name that is not in the archive).
    void open();
    // The uncompressed size; 0 when the entry's information cannot be read.
    uint32_t getSize();
    // Decompresses up to length bytes: the count, 0 at the end of the entry, a
    // negative minizip code on error (also when this entry's data is not the
    // one currently open).
    int read(void* buffer, int length);
    // Ends the reading and destroys the object. An entry read to its end whose
    // checksum does not match throws "Zip file close error" and stays with the
    // reader until the archive is closed.
    void close();

    const std::string& getName() const { return name_; }

private:
    friend class ZipArchiveReader;
    ZipFileRead(ZipArchiveReader& archive, const std::string& name, const ZipEntryPosition* position);
    virtual ~ZipFileRead();

    // Makes this entry minizip's current one.
    void select();

    ZipArchiveReader& archive_;
    ZipEntryPosition position_;
    // False for a name that is not in the archive.
    bool valid_;
    std::string name_;
};

class ZipArchiveReader {
public:
    // An archive with more entries is refused at opening.
    static constexpr uint64_t kMaxEntries = 100000;

    explicit ZipArchiveReader(const std::string& path);
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;
    // Closes the archive; failures cannot be reported from here.
    virtual ~ZipArchiveReader();

    // Opens the archive (a non-empty path replaces the stored one) and builds
    // the entry table; a later entry of a name replaces an earlier one. An
    // archive without entries opens with an empty table. Throws
    // "Zip file already open", "Empty file name", "Zip file open failed" (also
    // when the central directory cannot be read past its first entry),
    // "Zip file open failed: too many entries" (more than kMaxEntries) or
    // "Zip archive error in unzGoToFirstFile" (the archive then stays open).
    void open(const std::string& path = "");
    bool isOpen() const { return handle_ != nullptr; }

    bool contains(const std::string& name) const;
    // A new entry object, or null while the archive is closed. A name not in
    // the archive still gives an object, whose getSize is 0 and whose open
    // fails.
    ZipFileRead* openFile(const std::string& name);

    // Writes the entry to the destination file (its folders created). A
    // destination ending in "/" only creates that folder; an empty one does
    // nothing. Throws "Zip file not found" (archive closed), "Zip file open
    // error", "Zip extract error" (destination not writable, reading the entry
    // failed, or the file could not be completed; a partial file is removed) or
    // "Zip file close error" (checksum mismatch; the file is removed), or
    // "Zip extract error: the archive expands beyond its limits" (see
    // ZipLimits).
    void extract(const std::string& name, const std::string& destination);

    // Writes every entry, in name order, below the folder (created when
    // missing). A closed archive is opened with the stored path for the call.
    // An entry whose name ("\" read as "/") is absolute or has a ".." segment,
    // or whose path would pass through a symbolic link or a non-folder, is
    // refused with "Zip extract error"; nothing is ever written outside the
    // folder. Entries stored as symbolic links become ordinary files holding
    // the link text: no link is created or followed. An archive beyond the
    // limits is refused as a whole before anything is written ("Zip extract
    // error: the archive expands beyond its limits"); one that lied about its
    // sizes stops at the first entry that inflates past its declared size.
    void extractAll(const std::string& directory);

    void setLimits(const ZipLimits& limits) { limits_ = limits; }

    // Closes every entry object still open, then the archive; throws
    // "Error while closing zip file" when minizip fails to close it.
    void close();

    const std::string& getPath() const { return path_; }
    // Entry names in byte order.
    const std::map<std::string, ZipEntryPosition>& getEntries() const { return entries_; }

    // Held by callers around the whole reading of one entry when several
    // threads share the reader; the reader's operations do not take it.
    Mutex mutex;

private:
    friend class ZipFileRead;

    void buildEntries();
    // Removes the entry object from the open set and destroys it.
    void release(ZipFileRead* file);
    // Ends the reading of an entry object still held (if it is) and destroys
    // it, without reporting anything.
    void forget(ZipFileRead* file);
    // Extracts the named entry below the open folder descriptor.
    void extractBelow(int directory, const std::string& name);
    // Refuses an entry (or, with null, the whole archive) whose declared sizes
    // break the limits.
    void checkDeclaredSizes(const ZipEntryPosition* entry) const;

    std::map<std::string, ZipEntryPosition> entries_;
    std::string path_;
    std::set<ZipFileRead*> openFiles_;
    // The entry that is minizip's current one.
    ZipFileRead* selected_ = nullptr;
    // The entry whose data minizip has open for reading.
    ZipFileRead* reading_ = nullptr;
    void* handle_ = nullptr;
    ZipLimits limits_;
};

} // namespace Ormel::Core
