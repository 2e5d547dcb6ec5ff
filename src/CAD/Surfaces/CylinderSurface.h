#pragma once
// The infinite circular cylinder P(u, v) = (R cos u, R sin u, v) of a placed
// local frame: u the angle about the local z axis, v the height.

#include "CAD/Surfaces/PlacedPeriodicSurface.h"
#include "Core/Entities/PropertyKinds.h"

namespace Ormel::CAD {

class CylinderSurface : public PlacedPeriodicSurface {
public:
    ORMEL_PROPERTY(Radius, Core::DoubleProperty, false, "", "0.000000");

    // Any radius is kept as given (zero and negative ones too).
    CylinderSurface(double radius, const Geom::Matrix4& frame);
    // For the factory: radius 0, the identity placement.
    explicit CylinderSurface(Unregistered unregistered);
    ~CylinderSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyChanged(const std::string& name) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                          Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                          Geom::Point3* duv = nullptr) const override;
    // u in [0, 2π]; a point on the axis gets u = π/2 and projects onto the axis.
    Geom::Point2 projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const override;
    // tolerance / (s R) and tolerance / s, s the placement's largest scale.
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override;
    // Exact: degree 2 in u (a quarter turn at most per arc), 1 in v; null
    // with a warning for an invalid rectangle or a u range below 1e-12.
    NURBSSurface* toNURBS(const Bounds2D& bounds) const override;
    // Ray in the local frame (unit direction): the nearest hit in front.
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) override;

    double getRadius() const { return radius_; }

private:
    double radius_ = 0;
};

} // namespace Ormel::CAD
