#pragma once
// The unbounded plane z = 0 of a placed local frame, with the local x and y
// as parameters u and v. Projection, tolerances and ray hits are exact.

#include "CAD/Surfaces/PositionableSurface.h"
#include "CAD/Surfaces/Surface.h"

namespace Ormel::Geom {
struct Affine;
}

namespace Ormel::CAD {

class PlaneSurface : public Surface, public PositionableSurface {
public:
    explicit PlaneSurface(const Geom::Affine& frame);
    explicit PlaneSurface(const Geom::Matrix4& frame);
    // For the factory: the identity placement.
    explicit PlaneSurface(Unregistered unregistered);
    ~PlaneSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    // An unbounded plane has no box: ExceptionCAD "Inserting this type of
    // surface (PlaneSurface) in a space partitioning is forbidden".
    Geom::AABB computeAABB() const override;
    Geom::ITransformable* getTransformable() override { return this; }
    const Geom::ITransformable* getTransformable() const override { return this; }

    Bounds2D getBounds() const override;
    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                          Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                          Geom::Point3* duv = nullptr) const override;
    // The tolerance is not used.
    Geom::Point2 projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const override;
    // The exact projection clamped into the bounds; the point at the clamped
    // parameters when asked.
    Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D& bounds, double tolerance,
                                      Geom::Point3* projected) const override;
    // Both equal to the 3D tolerance.
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override;
    bool isPlanar() const override { return true; }
    // Ray in the local frame; no hit when parallel or behind the origin.
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;

protected:
    void placementChanged() override;
};

} // namespace Ormel::CAD
