#pragma once
// What the placed surfaces of revolution (cylinder, cone) share: the
// placement, the rectangle [0, 2π] × [-1e12, 1e12], periodic and closed in u
// only, and the rational quadratic arcs of their exact NURBS form.

#include "CAD/Surfaces/PeriodicSurface.h"
#include "CAD/Surfaces/PositionableSurface.h"

namespace Ormel::CAD {

class PlacedPeriodicSurface : public PeriodicSurface, public PositionableSurface {
public:
    explicit PlacedPeriodicSurface(const Geom::Matrix4& frame);
    explicit PlacedPeriodicSurface(Unregistered unregistered);
    ~PlacedPeriodicSurface() override;

    Bounds2D getBounds() const override;
    bool isPeriodicU() const override { return true; }
    bool isPeriodicV() const override { return false; }
    double uPeriod() const override;
    double vPeriod() const override { return 0; }
    // Closed in u, open in v.
    bool isClosed(bool* closedU = nullptr, bool* closedV = nullptr) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::ITransformable* getTransformable() override { return this; }
    const Geom::ITransformable* getTransformable() const override { return this; }

protected:
    void placementChanged() override;
    Geom::Point3 ownFrameToWorld(const Geom::Point3& point) const override { return placePoint(point); }
    Geom::Point3 worldToOwnFrame(const Geom::Point3& point) const override { return unplacePoint(point); }
    Geom::Point3 ownFrameVectorToWorld(const Geom::Point3& vector) const override { return placeVector(vector); }

    // The arcs of a NURBS form over [umin, umax]: n = ⌈(Δ - 1e-12)/(π/2)⌉
    // arcs of equal angle, at least one; none (empty) for Δ below 1e-12.
    struct ArcLayout {
        std::vector<double> breaks;
        std::vector<double> knots;
    };
    static ArcLayout layoutArcs(double umin, double umax);
    // The (2n + 1) × 2 poles and weights over the arcs, column j a circle
    // of radius radii[j] at local height heights[j], placed; a new surface.
    NURBSSurface* buildArcSurface(const ArcLayout& arcs, const Bounds1D& v, const double radii[2],
                                  const double heights[2]) const;
};

} // namespace Ormel::CAD
