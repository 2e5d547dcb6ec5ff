#pragma once
// The image codec module (libOrmelImageCodecs.so, built from src/ImageCodecs):
// OpenCV's file decoding and encoding, loaded on the first image read or
// write instead of at every process start. Its two C entry points, and how
// the Core reaches them.

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

extern "C" {
// Decodes a whole file's bytes as they are (any depth, any channel count);
// an empty matrix when the bytes hold no image. False when the library
// failed.
bool ormelDecodeImage(const std::vector<std::uint8_t>* bytes, cv::Mat* decoded);
// Encodes in the format the extension (".png", ...) names; false on failure.
bool ormelEncodeImage(const char* extension, const cv::Mat* matrix, std::vector<std::uint8_t>* encoded);
}

namespace Ormel::Core {

struct ImageCodecsModule {
    decltype(&ormelDecodeImage) decode;
    decltype(&ormelEncodeImage) encode;
};

// Loads the module once, from the program's folder or else from where the
// build put it. Throws ExceptionSystem "Error while loading dynamic library"
// when it is found in neither place.
const ImageCodecsModule& imageCodecsModule();

} // namespace Ormel::Core
