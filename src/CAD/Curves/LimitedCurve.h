#pragma once
// Base of the curves that carry their own parameter interval (NURBS, segment,
// bounded curves, ...). It adds the interval, the end points, a cached
// length, closedness and a parametric tolerance derived from that length, the
// box for space partitionings, a coincidence test between curves, and short
// forms of the curve operations over the curve's own interval.

#include "CAD/Curves/Curve.h"
#include "Core/Threads/Mutex.h"

namespace Ormel::CAD {

class LimitedCurve : public Curve {
public:
    LimitedCurve();
    explicit LimitedCurve(Unregistered unregistered);
    ~LimitedCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The box of the max-sag polyline at the CAD precision.
    Geom::AABB computeAABB() const override;

    bool isLimited() const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    // This curve itself for its own bounds (within 1e-12).
    Curve* createBoundedCurve(const Bounds1D& bounds) override;
    double getParametricTolerance(double tolerance) const override;
    bool isClosed(double tolerance) const override;

    virtual Bounds1D getBounds() const = 0;
    virtual Geom::Point3 startPoint() const;
    virtual Geom::Point3 endPoint() const;
    virtual void appendSubCurves(std::vector<LimitedCurve*>& curves);
    virtual bool isSameCurve(LimitedCurve* other, double tolerance, bool* sameDirection);

    using Curve::discretizeMaxSag;
    using Curve::equalLengthParameters;
    using Curve::getBreakParameters;
    using Curve::getCriticalParameters;
    using Curve::getLength;
    using Curve::projectPoints;
    using Curve::uniformParameters;
    std::vector<double> getBreakParameters(int continuity) const { return getBreakParameters(getBounds(), continuity); }
    std::vector<double> getCriticalParameters() const { return getCriticalParameters(getBounds()); }
    std::vector<double> projectPoints(const std::vector<Geom::Point3>& points, double precision,
                                      std::vector<Geom::Point3>* projected) const {
        return projectPoints(getBounds(), points, precision, projected);
    }
    std::vector<double> uniformParameters(int count) const { return uniformParameters(getBounds(), count); }
    std::vector<double> equalLengthParameters(int count) const { return equalLengthParameters(getBounds(), count); }
    std::vector<double> discretizeMaxSag(double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const {
        return discretizeMaxSag(getBounds(), maxSag, points, checkParameterization);
    }

    // The length over the own bounds, computed once and cached until the
    // shape changes (applyTransform and the in-place edits invalidate it).
    double getLength() const;
    void invalidateLength();

private:
    mutable Core::Mutex lengthMutex_;
    mutable double length_ = 0;
    mutable bool lengthDirty_ = true;
};

} // namespace Ormel::CAD
