#pragma once
// Small cursors with which the conversions walk a tessellation: the vertices
// of an element forwards or backwards, the successors in the tessellation's
// own lists, and the two line vertices of one free edge.

#include "Polygonal/Elements/Element.h"

#include <array>
#include <cstdint>

namespace Ormel::Polygonal {

class Vertex;

// A position among an element's vertices.
class ElementVertexCursor {
public:
    ElementVertexCursor(const Element* element, std::int32_t index, bool forward)
        : element_(element), index_(index), forward_(forward) {}

    ElementVertexCursor& next() {
        index_ += forward_ ? 1 : -1;
        return *this;
    }
    ElementVertexCursor& operator++() { return next(); }
    Vertex* vertex() const { return element_->getVertex(index_); }
    Vertex* operator*() const { return vertex(); }
    std::int32_t index() const { return index_; }
    // Equal only on the same element and index.
    bool operator!=(const ElementVertexCursor& other) const {
        return element_ != other.element_ || index_ != other.index_;
    }
    bool operator==(const ElementVertexCursor& other) const { return !(*this != other); }

private:
    const Element* element_;
    std::int32_t index_;
    bool forward_;
};

// The vertices of an element, forwards (index 0 up) or backwards.
class ElementVertexRange {
public:
    explicit ElementVertexRange(const Element* element, bool forward = true) : element_(element), forward_(forward) {}

    ElementVertexCursor begin() const {
        return {element_, forward_ ? 0 : element_->vertexCount() - 1, forward_};
    }
    ElementVertexCursor end() const { return {element_, forward_ ? element_->vertexCount() : -1, forward_}; }

private:
    const Element* element_;
    bool forward_;
};

// The successor of a listed element (polygon, free edge, free vertex) in its
// tessellation's list; none at the end.
template <class T> auto* nextInList(const T* element) {
    return element->getNext();
}

// The two line vertices of one free edge, collected in any order: -1 while
// a slot is empty. ExceptionShouldNotHappen "Should not happen" for a third.
class SegmentEndPair {
public:
    void add(std::int32_t value);
    std::int32_t first() const { return slots_[0]; }
    std::int32_t second() const { return slots_[1]; }

private:
    std::array<std::int32_t, 2> slots_{-1, -1};
};

} // namespace Ormel::Polygonal
