#pragma once
// A face's boundary in its surface's (u, v) plane: one closed polyline per
// loop (the closing segment implicit), a box per polyline and one over all,
// and a parametric tolerance per direction. It answers iso-line crossings,
// whether a parameter point is inside (0), outside (1) or on the boundary
// (2), loop orientations, the grouping of holes under outer loops and the
// area.

#include "CAD/Surfaces/Bounds2D.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::CAD {

class Loop;
class Surface;

class ParametricDomain {
public:
    struct Box {
        double umin = 1e12, vmin = 1e12, umax = -1e12, vmax = -1e12;
        void add(const Geom::Point2& p);
        void add(const Box& other);
        bool isEmpty() const { return umin > umax; }
    };

    explicit ParametricDomain(double toleranceU = 1e-12, double toleranceV = 1e-12)
        : toleranceU_(toleranceU), toleranceV_(toleranceV) {}

    void clear();
    void setTolerances(double toleranceU, double toleranceV) {
        toleranceU_ = toleranceU;
        toleranceV_ = toleranceV;
    }
    // The loop's coedges discretised in (u, v) in loop order. With
    // tryOtherSide on a closed surface, a loop whose pieces leave gaps is
    // also walked backwards (a seam edge then takes its other 2D curve) and
    // the clearly shorter walk is kept.
    void addLoop(const Loop* loop, const Surface* surface, bool tryOtherSide);
    void addPolyline(std::vector<Geom::Point2> points);

    // Crossings of the line u = value (axis 0, v values) or v = value (axis
    // 1, u values) with one loop, or all loops for a negative index; the
    // segment of the smallest crossing when asked (one loop only).
    std::vector<double> isoIntersect(int axis, double value, int loopIndex, bool sorted,
                                     int* nearestSegment = nullptr) const;
    std::vector<double> isoIntersectAll(int axis, double value, bool sorted) const;
    // 0 inside, 1 outside, 2 within tolerance of the boundary; one loop or
    // all for a negative index.
    int classify(const Geom::Point2& uv, int loopIndex = -1) const;
    // ExceptionShouldNotHappen for a polyline that no middle line crosses.
    bool isCounterClockwise(int loopIndex) const;
    // True when the domain lies on the loop's left (a length-weighted vote).
    bool isLoopWellOriented(int loopIndex) const;
    void reverseLoop(int loopIndex);
    // Counter-clockwise loops start groups; each hole joins the first group
    // whose outer loop holds it. Holes no group takes go to unassignedHoles.
    std::vector<std::vector<int>> groupLoops(std::vector<int>* unassignedHoles = nullptr) const;
    // Signed: outer loops count, clockwise holes subtract.
    double computeArea() const;

    Bounds2D getBounds() const;
    const std::vector<std::vector<Geom::Point2>>& getPolylines() const { return loops_; }
    std::size_t getLoopCount() const { return loops_.size(); }
    double getToleranceU() const { return toleranceU_; }
    double getToleranceV() const { return toleranceV_; }

    static double polylineLength(const std::vector<Geom::Point2>& points, bool closed);
    // The poles of a limited surface: a point on a collapsed side (within
    // the tolerance of that direction) becomes the points of that side level
    // with its neighbours that lie off it, so that the outline runs along
    // the side instead of cutting across the pole.
    std::vector<Geom::Point2> collapseDegeneratedSides(const std::vector<Geom::Point2>& polyline,
                                                       const Surface& surface) const;

    void write(Core::Serializer& serializer) const;
    // Tolerances only from format version 19020017 on; ExceptionCAD when
    // the box count is not the loop count.
    void read(Core::Serializer& serializer);

private:
    std::vector<Geom::Point2> discretizeLoop(const Loop* loop, const Surface* surface, double& gap,
                                             bool forward) const;
    int classifyAlong(int axis, double lineValue, double along, double tolerance, int loopIndex) const;

    std::vector<std::vector<Geom::Point2>> loops_;
    std::vector<Box> boxes_;
    Box bounds_;
    double toleranceU_;
    double toleranceV_;
};

} // namespace Ormel::CAD
