#include "Core/System/Directories.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "Core/Exception.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"

namespace Ormel::Core {

namespace {

// Network file systems whose magic numbers are not all in linux/magic.h.
constexpr unsigned long networkFileSystems[] = {
    NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,
    0xFF534D42UL, // CIFS
    0xFE534D42UL, // SMB2
    AFS_SUPER_MAGIC, CODA_SUPER_MAGIC, NCP_SUPER_MAGIC, CEPH_SUPER_MAGIC, V9FS_MAGIC,
    0x0BD00BD0UL, // Lustre
    0x47504653UL, // GPFS
    0x20030528UL, // OrangeFS
};

// The path as handed to the system, without trailing separators: "dir/" on a
// link to a folder would name the folder it points to, not the link.
std::string systemPathWithoutTrailingSlash(const std::string& path) {
    std::string systemPath = toSystemPath(path);
    while (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    return systemPath;
}

// Creates every missing folder of the path with the given mode.
void createMissingFolders(const std::string& systemPath, mode_t mode, const std::string& shownPath) {
    std::string accumulated = systemPath.starts_with('/') ? "/" : "";
    size_t begin = 0;
    while (begin < systemPath.size()) {
        size_t end = systemPath.find('/', begin);
        if (end == std::string::npos)
            end = systemPath.size();
        if (end > begin) {
            accumulated.append(systemPath, begin, end - begin);
            if (!isDirectory(accumulated) && ::mkdir(accumulated.c_str(), mode) != 0 &&
                !(errno == EEXIST && isDirectory(accumulated)))
                throw ExceptionSystem("error while creating directory %s", "", "", 0, shownPath.c_str());
            accumulated += '/';
        }
        begin = end + 1;
    }
}

// A folder of ours can only be trusted to stay ours when nobody else may
// rename or replace entries of its parent.
void checkParentIsSafe(const std::string& parent) {
    struct stat status;
    const bool safe = ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                      (status.st_uid == ::geteuid() || status.st_uid == 0) &&
                      (!(status.st_mode & S_IWOTH) || (status.st_mode & S_ISVTX));
    if (!safe)
        throw ExceptionSystem("directory %s is not safe: it can be changed by another user", "", "", 0,
                              parent.c_str());
}

[[noreturn]] void throwListingError(const std::string& path, int error) {
    throw ExceptionSystem("error while listing directory %s : (errno=%d)", "", "", 0, path.c_str(), error);
}

class DirectoryStream {
public:
    explicit DirectoryStream(DIR* stream) : stream_(stream) {}
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    ~DirectoryStream() {
        if (stream_ != nullptr)
            ::closedir(stream_);
    }
    DIR* get() const { return stream_; }
    int fd() const { return ::dirfd(stream_); }

private:
    DIR* stream_;
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads every entry but "." and ".."; `isFolder` tells folders from the rest.
template <typename IsFolder>
void readEntries(DIR* stream, const std::string& shownPath, IsFolder isFolder,
                 std::vector<std::string>& files, std::vector<std::string>* folders) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) {
            if (errno != 0)
                throwListingError(shownPath, errno);
            return;
        }
        if (isFolder(*entry)) {
            if (folders != nullptr && !isDotOrDotDot(entry->d_name))
                folders->emplace_back(entry->d_name);
        } else {
            files.emplace_back(entry->d_name);
        }
    }
}

// Gives the owner full access to a folder of the owner's that lacks it, so that
// its entries can be removed (the counterpart of clearing a read-only flag).
void makeRemovable(int parentFd, const char* name) {
    struct stat status;
    if (::fstatat(parentFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(parentFd, name, (status.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

// Empties the folder open as `fd` (taken over), working only through
// descriptors so that no link on the way is ever followed.
void removeContents(int fd, const std::string& shownPath) {
    DirectoryStream stream(::fdopendir(fd));
    if (stream.get() == nullptr) {
        const int error = errno;
        ::close(fd);
        throwListingError(shownPath, error);
    }
    const auto isRealFolder = [&](const dirent& entry) {
        if (entry.d_type != DT_UNKNOWN)
            return entry.d_type == DT_DIR;
        struct stat status;
        return ::fstatat(stream.fd(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISDIR(status.st_mode);
    };
    std::vector<std::string> files;
    std::vector<std::string> folders;
    readEntries(stream.get(), shownPath, isRealFolder, files, &folders);

    for (const std::string& name : files) {
        if (::unlinkat(stream.fd(), name.c_str(), 0) != 0 && errno != ENOENT)
            throw ExceptionSystem("error while removing file %s", "", "", 0,
                                  (shownPath + "/" + name).c_str());
    }
    for (const std::string& name : folders) {
        const std::string shownFolder = shownPath + "/" + name;
        makeRemovable(stream.fd(), name.c_str());
        const int folderFd =
            ::openat(stream.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderFd < 0) {
            const int error = errno;
            if (error == ENOENT)
                continue;
            // Replaced by a link or a file since it was listed: remove that.
            if ((error == ELOOP || error == ENOTDIR) && ::unlinkat(stream.fd(), name.c_str(), 0) == 0)
                continue;
            throwListingError(shownFolder, error);
        }
        removeContents(folderFd, shownFolder);
        if (::unlinkat(stream.fd(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            throw ExceptionSystem("error while removing directory %s", "", "", 0, shownFolder.c_str());
    }
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string homeDirectory() {
    std::string home = getEnv("HOME");
    if (!home.empty())
        return home;
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        home = found->pw_dir;
    return home;
}

std::string userDataFolder() {
    std::string folder = getEnv("APPDATA");
    if (folder.empty()) {
        // Relative values are to be ignored.
        const std::string xdg = getEnv("XDG_DATA_HOME");
        if (xdg.starts_with('/'))
            folder = xdg;
    }
    if (folder.empty()) {
        const std::string home = homeDirectory();
        if (!home.empty())
            folder = home + "/.local/share";
    }
    if (folder.empty())
        folder = currentDirectory();
    return folder;
}

} // namespace

void createDirectory(const std::string& path, bool restricted) {
    if (path.empty())
        return;
    const std::string systemPath = toSystemPath(path);
    if (isDirectory(systemPath))
        return;
    // Shared folders (the all-users data, plug-ins) must not become writable
    // by everybody whatever the umask.
    createMissingFolders(systemPath, restricted ? 0755 : 0777, systemPath);
}

void createPrivateDirectory(const std::string& path, bool exclusive) {
    const std::string systemPath = systemPathWithoutTrailingSlash(path);
    if (systemPath.empty())
        throw ExceptionSystem("error while creating directory %s", "", "", 0, path.c_str());
    std::string parent = getDirectory(systemPath);
    if (parent.empty())
        parent = "/";
    if (!isDirectory(parent))
        createMissingFolders(parent, 0700, systemPath);
    checkParentIsSafe(parent);

    if (::mkdir(systemPath.c_str(), 0700) == 0)
        return;
    if (errno != EEXIST || exclusive)
        throw ExceptionSystem("error while creating directory %s", "", "", 0, systemPath.c_str());
    struct stat status;
    // An existing folder that others may write to could hold anything they
    // planted.
    if (::lstat(systemPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw ExceptionSystem("directory %s is not a private directory of the current user", "", "", 0,
                              systemPath.c_str());
}

std::string locationProblem(const std::string& path) {
    struct stat status {};
    if (::lstat(toSystemPath(path).c_str(), &status) != 0)
        return "it cannot be read";
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    if (status.st_uid != ::geteuid() && status.st_uid != 0)
        return "it belongs to another user";
    // The user's own group may write; any other group or everybody may not.
    if ((status.st_mode & S_IWOTH) != 0 ||
        ((status.st_mode & S_IWGRP) != 0 && status.st_gid != ::getegid() && status.st_gid != 0))
        return "other users can write to it";
    return {};
}

std::vector<std::string> listDirectory(const std::string& path, std::vector<std::string>* subdirectories) {
    DirectoryStream stream(::opendir(toSystemPath(path).c_str()));
    if (stream.get() == nullptr)
        throwListingError(path, errno);
    const auto isFolder = [&](const dirent& entry) {
        if (entry.d_type == DT_DIR)
            return true;
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;
        struct stat status;
        return ::fstatat(stream.fd(), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    };
    std::vector<std::string> files;
    readEntries(stream.get(), path, isFolder, files, subdirectories);
    return files;
}

void removeDirectory(const std::string& path) {
    const std::string systemPath = systemPathWithoutTrailingSlash(path);
    struct stat status;
    if (systemPath.empty() || ::lstat(systemPath.c_str(), &status) != 0)
        return;
    if (S_ISLNK(status.st_mode)) {
        // A link to a folder: the link goes, what it points to stays.
        if (isDirectory(systemPath) && ::unlink(systemPath.c_str()) != 0)
            throw ExceptionSystem("error while removing directory %s", "", "", 0, systemPath.c_str());
        return;
    }
    if (!S_ISDIR(status.st_mode))
        return;
    makeRemovable(AT_FDCWD, systemPath.c_str());
    const int fd = ::open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throwListingError(systemPath, errno);
    removeContents(fd, systemPath);
    if (::rmdir(systemPath.c_str()) != 0)
        throw ExceptionSystem("error while removing directory %s", "", "", 0, systemPath.c_str());
}

bool isRemotePath(const std::string& path) {
    std::string probe = toSystemPath(path);
    struct statfs volume;
    while (::statfs(probe.c_str(), &volume) != 0) {
        const int error = errno;
        const std::string parent = getDirectory(probe);
        if ((error != ENOENT && error != ENOTDIR) || parent == probe)
            throw ExceptionSystem("Unable to get volume path for %s (error=%d)", "", "", 0, path.c_str(),
                                  error);
        probe = parent.empty() ? "/" : parent;
    }
    for (unsigned long type : networkFileSystems) {
        if (static_cast<unsigned long>(volume.f_type) == type)
            return true;
    }
    return false;
}

std::string getUserDirectory(const std::string& name) {
    std::string folder = userDataFolder();
    toSlashes(folder);
    return folder + "/" + name;
}

std::string getAllUsersDirectory(const std::string& name) {
    std::string folder = getEnv("ALLUSERSPROFILE");
    if (folder.empty())
        folder = "/usr/local/share";
    toSlashes(folder);
    return folder + "/" + name;
}

std::string getTempPath() {
    std::string folder = getEnv("TMPDIR");
    if (folder.empty())
        folder = "/tmp";
    toSlashes(folder);
    if (!folder.ends_with('/'))
        folder += '/';
    return folder;
}

void createFile(const std::string& path) {
    if (fileExists(path))
        return;
    createDirectory(getDirectory(path), false);
    FILE* stream = openFile(path, "w");
    if (stream == nullptr)
        throw ExceptionSystem("unable to create file %s", "", "", 0, path.c_str());
    std::fclose(stream);
}

} // namespace Ormel::Core
