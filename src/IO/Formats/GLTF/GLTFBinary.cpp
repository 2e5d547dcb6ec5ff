#include "IO/Formats/GLTF/GLTFBinary.h"

#include <cstring>
#include <utility>

namespace Ormel::IO {

namespace {
std::uint64_t paddedToFour(std::uint64_t length) {
    return (length + 3) / 4 * 4;
}
} // namespace

std::vector<std::uint64_t> layOutGLTFViews(const std::vector<std::uint64_t>& lengths) {
    std::vector<std::uint64_t> offsets;
    offsets.reserve(lengths.size() + 1);
    std::uint64_t end = 0;
    for (std::uint64_t length : lengths) {
        offsets.push_back(end);
        end += paddedToFour(length);
    }
    offsets.push_back(end);
    return offsets;
}

std::int32_t GLTFBinary::addView(const void* data, std::size_t length, std::int32_t target, std::int32_t stride) {
    GLTFViewRecord view;
    view.offset = bytes_.size();
    view.length = length;
    view.target = target;
    view.stride = stride;
    bytes_.resize(static_cast<std::size_t>(paddedToFour(bytes_.size() + length)), 0);
    if (length > 0)
        std::memcpy(bytes_.data() + view.offset, data, length);
    views_.push_back(view);
    return static_cast<std::int32_t>(views_.size() - 1);
}

std::int32_t GLTFBinary::addAccessor(GLTFAccessorRecord accessor) {
    accessors_.push_back(std::move(accessor));
    return static_cast<std::int32_t>(accessors_.size() - 1);
}

} // namespace Ormel::IO
