#pragma once
// A folder filled under a temporary name inside the folder it belongs to and
// put in place only once it is complete, so that an unpacking that fails
// half-way never leaves a partial plug-in or module folder behind.

#include <string>

namespace Ormel::Core {

class StagedFolder {
public:
    // Creates a new private folder with a unique name inside `parent` (which
    // is created when missing). Throws ExceptionSystem
    // "error while creating directory %s".
    explicit StagedFolder(const std::string& parent);
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    // Removes whatever is still staged; errors are logged.
    ~StagedFolder();

    const std::string& getPath() const { return path_; }

    // The staged folder becomes `destination`, replacing what was there
    // (links are removed, never followed). Throws ExceptionSystem
    // "error while moving %s to %s".
    void moveTo(const std::string& destination);
    // Every entry of the staged folder moves into `folder` under its own
    // name, replacing an entry of that name. Throws as moveTo.
    void moveEntriesInto(const std::string& folder);

private:
    std::string path_;
};

} // namespace Ormel::Core
