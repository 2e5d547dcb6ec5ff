// Resampling through stb_image_resize, channel by channel in the image's own
// depth (8-bit, 16-bit or float channels).

#include <stb/stb_image_resize.h>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageLayout.h"

namespace Ormel::Core {

namespace {

// Catmull-Rom along an axis that grows, Mitchell along one that shrinks or
// keeps its size.
stbir_filter filterForScale(int32_t oldSize, int32_t newSize) {
    return newSize > oldSize ? STBIR_FILTER_CATMULLROM : STBIR_FILTER_MITCHELL;
}

} // namespace

void Image::resize(int32_t newWidth, int32_t newHeight) {
    stbir_datatype type;
    switch (bitsPerChannel) {
    case 8:
        type = STBIR_TYPE_UINT8;
        break;
    case 16:
        type = STBIR_TYPE_UINT16;
        break;
    case 32:
        type = STBIR_TYPE_FLOAT;
        break;
    default:
        throw Exception("Invalid operation", "", "", 0);
    }
    if (!pixels)
        throw Exception("Invalid operation", "", "", 0);
    if (newWidth < 1 || newHeight < 1 || !isValidLayout(newWidth, newHeight, bitsPerChannel, channelCount))
        throwInvalidLayout(newWidth, newHeight, bitsPerChannel, channelCount);

    const int32_t pixelSize = channelCount * (bitsPerChannel / 8);
    std::unique_ptr<uint8_t[]> resized(new uint8_t[layoutByteCount(newWidth, newHeight, bitsPerChannel, channelCount)]);
    const int done = stbir_resize(pixels.get(), width, height, width * pixelSize, resized.get(), newWidth, newHeight,
                                  newWidth * pixelSize, type, channelCount, STBIR_ALPHA_CHANNEL_NONE, 0,
                                  STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filterForScale(width, newWidth),
                                  filterForScale(height, newHeight), STBIR_COLORSPACE_LINEAR, nullptr);
    if (!done)
        throw ExceptionImage("Unable to resize image", "", "", 0);
    width = newWidth;
    height = newHeight;
    pixels = std::move(resized);
}

} // namespace Ormel::Core
