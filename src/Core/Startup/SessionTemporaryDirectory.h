#pragma once
// The session's own temporary folder, named by the session id under the
// temporary root, and the clean-up of folders that ended sessions left there.
//
// A live session holds an exclusive lock (flock) on the file "session.lock" in
// its folder for as long as the folder exists; the lock goes with the process,
// however it ends. So a folder whose lock can be taken belongs to a session
// that has ended, and only such folders are ever cleared.

#include "Core/Threads/Mutex.h"

#include <string>

namespace Ormel::Core {

class SessionTemporaryDirectory {
public:
    // Name of the lock file inside a session folder.
    static constexpr const char* LOCK_FILE_NAME = "session.lock";

    SessionTemporaryDirectory() = default;
    SessionTemporaryDirectory(const SessionTemporaryDirectory&) = delete;
    SessionTemporaryDirectory& operator=(const SessionTemporaryDirectory&) = delete;
    // Releases the lock; the folder stays (remove() takes it away).
    ~SessionTemporaryDirectory();

    // The folder that holds the session folders, with its final "/": the
    // value of OLM_TMP_DIR followed by "/" when it is not empty, else the
    // system temporary folder followed by "OrmelTMP-<user id>/" (one per user,
    // as the system temporary folder is per user elsewhere). Backslashes
    // become "/"; a relative OLM_TMP_DIR is made absolute.
    static std::string getRootDirectory(const std::string& olmTmpDir);
    // getRootDirectory, except that a shared root another user holds (or made
    // unsafe) gives way to a new private root beside it, "OrmelTMP-<user
    // id>-XXXXXX/": nobody else can keep the session from starting.
    static std::string getUsableRootDirectory(const std::string& olmTmpDir);
    // True for a name of the session-id form: 64 lower-case letters.
    static bool isSessionIdName(const std::string& name);

    // Creates the folder at `path` (private to the user, refused when anything
    // exists there already) and takes its lock. Throws ExceptionSystem; a
    // folder made by a failed attempt is removed again.
    void create(const std::string& path);
    // The folder made by create(), empty before and after remove().
    std::string getPath() const;
    // Removes the folder with its content, then releases the lock. Nothing
    // when there is no folder. Throws ExceptionSystem from the removal (the
    // folder is then forgotten all the same).
    void remove();

    // Removes, under `root`, every folder of an ended session of the current
    // user other than `ownId`: a real folder (not a link) whose name has the
    // session-id form, owned by the user, whose lock could be taken. Anything
    // else stays. Nothing when `root` is not a folder. A failed removal
    // throws ExceptionSystem and stops there; earlier removals stay.
    static void clearEndedSessions(const std::string& root, const std::string& ownId);

private:
    mutable Mutex mutex_;
    std::string path_;
    int lockFd_ = -1;
};

} // namespace Ormel::Core
