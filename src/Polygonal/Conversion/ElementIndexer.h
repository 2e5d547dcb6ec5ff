#pragma once
// Numbers elements in the order they are first asked for, through an
// unnamed index mapping on the tessellation that lives as long as the
// indexer (so an indexer goes before its tessellation).

#include <cstdint>

namespace Ormel::Polygonal {

class Element;
class IndexMappingAttribute;
class Tessellation;

class ElementIndexer {
public:
    ElementIndexer(Tessellation* tessellation, std::int32_t first);
    // The mapping is destroyed at once, with its records.
    ~ElementIndexer();
    ElementIndexer(const ElementIndexer&) = delete;
    ElementIndexer& operator=(const ElementIndexer&) = delete;

    // The element's index; on first sight the next index is given to it
    // (and *isNew, when asked, becomes true).
    std::int32_t getIndex(Element* element, bool* isNew = nullptr);
    // The index the next new element gets.
    std::int32_t getNextIndex() const { return next_; }

private:
    IndexMappingAttribute* mapping_;
    std::int32_t next_;
};

} // namespace Ormel::Polygonal
