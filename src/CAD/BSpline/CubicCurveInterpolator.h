#pragma once
// A C2 cubic spline through points at given parameters: knots at the
// parameters, end tangents from the parabola through the three points at
// each end. Duplicate points and parameters (within 1e-12) are dropped;
// fewer than two distinct points or parameters that do not increase are
// refused with ExceptionCAD.

#include "Geom/Point3.h"

#include <vector>

namespace Ormel::CAD {

class NURBSCurve;

class CubicCurveInterpolator {
public:
    // ExceptionCAD "The number of points and the number of parameters is
    // different" when the counts differ.
    CubicCurveInterpolator(const std::vector<Geom::Point3>& points, const std::vector<double>& parameters);

    // A new non-rational cubic through every kept point; the caller owns it.
    NURBSCurve* interpolate() const;
    void computePoles(int& degree, std::vector<Geom::Point3>& poles, std::vector<double>& knots) const;

private:
    std::vector<Geom::Point3> points_;
    std::vector<double> parameters_;
};

} // namespace Ormel::CAD
