#pragma once
// Every file the IO module reads or writes: a disk file with a path, a
// private temporary folder made on first request and removed with the
// object, and the look-up of the files it refers to. Formats that exchange
// content with the scene derive from SceneFile.

#include "Core/Persistence/RegularFile.h"
#include "Core/Threads/Mutex.h"

#include <optional>
#include <string>

namespace Ormel::Mtl {
class ImageRef;
}

namespace Ormel::IO {

class SceneFile;

class IOFile : public Core::RegularFile {
public:
    IOFile();
    explicit IOFile(const std::string& path);
    // Removes the temporary folder when one was made (a failure is logged at
    // ERR, never thrown), then closes the file.
    ~IOFile() override;

    // The object as a scene file; ExceptionIO "this is not a scene file" here.
    virtual SceneFile* asSceneFile();

    // The object's own temporary folder: the IO module's temporary folder,
    // "/_IOFileTmp", the lowest number whose folder does not exist yet and
    // "_". Made on the first call; the same path on every later call.
    std::string getTemporaryDirectory();

    // Where the file named `name` (as written in this file) is found: beside
    // this file when relative, as given when absolute, else its last
    // component beside this file. A relative name that climbs out of this
    // file's folder with ".." is not taken beside the file. ExceptionIO
    // "Unable to find dependency file %s" with the name as passed.
    std::string findDependencyFile(const std::string& name) const;

    // Saves the image beside this file (or in the temporary folder) as
    // "<image name>.<extension>", or "<name>_<n>.<extension>" with the lowest
    // n whose file does not exist. The image name is made a safe file name
    // first. Answers the picture's full path; an empty text when saving
    // failed (the error is logged, never thrown).
    std::string writeTextureFile(Mtl::ImageRef* image, const std::string& extension, bool inTemporaryDirectory);

private:
    Core::Mutex temporaryMutex_;
    std::optional<std::string> temporaryDirectory_;
};

} // namespace Ormel::IO
