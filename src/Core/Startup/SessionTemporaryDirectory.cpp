#include "Core/Startup/SessionTemporaryDirectory.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Ormel::Core {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens (creating it when missing) the lock file of the folder open as
// `folderFd` and tries to lock it without waiting. An invalid descriptor when
// the file cannot be opened or another process holds the lock.
FileDescriptor tryLockFolder(int folderFd) {
    FileDescriptor lock(::openat(folderFd, SessionTemporaryDirectory::LOCK_FILE_NAME,
                             O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.valid())
        return FileDescriptor(-1);
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return FileDescriptor(-1);
    return FileDescriptor(lock.release());
}

} // namespace

SessionTemporaryDirectory::~SessionTemporaryDirectory() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

std::string SessionTemporaryDirectory::getRootDirectory(const std::string& olmTmpDir) {
    std::string root;
    if (!olmTmpDir.empty()) {
        root = olmTmpDir + "/";
        // A relative value would move with the current folder.
        toSlashes(root);
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (isRelativePath(root) && !error)
            root = current.string() + "/" + root;
    } else {
        root = getTempPath();
        if (!root.ends_with('/') && !root.ends_with('\\'))
            root += '/';
        root += "OrmelTMP-" + std::to_string(::geteuid()) + "/";
    }
    toSlashes(root);
    return root;
}

std::string SessionTemporaryDirectory::getUsableRootDirectory(const std::string& olmTmpDir) {
    const std::string root = getRootDirectory(olmTmpDir);
    if (!olmTmpDir.empty())
        return root;
    try {
        createPrivateDirectory(root, false);
        return root;
    } catch (const Exception& exception) {
        printLog("%s\n", exception.getMessage().c_str());
    }
    // Another user took the shared name first: a private root of our own.
    std::string pattern = root.substr(0, root.size() - 1) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return root;
    return pattern + "/";
}

bool SessionTemporaryDirectory::isSessionIdName(const std::string& name) {
    if (name.size() != 64)
        return false;
    for (char c : name) {
        if (c < 'a' || c > 'z')
            return false;
    }
    return true;
}

void SessionTemporaryDirectory::create(const std::string& path) {
    ThreadLock lock(mutex_);
    createPrivateDirectory(path, true);
    const std::string systemPath = toSystemPath(path);
    // The folder is ours from here on: whatever fails below takes it away.
    FileDescriptor folder(::open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    FileDescriptor held = folder.valid() ? tryLockFolder(folder.get()) : FileDescriptor(-1);
    // A clean-up by another process of the same user may have taken the folder
    // for an ended one between its creation and the lock: the lock only counts
    // when the file locked is still the one in the folder at `path`.
    struct stat folderStatus, pathStatus, lockStatus, lockPathStatus;
    const std::string lockPath = systemPath + "/" + LOCK_FILE_NAME;
    const bool ours = held.valid() && ::fstat(folder.get(), &folderStatus) == 0 &&
                      ::lstat(systemPath.c_str(), &pathStatus) == 0 && sameFile(folderStatus, pathStatus) &&
                      ::fstat(held.get(), &lockStatus) == 0 &&
                      ::lstat(lockPath.c_str(), &lockPathStatus) == 0 && sameFile(lockStatus, lockPathStatus);
    if (!ours) {
        if (folder.valid() && ::fstat(folder.get(), &folderStatus) == 0 &&
            ::lstat(systemPath.c_str(), &pathStatus) == 0 && sameFile(folderStatus, pathStatus)) {
            try {
                removeDirectory(path);
            } catch (const Exception&) {
                // The creation error below is the one that matters.
            }
        }
        throw ExceptionSystem("error while creating directory %s", "", "", 0, systemPath.c_str());
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
    lockFd_ = held.release();
    path_ = path;
}

std::string SessionTemporaryDirectory::getPath() const {
    ThreadLock lock(mutex_);
    return path_;
}

void SessionTemporaryDirectory::remove() {
    ThreadLock lock(mutex_);
    if (path_.empty())
        return;
    const std::string path = path_;
    path_.clear();
    // The lock is given up only once the folder is gone, so that no clean-up
    // meets the folder unlocked while it is being emptied.
    struct Release {
        int& fd;
        ~Release() {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    } release{lockFd_};
    removeDirectory(path);
}

void SessionTemporaryDirectory::clearEndedSessions(const std::string& root, const std::string& ownId) {
    if (!isDirectory(root))
        return;
    std::vector<std::string> folders;
    listDirectory(root, &folders);
    std::string prefix = root;
    if (!prefix.ends_with('/'))
        prefix += '/';
    for (const std::string& name : folders) {
        if (name == ownId || !isSessionIdName(name))
            continue;
        const std::string path = prefix + name;
        // O_NOFOLLOW: a link named like a session folder stays, and so does
        // what it points to.
        FileDescriptor folder(::open(toSystemPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid())
            continue;
        struct stat status;
        if (::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid())
            continue;
        // Held while the folder is removed, so that it cannot be taken by a
        // session starting meanwhile.
        const FileDescriptor lock = tryLockFolder(folder.get());
        if (!lock.valid())
            continue;
        removeDirectory(path);
    }
}

} // namespace Ormel::Core
