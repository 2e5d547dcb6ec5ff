#pragma once
// The binary side of a glTF document being written: buffer views laid one
// after the other in a single buffer, each starting on a multiple of 4, and
// the accessors that read them. Offsets and lengths are 64-bit, so that a
// ".gltf" layout past 4 GiB stays exact.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::IO {

// The byte offset of each view when views of these lengths follow each other
// from offset 0, each padded with zero bytes to a multiple of 4; the last
// item is the buffer's total length.
std::vector<std::uint64_t> layOutGLTFViews(const std::vector<std::uint64_t>& lengths);

struct GLTFViewRecord {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // 34962 vertex data, 34963 indices, 0 none.
    std::int32_t target = 0;
    // Written for vertex data only; 0 none.
    std::int32_t stride = 0;
};

struct GLTFAccessorRecord {
    std::int32_t view = 0;
    // 5121 unsigned byte, 5123 unsigned short, 5125 unsigned int, 5126 float.
    std::int32_t componentType = 5126;
    std::uint64_t count = 0;
    // "SCALAR", "VEC2", "VEC3", "VEC4" or "MAT4".
    std::string type;
    // Exactly the stored floats; empty when not written.
    std::vector<float> min, max;
};

// The views' data stay in the arrays they were made in (moved in, not
// copied into one growing buffer) and are written one after the other.
class GLTFBinary {
public:
    // Appends a view holding a copy of the bytes, padded to a multiple of 4.
    std::int32_t addView(const void* data, std::size_t length, std::int32_t target, std::int32_t stride);
    // Appends a view that takes over the array.
    template <class T> std::int32_t addView(std::vector<T>&& data, std::int32_t target, std::int32_t stride) {
        auto held = std::make_shared<std::vector<T>>(std::move(data));
        return addHeldView(held, held->data(), held->size() * sizeof(T), target, stride);
    }
    // Appends an accessor; returns its index.
    std::int32_t addAccessor(GLTFAccessorRecord accessor);

    const std::vector<GLTFViewRecord>& getViews() const { return views_; }
    const std::vector<GLTFAccessorRecord>& getAccessors() const { return accessors_; }
    // The buffer's length: every view padded to a multiple of 4.
    std::uint64_t getByteLength() const { return length_; }
    // The buffer as blocks in order, padding included.
    void forEachBlock(const std::function<void(const void* data, std::size_t size)>& write) const;

private:
    std::int32_t addHeldView(std::shared_ptr<const void> holder, const void* data, std::size_t length,
                             std::int32_t target, std::int32_t stride);

    std::vector<std::shared_ptr<const void>> holders_;
    std::vector<const void*> data_;
    std::vector<GLTFViewRecord> views_;
    std::vector<GLTFAccessorRecord> accessors_;
    std::uint64_t length_ = 0;
};

} // namespace Ormel::IO
