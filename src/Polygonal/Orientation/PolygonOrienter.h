#pragma once
// Makes the polygons of a tessellation consistently oriented, piece by piece
// (polygons joined through manifold edges), and chooses which side of each
// piece faces outwards: from stored visibility counts, from a majority of
// the piece's own polygons, or from the normals at its extreme vertices.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Polygon;
class Tessellation;
class VisibilityAttribute;

class PolygonOrienter {
public:
    // Internal strategy codes.
    enum Strategy : std::int32_t {
        VisibilityOrExterior = 0,
        VisibilityByConnected = 1,
        VisibilityByPolygon = 2,
        ConformToMajority = 3,
        ExteriorOnly = 4,
        FromSeed = 5,
    };

    explicit PolygonOrienter(Tessellation& tessellation) : tessellation_(tessellation) {}
    PolygonOrienter(const PolygonOrienter&) = delete;
    PolygonOrienter& operator=(const PolygonOrienter&) = delete;

    void orient(std::int32_t strategy, bool useArea);
    // The seed keeps its side; its piece is made consistent with it.
    void orientFromPolygon(Polygon& seed);

private:
    void orientPiece(Polygon* seed, bool useArea);
    Tessellation& tessellation_;
    std::int32_t strategy_ = VisibilityOrExterior;
    VisibilityAttribute* visibility_ = nullptr;
};

} // namespace Ormel::Polygonal
