#pragma once
// In-memory raster image: one packed pixel buffer with its width, height,
// bits per channel and channel count. Row 0 is the bottom row of the picture;
// channels are interleaved R, G, B, A (grey, or grey then alpha, for 1 and 2
// channels), each bitsPerChannel / 8 bytes in little-endian order. No row
// padding. Image files and codecs stay out of this header: they are reached
// only through the members below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utilities/Color.h"

namespace Ormel::Core {

class Serializer;

class Image {
public:
    // Longest side accepted from a file, a stream or a caller.
    static constexpr int32_t MAX_SIDE = 65536;

    // Empty: all sizes 0, no pixels, both flags false.
    Image() = default;
    Image(const Image& other);
    Image(Image&& other) noexcept;
    // Copying goes through assign, which keeps the target's hdr flag.
    Image& operator=(const Image&) = delete;
    Image& operator=(Image&& other) noexcept;
    virtual ~Image();

    // A zero-filled buffer of the given sizes, or a copy of `data` (which must
    // hold the whole buffer) followed by the transparency scan. Sizes out of
    // range throw ExceptionImage.
    Image(int32_t width, int32_t height, int32_t bitsPerChannel, int32_t channelCount, const void* data,
          bool hdr);

    // Raw typed pixel data as texture importers hand it over. Component type:
    // 1 signed 8-bit, 2 float, 3 unsigned 8-bit, 5 unsigned 16-bit, 6 signed
    // 16-bit, 7 and 8 signed 32-bit. Pixel format: 1 RGB, 2 RGBA, 4 two
    // channels, 3 and 5-10 one channel, 11 BGR, 12 BGRA. The image is 8 bits
    // per channel and takes the first width x height x channels bytes of
    // `data`, swapped into R, G, B(, A) order; rows are kept as given.
    // Unknown codes throw ExceptionImage "Error while reading image from
    // memory, unknown format".
    Image(const void* data, int32_t width, int32_t height, const int32_t& componentType,
          const int32_t& pixelFormat);

    // Decodes an encoded image (any format the codec library reads) held in
    // memory. Bytes that do not decode leave the image empty.
    explicit Image(const std::vector<uint8_t>& encoded);
    explicit Image(const std::string& encoded);

    // Copies the four sizes, hasTransparency and the pixels; the own hdr flag
    // stays as it was.
    void assign(const Image& source);

    // Same sizes and byte-for-byte equal pixels; the flags are not compared.
    bool operator==(const Image& other) const;

    // The first byte of each colour channel over 255; alpha 1 without an
    // alpha channel. Grey images answer their grey in r, g and b. No bounds
    // are checked.
    CoreI::ColorAlpha getPixel(int32_t x, int32_t y) const;
    // Components clamped to [0, 1] (NaN gives 1) and stored as rounded bytes
    // in the first byte of each channel; alpha only for 4 channels. Images of
    // 1 or 2 channels throw Exception "Invalid operation". No bounds checked.
    void setPixel(int32_t x, int32_t y, const CoreI::ColorAlpha& color);

    // True when an 8-bit image with alpha has an alpha byte below 254.
    void updateTransparency();

    // Appends one 8-bit, 1-channel image per channel (byte by byte).
    void splitChannels(std::vector<Image>& channels) const;

    // Resamples to the new size: Catmull-Rom along an axis that grows,
    // Mitchell otherwise, edges clamped, linear colour space.
    void resize(int32_t newWidth, int32_t newHeight);

    // Copies the source's pixels to (x, y) onward; what falls outside this
    // image is left out. The source must have the same depth and channels
    // (Exception "Invalid operation" otherwise).
    void paste(const Image& source, int32_t x, int32_t y);

    // New 8-bit image from a 16-bit one (v / 257); other depths throw
    // Exception "Invalid operation".
    Image to8Bits() const;

    void write(Serializer& serializer) const;
    // Sizes out of range throw ExceptionImage, a stream that runs short
    // ExceptionCore; the image is unchanged on failure.
    void read(Serializer& serializer);

    // Replaces the image by the decoded file: ".tga" by the own TGA reader,
    // ".hdr" as Radiance floats, everything else by the codec library. Any
    // failure throws ExceptionImage "Error while reading image from \"<path>\""
    // and leaves the image without pixels.
    void load(const std::string& path);
    // Writes the file in the format of the path's extension. `swapToBGR` is
    // true when the buffer holds R, G, B(, A), the engine's own order. Throws
    // ExceptionImage "Error while writing image to \"<path>\"".
    void save(const std::string& path, bool swapToBGR) const;
    // Encodes into `result` in the format of the extension (such as ".png").
    // Throws ExceptionImage "Error while writing image".
    void encode(std::vector<uint8_t>& result, const std::string& extension, bool swapToBGR) const;

    // Denoises the colour channels of an 8-bit 3- or 4-channel image in place
    // (alpha kept). Other images throw Exception "Invalid operation"; a
    // denoiser failure is logged and leaves the pixels as they were.
    void denoise();

    // Bytes of the pixel buffer for the current sizes.
    uint64_t getByteCount() const;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerChannel = 0;
    int32_t channelCount = 0;
    // Null when empty; exactly getByteCount() bytes otherwise.
    std::unique_ptr<uint8_t[]> pixels;
    bool hasTransparency = false;
    bool hdr = false;
};

} // namespace Ormel::Core
