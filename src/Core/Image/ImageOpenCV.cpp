// The codec library's side of the image routes: OpenCV decodes into and
// encodes from matrices laid out top-down in B, G, R(, A) order; the engine's
// buffers are bottom-up in R, G, B(, A).

#include <opencv2/core.hpp>
#include <stb/stb_image.h>

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageCodec.h"
#include "Core/Image/ImageCodecsModule.h"
#include "Core/Image/ImageLayout.h"

namespace Ormel::Core {

namespace {

int bitsForDepth(int depth) {
    switch (depth) {
    case CV_8U:
    case CV_8S:
        return 8;
    case CV_16U:
    case CV_16S:
    case CV_16F:
        return 16;
    case CV_32S:
    case CV_32F:
        return 32;
    default:
        return 64;
    }
}

// Channel i of the destination takes channel fromTo[2i] of the source: the
// first and third swap, the others stay.
void swapRedBlue(const cv::Mat& source, cv::Mat& destination) {
    static const int fromTo[] = {0, 2, 1, 1, 2, 0, 3, 3};
    cv::mixChannels(&source, 1, &destination, 1, fromTo, static_cast<size_t>(source.channels()));
}

// Sides a file's header states, checked before the library allocates the
// image; formats whose header stb_image cannot read are checked once decoded.
void checkStatedSides(const std::vector<uint8_t>& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        checkDecodedSides(width, height, 8, channels);
}

// Releases `release` (the bytes themselves, when the caller gave them up)
// once decoded, before the image's own buffer is allocated.
bool decode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* release, Image& image) {
    if (bytes.empty())
        return false;
    if (bytes.size() <= static_cast<size_t>(INT32_MAX))
        checkStatedSides(bytes);
    cv::Mat decoded;
    if (!imageCodecsModule().decode(&bytes, &decoded))
        decoded.release();
    if (release != nullptr)
        std::vector<uint8_t>().swap(*release);
    if (decoded.empty() || decoded.dims != 2)
        return false;
    const int channels = decoded.channels();
    const int bits = bitsForDepth(decoded.depth());
    checkLayout(decoded.cols, decoded.rows, bits, channels);
    checkDecodedSides(decoded.cols, decoded.rows, bits, channels);

    Image result(decoded.cols, decoded.rows, bits, channels, nullptr, false);
    cv::Mat target(decoded.rows, decoded.cols, decoded.type(), result.pixels.get());
    if (channels >= 3) {
        swapRedBlue(decoded, target);
        cv::flip(target, target, 0);
    } else {
        cv::flip(decoded, target, 0);
    }
    // The library must have written into the image's own buffer.
    if (target.data != result.pixels.get())
        throw ExceptionImage("", "", "", 0);
    if (decoded.depth() == CV_16U)
        result = result.to8Bits();
    image = std::move(result);
    return true;
}

} // namespace

bool decodeWithCodecLibrary(const std::vector<uint8_t>& bytes, Image& image) {
    return decode(bytes, nullptr, image);
}

bool decodeWithCodecLibrary(std::vector<uint8_t>&& bytes, Image& image) {
    return decode(bytes, &bytes, image);
}

bool encodeWithCodecLibrary(const Image& image, const std::string& extension, bool swapToBGR,
                            std::vector<uint8_t>& result) {
    int depth;
    switch (image.bitsPerChannel) {
    case 8:
        depth = CV_8U;
        break;
    case 16:
        depth = CV_16U;
        break;
    case 32:
        depth = CV_32F;
        break;
    default:
        return false;
    }
    if (!image.pixels || image.channelCount < 1 || image.channelCount > 4)
        return false;
    const int type = CV_MAKETYPE(depth, image.channelCount);
    // The image is only read: the matrix over its buffer is a source.
    const cv::Mat source(image.height, image.width, type, image.pixels.get());
    cv::Mat matrix(image.height, image.width, type);
    if (swapToBGR && image.channelCount >= 3) {
        swapRedBlue(source, matrix);
        cv::flip(matrix, matrix, 0);
    } else {
        cv::flip(source, matrix, 0);
    }
    return imageCodecsModule().encode(extension.c_str(), &matrix, &result);
}

} // namespace Ormel::Core
