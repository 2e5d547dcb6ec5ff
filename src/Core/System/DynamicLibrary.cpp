#include "Core/System/DynamicLibrary.h"

#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"

#include <dlfcn.h>
#include <vector>

namespace Ormel::Core {

namespace {

Mutex& directoriesMutex() {
    static Mutex mutex;
    return mutex;
}

std::vector<std::string>& libraryDirectories() {
    static std::vector<std::string> directories;
    return directories;
}

void* openLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

LibraryHandle loadLibrary(const std::string& path) {
    void* handle = nullptr;
    if (!path.empty() && path.find('/') == std::string::npos) {
        std::vector<std::string> directories;
        {
            ThreadLock lock(directoriesMutex());
            directories = libraryDirectories();
        }
        for (const std::string& directory : directories) {
            handle = openLibrary(directory + "/" + path);
            if (handle != nullptr)
                break;
        }
    }
    if (handle == nullptr && !path.empty())
        handle = openLibrary(path);
    if (handle == nullptr)
        throw ExceptionSystem("Error while loading dynamic library", "", "", 0);
    return handle;
}

void* getLibraryFunction(LibraryHandle library, const std::string& name) {
    if (library == nullptr)
        throw ExceptionSystem("Dynamic library not already loaded", "", "", 0);
    void* address = dlsym(library, name.c_str());
    if (address == nullptr)
        throw ExceptionSystem("Function \"%s\" not found", "", "", 0, name.c_str());
    return address;
}

void freeLibrary(LibraryHandle library) {
    if (library == nullptr)
        throw ExceptionSystem("Dynamic library not already loaded", "", "", 0);
    dlclose(library);
}

bool addLibraryDirectory(const std::string& path) {
    ThreadLock lock(directoriesMutex());
    libraryDirectories().push_back(path);
    return true;
}

DynamicLibrary::DynamicLibrary(const std::string& path) : handle_(loadLibrary(path)) {}

DynamicLibrary::~DynamicLibrary() {
    dlclose(handle_);
}

void* DynamicLibrary::getFunction(const std::string& name) const {
    return getLibraryFunction(handle_, name);
}

} // namespace Ormel::Core
