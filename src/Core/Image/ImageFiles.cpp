// Image files and encoded images: the route by extension, the file reading
// and the atomic writing of encoded files.

#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageCodec.h"
#include "Core/Logging/Log.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/FileDescriptor.h"
#include "Core/System/Paths.h"
#include "Core/Zip/ZipTemporaryFile.h"

namespace Ormel::Core {

namespace {

constexpr size_t READ_CHUNK = 4096;

// The whole file in chunks; false when it cannot be opened. A file that
// cannot be read (a folder) gives no bytes.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(openFile(path, "rb"), &std::fclose);
    if (!stream)
        return false;
    struct stat status;
    if (::fstat(::fileno(stream.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t chunk[READ_CHUNK];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    return true;
}

// The extension test of the routes ignores case.
bool hasExtension(const std::string& path, std::string_view upperExtension) {
    return toUpper(path).ends_with(upperExtension);
}

Image readTgaFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        printLog("Unable to open file\n");
        throw ExceptionImage("", "", "", 0);
    }
    return decodeTga(bytes.data(), bytes.size());
}

// The decoded file; `radiance` tells whether the float route was taken.
Image decodeFile(const std::string& path, bool& radiance) {
    radiance = false;
    if (hasExtension(path, ".TGA"))
        return readTgaFile(path);
    std::vector<uint8_t> bytes;
    readWholeFile(path, bytes);
    Image image;
    radiance = hasExtension(path, ".HDR");
    const bool decoded = radiance ? decodeRadiance(bytes, image) : decodeWithCodecLibrary(std::move(bytes), image);
    if (!decoded)
        throw ExceptionImage("", "", "", 0);
    return image;
}

// Writes the bytes to a new file beside the target, renamed onto it only once
// all of them were written: a failed save leaves an existing file intact.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string target = toSystemPath(path);
    const size_t slash = target.rfind('/');
    const std::string prefix = (slash == std::string::npos ? "" : target.substr(0, slash + 1)) + ".ormel-image-";
    std::string temporary;
    FileDescriptor file(createTemporaryFile(AT_FDCWD, prefix, temporary));
    if (!file.valid())
        return false;
    bool done = writeAllBytes(file.get(), bytes.data(), bytes.size());
    done = file.close() && done;
    done = done && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!done)
        ::unlink(temporary.c_str());
    return done;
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
        done = encodeWithCodecLibrary(*this, extension, swapToBGR, encoded) &&
               writeFileAtomically(path, encoded);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        done = false;
    }
    if (!done)
        throw ExceptionImage("Error while writing image to \"%s\"", "", "", 0, path.c_str());
}

} // namespace Ormel::Core
