#pragma once
// The pieces a neutral axis is built from: cross-sections of a beam-like
// mesh, the links between neighbouring sections and the junctions where
// links meet, and the surface locations the section searches key their
// maps by. Each section gives one free edge along the beam's axis; the
// ends of sections that meet share one vertex.

#include "Geom/Point3.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

class Edge;
class FreeEdge;
class Polygon;
class Tessellation;
class Vertex;

namespace NeutralAxis {

// The mark of the polygons no section has taken yet (a process mark).
std::uint8_t availableMark();

class Junction;
class Section;
class SectionLink;

struct SectionIdOrder {
    bool operator()(const Polygon* a, const Polygon* b) const;
};
struct LinkOrder {
    bool operator()(const SectionLink* a, const SectionLink* b) const;
};

class Section {
public:
    // Copies the cut edges (edge, crossing parameter) and the plane.
    Section(std::vector<std::pair<Edge*, double>> cutEdges, const Geom::Point3& planeOrigin,
            const Geom::Point3& planeNormal, double diameter);
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // 1 in front of the plane (the normal's side), 2 behind, 0 on it.
    int sideOf(const Geom::Point3& point) const;
    // The mean of the distinct cut-edge ends on that side (the origin for
    // none).
    Geom::Point3 centerOfSide(int side) const;
    // Mean of 1 - |plane normal . surface normal| over the cut edges.
    double alignmentScore() const;
    // Flood from the polygons of the cut edges through available
    // neighbours within 0.55 diameters of the axis segment.
    void collectPolygons();
    // The junction's vertex when the first link on that side has one, else
    // the section's own end vertex of that side, made on first use.
    Vertex* getEndVertex(int side, Tessellation* tessellation);
    // A free edge from the side-2 end to the side-1 end (in the tessellation
    // when asked), then the free ends are extended.
    FreeEdge* getAxisEdge(Tessellation* tessellation, bool addToTessellation);
    // A free end moves to the farthest vertex of the section's polygons on
    // its side along the axis, never behind the other end; with no vertex
    // on that side it stays.
    void extendEnd(int side);
    SectionLink* findLink(const Section* other) const;
    std::vector<SectionLink*> getLinks(int side) const;

    const std::set<Polygon*, SectionIdOrder>& getPolygons() const { return polygons_; }
    const std::set<SectionLink*, LinkOrder>& links() const { return links_; }
    std::set<SectionLink*, LinkOrder>& editLinks() { return links_; }

private:
    std::set<Polygon*, SectionIdOrder> polygons_;
    std::vector<std::pair<Edge*, double>> cutEdges_;
    Geom::Point3 planeOrigin_;
    Geom::Point3 planeNormal_;
    FreeEdge* axisEdge_ = nullptr;
    std::set<SectionLink*, LinkOrder> links_;
    double diameter_;
    Vertex* endOfSide2_ = nullptr;
    Vertex* endOfSide1_ = nullptr;
    Tessellation* tessellation_ = nullptr;
};

class SectionLink {
public:
    // Joins both sections' link sets.
    SectionLink(Section* a, int sideAtA, Section* b, int sideAtB);
    // Leaves both sets (and its junction).
    virtual ~SectionLink();
    SectionLink(const SectionLink&) = delete;
    SectionLink& operator=(const SectionLink&) = delete;

    // ExceptionShouldNotHappen "Should not happen" for another section.
    int getSide(const Section* section) const;

    Section* const sectionA;
    Section* const sectionB;
    const int sideAtA;
    const int sideAtB;
    Junction* junction = nullptr;
    // Creation order: the sets' fixed order.
    const std::uint64_t serial;
};

class Junction {
public:
    Junction() = default;
    // The remaining links forget it.
    ~Junction();
    Junction(const Junction&) = delete;
    Junction& operator=(const Junction&) = delete;

    // The link leaves its junction, if any, and joins this one.
    void add(SectionLink* link);
    // Every link of `other` joins this one; `other` is deleted.
    void absorb(Junction* other);
    // Mean of the side centres of the distinct (section, side) ends.
    Geom::Point3 computeCenter() const;
    void forget(SectionLink* link) { links_.erase(link); }

    const std::set<SectionLink*, LinkOrder>& getLinks() const { return links_; }
    Vertex* vertex = nullptr;

private:
    std::set<SectionLink*, LinkOrder> links_;
};

// A point on a polygon (u, v) or on an edge (t), ordered for map keys.
struct PolygonOrEdgePoint {
    Polygon* polygon = nullptr;
    double u = 0;
    double v = 0;
    Edge* edge = nullptr;
    double t = 0;

    // ExceptionPolygonal "cannot get the position of an invalid
    // VertexOrEdgePoint" for an empty location.
    Geom::Point3 getPosition() const;
    bool operator<(const PolygonOrEdgePoint& other) const;
};

} // namespace NeutralAxis
} // namespace Ormel::Polygonal
