#pragma once
// Tubes of triangles with a circular section swept along the line edges of
// a tessellation. Where two line edges meet they share one mitred section;
// where three meet, their sections share two apex vertices and close the
// junction; four or more get separate, overlapping tube ends.

#include "Geom/Point3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class Element;
class Tessellation;
class Vertex;

// Elements keyed by their ids, so that runs repeat.
struct SweepIdOrder {
    bool operator()(const Element* a, const Element* b) const;
};

class Sweeper {
public:
    using Ring = std::vector<Vertex*>;

    // The sections of the line edges that meet at one vertex.
    class Joint {
    public:
        // Builds the rings of every edge at the vertex. Exception "There is
        // a free vertex attach to an edge" for a vertex without edge.
        Joint(Tessellation* mesh, Vertex* vertex, std::int32_t sides, double radius);

        // Exception "This edge is not in this joint" for another edge.
        const Ring& getRing(Edge* edge) const;
        const std::map<Edge*, Ring, SweepIdOrder>& getRings() const { return rings_; }

        // n new vertices around C in the plane normal to d.
        Ring makeCircle(const Geom::Point3& centre, const Geom::Point3& direction);
        // The mitred section shared by the vertex's two edges.
        void makeBend(Edge* e1, Edge* e2);
        // The rings of three edges sharing two apexes.
        void makeJunction(Edge* e0, Edge* e1, Edge* e2);
        Ring makeHalfRing(const Geom::Point3& axis, const Geom::Point3& planeNormal, bool flip, Vertex* firstApex,
                          Vertex* secondApex, double halfAngle, double startAngle);
        Ring joinHalfRings(const Ring& x, const Ring& y, bool endFlag, bool orientation) const;

    private:
        Vertex* newRingVertex(const Geom::Point3& position);

        Tessellation* mesh_;
        Vertex* vertex_;
        std::int32_t sides_;
        double radius_;
        std::map<Edge*, Ring, SweepIdOrder> rings_;
    };

    // The bend stretch 1/cos(β/2) is held to this many radii, so that a
    // bend close to a U-turn makes no spike.
    static constexpr double maxMitreStretch = 4;

    explicit Sweeper(Tessellation& tessellation) : tessellation_(tessellation) {}
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;
    ~Sweeper();

    // One tube segment per line edge, in free-edge list order.
    // ExceptionPolygonal for sides outside 3 .. 1024 or a radius that is not
    // positive, before anything is built.
    void sweep();
    // A copy of the edge's ring at its end vertex; the vertex's joint is
    // made on first use.
    Ring getRing(Vertex* vertex, Edge* edge);
    void buildSegment(const Ring& a, const Ring& b, Edge* edge);

    double radius = 1;
    std::int32_t sides = 10;
    bool createNormals = true;
    // Carried, not consulted: the line edges always stay.
    bool keepLines = false;
    bool generateUV = true;

private:
    void closeJunctionGap(Vertex* vertex, const Joint& joint);

    Tessellation& tessellation_;
    std::map<Vertex*, std::unique_ptr<Joint>, SweepIdOrder> joints_;
};

} // namespace Ormel::Polygonal
