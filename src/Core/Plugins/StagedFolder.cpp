#include "Core/Plugins/StagedFolder.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace Ormel::Core {

namespace {

// Removes a folder or file at `path` without following a link there.
void removeEntry(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        removeDirectory(path);
    else
        deleteFile(path);
}

void moveEntry(const std::string& from, const std::string& to) {
    removeEntry(to);
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw ExceptionSystem("error while moving %s to %s", "", "", 0, from.c_str(), to.c_str());
}

} // namespace

StagedFolder::StagedFolder(const std::string& parent) {
    createDirectory(parent, false);
    std::string pattern = parent + "/.staging-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw ExceptionSystem("error while creating directory %s", "", "", 0, pattern.c_str());
    path_ = pattern;
}

StagedFolder::~StagedFolder() {
    try {
        removeDirectory(path_);
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    }
}

void StagedFolder::moveTo(const std::string& destination) {
    moveEntry(path_, destination);
}

void StagedFolder::moveEntriesInto(const std::string& folder) {
    std::vector<std::string> folders;
    std::vector<std::string> files = listDirectory(path_, &folders);
    files.insert(files.end(), folders.begin(), folders.end());
    for (const std::string& name : files)
        moveEntry(path_ + "/" + name, folder + "/" + name);
}

} // namespace Ormel::Core
