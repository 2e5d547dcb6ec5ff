#pragma once
// The face element of the editable mesh: a cycle of three (Triangle) or four
// (Quadrangle) edges, each with an orientation bit, set when the polygon runs
// along the edge from its first to its second vertex. Corner i is where edge
// i starts, so edge i runs from corner i to corner i + 1; the corners in
// order give the normal side by the right-hand rule.

#include "Core/Memory/Allocator.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Polygonal/Elements/Element.h"

#include <array>

namespace Ormel::Polygonal {

class Edge;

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

protected:
    Polygon() { setFlags(0, 0); }
    // Puts the edge in slot i with its bit, the polygon joining the edge.
    void attachEdge(std::int32_t i, Edge* edge, bool runsFromFirst);
    // The existing edge between the two vertices, or a new one in the mesh.
    static Edge* edgeBetween(Tessellation* mesh, Vertex* from, Vertex* to);
    // The polygon's edges leave it again (construction failed).
    void releaseEdges();

    std::array<Edge*, 4> edges_{};
};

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
