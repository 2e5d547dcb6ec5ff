#pragma once
// The infinite circular cone (both nappes) of a placed local frame: with
// ρ(v) = R + v sin α, P(u, v) = (ρ cos u, ρ sin u, v cos α). v is the slant
// distance from the reference circle (radius R at height 0); the apex lies at
// v = -R / sin α, beyond it the second nappe.

#include "CAD/Surfaces/PlacedPeriodicSurface.h"
#include "Core/Entities/PropertyKinds.h"

namespace Ormel::CAD {

class ConeSurface : public PlacedPeriodicSurface {
public:
    ORMEL_PROPERTY(Radius, Core::DoubleProperty, false, "", "0.000000");
    ORMEL_PROPERTY(SemiAngle, Core::DoubleProperty, false, "", "0.000000");

    // Neither value is checked here; toNURBS refuses a negative radius.
    ConeSurface(double radius, double semiAngle, const Geom::Matrix4& frame);
    // For the factory: radius and semi-angle 0, the identity placement.
    explicit ConeSurface(Unregistered unregistered);
    ~ConeSurface() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyChanged(const std::string& name) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du = nullptr, Geom::Point3* dv = nullptr,
                          Geom::Point3* duu = nullptr, Geom::Point3* dvv = nullptr,
                          Geom::Point3* duv = nullptr) const override;
    // Through the generatrix of the point's angle; a point below the apex is
    // mirrored through it, so it lands on the second nappe on its own side.
    // Exact for semi-angles from 0 to π/2.
    Geom::Point2 projectPoint(const Geom::Point3& point, double tolerance, Geom::Point3* projected) const override;
    // u from the largest circle over the parametric extent (tolerance / s
    // without one), v tolerance / s; s the placement's largest scale.
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override;
    // The apex circle: {(1, -R / sin α)}.
    std::vector<IsoParameter> getDegeneratedIsoParameters() const override;
    bool usesParametricExtent() const override { return true; }
    // Exact, as the cylinder's; ExceptionCAD "The radius of a cone cannot be
    // negative" for R < 0.
    NURBSSurface* toNURBS(const Bounds2D& bounds) const override;

    double getRadius() const { return radius_; }
    double getSemiAngle() const { return semiAngle_; }

private:
    double radius_ = 0;
    double semiAngle_ = 0;
};

} // namespace Ormel::CAD
