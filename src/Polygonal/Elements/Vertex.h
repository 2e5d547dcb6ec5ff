#pragma once
// The point element of the editable mesh: a position and the edges that end
// at it. A FreeVertex is listed by the tessellation itself (a point of a
// point set); an ordinary Vertex is reached through its edges.

#include "Core/Memory/Allocator.h"
#include "Core/Threads/Mutex.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Geom/Point3.h"
#include "Polygonal/Elements/Element.h"

#include <functional>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Polygon;

class Vertex : public Element {
public:
    static constexpr std::int32_t typeCode = TypeCode::Vertex;

    explicit Vertex(const Geom::Point3& position);
    explicit Vertex(Unregistered unregistered) : Element(unregistered) {}
    ~Vertex() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Element::isKindOf(code); }
    std::string getTypeName() const override { return "Vertex"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The element part, the position, the edges.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    std::int32_t dimension() const override { return 0; }
    Tessellation* getMesh() const override { return mesh_; }
    void invalidateConnectivity(bool propagate, bool reset) override;
    // A vertex has no sub-element: ExceptionPolygonal "invalid operation".
    void replaceSubElement(Element* old, Element* replacement) override;
    void removeSubElement(Element* old) override;
    Vertex* getVertex(std::int32_t) const override { return const_cast<Vertex*>(this); }
    std::int32_t vertexCount() const override { return 1; }
    std::int32_t subElementCount() const override { return 0; }
    Element* getSubElement(std::int32_t) const override { return nullptr; }
    // From the codes of its edges (see the .cpp).
    void computeConnectivity() override;

    virtual bool isFree() const { return false; }

    Edge* getFirstEdge() const;
    // The first edge of this vertex's list that joins it to `other`.
    Edge* getEdgeTo(const Vertex* other) const;
    // The polygons around the vertex, each once, in the order they are first
    // met walking the edges and their polygons.
    std::vector<Polygon*> getPolygons() const;
    // The edges in turning order: the polygon that leaves the vertex along
    // edge k enters it along edge k + 1. A boundary vertex starts and ends
    // with its boundary edges. ExceptionPolygonal "cannot have ordered edges
    // on a non-manifold or bad-oriented vertex" and "NMAN edge".
    std::vector<Edge*> getOrderedEdges();
    // The edges grouped into fans: two edges are in one group when polygons
    // around the vertex join them. Groups in the list order of their first
    // edges.
    std::vector<std::vector<Edge*>> getEdgeFans();
    // Cuts the polygons around the vertex into wedges bounded by `cuts` and
    // by the vertex's boundary and non-manifold edges (which join `cuts`; an
    // interior vertex without cuts is cut at its first edge). Per wedge, its
    // polygons in turning order and, per polygon, whether it leaves the
    // vertex along the edge the walk entered it by (the first: the cut); a
    // wedge in which no later polygon does is turned round and its flags
    // all set. Polygons that no cut edge reaches belong to no wedge.
    void getWedges(std::vector<Edge*>& cuts, std::vector<std::vector<Polygon*>>& wedges,
                   std::vector<std::vector<bool>>& directions);
    // A non-manifold vertex keeps its first fan; every other fan gets a
    // vertex of its own at the same place (appended to `created`).
    void splitNonManifold(std::vector<Vertex*>* created);
    // The edge collapse that keeps this vertex and removes `other`: polygons
    // on the joining edge go (a quadrangle there leaves the triangle of its
    // other corners), other's edges move to this vertex, duplicates merge.
    // `degenerate` tells that every polygon around `other` went; `lock` is
    // held while polygons are removed.
    void merge(Vertex* other, std::vector<Element*>* removed, bool deleteNow, bool* degenerate, Core::Mutex* lock);
    // The other ends of the ordered edges, each followed, when the polygon
    // crossed is a quadrangle, by its corner opposite this vertex.
    std::vector<Vertex*> getOrderedNeighbours();
    // Appends the polygons met turning around the vertex from edge `from`
    // to edge `to`; false when an edge is not at the vertex, an edge on the
    // way is neither boundary nor consistently oriented, or no polygon goes on.
    bool collectPolygonsBetween(Edge* from, Edge* to, std::vector<Polygon*>& polygons);
    // Every edge is a boundary edge or consistently oriented; `edgeCount`
    // receives -1, then the number of edges when true.
    bool isConsistentlyOriented(std::int32_t* edgeCount);
    // The sum of the angles between consecutive ordered edges.
    // ExceptionPolygonal "the vertex is not manifold" unless manifold.
    double getAngleSum();
    // The corner-angle weighted mean of the corner normals of the polygons
    // around the vertex (angle limit 0.7); not normalised.
    Geom::Point3 computeNormal();
    // The vertex's records of corner attributes appended; returns how many.
    std::int32_t collectCornerRecords(std::vector<AttributeRecord*>& out) const;
    // The polygon's corner values of every corner attribute pass from this
    // vertex to `to`.
    void moveCornerValuesTo(Polygon* polygon, Vertex* to);
    // For a vertex just made on the edge at t: its vertex values interpolated
    // between the edge's two ends.
    void interpolateAttributesAlongEdge(Edge* edge, double t);
    // The polygon's corner normal here negated, when the polygon's
    // tessellation has a normal attribute with a record on this vertex.
    void invertCornerNormal(Polygon* polygon);
    // Curvature from the ring of neighbours (the ordered edges' other ends):
    // `result` is filled and returned; the principal curvatures and the
    // directions asked for are written. ExceptionPolygonal "cannot compute
    // curvature on a non-manifold vertex" unless manifold or boundary.
    Geom::Point3 computeCurvature(Geom::Point3& result, double* first, double* second, Geom::Point3* firstDirection,
                                  Geom::Point3* secondDirection);
    // Curvature indicator between two edges of a manifold vertex, with the
    // signed deviation of the swept directions when asked.
    // ExceptionPolygonal "cannot get curvature approximation on a
    // non-surface vertex", "invalid edges".
    double approximateCurvature(Edge* e1, Edge* e2, double* deviation, const Geom::Point3* normal);

    ORMEL_POOLED_ALLOCATION(Vertex)

    Geom::Point3 position;

private:
    // For a vertex split off this one: corner values of the polygons that
    // went with it move there; other vertex records are copied.
    void moveOrCopyRecordsTo(Vertex* copy, const std::vector<Polygon*>& polygons);
    // Turns around the vertex from its start edge (a boundary edge when it
    // has one): each edge with the polygon crossed after it (none for the
    // closing boundary edge). ExceptionPolygonal "NMAN edge".
    void walkTurning(const std::function<void(Edge*, Polygon*)>& visit);
};

class FreeVertex : public Vertex, public Core::DoubleLinkedListElement<FreeVertex> {
public:
    static constexpr std::int32_t typeCode = TypeCode::FreeVertex;

    explicit FreeVertex(const Geom::Point3& position) : Vertex(position) {}
    explicit FreeVertex(Unregistered unregistered) : Vertex(unregistered) {}
    ~FreeVertex() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Vertex::isKindOf(code); }
    std::string getTypeName() const override { return "FreeVertex"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    bool isFree() const override { return true; }
    bool isListed() const override { return true; }
    std::int32_t supportCode() override { return 0; }

    ORMEL_POOLED_ALLOCATION(FreeVertex)
};

} // namespace Ormel::Polygonal
