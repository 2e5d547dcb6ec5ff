#pragma once
// A limited surface that repeats in u and/or v: parameters outside the
// rectangle wrap by whole periods instead of being clamped.

#include "CAD/Surfaces/LimitedSurface.h"

namespace Ormel::CAD {

class PeriodicSurface : public LimitedSurface {
public:
    using LimitedSurface::LimitedSurface;
    ~PeriodicSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();

    virtual bool isPeriodicU() const = 0;
    virtual bool isPeriodicV() const = 0;
    virtual double uPeriod() const = 0;
    virtual double vPeriod() const = 0;

    bool isPeriodic(bool* periodicU = nullptr, bool* periodicV = nullptr, double* periodU = nullptr,
                    double* periodV = nullptr) const override;
    // projectPoint, then a periodic direction wraps into the rectangle and
    // the other is clamped.
    Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                      Geom::Point3* projected) const override;
    // A periodic direction contains every value.
    bool containsParameter(const Geom::Point2& uv) const override;
    // The base test, then the curve's box spans at most one period in each
    // periodic direction.
    bool containsCurve(const Curve& curve2D) const override;
};

} // namespace Ormel::CAD
