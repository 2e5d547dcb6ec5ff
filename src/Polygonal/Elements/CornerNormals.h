#pragma once
// The corner normals of a whole tessellation, vertex by vertex: the values
// Polygon::getVertexNormal gives corner by corner, with each face normal and
// polygon area computed once per polygon, and each vertex's ordered edges,
// corner angles and dihedral tests once per vertex instead of once per
// corner that walks over them.

#include "Geom/Point3.h"
#include "Polygonal/Elements/PolygonFans.h"

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Edge;

class CornerNormals {
public:
    // The arguments of getVertexNormal: stored normals first when useStored,
    // smoothing across edges no sharper than angleLimit, weights by area
    // when areaWeighted.
    CornerNormals(const PolygonFans& fans, bool useStored, double angleLimit, bool areaWeighted);

    // normals[s] receives the corner normal of fan[s] at the vertex.
    void compute(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan, std::vector<Geom::Point3>& normals);

private:
    Geom::Point3 faceNormalOf(std::uint32_t number);
    double areaOf(std::uint32_t number);
    // The face normal of a polygon met around the vertex: from the fan, or
    // computed for one the fan does not list.
    Geom::Point3 faceNormalAround(const Polygon* polygon, const std::vector<PolygonFans::Corner>& fan);
    // Vertex::getOrderedEdges into edges_, from the fan's edges read once;
    // false where it refuses the vertex.
    bool orderEdges(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan);
    // The fan position of a polygon; fan.size() for one it does not list.
    static std::size_t slotOf(const Polygon* polygon, const std::vector<PolygonFans::Corner>& fan);
    Edge* outgoingOf(Polygon* polygon, Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) const;
    Edge* incomingOf(Polygon* polygon, Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) const;
    // The vertex's ordered edges and, per edge, what the walks need of the
    // polygon that leaves the vertex along it.
    void prepare(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan);
    // The computed (not stored) corner normal of fan corner s; the face
    // normal where getVertexNormal falls back to it.
    Geom::Point3 smoothed(const std::vector<PolygonFans::Corner>& fan, std::size_t s);
    bool stopsSmoothing(std::size_t edge, const std::vector<PolygonFans::Corner>& fan);

    const PolygonFans& fans_;
    const bool useStored_;
    const double angleLimit_;
    const bool areaWeighted_;
    std::vector<Geom::Point3> faceNormals_;
    std::vector<double> areas_;
    std::vector<char> known_; // bit 1: face normal, bit 2: area

    // The vertex being computed.
    bool edgesKnown_ = false;
    std::vector<Edge*> edges_;
    // Per edge: -1 while unknown, else whether smoothing stops there.
    std::vector<signed char> stops_;
    // Per edge, the polygon leaving along it (null when none), whether its
    // corner angle could be had, its weight and its face normal.
    std::vector<Polygon*> leaving_;
    std::vector<char> weighed_;
    std::vector<double> weights_;
    std::vector<Geom::Point3> leavingNormals_;
    // Per fan corner: its outgoing and incoming edges, and their positions
    // among the ordered edges.
    std::vector<Edge*> outgoingEdges_;
    std::vector<Edge*> incomingEdges_;
    std::vector<std::int64_t> outgoing_;
    std::vector<std::int64_t> incoming_;
    std::vector<Polygon*> candidates_;
    std::vector<double> angles_;
};

} // namespace Ormel::Polygonal
