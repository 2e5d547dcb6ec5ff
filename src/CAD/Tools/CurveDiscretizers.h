#pragma once
// Turning a curve into increasing parameters and their points by refining a
// list of samples: a segment is split at its parameter midpoint while the
// class's test fails. Refinement stops where the midpoint is no longer
// strictly between its neighbours (double spacing reached) and at a cap on
// the number of samples (with a warning), so it always ends.

#include "CAD/Curves/Bounds1D.h"
#include "Geom/Point3.h"

#include <cstddef>
#include <list>
#include <vector>

namespace Ormel::CAD {

class Curve;
class Surface;

class CurveDiscretizer {
public:
    struct Point {
        double parameter = 0;
        Geom::Point3 position;
    };

    // The most samples one discretisation makes.
    static constexpr std::size_t sampleCap = 1u << 20;

    CurveDiscretizer(const Curve* curve, const Bounds1D& bounds);
    CurveDiscretizer(const CurveDiscretizer&) = delete;
    CurveDiscretizer& operator=(const CurveDiscretizer&) = delete;
    virtual ~CurveDiscretizer();

    void discretize();
    const std::vector<double>& getParameters() const { return parameters_; }
    const std::vector<Geom::Point3>& getPoints() const { return points_; }

protected:
    // Whether the segment from `from` to `to` must be split.
    virtual bool splitSegment(const Point& from, const Point& to, const Point& middle) = 0;
    virtual std::vector<double> getInitialParameters();
    virtual Geom::Point3 evaluatePoint(double t);

    const Curve* curve_;
    Bounds1D bounds_;

private:
    std::list<Point> samples_;
    std::vector<double> parameters_;
    std::vector<Geom::Point3> points_;
};

// The chord stays within maxSag of the curve (tested at the chord fractions
// 1/2, 1/3 and 1/7); with checkParameterization the curve point at a fraction
// also stays within maxSag of the chord point at that fraction. Starts from
// the curve's discontinuities. ExceptionCAD for a maxSag that is not positive.
class MaxSagCurveDiscretizer : public CurveDiscretizer {
public:
    MaxSagCurveDiscretizer(const Curve* curve, const Bounds1D& bounds, double maxSag, bool checkParameterization);

protected:
    bool splitSegment(const Point& from, const Point& to, const Point& middle) override;
    std::vector<double> getInitialParameters() override;

private:
    double maxSag_;
    bool checkParameterization_;
};

// The max-sag criterion for a 2D curve of a surface's parameter plane: each
// sample's position is the surface point at the curve's (x, y), so that the
// sag is measured in space.
class CurveOnSurfaceDiscretizer : public MaxSagCurveDiscretizer {
public:
    CurveOnSurfaceDiscretizer(const Curve* curve, const Bounds1D& bounds, const Surface* surface, double maxSag,
                              bool checkParameterization);

protected:
    Geom::Point3 evaluatePoint(double t) override;

private:
    const Surface* surface_;
};

// Consecutive samples are placed so that the curve's speed between them is
// uniform within the CAD precision, which isolates the parameter regions
// where the parameterisation degenerates.
class ParametricSingularitiesCurveDiscretizer : public CurveDiscretizer {
public:
    ParametricSingularitiesCurveDiscretizer(const Curve* curve, const Bounds1D& bounds);

protected:
    bool splitSegment(const Point& from, const Point& to, const Point& middle) override;
    std::vector<double> getInitialParameters() override;

private:
    double tolerance_;
};

} // namespace Ormel::CAD
