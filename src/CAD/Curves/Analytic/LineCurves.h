#pragma once
// The unbounded straight line P(t) = origin + t·direction (the direction's
// length is the parameter speed, zero accepted) and the segment
// P(t) = (1 - t)·start + t·end over [0, 1]. Both have exact projection,
// discretisation and length, and convert to degree-1 NURBS curves.

#include "CAD/Curves/LimitedCurve.h"
#include "CAD/Properties/PointProperties.h"

namespace Ormel::CAD {

class LineCurve : public Curve {
public:
    ORMEL_PROPERTY(Origin, Point3Property, false, "", Geom::Point3().toString());
    ORMEL_PROPERTY(Direction, Vector3Property, false, "", Geom::Point3().toString());

    LineCurve(const Geom::Point3& origin, const Geom::Point3& direction);
    explicit LineCurve(Unregistered unregistered);
    ~LineCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    Curve* createReversedCurve(double precision) const override;
    std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const override;
    double getLength(const Bounds1D& bounds) const override;
    double getParametricTolerance(double tolerance) const override;
    bool isClosed(double tolerance) const override;
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;

    const Geom::Point3& getOrigin() const { return origin_; }
    const Geom::Point3& getDirection() const { return direction_; }

private:
    Geom::Point3 origin_;
    Geom::Point3 direction_;
};

class SegmentCurve : public LimitedCurve {
public:
    ORMEL_PROPERTY(StartPoint, Point3Property, false, "", Geom::Point3().toString());
    ORMEL_PROPERTY(EndPoint, Point3Property, false, "", Geom::Point3().toString());

    SegmentCurve(const Geom::Point3& start, const Geom::Point3& end);
    explicit SegmentCurve(Unregistered unregistered);
    ~SegmentCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    using LimitedCurve::discretizeMaxSag;
    using LimitedCurve::getCriticalParameters;
    using LimitedCurve::getLength;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    Curve* createReversedCurve(double precision) const override;
    std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const override;
    double getLength(const Bounds1D& bounds) const override;
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;
    Bounds1D getBounds() const override;

private:
    Geom::Point3 start_;
    Geom::Point3 end_;
};

} // namespace Ormel::CAD
