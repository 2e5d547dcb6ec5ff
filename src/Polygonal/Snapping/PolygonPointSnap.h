#pragma once
// A point on a polygon (or on an edge) and the existing corner or edge it
// coincides with: algorithms that cut or classify at a point work with that
// corner or edge instead of the bare point.

#include <cstdint>

namespace Ormel::Polygonal {

class Edge;
class Polygon;
class Vertex;

struct PolygonPointSnap {
    // Answer: the existing vertex the point coincides with; null when none.
    Vertex* vertex = nullptr;
    // Answer, or the input when no polygon is given: the edge the point lies
    // on, with the point's parameter along it (0 at its first vertex).
    Edge* edge = nullptr;
    double edgeParameter = 0;
    // The polygon the point lies on, with the point's (u, v) on it; null when
    // the point is given by edge and edgeParameter.
    Polygon* polygon = nullptr;
    double u = 0;
    double v = 0;

    // Fills vertex, or edge with edgeParameter, or neither: corners first,
    // then edges, each in polygon order, the first one closer than the
    // tolerance winning; a point given on an edge snaps to the end on its
    // side. Nothing is done when vertex is already set.
    void snap(double tolerance);
};

} // namespace Ormel::Polygonal
