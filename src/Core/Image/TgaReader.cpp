// Truevision TGA: true-colour (15, 16, 24, 32 bits), grey (8 bits) and
// colour-mapped (8-bit indices into 15, 16, 24 or 32-bit entries) pictures,
// raw or run-length encoded. Every count in the header is checked against the
// bytes present before the picture is allocated, and the origin bits of the
// image descriptor decide where each stored row and column lands.

#include <new>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageCodec.h"
#include "Core/Image/ImageLayout.h"
#include "Core/Logging/Log.h"

namespace Ormel::Core {

namespace {

constexpr size_t HEADER_SIZE = 18;
constexpr uint8_t RIGHT_TO_LEFT = 0x10;
constexpr uint8_t TOP_TO_BOTTOM = 0x20;
// A run-length packet of two bytes or more yields at most 128 pixels.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 64;

[[noreturn]] void fail(const char* detail) {
    printLog("%s", detail);
    throw ExceptionImage("", "", "", 0);
}

uint16_t readUInt16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

struct TgaHeader {
    explicit TgaHeader(const uint8_t* bytes)
        : idLength(bytes[0]), colorMapType(bytes[1]), imageType(bytes[2]), mapLength(readUInt16(bytes + 5)),
          mapEntryBits(bytes[7]), width(readUInt16(bytes + 12)), height(readUInt16(bytes + 14)),
          pixelBits(bytes[16]), descriptor(bytes[17]) {}

    bool isColorMapped() const { return imageType == 1 || imageType == 9; }
    bool isTrueColor() const { return imageType == 2 || imageType == 10; }
    bool isGrey() const { return imageType == 3 || imageType == 11; }
    bool isRunLength() const { return imageType >= 9; }

    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t width;
    uint16_t height;
    uint8_t pixelBits;
    uint8_t descriptor;
};

bool isColorDepth(uint8_t bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The stored pixels one after the other, raw or run-length packets (which
// may run across rows). Null once the data runs out.
class PixelStream {
public:
    PixelStream(const uint8_t* data, size_t size, size_t pixelBytes, bool runLength)
        : data_(data), size_(size), pixelBytes_(pixelBytes), runLength_(runLength) {}

    const uint8_t* next() {
        if (!runLength_)
            return take();
        if (runLeft_ == 0) {
            if (position_ >= size_)
                return nullptr;
            const uint8_t packet = data_[position_++];
            runLeft_ = (packet & 0x7f) + 1;
            repeated_ = (packet & 0x80) != 0 ? take() : nullptr;
            if ((packet & 0x80) != 0 && repeated_ == nullptr)
                return nullptr;
        }
        --runLeft_;
        return repeated_ != nullptr ? repeated_ : take();
    }

private:
    const uint8_t* take() {
        if (size_ - position_ < pixelBytes_)
            return nullptr;
        const uint8_t* pixel = data_ + position_;
        position_ += pixelBytes_;
        return pixel;
    }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    size_t pixelBytes_;
    bool runLength_;
    int runLeft_ = 0;
    const uint8_t* repeated_ = nullptr;
};

// One stored colour (pixel or colour-map entry) of the given depth as
// R, G, B, A; alpha 255 for depths without one.
void toRgba(const uint8_t* color, uint8_t bits, uint8_t* rgba) {
    if (bits == 15 || bits == 16) {
        const uint16_t value = readUInt16(color);
        rgba[0] = static_cast<uint8_t>(((value >> 10) & 0x1f) << 3);
        rgba[1] = static_cast<uint8_t>(((value >> 5) & 0x1f) << 3);
        rgba[2] = static_cast<uint8_t>((value & 0x1f) << 3);
        rgba[3] = bits == 15 || (value & 0x8000) != 0 ? 255 : 0;
        return;
    }
    rgba[0] = color[2];
    rgba[1] = color[1];
    rgba[2] = color[0];
    rgba[3] = bits == 32 ? color[3] : 255;
}

} // namespace

Image decodeTga(const uint8_t* data, size_t size) {
    if (size < HEADER_SIZE)
        fail("Unable to read image data\n");
    const TgaHeader header(data);

    size_t offset = HEADER_SIZE + header.idLength;
    const uint8_t* colorMap = nullptr;
    size_t mapEntryBytes = 0;
    if (header.colorMapType == 1) {
        mapEntryBytes = (header.mapEntryBits + 7u) / 8u;
        const size_t mapBytes = static_cast<size_t>(header.mapLength) * mapEntryBytes;
        if (offset > size || size - offset < mapBytes)
            fail("Unable to read image data\n");
        colorMap = data + offset;
        offset += mapBytes;
    } else if (header.colorMapType != 0) {
        fail("Error: couldn't get image data from input file\n");
    }
    if (offset > size)
        fail("Unable to read image data\n");

    const bool supported =
        header.width > 0 && header.height > 0 &&
        ((header.isTrueColor() && isColorDepth(header.pixelBits)) || (header.isGrey() && header.pixelBits == 8) ||
         (header.isColorMapped() && header.pixelBits == 8 && colorMap != nullptr &&
          isColorDepth(header.mapEntryBits)));
    if (!supported)
        fail("Error: couldn't get image data from input file\n");

    // The pixels stated must be there before the picture is allocated.
    const size_t pixelBytes = (header.pixelBits + 7u) / 8u;
    const uint64_t pixelCount = static_cast<uint64_t>(header.width) * header.height;
    const uint64_t available = size - offset;
    if (header.isRunLength() ? pixelCount > available * MAX_PIXELS_PER_BYTE : pixelCount * pixelBytes > available)
        fail("Unable to read image data\n");
    if (pixelCount > kMaxDecodedPixels)
        fail("Error: the image is too large\n");
    // Run-length packets may stop short of the picture: walked once without
    // writing anything, so a short file is refused before the picture is
    // allocated.
    if (header.isRunLength()) {
        PixelStream counter(data + offset, available, pixelBytes, true);
        for (uint64_t i = 0; i < pixelCount; ++i)
            if (counter.next() == nullptr)
                fail("Unable to read image data\n");
    }

    const bool withAlpha = header.isColorMapped() || header.pixelBits == 16 || header.pixelBits == 32;
    const int32_t channels = withAlpha ? 4 : 3;
    Image image;
    try {
        image = Image(header.width, header.height, 8, channels, nullptr, false);
    } catch (const std::bad_alloc&) {
        fail("Error: couldn't allocate memory for image\n");
    }

    PixelStream stream(data + offset, available, pixelBytes, header.isRunLength());
    const bool topToBottom = (header.descriptor & TOP_TO_BOTTOM) != 0;
    const bool rightToLeft = (header.descriptor & RIGHT_TO_LEFT) != 0;
    for (int32_t row = 0; row < header.height; ++row) {
        const int32_t targetRow = topToBottom ? header.height - 1 - row : row;
        for (int32_t column = 0; column < header.width; ++column) {
            const uint8_t* stored = stream.next();
            if (stored == nullptr)
                fail("Unable to read image data\n");
            uint8_t rgba[4];
            if (header.isColorMapped()) {
                if (stored[0] >= header.mapLength)
                    fail("Error: couldn't get image data from input file\n");
                toRgba(colorMap + stored[0] * mapEntryBytes, header.mapEntryBits, rgba);
            } else if (header.isGrey()) {
                rgba[0] = rgba[1] = rgba[2] = stored[0];
                rgba[3] = 255;
            } else {
                toRgba(stored, header.pixelBits, rgba);
            }
            const int32_t targetColumn = rightToLeft ? header.width - 1 - column : column;
            uint8_t* pixel =
                image.pixels.get() + (static_cast<int64_t>(targetRow) * header.width + targetColumn) * channels;
            for (int32_t c = 0; c < channels; ++c)
                pixel[c] = rgba[c];
        }
    }
    return image;
}

} // namespace Ormel::Core
