#pragma once
// Base of the parameterisers that give each point of a 3D point set a (u, v)
// pair before curves and surfaces are fitted to it. The (u, v) of the input
// points are computed once, on first demand, by the subclass's computeUVs;
// uvOf gives the (u, v) of any other point by the subclass's method.

#include "Geom/AABR.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <vector>

namespace Ormel::Geom {

class Parameterizer2D {
public:
    explicit Parameterizer2D(std::vector<Point3> points);
    Parameterizer2D(const Parameterizer2D&) = delete;
    Parameterizer2D& operator=(const Parameterizer2D&) = delete;
    virtual ~Parameterizer2D();

    // One (u, v) per input point, computed when still missing.
    virtual const std::vector<Point2>& getUVs();
    virtual const std::vector<Point3>& getPoints() const;
    // ExceptionGeom "Invalid point index %d" outside the point list.
    virtual const Point2& getUV(int index);
    virtual Point2 uvOf(const Point3& point) const = 0;
    virtual void getFlags(bool& flag0, bool& flag1, bool& flag2, bool& flag3) const;
    // Draws every (u, v) as the point (u, v, 0) in a debug group.
    virtual void debugDraw(const Point3& colour);

    // Fills the (u, v) and their bounds, unless they are there already. An
    // empty point set computes nothing and so is tried again on every call.
    void compute();
    // The rectangle of the (u, v); empty until computed.
    const AABR& getUVBounds() const { return uvBounds_; }

protected:
    // Writes uvs_[i] for every point i; uvs_ is already sized to the points.
    virtual void computeUVs() = 0;

    std::vector<Point3> points_;
    std::vector<Point2> uvs_;
    AABR uvBounds_;
    // Never set by the engine's parameterisers; reported by getFlags.
    bool flags_[4] = {false, false, false, false};
};

} // namespace Ormel::Geom
