#pragma once
// Nearest points of a curve within a parameter range, for a list of points.
// The curve is approximated by its max-sag polyline at the precision; each
// point is projected on the nearest polyline segment, and that segment is
// bisected until the curve point at the found parameter is within the
// precision of the polyline point. The refined polyline serves all the points
// of one run. The result points are always curve points.
//
// The nearest-segment search skips whole runs of consecutive segments whose
// bounding sphere lies farther than a point of the polyline already known:
// the segment found is the one a scan of every segment would find.

#include "CAD/Curves/Bounds1D.h"
#include "Geom/Point3.h"

#include <list>
#include <vector>

namespace Ormel::CAD {

class Curve;

class PointsOnCurveProjection {
public:
    PointsOnCurveProjection(const Curve* curve, const Bounds1D& bounds, std::vector<Geom::Point3> points);
    PointsOnCurveProjection(const PointsOnCurveProjection&) = delete;
    PointsOnCurveProjection& operator=(const PointsOnCurveProjection&) = delete;
    virtual ~PointsOnCurveProjection();

    void project(double precision);
    const std::vector<double>& getParameters() const { return parameters_; }
    const std::vector<Geom::Point3>& getProjectedPoints() const { return projectedPoints_; }

private:
    struct Sample {
        double parameter;
        Geom::Point3 position;
    };
    using SampleList = std::list<Sample>;
    // Consecutive segments: those starting at `first` up to the next run's
    // first sample; the sphere holds all their samples.
    struct Run {
        SampleList::iterator first;
        Geom::Point3 centre;
        double radius;
    };

    void buildSamples(double precision);
    void projectOne(const Geom::Point3& point, double& parameter, Geom::Point3& projected, double precision,
                    double parametricTolerance);

    std::vector<Geom::Point3> inputPoints_;
    const Curve* curve_;
    Bounds1D bounds_;
    std::vector<double> parameters_;
    std::vector<Geom::Point3> projectedPoints_;
    SampleList samples_;
    std::vector<Run> runs_;
};

} // namespace Ormel::CAD
