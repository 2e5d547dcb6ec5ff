#include "Core/Image/Image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Core/Exception.h"
#include "Core/Image/ImageLayout.h"

namespace Ormel::Core {

namespace {

// Alpha bytes of 254 and 255 both count as opaque.
constexpr uint8_t OPAQUE_ALPHA = 254;

std::unique_ptr<uint8_t[]> allocatePixels(uint64_t byteCount) {
    if (byteCount == 0)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new uint8_t[byteCount]);
}

uint8_t toByte(double component) {
    double value = component < 1 ? component : 1; // NaN fails the test and becomes 1
    if (value < 0)
        value = 0;
    return static_cast<uint8_t>(value * 255 + 0.5);
}

} // namespace

Image::Image(const Image& other)
    : width(other.width), height(other.height), bitsPerChannel(other.bitsPerChannel),
      channelCount(other.channelCount), hasTransparency(other.hasTransparency), hdr(other.hdr) {
    if (other.pixels) {
        const uint64_t size = other.getByteCount();
        pixels = allocatePixels(size);
        std::memcpy(pixels.get(), other.pixels.get(), size);
    }
}

Image::Image(Image&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
      bitsPerChannel(std::exchange(other.bitsPerChannel, 0)), channelCount(std::exchange(other.channelCount, 0)),
      pixels(std::move(other.pixels)), hasTransparency(std::exchange(other.hasTransparency, false)),
      hdr(std::exchange(other.hdr, false)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        bitsPerChannel = std::exchange(other.bitsPerChannel, 0);
        channelCount = std::exchange(other.channelCount, 0);
        pixels = std::move(other.pixels);
        hasTransparency = std::exchange(other.hasTransparency, false);
        hdr = std::exchange(other.hdr, false);
    }
    return *this;
}

Image::~Image() = default;

Image::Image(int32_t width, int32_t height, int32_t bitsPerChannel, int32_t channelCount, const void* data,
             bool hdr)
    : hdr(hdr) {
    checkLayout(width, height, bitsPerChannel, channelCount);
    this->width = width;
    this->height = height;
    this->bitsPerChannel = bitsPerChannel;
    this->channelCount = channelCount;
    const uint64_t size = getByteCount();
    pixels = allocatePixels(size);
    if (size == 0)
        return;
    if (data != nullptr) {
        std::memcpy(pixels.get(), data, size);
        updateTransparency();
    } else {
        std::memset(pixels.get(), 0, size);
    }
}

Image::Image(const void* data, int32_t width, int32_t height, const int32_t& componentType,
             const int32_t& pixelFormat) {
    static constexpr int32_t channelsByFormat[] = {0, 3, 4, 1, 2, 1, 1, 1, 1, 1, 1, 3, 4};
    const bool knownComponent = componentType == 1 || componentType == 2 || componentType == 3 ||
                                (componentType >= 5 && componentType <= 8);
    if (!knownComponent || pixelFormat < 1 || pixelFormat > 12)
        throw ExceptionImage("Error while reading image from memory, unknown format", "", "", 0);
    const int32_t channels = channelsByFormat[pixelFormat];
    checkLayout(width, height, 8, channels);

    Image converted(width, height, 8, channels, data, false);
    if ((pixelFormat == 11 || pixelFormat == 12) && converted.pixels) {
        const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        uint8_t* pixel = converted.pixels.get();
        for (uint64_t i = 0; i < pixelCount; ++i, pixel += channels)
            std::swap(pixel[0], pixel[2]);
    }
    converted.updateTransparency();
    *this = std::move(converted);
}

Image::Image(const std::string& encoded) : Image(std::vector<uint8_t>(encoded.begin(), encoded.end())) {}

void Image::assign(const Image& source) {
    if (this == &source)
        return;
    pixels.reset();
    width = source.width;
    height = source.height;
    bitsPerChannel = source.bitsPerChannel;
    channelCount = source.channelCount;
    hasTransparency = source.hasTransparency;
    if (source.pixels) {
        const uint64_t size = source.getByteCount();
        pixels = allocatePixels(size);
        std::memcpy(pixels.get(), source.pixels.get(), size);
    }
}

bool Image::operator==(const Image& other) const {
    if (width != other.width || height != other.height || bitsPerChannel != other.bitsPerChannel ||
        channelCount != other.channelCount)
        return false;
    if (!pixels || !other.pixels)
        return !pixels && !other.pixels;
    return std::memcmp(pixels.get(), other.pixels.get(), getByteCount()) == 0;
}

uint64_t Image::getByteCount() const {
    if (width <= 0 || height <= 0 || channelCount <= 0 || bitsPerChannel <= 0)
        return 0;
    return layoutByteCount(width, height, bitsPerChannel, channelCount);
}

CoreI::ColorAlpha Image::getPixel(int32_t x, int32_t y) const {
    const int64_t step = bitsPerChannel / 8;
    const uint8_t* pixel =
        pixels.get() + (static_cast<int64_t>(y) * width + x) * channelCount * step;
    const auto channel = [&](int index) { return pixel[index * step] / 255.0; };
    switch (channelCount) {
    case 1:
        return CoreI::ColorAlpha(channel(0), channel(0), channel(0), 1.0);
    case 2:
        return CoreI::ColorAlpha(channel(0), channel(0), channel(0), channel(1));
    case 3:
        return CoreI::ColorAlpha(channel(0), channel(1), channel(2), 1.0);
    default:
        return CoreI::ColorAlpha(channel(0), channel(1), channel(2), channel(3));
    }
}

void Image::setPixel(int32_t x, int32_t y, const CoreI::ColorAlpha& color) {
    if (channelCount != 3 && channelCount != 4)
        throw Exception("Invalid operation", "", "", 0);
    const int64_t step = bitsPerChannel / 8;
    uint8_t* pixel = pixels.get() + (static_cast<int64_t>(y) * width + x) * channelCount * step;
    pixel[0] = toByte(color.r);
    pixel[step] = toByte(color.g);
    pixel[2 * step] = toByte(color.b);
    if (channelCount == 4)
        pixel[3 * step] = toByte(color.a);
}

void Image::updateTransparency() {
    hasTransparency = false;
    // Only 8-bit images with an alpha channel (grey and alpha, or RGBA) are scanned.
    if (bitsPerChannel != 8 || (channelCount != 2 && channelCount != 4) || !pixels)
        return;
    const uint64_t size = getByteCount();
    for (uint64_t alpha = static_cast<uint64_t>(channelCount) - 1; alpha < size; alpha += channelCount) {
        if (pixels[alpha] < OPAQUE_ALPHA) {
            hasTransparency = true;
            return;
        }
    }
}

void Image::splitChannels(std::vector<Image>& channels) const {
    const uint64_t pixelCount = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
    for (int32_t c = 0; c < channelCount; ++c) {
        Image channel(width, height, 8, 1, nullptr, false);
        if (pixels && channel.pixels) {
            const uint8_t* source = pixels.get() + c;
            for (uint64_t j = 0; j < pixelCount; ++j, source += channelCount)
                channel.pixels[j] = *source;
        }
        channels.push_back(std::move(channel));
    }
}

void Image::paste(const Image& source, int32_t x, int32_t y) {
    if (source.channelCount != channelCount || source.bitsPerChannel != bitsPerChannel)
        throw Exception("Invalid operation", "", "", 0);
    if (!pixels || !source.pixels)
        return;
    // Only the part of the source that lands inside this image is copied.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + source.width, width);
    const int64_t bottom = std::max<int64_t>(y, 0);
    const int64_t top = std::min<int64_t>(static_cast<int64_t>(y) + source.height, height);
    if (left >= right || bottom >= top)
        return;
    const int64_t pixelSize = static_cast<int64_t>(channelCount) * (bitsPerChannel / 8);
    const size_t rowBytes = static_cast<size_t>((right - left) * pixelSize);
    for (int64_t row = bottom; row < top; ++row) {
        const int64_t sourceRow = row - y;
        const int64_t sourceColumn = left - x;
        std::memcpy(pixels.get() + (row * width + left) * pixelSize,
                    source.pixels.get() + (sourceRow * source.width + sourceColumn) * pixelSize, rowBytes);
    }
}

Image Image::to8Bits() const {
    if (bitsPerChannel != 16)
        throw Exception("Invalid operation", "", "", 0);
    Image result(width, height, 8, channelCount, nullptr, false);
    if (pixels && result.pixels) {
        const uint64_t count = result.getByteCount();
        for (uint64_t i = 0; i < count; ++i) {
            const uint16_t value = static_cast<uint16_t>(pixels[2 * i] | (pixels[2 * i + 1] << 8));
            result.pixels[i] = static_cast<uint8_t>(value / 257.0);
        }
    }
    result.updateTransparency();
    return result;
}

} // namespace Ormel::Core
