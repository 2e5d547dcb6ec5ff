#include "Core/Image/ImageLayout.h"

#include "Core/Exception.h"
#include "Core/Image/Image.h"

namespace Ormel::Core {

bool isSupportedDepth(int64_t bitsPerChannel) {
    return bitsPerChannel == 8 || bitsPerChannel == 16 || bitsPerChannel == 32 || bitsPerChannel == 64;
}

bool isValidLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount) {
    return width >= 0 && width <= Image::MAX_SIDE && height >= 0 && height <= Image::MAX_SIDE &&
           isSupportedDepth(bitsPerChannel) && channelCount >= 1 && channelCount <= 4;
}

uint64_t layoutByteCount(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount) {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(channelCount) *
           static_cast<uint64_t>(bitsPerChannel / 8);
}

void throwInvalidLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount) {
    throw ExceptionImage("Invalid image size (%lld x %lld, %lld bits, %lld channels)", "", "", 0,
                         static_cast<long long>(width), static_cast<long long>(height),
                         static_cast<long long>(bitsPerChannel), static_cast<long long>(channelCount));
}

void checkLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount) {
    if (!isValidLayout(width, height, bitsPerChannel, channelCount))
        throwInvalidLayout(width, height, bitsPerChannel, channelCount);
}

void checkDecodedSides(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount) {
    if (width < 1 || height < 1 || width > Image::MAX_SIDE || height > Image::MAX_SIDE ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDecodedPixels)
        throwInvalidLayout(width, height, bitsPerChannel, channelCount);
}

} // namespace Ormel::Core
