#pragma once
// Folders: creation (ordinary or private to the user), listing, removal that
// never follows symbolic links, the network-volume test, the per-user,
// all-users and temporary folders, and empty files with their folders. Paths
// follow Paths.h: UTF-8, either separator accepted, "/" in what is answered.

#include <string>
#include <vector>

namespace Ormel::Core {

// Creates the folder and every missing parent (mkdir -p); an empty path or an
// existing folder is left alone. New folders get the ordinary permissions of
// the process (0777 less the umask); `restricted` ones at most 0755, so that
// only their owner may write to them whatever the umask (folders private to
// the user come from createPrivateDirectory). A folder created meanwhile by
// someone else is not an error. Throws ExceptionSystem "error while creating
// directory %s".
void createDirectory(const std::string& path, bool restricted);

// Creates a folder that only the current user may enter (mode 0700), with its
// missing parents (also 0700). Refused with ExceptionSystem:
// - the folder exists but is a symbolic link, not a folder, not owned by the
//   effective user or writable by its group or others: "directory %s is not a
//   private directory of the current user";
// - its parent can be changed by another user (owned by someone other than
//   the user or root, or writable by others without the sticky bit), who could
//   swap the folder afterwards: "directory %s is not safe: it can be changed by
//   another user";
// - with `exclusive`, the folder (or anything under that name) exists already,
//   and any other creation failure: "error while creating directory %s".
// An empty path throws "error while creating directory %s" too.
void createPrivateDirectory(const std::string& path, bool exclusive);

// Why code or settings must not be loaded from a file or folder (plug-ins,
// their scripts, presets): empty when it is a folder or file (not a symbolic
// link) owned by the current user or root that no other user can write to;
// otherwise "it cannot be read", "it is a symbolic link", "it belongs to
// another user" or "other users can write to it".
std::string locationProblem(const std::string& path);

// The names (no folder part) of the entries that are not folders, in the
// order the system lists them; folder names other than "." and ".." go to
// `subdirectories` when given. A link counts as what it points to (a dangling
// link as a file). Throws ExceptionSystem
// "error while listing directory %s : (errno=%d)" with the path and errno.
std::vector<std::string> listDirectory(const std::string& path,
                                       std::vector<std::string>* subdirectories = nullptr);

// Removes a folder with everything in it; a path that is not a folder is left
// alone. Symbolic links are never followed: a link inside is removed as a
// link, and a path that is itself a link to a folder has only the link
// removed. Stops at the first failure with ExceptionSystem
// "error while removing file %s", "error while removing directory %s" or the
// listing error of listDirectory.
void removeDirectory(const std::string& path);

// Whether the file system that holds the path (or, for a missing path, its
// nearest existing parent) is a network one: NFS, SMB/CIFS, AFS, Coda, NCP,
// Ceph, 9P, Lustre, GPFS or OrangeFS. FUSE mounts are not counted: the type
// does not tell sshfs from a local one. Throws ExceptionSystem
// "Unable to get volume path for %s (error=%d)" with the path and errno.
bool isRemotePath(const std::string& path);

// The per-user data folder followed by "/" and the name. The folder is
// $APPDATA, else $XDG_DATA_HOME (when absolute), else $HOME/.local/share
// (the home folder of the user's account when HOME is unset), else the current
// folder; backslashes become "/".
std::string getUserDirectory(const std::string& name);

// The all-users data folder followed by "/" and the name: $ALLUSERSPROFILE,
// else "/usr/local/share" (never the current folder: plug-ins are loaded from
// it); backslashes become "/".
std::string getAllUsersDirectory(const std::string& name);

// The system temporary folder with its final "/": $TMPDIR when set, else
// "/tmp/".
std::string getTempPath();

// When no file exists at the path: creates its folder with missing parents
// (createDirectory, not restricted) and an empty file. An existing file is left
// untouched. Throws ExceptionSystem "unable to create file %s" when the file
// cannot be created.
void createFile(const std::string& path);

} // namespace Ormel::Core
