#include "Core/Image/ImageCodecsModule.h"

#include "Core/Exception.h"
#include "Core/System/DynamicLibrary.h"
#include "Core/System/SystemInfo.h"

#include <string>

namespace Ormel::Core {

namespace {

constexpr const char* FILE_NAME = "libOrmelImageCodecs.so";

ImageCodecsModule load() {
    const std::string program = getProgramPath();
    const std::string besideProgram = program.substr(0, program.rfind('/') + 1) + FILE_NAME;
    LibraryHandle handle = nullptr;
    try {
        handle = loadLibrary(besideProgram);
    } catch (const ExceptionSystem&) {
        handle = loadLibrary(ORMEL_IMAGE_CODECS_PATH);
    }
    // Never unloaded: the codecs serve until the process ends.
    return {reinterpret_cast<decltype(&ormelDecodeImage)>(getLibraryFunction(handle, "ormelDecodeImage")),
            reinterpret_cast<decltype(&ormelEncodeImage)>(getLibraryFunction(handle, "ormelEncodeImage"))};
}

} // namespace

const ImageCodecsModule& imageCodecsModule() {
    // A failed load throws out of the initialisation, so a later call tries
    // again.
    static const ImageCodecsModule module = load();
    return module;
}

} // namespace Ormel::Core
