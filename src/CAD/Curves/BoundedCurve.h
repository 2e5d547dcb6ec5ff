#pragma once
// A curve trimmed to an interval of another curve (its basis). It has no
// geometry of its own: evaluation, projection, breaks and discretisation go
// to the basis, in the basis's parameters. It is a referencer of its basis,
// which it keeps alive.

#include "CAD/Curves/LimitedCurve.h"

namespace Ormel::CAD {

class BoundedCurve : public LimitedCurve {
public:
    ORMEL_PROPERTY(Curve, CurveReferenceProperty, false, "", "0");
    ORMEL_PROPERTY(Bounds, Bounds1DProperty, false, "", Bounds1D::none().toString());

    // Registers with the basis. ExceptionCAD when the basis is missing.
    BoundedCurve(Ormel::CAD::Curve* curve, const Bounds1D& bounds);
    // For the factory: no basis until read.
    explicit BoundedCurve(Unregistered unregistered);
    ~BoundedCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    using LimitedCurve::discretizeMaxSag;
    using LimitedCurve::getBreakParameters;
    using LimitedCurve::getCriticalParameters;
    using LimitedCurve::getLength;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // The curve part, the basis reference, then min and max.
    void write(Core::Serializer& serializer) const override;
    // Refuses a record without basis or whose basis is the curve itself; a
    // longer chain back to the curve is cut once the stream is read.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    std::vector<CADEntity*> getReferencedEntities() const override;
    // The basis letting go: its pointer is dropped.
    void referencedEntityDetached(CADEntity* entity, bool release) override;
    bool isPeriodic(double* period) const override;
    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    double projectPointInBounds(const Bounds1D& bounds, const Geom::Point3& point, double precision,
                                Geom::Point3* projected) const override;
    std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const override;
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    Ormel::CAD::Curve* createReversedCurve(double precision) const override;
    Ormel::CAD::Curve* createBoundedCurve(const Bounds1D& bounds) override;
    std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const override;
    // The basis's length over the interval.
    double getLength(const Bounds1D& bounds) const override;
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;
    Bounds1D getBounds() const override;

    Ormel::CAD::Curve* getCurve() const { return basis_.curve; }
    // Moves the referencer link; false when the curve leads back to this one.
    bool setCurve(Ormel::CAD::Curve* curve);

private:
    class ChainCheck;
    const Ormel::CAD::Curve& basis() const;

    CurveLink basis_;
    Bounds1D bounds_;
};

} // namespace Ormel::CAD
