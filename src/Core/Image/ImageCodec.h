#pragma once
// The decoders and encoders behind Image's file and memory routes. Every
// decoder answers an image in the engine's layout (rows bottom-up, channels
// R, G, B, A) and checks the sizes a file states before allocating for them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

class Image;

// Decodes with the codec library (depth, channels and alpha as stored;
// unsigned 16-bit results become 8-bit). False when the bytes hold no image
// it can decode; sizes out of range throw ExceptionImage; library failures
// throw its own std::exception.
bool decodeWithCodecLibrary(const std::vector<uint8_t>& bytes, Image& image);
// The same for bytes the caller gives up: they are released as soon as they
// are decoded, before the image's own buffer is allocated.
bool decodeWithCodecLibrary(std::vector<uint8_t>&& bytes, Image& image);

// Encodes 8-, 16- or 32-bit (float) images in the format of `extension`
// (".png", ...). False when the depth is not one of those or the library
// cannot encode; library failures may also throw its std::exception.
bool encodeWithCodecLibrary(const Image& image, const std::string& extension, bool swapToBGR,
                            std::vector<uint8_t>& result);

// The Truevision TGA reader. Each failure is logged at LOG with its detail
// and throws ExceptionImage with an empty message.
Image decodeTga(const uint8_t* data, size_t size);

// Radiance (and any other format stb_image reads) as 32-bit floats, hdr set.
// False when the bytes do not decode; sizes out of range throw ExceptionImage.
bool decodeRadiance(const std::vector<uint8_t>& bytes, Image& image);

} // namespace Ormel::Core
