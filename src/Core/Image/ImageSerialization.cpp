// The image block of project files: four 32-bit sizes, the two flags, then
// the pixel bytes as they lie in memory.

#include <algorithm>
#include <cstring>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageLayout.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {

namespace {

// Streams older than this carry no hdr flag.
constexpr int32_t HDR_FLAG_VERSION = 20010011;

// Pixels are read in pieces of this size, so a damaged size costs no more
// memory than the stream actually delivers.
constexpr uint64_t READ_CHUNK = uint64_t(64) << 20;

} // namespace

void Image::write(Serializer& serializer) const {
    serializer.writeInt32(width).writeInt32(height).writeInt32(bitsPerChannel).writeInt32(channelCount);
    serializer.writeBool(hasTransparency).writeBool(hdr);
    const uint64_t size = pixels ? getByteCount() : 0;
    if (size > 0 && serializer.write(pixels.get(), size) != size)
        throw ExceptionCore("unable to write the image pixels", "", "", 0);
}

void Image::read(Serializer& serializer) {
    int32_t newWidth = 0;
    int32_t newHeight = 0;
    int32_t newBits = 0;
    int32_t newChannels = 0;
    bool newTransparency = false;
    bool newHdr = false;
    serializer.readInt32(newWidth).readInt32(newHeight).readInt32(newBits).readInt32(newChannels);
    serializer.readBool(newTransparency);
    if (serializer.readsFormatFrom(HDR_FLAG_VERSION))
        serializer.readBool(newHdr);

    const bool emptyImage = newWidth == 0 && newHeight == 0 && newBits == 0 && newChannels == 0;
    if (!emptyImage)
        checkLayout(newWidth, newHeight, newBits, newChannels);
    const uint64_t size = emptyImage ? 0 : layoutByteCount(newWidth, newHeight, newBits, newChannels);

    // Read piece by piece; a single piece becomes the buffer as it is.
    std::vector<std::unique_ptr<uint8_t[]>> received;
    for (uint64_t offset = 0; offset < size; offset += READ_CHUNK) {
        const uint64_t piece = std::min<uint64_t>(READ_CHUNK, size - offset);
        received.emplace_back(new uint8_t[piece]);
        if (serializer.read(received.back().get(), piece) != piece)
            throw ExceptionCore("unable to read the image pixels", "", "", 0);
    }
    std::unique_ptr<uint8_t[]> buffer;
    if (received.size() == 1) {
        buffer = std::move(received.front());
    } else if (size > 0) {
        buffer.reset(new uint8_t[size]);
        for (size_t i = 0; i < received.size(); ++i) {
            const uint64_t offset = i * READ_CHUNK;
            std::memcpy(buffer.get() + offset, received[i].get(), std::min<uint64_t>(READ_CHUNK, size - offset));
            received[i].reset();
        }
    }
    width = newWidth;
    height = newHeight;
    bitsPerChannel = newBits;
    channelCount = newChannels;
    hasTransparency = newTransparency;
    hdr = newHdr;
    pixels = std::move(buffer);
}

} // namespace Ormel::Core
