#include "IO/Formats/GLTF/GLTFBinary.h"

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
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return addView(std::vector<std::uint8_t>(bytes, bytes + length), target, stride);
}

std::int32_t GLTFBinary::addHeldView(std::shared_ptr<const void> holder, const void* data, std::size_t length,
                                     std::int32_t target, std::int32_t stride) {
    GLTFViewRecord view;
    view.offset = length_;
    view.length = length;
    view.target = target;
    view.stride = stride;
    length_ = paddedToFour(length_ + length);
    holders_.push_back(std::move(holder));
    data_.push_back(data);
    views_.push_back(view);
    return static_cast<std::int32_t>(views_.size() - 1);
}

void GLTFBinary::forEachBlock(const std::function<void(const void* data, std::size_t size)>& write) const {
    static const std::uint8_t zeros[4] = {};
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const auto length = static_cast<std::size_t>(views_[i].length);
        if (length > 0)
            write(data_[i], length);
        if (length % 4 != 0)
            write(zeros, 4 - length % 4);
    }
}

std::int32_t GLTFBinary::addAccessor(GLTFAccessorRecord accessor) {
    accessors_.push_back(std::move(accessor));
    return static_cast<std::int32_t>(accessors_.size() - 1);
}

} // namespace Ormel::IO
