#pragma once
// The corner normals of a whole tessellation, vertex by vertex: the values
// Polygon::getVertexNormal gives corner by corner, with each face normal,
// polygon area, ordered edge list and dihedral test computed once instead of
// once per corner that needs it.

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

    // normals[k] receives the corner normal of fan[k] at the vertex.
    void compute(Vertex* vertex, const std::vector<PolygonFans::Corner>& fan, std::vector<Geom::Point3>& normals);

private:
    Geom::Point3 faceNormal(const Polygon* polygon);
    double area(const Polygon* polygon);
    // The computed (not stored) corner normal of the polygon at the vertex,
    // over the vertex's ordered edges; the face normal where getVertexNormal
    // falls back to it.
    Geom::Point3 smoothed(Polygon* polygon, Vertex* vertex);
    bool stopsSmoothing(std::size_t edge);

    const PolygonFans& fans_;
    const bool useStored_;
    const double angleLimit_;
    const bool areaWeighted_;
    std::vector<Geom::Point3> faceNormals_;
    std::vector<double> areas_;
    std::vector<char> known_; // bit 1: face normal, bit 2: area
    // The vertex being computed: its ordered edges (when they could be had)
    // and, per edge, -1 while unknown, else whether smoothing stops there.
    bool edgesTried_ = false;
    bool edgesKnown_ = false;
    std::vector<Edge*> edges_;
    std::vector<signed char> stops_;
};

} // namespace Ormel::Polygonal
