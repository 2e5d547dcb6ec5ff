#pragma once
// A 3D curve given as a curve in a surface's parameter plane: the 2D curve's
// (x, y) are read as (u, v) and mapped through the surface. Parameter and
// bounds are the 2D curve's. It is a referencer of both, owning neither.

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Properties/SurfaceReferenceProperty.h"

namespace Ormel::CAD {

class Surface;

class SurfacicCurve : public LimitedCurve {
public:
    // Not editable; forced writes move the referencer links, and a 2D
    // curve leading back to this
    // curve is refused.
    ORMEL_PROPERTY(Surface, SurfaceReferenceProperty, false, "", "0");
    ORMEL_PROPERTY(Curve2D, CurveReferenceProperty, false, "", "0");

    // Registers with the surface, then with the 2D curve.
    SurfacicCurve(Ormel::CAD::Surface* surface, LimitedCurve* curve2D);
    // For the factory: no surface and no 2D curve until read.
    explicit SurfacicCurve(Unregistered unregistered);
    ~SurfacicCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    using LimitedCurve::getBreakParameters;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // The curve part, then the surface and the 2D curve references.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Moves the surface; the 2D curve stays.
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    std::vector<CADEntity*> getReferencedEntities() const override;
    void referencedEntityDetached(CADEntity* entity, bool release) override;
    std::string checkLoaded() const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    // The 2D curve's breaks and, when the surface breaks inside the 2D
    // curve's box, the crossings of its u and v break lines.
    std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const override;
    Curve* createReversedCurve(double precision) const override;
    // This curve for its own bounds, else a new one over the bounded 2D curve.
    Curve* createBoundedCurve(const Bounds1D& bounds) override;
    Bounds1D getBounds() const override;

    Ormel::CAD::Surface* getSurface() const { return surface_.surface; }
    LimitedCurve* getCurve2D() const;
    // The 2D curve when `surface` is this curve's surface, else null.
    LimitedCurve* getCurve2DOn(const Ormel::CAD::Surface* surface) const;

private:
    const LimitedCurve& curve2D() const;
    const Ormel::CAD::Surface& surface() const;

    SurfaceLink surface_;
    CurveLink curve2D_;
    std::uint8_t namedLinks_ = 0;
};

} // namespace Ormel::CAD
