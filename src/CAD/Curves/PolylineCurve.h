#pragma once
// A polyline through points, each with its parameter (increasing): the
// discretisation an edge keeps of its curve at the CAD precision, and the
// straight pieces of a surface's parameter plane. It evaluates by linear
// interpolation between its points and projects on its segments.

#include "CAD/Curves/LimitedCurve.h"

#include <vector>

namespace Ormel::CAD {

class PolylineCurve : public LimitedCurve {
public:
    explicit PolylineCurve(Unregistered unregistered);
    // The points and their parameters (one per point; none gives the
    // normalised chord lengths). At least two points.
    PolylineCurve(std::vector<Geom::Point3> points, std::vector<double> parameters);
    // The curve discretised over the bounds with the chordal error `maxSag`;
    // the parameters are the curve's parameters of the points.
    PolylineCurve(const Curve& curve, const Bounds1D& bounds, double maxSag);
    ~PolylineCurve() override;

    ORMEL_CAD_IDENTITY_DECLARATIONS();
    // The curve part, then the points and the parameters.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;
    Geom::AABB computeAABB() const override;

    Geom::Point3 evaluate(double t, Geom::Point3* d1 = nullptr, Geom::Point3* d2 = nullptr) const override;
    double projectPoint(const Geom::Point3& point, double precision, Geom::Point3* projected) const override;
    std::vector<double> projectPoints(const Bounds1D& bounds, const std::vector<Geom::Point3>& points,
                                      double precision, std::vector<Geom::Point3>* projected) const override;
    Curve* createReversedCurve(double precision) const override;
    // Breaks at the vertices: corners of more than 30 degrees, and with
    // curvature checking the jumps of curvature between uneven segments.
    std::vector<double> getBreakParameters(const Bounds1D& bounds, int continuity) const override;
    std::vector<Discontinuity> getDiscontinuities(const Bounds1D& bounds, bool checkCurvature,
                                                  bool includeBounds) const override;
    // The bounds and the vertices where the parameter speed changes.
    std::vector<double> getCriticalParameters(const Bounds1D& bounds) const override;
    // Crossings with x = value (alongX) or y = value, as parameters.
    bool isoIntersect(bool alongX, double value, std::vector<double>* parameters) const override;
    // Degree 1. The empty interval gives every vertex, vertex i at knot i;
    // another interval the piece clipped in the polyline's own parameters,
    // its knots at the vertices' parameters; null when nothing is left.
    NURBSCurve* toNURBS(const Bounds1D& bounds) const override;
    // The vertices that keep the polyline within maxSag, framed by the
    // bounds.
    std::vector<double> discretizeMaxSag(const Bounds1D& bounds, double maxSag, std::vector<Geom::Point3>* points,
                                         bool checkParameterization) const override;
    double getLength(const Bounds1D& bounds) const override;
    Bounds1D getBounds() const override;

    const std::vector<Geom::Point3>& getPoints() const { return points_; }
    const std::vector<double>& getParameters() const { return parameters_; }

    using LimitedCurve::getBreakParameters;
    using LimitedCurve::getCriticalParameters;

private:
    // The segment index whose parameter interval holds t (clamped).
    std::size_t segmentAt(double t) const;

    std::vector<Geom::Point3> points_;
    std::vector<double> parameters_;
};

} // namespace Ormel::CAD
