#pragma once
// A growable array of vertex pointers kept in blocks of one system page:
// growing adds a zero-filled block and never moves what is stored.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Vertex;

class VertexSegmentedArray {
public:
    VertexSegmentedArray();
    ~VertexSegmentedArray();
    VertexSegmentedArray(const VertexSegmentedArray&) = delete;
    VertexSegmentedArray& operator=(const VertexSegmentedArray&) = delete;

    void push_back(Vertex* vertex);
    Vertex*& operator[](std::size_t i) { return blocks_[i / blockSize_][i % blockSize_]; }
    Vertex* operator[](std::size_t i) const { return blocks_[i / blockSize_][i % blockSize_]; }
    std::size_t size() const { return count_; }
    std::size_t blockSize() const { return blockSize_; }
    // Ascending coordinate along the axis (0 x, 1 y, 2 z).
    void sortAlong(std::int32_t axis);

private:
    std::vector<Vertex**> blocks_;
    std::size_t blockSize_;
    std::size_t count_ = 0;
};

} // namespace Ormel::Polygonal
