#pragma once
// The face element of the editable mesh: a cycle of three (Triangle) or four
// (Quadrangle) edges, each with an orientation bit, set when the polygon runs
// along the edge from its first to its second vertex. Corner i is where edge
// i starts, so edge i runs from corner i to corner i + 1; the corners in
// order give the normal side by the right-hand rule.

#include "Core/Memory/Allocator.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Polygonal/Elements/Element.h"

#include <array>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Quadrangle;
class Triangle;

class Polygon : public Element, public Core::DoubleLinkedListElement<Polygon> {
public:
    static constexpr std::int32_t typeCode = TypeCode::Polygon;

    explicit Polygon(Unregistered unregistered) : Element(unregistered) { setFlags(0, 0); }
    ~Polygon() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Element::isKindOf(code); }
    std::string getTypeName() const override { return "Polygon"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // The element part, then one edge reference per slot.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    std::int32_t dimension() const override { return 2; }
    Tessellation* getMesh() const override { return mesh_; }
    void replaceSubElement(Element* old, Element* replacement) override;
    // ExceptionPolygonal "element not found".
    void removeSubElement(Element* old) override;
    // Corner i; null while edge i is missing.
    Vertex* getVertex(std::int32_t i) const override;
    std::int32_t vertexCount() const override { return edgeCount(); }
    std::int32_t subElementCount() const override { return edgeCount(); }
    Element* getSubElement(std::int32_t i) const override;
    bool isListed() const override { return true; }
    // The polygon's corner values are forgotten before it leaves its edges.
    void prepareUnlink() override { detachFromVertexRecords(); }

    virtual std::int32_t edgeCount() const = 0;
    bool isTriangle() const { return edgeCount() == 3; }
    bool isQuadrangle() const { return edgeCount() == 4; }
    Edge* getEdge(std::int32_t i) const { return edges_[static_cast<std::size_t>(i)]; }
    // The orientation bit of edge i.
    bool runsFromFirstVertex(std::int32_t i) const { return hasFlag(static_cast<std::uint8_t>(1u << i)); }
    // The smallest index; ExceptionPolygonal "polygon does not contains this
    // vertex" / "... this edge" when there is none.
    std::int32_t indexOfVertex(const Vertex* vertex) const;
    std::int32_t indexOfEdge(const Edge* edge) const;
    // The first edge in edge order, other than `edge`, that ends at `vertex`.
    Edge* getOtherEdgeAtVertex(const Edge* edge, const Vertex* vertex) const;
    // Puts the edge in slot i with its orientation bit; incidence lists are
    // the caller's business (the edge operations keep them).
    void setEdgeSlot(std::int32_t i, Edge* edge, bool runsFromFirst);
    // The triangle corner opposite edge i.
    Vertex* getOppositeVertex(std::int32_t i) const { return getVertex((i + 2) % edgeCount()); }
    // Edge i is replaced by F (bit toggled unless sameDirection); the old
    // edge goes when it has no polygon left. With moveCornerValues, the
    // corner values at the old edge's ends pass to the new edge's ends that
    // take their place.
    void replaceEdge(std::int32_t i, Edge* replacement, bool sameDirection, bool moveCornerValues,
                     std::vector<Element*>* removed, bool destroyNow);
    // Reverses the corner order: corner 0 stays, the others come backwards.
    // With the attributes, the polygon's records are told, and its corner
    // normals (and the handedness of its corner tangents) are negated.
    void invertOrientation(bool withAttributes);

    // ------------------------------------------------ attribute values

    // Every corner record forgets this polygon: called before the polygon
    // leaves its mesh, so that no group keeps a pointer to it.
    void detachFromVertexRecords();
    // The element values, then the corner values by corner index (a
    // triangle made from a quadrangle gets corners 0 to 2). ExceptionPolygonal
    // "elt must be a polygon" without source, "the source polygon must have
    // more or equal vertices than destination".
    void copyAttributesFrom(Element* source, const AttributeCounterparts& counterparts,
                            bool sameIfMissing) override;
    // The element values and the corner values of the corners both share.
    void copyAttributesFromPolygon(Polygon* source);
    // For a polygon made by splitting an edge of the source at t with the new
    // vertex `created`: element values, the shared corners' values, and at
    // the new vertex the value interpolated along the edge.
    void copyAttributesForSplit(Polygon* source, Edge* edge, double t, Vertex* created,
                                const AttributeCounterparts& counterparts);
    // The corner triples that cut the polygon into triangles: a triangle's
    // own; a quadrangle's along the diagonal whose triangles agree better
    // with the corner normals (1-3 on ties).
    std::vector<std::array<Vertex*, 3>> triangulate();
    // A quadrangle is replaced by the triangles of triangulate (and
    // destroyed); a triangle does nothing.
    void splitIntoTriangles();
    // One triangle per edge towards `vertex`, appended to `created`; the
    // polygon is destroyed when asked.
    void splitAtVertex(Vertex* vertex, std::vector<Polygon*>* created, bool destroyThis);
    // The quadrangle made of this triangle and `other` across their one
    // shared, consistently oriented edge; null when they do not fit. With
    // removeBoth both triangles go.
    Quadrangle* mergeWithTriangle(Triangle* other, bool removeBoth, std::vector<Element*>* removed);
    // The neighbouring triangle (across an edge without feature mark, in the
    // same mesh, consistently oriented, normals within maxNormalAngle) whose
    // merged quadrangle has its corner angles within [minAngle, maxAngle]
    // and is the most regular; null when none.
    Triangle* findMergePartner(double maxNormalAngle, double minAngle, double maxAngle);
    // The edge that starts (outgoing) or ends (incoming) at the corner of
    // `vertex`; null when the vertex is no corner.
    Edge* getOutgoingEdge(const Vertex* vertex) const;
    Edge* getIncomingEdge(const Vertex* vertex) const;

    // ------------------------------------------------ geometry
    //
    // The (u, v) domain: a triangle's corners at (0, 0), (1, 0), (0, 1); a
    // quadrangle's at the unit square's corners in order, cut along the
    // diagonal from corner 1 to corner 3.

    // Unit normal by the right-hand rule over the corners (a quadrangle's
    // from its diagonals); zero when degenerate.
    Geom::Point3 computeNormal() const;
    // Of the corners moved by the matrix when one is given. A quadrangle's is
    // the smaller of its two diagonal splits, right for a concave one.
    double area(const Geom::Matrix4* transform = nullptr) const;
    Geom::Point3 centroid() const;
    // The corner normal at `vertex`: the face normals of the polygons around
    // it, across edges no sharper than angleLimit and up to boundaries,
    // weighted by their corner angles (times their areas when asked), as a
    // unit vector (zero when every polygon there is degenerate). The face
    // normal when the neighbourhood cannot be walked. Stored normals come
    // with the normal attribute.
    Geom::Point3 getVertexNormal(Vertex* vertex, bool useStored, double angleLimit, bool areaWeighted);
    // The interior angle at a corner; ExceptionPolygonal "vertex not found".
    double getAngleAtVertex(const Vertex* vertex) const;
    Geom::Point2 parametersOfVertex(const Vertex* vertex) const;
    // The point at the edge's own parameter t (from its first vertex).
    Geom::Point2 parametersOfEdgePoint(const Edge* edge, double t) const;
    Geom::Point3 pointAt(double u, double v) const;
    // The corner tangents (x, y, z) interpolated at (u, v), w corner 0's;
    // nothing normalised. ExceptionPolygonal "the tessellation needs tangent
    // attribute" without a tangent attribute.
    Geom::Point4 tangentAt(double u, double v) const;
    // The corner binormals interpolated at (u, v), not normalised.
    Geom::Point3 binormalAt(double u, double v) const;
    // The (u, v) of the polygon's point closest to `point`.
    Geom::Point2 getParametersOfPoint(const Geom::Point3& point) const;

    // Localizable answers: the closest point with its (u, v) in params, and
    // line and ray hits over the triangles of the (u, v) domain (a ray hit
    // more than 1e-12 behind the origin is refused); params receive the
    // (u, v) of the hit.
    Geom::Point3 getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) override;
    bool intersectLine(const Geom::Ray& line, double* t, double tolerance, Geom::Point3* params) override;
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;

    // Fills the slots from edges and orientation bytes (see
    // createPolygonFromEdges). ExceptionPolygonal "not enough edges to
    // construct a polygon" / "invalid orientations of edges".
    void constructFromEdges(const std::vector<Edge*>& edges, const std::vector<std::uint8_t>& orientations);

protected:
    Polygon() { setFlags(0, 0); }
    // After a reversal: field records are told, corner values that depend
    // on the orientation are turned.
    void reverseAttributeValues();
    // Puts the edge in slot i with its bit, the polygon joining the edge.
    void attachEdge(std::int32_t i, Edge* edge, bool runsFromFirst);
    // The existing edge between the two vertices, or a new one in the mesh.
    static Edge* edgeBetween(Tessellation* mesh, Vertex* from, Vertex* to);
    // The polygon's edges leave it again (construction failed).
    void releaseEdges();

    std::array<Edge*, 4> edges_{};
};

// A point of a polygon's (u, v) domain, ordered for map keys: no polygon
// first, then by the polygon's id, then u, then v.
struct PolygonPoint {
    Polygon* polygon = nullptr;
    double u = 0;
    double v = 0;

    bool operator<(const PolygonPoint& other) const;
};

// A triangle (3 edges) or quadrangle (4) from edges and their orientation
// bytes (non-zero: the polygon runs from the edge's first vertex), in no
// mesh. ExceptionPolygonal "edges.size() != orientations.size()", "invalid
// polygon" for a missing or directly repeated edge; other sizes
// ExceptionNotYetImplemented.
Polygon* createPolygonFromEdges(const std::vector<Edge*>& edges, const std::vector<std::uint8_t>& orientations);

class Triangle : public Polygon {
public:
    static constexpr std::int32_t typeCode = TypeCode::Triangle;

    // Corners a, b, c: existing edges are reused, missing ones made in the
    // mesh in the triangle's direction. ExceptionPolygonal "invalid argument"
    // for a null vertex, "invalid polygon" for two equal ones.
    Triangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c);
    explicit Triangle(Unregistered unregistered) : Polygon(unregistered) {}
    ~Triangle() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Polygon::isKindOf(code); }
    std::string getTypeName() const override { return "Triangle"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t edgeCount() const override { return 3; }

    ORMEL_POOLED_ALLOCATION(Triangle)
};

class Quadrangle : public Polygon {
public:
    static constexpr std::int32_t typeCode = TypeCode::Quadrangle;

    // Corners v0 to v3, edges reused or made as for a triangle.
    Quadrangle(Tessellation* mesh, Vertex* v0, Vertex* v1, Vertex* v2, Vertex* v3);
    explicit Quadrangle(Unregistered unregistered) : Polygon(unregistered) {}
    ~Quadrangle() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Polygon::isKindOf(code); }
    std::string getTypeName() const override { return "Quadrangle"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    std::int32_t edgeCount() const override { return 4; }

    ORMEL_POOLED_ALLOCATION(Quadrangle)
};

} // namespace Ormel::Polygonal
