#include "Polygonal/Welding/VertexSegmentedArray.h"

#include "Core/Memory/Allocator.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Ormel::Polygonal {

VertexSegmentedArray::VertexSegmentedArray()
    : blockSize_(std::max<std::size_t>(1, Core::AllocatorDetail::pageSize() / sizeof(Vertex*))) {}

VertexSegmentedArray::~VertexSegmentedArray() {
    for (Vertex** block : blocks_)
        delete[] block;
}

void VertexSegmentedArray::push_back(Vertex* vertex) {
    if (count_ == blocks_.size() * blockSize_) {
        auto* block = new Vertex*[blockSize_];
        std::memset(block, 0, blockSize_ * sizeof(Vertex*));
        blocks_.push_back(block);
    }
    (*this)[count_++] = vertex;
}

void VertexSegmentedArray::sortAlong(std::int32_t axis) {
    if (axis < 0 || count_ < 2)
        return;
    // Sorted through a flat copy: the blocks stay where they are.
    std::vector<Vertex*> flat;
    flat.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i)
        flat.push_back((*this)[i]);
    std::sort(flat.begin(), flat.end(),
              [axis](const Vertex* a, const Vertex* b) { return a->position[axis] < b->position[axis]; });
    for (std::size_t i = 0; i < count_; ++i)
        (*this)[i] = flat[i];
}

} // namespace Ormel::Polygonal
