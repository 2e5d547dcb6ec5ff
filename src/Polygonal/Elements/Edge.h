#pragma once
// The segment element of the editable mesh: two vertices and the polygons
// that use it (newest first). Two polygons on an edge are consistently
// oriented when they run along it in opposite directions. A FreeEdge is
// listed by the tessellation itself (a polyline segment); an ordinary Edge
// is reached through its vertices and polygons.

#include "Core/Memory/Allocator.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Geom/Point3.h"
#include "Polygonal/Elements/Element.h"

#include <vector>

namespace Ormel::Polygonal {

class Polygon;

class Edge : public Element {
public:
    static constexpr std::int32_t typeCode = TypeCode::Edge;

    // ExceptionPolygonal "vertex1 == vertex2", "vertex1 == nullptr" or
    // "vertex2 == nullptr"; the edge joins the front of both edge lists.
    Edge(Vertex* first, Vertex* second);
    explicit Edge(Unregistered unregistered) : Element(unregistered) {}
    ~Edge() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Element::isKindOf(code); }
    std::string getTypeName() const override { return "Edge"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The element part, the two vertices, the polygons.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    std::int32_t dimension() const override { return 1; }
    Tessellation* getMesh() const override { return mesh_; }
    // Resetting also resets both vertices' codes.
    void invalidateConnectivity(bool propagate, bool reset) override;
    // ExceptionPolygonal "null element" or "unable to replace vertex"; only
    // the field changes.
    void replaceSubElement(Element* old, Element* replacement) override;
    // ExceptionPolygonal "element not found".
    void removeSubElement(Element* old) override;
    Vertex* getVertex(std::int32_t i) const override { return i == 0 ? first_ : second_; }
    std::int32_t vertexCount() const override { return 2; }
    std::int32_t subElementCount() const override { return 2; }
    Element* getSubElement(std::int32_t i) const override;
    // One polygon boundary, two manifold, more non-manifold; none sets the
    // line-support mark.
    void computeConnectivity() override;
    std::int32_t supportCode() override;

    virtual bool isFree() const { return false; }

    Vertex* getFirstVertex() const { return first_; }
    Vertex* getSecondVertex() const { return second_; }
    // The other end; null for a vertex that is not an end.
    Vertex* getOtherVertex(const Vertex* vertex) const;
    // The end shared with `other`: the first vertex when it is one, else the
    // second, else null.
    Vertex* getCommonVertex(const Edge* other) const;
    Polygon* getFirstPolygon() const;
    Polygon* getSecondPolygon() const;
    // Across a manifold edge; null otherwise.
    Polygon* getOtherPolygon(const Polygon* polygon);
    // Manifold, and the two polygons' orientation bits differ.
    bool isConsistentlyOriented();
    // Between the normals of the first two polygons, in [0, pi].
    double getAngleBetweenPolygons() const;
    // The first polygon of the edge that also has `other`.
    Polygon* getPolygonSharedWith(const Edge* other) const;
    // Of the first two polygons, the first whose bit for the edge is `bit`.
    Polygon* getPolygonWithOrientation(bool bit) const;
    // Second minus first (or the reverse).
    Geom::Point3 getVector(bool fromFirst) const;
    double getLength() const;
    double getSquaredLength() const;
    // (1 - t) first + t second; a curved point is not built yet.
    Geom::Point3 getPoint(double t, bool curved) const;

    // A new vertex at t on the edge; every polygon of the edge is replaced
    // by triangles through it (a triangle by two, a quadrangle by three) and
    // removed, `removed` collecting what goes. ExceptionPolygonal "invalid
    // argument" for t outside [0, 1] or not a number.
    virtual Vertex* split(double t, std::vector<Element*>* removed, bool curved);
    // The vertex `old` is replaced by `replacement`: the edge leaves old's
    // list (old, left without edges, is destroyed) and joins the other's.
    // ExceptionPolygonal "null vertex" / "the vertex %d is not a descendant
    // of the edge %d".
    void replaceVertex(Vertex* old, Vertex* replacement, bool moveCornerValues);
    // The duplicate edge `other` (same two vertices) hands its polygons to
    // this one and goes with its last polygon; polygons that already have
    // this edge keep it. ExceptionPolygonal "Invalid operation : edges are
    // not mergeable".
    void merge(Edge* other, std::vector<Element*>* removed, bool deleteNow);
    // Every polygon gets an edge of its own (appended to `created`), then
    // the ends that became non-manifold are split. A boundary edge stays.
    void cut(std::vector<Edge*>* created);
    // An edge of more than two polygons keeps the best-matching pair (or
    // polygon); every other pair or polygon gets an edge of its own, then
    // the ends that became non-manifold are split. Nothing for 17 polygons
    // or more. Returns the new edges.
    std::vector<Edge*> splitNonManifold();
    // The conditions of swap.
    bool isSwappable();
    // The edge becomes the other diagonal of its two triangles.
    // ExceptionPolygonal "unable to swap edge" when it cannot.
    void swap(bool keepStart);

    ORMEL_POOLED_ALLOCATION(Edge)

private:
    Vertex* first_ = nullptr;
    Vertex* second_ = nullptr;
};

class FreeEdge : public Edge, public Core::DoubleLinkedListElement<FreeEdge> {
public:
    static constexpr std::int32_t typeCode = TypeCode::FreeEdge;

    FreeEdge(Vertex* first, Vertex* second) : Edge(first, second) {}
    explicit FreeEdge(Unregistered unregistered) : Edge(unregistered) {}
    ~FreeEdge() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Edge::isKindOf(code); }
    std::string getTypeName() const override { return "FreeEdge"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    bool isFree() const override { return true; }
    bool isListed() const override { return true; }
    std::int32_t supportCode() override { return 1; }
    // Two free edges through the new vertex replace this one, destroyed.
    Vertex* split(double t, std::vector<Element*>* removed, bool curved) override;
    // An ordinary edge on the same vertices takes over the free edge's
    // polygons; the free edge is destroyed.
    Edge* toEdge();

    ORMEL_POOLED_ALLOCATION(FreeEdge)
};

} // namespace Ormel::Polygonal
