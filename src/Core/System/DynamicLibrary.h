#pragma once
// Libraries loaded at run time: the free functions hand out opaque handles,
// DynamicLibrary owns one for its lifetime. Function addresses found in a
// library must not outlive its handle.

#include <string>

namespace Ormel::Core {

// The system's handle of a loaded library.
using LibraryHandle = void*;

// Loads the library at `path` with every symbol bound at once. A bare file
// name (no "/") is looked for first in the folders added with
// addLibraryDirectory, in the order they were added, then in the system's
// library folders; never in the current folder. Throws ExceptionSystem
// "Error while loading dynamic library".
LibraryHandle loadLibrary(const std::string& path);
// Throws ExceptionSystem "Dynamic library not already loaded" for a null
// handle and "Function \"%s\" not found" for a name the library lacks.
void* getLibraryFunction(LibraryHandle library, const std::string& name);
// Throws ExceptionSystem "Dynamic library not already loaded" for a null handle.
void freeLibrary(LibraryHandle library);
// Adds a folder for loadLibrary's bare names, for the life of the process.
// Always true.
bool addLibraryDirectory(const std::string& path);

class DynamicLibrary {
public:
    // Loads the library (see loadLibrary).
    explicit DynamicLibrary(const std::string& path);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    // Unloads the library.
    ~DynamicLibrary();

    // The address of the entry point of that exact name (see
    // getLibraryFunction).
    void* getFunction(const std::string& name) const;

private:
    LibraryHandle handle_;
};

} // namespace Ormel::Core
