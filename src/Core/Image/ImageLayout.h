#pragma once
// Size rules shared by every way an image gets its sizes (constructors,
// streams, decoded files): checked before any buffer is allocated, with the
// byte count computed in 64 bits.

#include <cstdint>

namespace Ormel::Core {

// 8, 16, 32 or 64 bits per channel.
bool isSupportedDepth(int64_t bitsPerChannel);

// Width and height in [0, Image::MAX_SIDE], a supported depth, 1 to 4 channels.
bool isValidLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount);

// width x height x channels x bytes per channel, for sizes that passed
// isValidLayout (or are all zero).
uint64_t layoutByteCount(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount);

// Throws ExceptionImage "Invalid image size (%d x %d, %d bits, %d channels)".
[[noreturn]] void throwInvalidLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount);

// throwInvalidLayout unless the layout is valid.
void checkLayout(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount);

// Most pixels a decoded file may have (a 16384 x 16384 picture): a small
// compressed file may state sides that would take gigabytes.
constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 28;

// The sides a file states, checked before it is decoded: throwInvalidLayout
// unless both are at least 1 and the picture within kMaxDecodedPixels.
void checkDecodedSides(int64_t width, int64_t height, int64_t bitsPerChannel, int64_t channelCount);

} // namespace Ormel::Core
