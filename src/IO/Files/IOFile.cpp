#include "IO/Files/IOFile.h"

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "IO/Files/SafeFileName.h"
#include "IO/Module/ExceptionIO.h"
#include "IO/Module/OrmelIO.h"
#include "Material/Images/ImageRef.h"

#include <cstddef>

namespace Ormel::IO {

namespace {

// One lock for choosing, making and removing every file object's temporary
// folder, so that no two objects take the same number.
Core::Mutex& temporaryFoldersMutex() {
    static Core::Mutex* const mutex = new Core::Mutex();
    return *mutex;
}

// True when the relative name, read component by component, never rises
// above the folder it starts from.
bool staysInsideFolder(const std::string& relativeName) {
    std::ptrdiff_t depth = 0;
    std::size_t start = 0;
    while (start <= relativeName.size()) {
        std::size_t end = relativeName.find('/', start);
        if (end == std::string::npos)
            end = relativeName.size();
        const std::string_view component(relativeName.data() + start, end - start);
        if (component == "..") {
            if (--depth < 0)
                return false;
        } else if (!component.empty() && component != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

IOFile::IOFile() : Core::RegularFile("") {}

IOFile::IOFile(const std::string& path) : Core::RegularFile(path) {}

IOFile::~IOFile() {
    {
        Core::ThreadLock lock(temporaryFoldersMutex());
        Core::ThreadLock ownLock(temporaryMutex_);
        if (temporaryDirectory_) {
            try {
                Core::removeDirectory(*temporaryDirectory_);
            } catch (const Exception& error) {
                Core::printError("%s\n", error.getMessage().c_str());
            }
        }
    }
    close();
}

SceneFile* IOFile::asSceneFile() {
    throw ExceptionIO("this is not a scene file", "", "", 0);
}

std::string IOFile::getTemporaryDirectory() {
    {
        Core::ThreadLock ownLock(temporaryMutex_);
        if (temporaryDirectory_)
            return *temporaryDirectory_;
    }
    Core::ThreadLock lock(temporaryFoldersMutex());
    Core::ThreadLock ownLock(temporaryMutex_);
    if (temporaryDirectory_)
        return *temporaryDirectory_;
    const std::string parent = OrmelIO::instance()->getTemporaryDirectory() + "/_IOFileTmp";
    std::string candidate;
    for (unsigned number = 0;; ++number) {
        candidate = parent + std::to_string(number) + "_";
        if (!Core::isDirectory(candidate) && !Core::fileExists(candidate))
            break;
    }
    Core::createDirectory(candidate, false);
    temporaryDirectory_ = candidate;
    return candidate;
}

std::string IOFile::findDependencyFile(const std::string& name) const {
    std::string normalized = name;
    Core::toSlashes(normalized);
    const std::string directory = getDirectory();
    if (Core::isRelativePath(normalized) && staysInsideFolder(normalized)) {
        const std::string candidate = directory + "/" + normalized;
        if (Core::fileExists(candidate))
            return candidate;
    }
    // Absolute names and names climbing out of this file's folder are only
    // looked for by their last component, beside this file.
    const std::string lastComponent = Core::getFileName(normalized);
    if (!lastComponent.empty() && lastComponent != "." && lastComponent != "..") {
        const std::string candidate = directory + "/" + lastComponent;
        if (Core::fileExists(candidate))
            return candidate;
    }
    throw ExceptionIO("Unable to find dependency file %s", "", "", 0, name.c_str());
}

std::string IOFile::writeTextureFile(Mtl::ImageRef* image, const std::string& extension,
                                     bool inTemporaryDirectory) {
    try {
        const std::string directory = inTemporaryDirectory ? getTemporaryDirectory() : getDirectory();
        const std::string base = toSafeFileName(image->getName());
        std::string candidate = directory + "/" + base + "." + extension;
        for (unsigned counter = 0; Core::fileExists(candidate); ++counter)
            candidate = directory + "/" + base + "_" + std::to_string(counter) + "." + extension;
        image->getImage().save(candidate, true);
        return candidate;
    } catch (const Exception& error) {
        error.log();
        return std::string();
    }
}

} // namespace Ormel::IO
