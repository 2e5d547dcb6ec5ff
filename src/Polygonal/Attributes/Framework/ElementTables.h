#pragma once
// The element tables that the conversions between the compact and the
// editable mesh hand to every attribute, always in the order vertices,
// triangles, quadrangles, free edges, free vertices, line vertices. Toward
// the editable form they map compact indices to the elements created for
// them; toward the compact form they number elements on first sight.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Element;
class Polygon;
class TessellationAttribute;
class Vertex;

// Compact index -> element made for it.
struct CreatedElementTables {
    std::vector<Vertex*> vertices;
    std::vector<Polygon*> triangles;
    std::vector<Polygon*> quadrangles;
    std::vector<Edge*> freeEdges;
    std::vector<Vertex*> freeVertices;
    std::vector<Vertex*> lineVertices;
};

// Numbers elements consecutively in the order they are first asked for.
class ElementNumbering {
public:
    explicit ElementNumbering(std::int32_t first = 0) : next_(first) {}

    // The element's number; `isNew` (when given) tells whether it was just
    // handed out.
    std::int32_t getIndex(const Element* element, bool* isNew = nullptr) {
        const auto [it, inserted] = indices_.emplace(element, next_);
        if (inserted)
            ++next_;
        if (isNew != nullptr)
            *isNew = inserted;
        return it->second;
    }
    // -1 for an element not numbered yet.
    std::int32_t find(const Element* element) const {
        const auto it = indices_.find(element);
        return it == indices_.end() ? -1 : it->second;
    }
    std::int32_t size() const { return static_cast<std::int32_t>(indices_.size()); }

private:
    std::unordered_map<const Element*, std::int32_t> indices_;
    std::int32_t next_;
};

// Element -> compact index, one numbering per table.
struct ElementIndexTables {
    ElementNumbering vertices;
    ElementNumbering triangles;
    ElementNumbering quadrangles;
    ElementNumbering freeEdges;
    ElementNumbering freeVertices;
    ElementNumbering lineVertices;
};

// The attribute that takes another one's values when elements change hands
// (merges, copies); an attribute without entry keeps its values or, where
// the caller asks for it, passes them to itself.
using AttributeCounterparts = std::map<TessellationAttribute*, TessellationAttribute*>;

// Per vertex, the polygons around it that already carry values (the gap
// filler hands it to the attributes of the polygons it creates).
using VertexPolygons = std::map<Vertex*, std::vector<Polygon*>>;

} // namespace Ormel::Polygonal
