// Image files and encoded images: the route by extension, the file reading
// and the atomic writing of encoded files.

#include <cstdio>
#include <memory>
#include <new>
#include <string_view>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageCodec.h"
#include "Core/Logging/Log.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"

namespace Ormel::Core {

namespace {

// The whole file; a file that cannot be read (missing, a folder, a pipe or
// beyond the size limit) is an image error, its reason logged.
std::vector<uint8_t> readImageFile(const std::string& path) {
    try {
        return readWholeFileBytes(path);
    } catch (const ExceptionFile& error) {
        printLog("Unable to open file\n");
        printLog("%s\n", error.getMessage().c_str());
        throw ExceptionImage("", "", "", 0);
    }
}

// The extension test of the routes ignores case.
bool hasExtension(const std::string& path, std::string_view upperExtension) {
    return toUpper(path).ends_with(upperExtension);
}

Image readTgaFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readImageFile(path);
    return decodeTga(bytes.data(), bytes.size());
}

// The decoded file; `radiance` tells whether the float route was taken.
Image decodeFile(const std::string& path, bool& radiance) {
    radiance = false;
    if (hasExtension(path, ".TGA"))
        return readTgaFile(path);
    std::vector<uint8_t> bytes = readImageFile(path);
    Image image;
    radiance = hasExtension(path, ".HDR");
    const bool decoded = radiance ? decodeRadiance(bytes, image) : decodeWithCodecLibrary(std::move(bytes), image);
    if (!decoded)
        throw ExceptionImage("", "", "", 0);
    return image;
}

} // namespace

Image::Image(const std::vector<uint8_t>& encoded) {
    try {
        Image decoded;
        if (decodeWithCodecLibrary(encoded, decoded)) {
            *this = std::move(decoded);
            updateTransparency();
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        printError("Exception: %s\n", error.what());
    } catch (...) {
        throw ExceptionImage("Error while reading image from memory", "", "", 0);
    }
}

void Image::load(const std::string& path) {
    pixels.reset();
    width = height = bitsPerChannel = channelCount = 0;
    hasTransparency = false;
    try {
        bool radiance = false;
        Image decoded = decodeFile(path, radiance);
        const bool ownHdr = hdr;
        *this = std::move(decoded);
        if (!radiance)
            hdr = ownHdr;
        updateTransparency();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        throw ExceptionImage("Error while reading image from \"%s\"", "", "", 0, path.c_str());
    }
}

void Image::encode(std::vector<uint8_t>& result, const std::string& extension, bool swapToBGR) const {
    bool done = false;
    try {
        done = encodeWithCodecLibrary(*this, extension, swapToBGR, result);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        done = false;
    }
    if (!done)
        throw ExceptionImage("Error while writing image", "", "", 0);
}

void Image::save(const std::string& path, bool swapToBGR) const {
    bool done = false;
    try {
        // Appended rather than built with operator+, which GCC 12 misreads at -O3.
        std::string extension(1, '.');
        extension += getExtension(path);
        std::vector<uint8_t> encoded;
        done = encodeWithCodecLibrary(*this, extension, swapToBGR, encoded);
        if (done)
            writeFileReplacing(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        done = false;
    } catch (const Exception&) {
        done = false;
    }
    if (!done)
        throw ExceptionImage("Error while writing image to \"%s\"", "", "", 0, path.c_str());
}

} // namespace Ormel::Core
