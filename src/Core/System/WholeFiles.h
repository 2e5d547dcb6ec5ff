#pragma once
// The engine's two ways of handling a file whole. Reading: a regular file only
// (never a folder, a pipe or a device, which would give no size or block for
// ever), refused above a size limit before anything is allocated. Writing: the
// bytes go to a new file beside the target, created under a random name that
// nothing can have planted (no link is followed), and replace the target only
// once everything was written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

// The largest file read whole unless a caller asks for another limit.
constexpr uint64_t kWholeFileLimit = uint64_t(1) << 30;

// Opens path for reading; answers a descriptor the caller closes. Opening
// never waits (a pipe with no writer is refused, not waited on). Throws
// ExceptionFile "unable to open file %s", or "unable to read file %s: not a
// regular file" for a folder, pipe, socket or device.
int openRegularFile(const std::string& path);

// The size of the open regular file; throws "unable to read file %s: larger
// than %llu bytes" above limit.
uint64_t checkedFileSize(int descriptor, const std::string& path, uint64_t limit);

// The whole content of the file, with the errors of openRegularFile and
// checkedFileSize, and "unable to read file %s" when reading fails.
std::string readWholeFile(const std::string& path, uint64_t limit = kWholeFileLimit);
std::vector<uint8_t> readWholeFileBytes(const std::string& path, uint64_t limit = kWholeFileLimit);

// A new file that replaces `target` when committed. Created empty beside it
// (same folder, so the rename stays on one file system) with O_EXCL and
// O_NOFOLLOW under a random hidden name; it takes the permission bits of the
// regular file it replaces, or 0666 less the umask for a new one. Until
// commit, destroying it removes the new file and leaves the target as it was.
class ReplacingFile {
public:
    // Throws ExceptionFile "Invalid file path '%s'" (the target's path).
    explicit ReplacingFile(const std::string& target);
    // The same below an open folder: target is a plain name in it.
    ReplacingFile(int directory, const std::string& name);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // The new file's descriptor; -1 once released.
    int descriptor() const { return descriptor_; }
    // Hands the descriptor over (to a stream, say): the new owner closes it
    // before commit.
    int release();
    const std::string& temporaryPath() const { return temporary_; }

    // Writes every byte; false on a write error.
    bool write(const void* data, size_t size);
    // Closes the descriptor if still held, then renames the new file onto the
    // target. Throws ExceptionFile "unable to write file %s" when the close or
    // the rename fails (the new file is then removed).
    void commit();

private:
    void create(const std::string& stem);
    void removeTemporary();

    int directory_;
    std::string target_;
    std::string temporary_;
    int descriptor_ = -1;
    bool committed_ = false;
};

// Replaces (or creates) the file at path with content through a ReplacingFile;
// the folder must exist. Throws ExceptionFile "Invalid file path '%s'" or
// "unable to write file %s"; the target is then left as it was.
void writeFileReplacing(const std::string& path, std::string_view content);

// Opens (creating or truncating) a file for writing without following a link
// at its place; a new file is private to the user (0600). Throws ExceptionFile
// "unable to create file %s", also when the path is a link or not a regular
// file.
int openPrivateFileForWriting(const std::string& path);

} // namespace Ormel::Core
