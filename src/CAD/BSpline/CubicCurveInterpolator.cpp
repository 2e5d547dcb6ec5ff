#include "CAD/BSpline/CubicCurveInterpolator.h"

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/ExceptionCAD.h"

#include <cmath>
#include <map>
#include <set>

namespace Ormel::CAD {

namespace {

// The kept parameters and points, searchable within 1e-12: parameters in
// order, points ordered by x.
struct KeptValues {
    std::set<double> parameters;
    std::multimap<double, Geom::Point3> pointsByX;

    bool hasParameter(double t) const {
        const auto near = parameters.lower_bound(t - 1e-12);
        return near != parameters.end() && *near <= t + 1e-12;
    }
    bool hasPoint(const Geom::Point3& p) const {
        for (auto it = pointsByX.lower_bound(p.x - 1e-12); it != pointsByX.end() && it->first <= p.x + 1e-12; ++it)
            if (p.isEqual(it->second))
                return true;
        return false;
    }
    void add(const Geom::Point3& p, double t) {
        parameters.insert(t);
        pointsByX.emplace(p.x, p);
    }
};

// The four cubic basis functions N[span-3 .. span] at u, from the parameter
// differences (the triangular recurrence of the basis functions).
void cubicBasis(const std::vector<double>& knots, int span, double u, double n[4]) {
    double left[4] = {};
    double right[4] = {};
    n[0] = 1.0;
    for (int j = 1; j <= 3; ++j) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double temp = n[r] / (right[r + 1] + left[j - r]);
            n[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        n[j] = saved;
    }
}

} // namespace

CubicCurveInterpolator::CubicCurveInterpolator(const std::vector<Geom::Point3>& points,
                                               const std::vector<double>& parameters) {
    if (points.size() != parameters.size())
        throw ExceptionCAD("The number of points and the number of parameters is different", "", "", 0);
    KeptValues kept;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (kept.hasPoint(points[i]) || kept.hasParameter(parameters[i]))
            continue;
        kept.add(points[i], parameters[i]);
        points_.push_back(points[i]);
        parameters_.push_back(parameters[i]);
    }
    if (!points.empty() && !kept.hasParameter(parameters.back())) {
        points_.push_back(points.back());
        parameters_.push_back(parameters.back());
    }
}

void CubicCurveInterpolator::computePoles(int& degree, std::vector<Geom::Point3>& poles,
                                          std::vector<double>& knots) const {
    const std::vector<Geom::Point3>& q = points_;
    const std::vector<double>& t = parameters_;
    const int n = static_cast<int>(q.size());
    if (n < 2)
        throw ExceptionCAD("Unable to interpolate fewer than two distinct points", "", "", 0);
    for (int i = 1; i < n; ++i)
        if (!(t[i] > t[i - 1]))
            throw ExceptionCAD("Interpolation parameters must increase", "", "", 0);
    degree = 3;
    knots = makeUniformClampedKnots(3, n + 2, t.front(), t.back());
    for (int i = 0; i < n; ++i)
        knots[3 + i] = t[i];
    poles.assign(n + 2, {});
    poles[0] = q[0];
    poles[n + 1] = q[n - 1];
    if (n == 2) {
        poles[1] = (q[0] * 2 + q[1]) / 3;
        poles[2] = (q[0] + q[1] * 2) / 3;
        return;
    }
    // Bessel end conditions: the middle pole of the parabola through the
    // three end points gives the end tangent.
    const double a = (t[2] - t[1]) / (t[2] - t[0]);
    const double b = 1 - a;
    const Geom::Point3 m = (q[1] - q[0] * (a * a) - q[2] * (b * b)) / (2 * a * b);
    const Geom::Point3 first = q[0] / 3 + (q[0] * a + m * b) * (2.0 / 3.0);
    const double c = (t[n - 1] - t[n - 2]) / (t[n - 1] - t[n - 3]);
    const double d = 1 - c;
    const Geom::Point3 mEnd = (q[n - 2] - q[n - 3] * (c * c) - q[n - 1] * (d * d)) / (2 * c * d);
    const Geom::Point3 last = q[n - 1] / 3 + (q[n - 1] * d + mEnd * c) * (2.0 / 3.0);
    // Tridiagonal system for P1 .. Pn (Thomas algorithm, no pivoting).
    std::vector<double> lower(n, 0.0), diagonal(n, 1.0), upper(n, 0.0);
    std::vector<Geom::Point3> right(n);
    right[0] = first;
    right[n - 1] = last;
    for (int k = 1; k <= n - 2; ++k) {
        // t[k] is the simple knot 3 + k: its span starts there and the
        // functions k, k + 1 and k + 2 are the ones not zero.
        double n4[4];
        cubicBasis(knots, 3 + k, t[k], n4);
        lower[k] = n4[0];
        diagonal[k] = n4[1];
        upper[k] = n4[2];
        right[k] = q[k];
    }
    for (int k = 1; k < n; ++k) {
        const double factor = lower[k] / diagonal[k - 1];
        diagonal[k] -= factor * upper[k - 1];
        right[k] -= right[k - 1] * factor;
    }
    std::vector<Geom::Point3> solution(n);
    solution[n - 1] = right[n - 1] / diagonal[n - 1];
    for (int k = n - 2; k >= 0; --k)
        solution[k] = (right[k] - solution[k + 1] * upper[k]) / diagonal[k];
    for (int k = 0; k < n; ++k)
        poles[k + 1] = solution[k];
}

NURBSCurve* CubicCurveInterpolator::interpolate() const {
    int degree = 0;
    std::vector<Geom::Point3> poles;
    std::vector<double> knots;
    computePoles(degree, poles, knots);
    return new NURBSCurve(degree, knots, poles, {});
}

} // namespace Ormel::CAD
