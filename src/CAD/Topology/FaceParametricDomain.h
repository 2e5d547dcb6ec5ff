#pragma once
// The image of a face's loops in its surface's (u, v) plane: one polygon per
// loop, a box per polygon and one over all, and the parametric tolerances.
// It answers whether a parameter point lies inside the face, outside it or on
// its boundary.

#include "CAD/Surfaces/Bounds2D.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::CAD {

class Loop;
class Surface;

class FaceParametricDomain {
public:
    struct Box {
        double umin = 1e12, vmin = 1e12, umax = -1e12, vmax = -1e12;
        void add(const Geom::Point2& p);
        bool isEmpty() const { return umin > umax; }
    };

    FaceParametricDomain(double tolU = 1e-12, double tolV = 1e-12) : tolU_(tolU), tolV_(tolV) {}

    void clear();
    void setTolerances(double tolU, double tolV) {
        tolU_ = tolU;
        tolV_ = tolV;
    }
    // The loop's coedges discretised in (u, v), coedge by coedge in loop
    // order: a coedge's 2D curve on the surface when it has one, else its
    // edge's points projected on the surface.
    void addLoop(const Loop* loop, const Surface* surface);
    void addPolygon(std::vector<Geom::Point2> polygon);

    bool isPolygonWellOriented(std::size_t index) const;
    void reversePolygon(std::size_t index);
    // Crossings of u = value (direction 0) or v = value (1) with the polygons.
    std::vector<double> getLineCrossings(int direction, double value, bool sorted) const;
    // 0 inside, 1 outside, 2 within tolerance of a polygon; `index` -1 for
    // all polygons.
    int classify(const Geom::Point2& uv, int index = -1) const;

    Bounds2D getBounds() const;
    const std::vector<std::vector<Geom::Point2>>& getPolygons() const { return polygons_; }
    double getTolU() const { return tolU_; }
    double getTolV() const { return tolV_; }

    void write(Core::Serializer& serializer) const;
    // Tolerances only from format version 19020017 on.
    void read(Core::Serializer& serializer);

private:
    // Even-odd parity of the crossings of a half line from uv.
    bool isInsideByParity(const Geom::Point2& uv, int index) const;
    bool isOnBoundary(const Geom::Point2& uv, int index) const;

    std::vector<std::vector<Geom::Point2>> polygons_;
    std::vector<Box> boxes_;
    Box box_;
    double tolU_;
    double tolV_;
};

} // namespace Ormel::CAD
