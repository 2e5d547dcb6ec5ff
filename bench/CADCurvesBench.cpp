// CAD curves: nearest-point projection of 10^6 points on a 100-span cubic
// NURBS curve and on an ellipse (points per second; the worst excess of the
// distance found over a dense brute-force minimum, on a subset), and the
// cubic interpolation of 10^5 points (time; the largest deviation of the
// interpolant from the sampled curve between the data points).

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/BSpline/CubicCurveInterpolator.h"
#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/OrmelCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Ormel;
using Geom::Point3;

void startEngine() {
    Core::OrmelCore::instance();
    CAD::OrmelCAD::instance();
}

// 103 poles on a wavy path: 100 knot spans of a clamped cubic.
CAD::NURBSCurve* makeSpline() {
    std::vector<Point3> poles;
    for (int i = 0; i < 103; ++i)
        poles.push_back({i * 0.1, std::sin(i * 0.7), 0.3 * std::cos(i * 0.3)});
    return new CAD::NURBSCurve(3, CAD::makeUniformClampedKnots(3, 103, 0, 1), poles, {});
}

std::vector<Point3> randomPoints(std::size_t count, const Point3& low, const Point3& high) {
    std::mt19937 random(54);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Point3> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.push_back({low.x + (high.x - low.x) * unit(random), low.y + (high.y - low.y) * unit(random),
                          low.z + (high.z - low.z) * unit(random)});
    return points;
}

// The worst of (distance found - brute-force minimum over `samples` curve
// points) over the first `checked` points.
double worstExcess(const CAD::Curve& curve, const CAD::Bounds1D& bounds, const std::vector<Point3>& points,
                   const std::vector<Point3>& projected, std::size_t checked, int samples) {
    std::vector<Point3> dense;
    for (int i = 0; i < samples; ++i)
        dense.push_back(curve.evaluate(bounds.min + (bounds.max - bounds.min) * i / (samples - 1)));
    double worst = 0;
    for (std::size_t i = 0; i < std::min(checked, points.size()); ++i) {
        double best = 1e300;
        for (const Point3& p : dense)
            best = std::min(best, p.squaredDistance(points[i]));
        worst = std::max(worst, points[i].distance(projected[i]) - std::sqrt(best));
    }
    return worst;
}

void BM_ProjectOnCubicNURBS(benchmark::State& state) {
    startEngine();
    std::unique_ptr<CAD::NURBSCurve> curve(makeSpline());
    const std::vector<Point3> points =
        randomPoints(static_cast<std::size_t>(state.range(0)), {-0.5, -1.5, -0.5}, {10.7, 1.5, 0.5});
    std::vector<Point3> projected;
    for (auto _ : state) {
        const std::vector<double> parameters = curve->projectPoints(points, 1e-6, &projected);
        benchmark::DoNotOptimize(parameters.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["worstExcess"] = worstExcess(*curve, curve->getBounds(), points, projected, 200, 1000000);
}
BENCHMARK(BM_ProjectOnCubicNURBS)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProjectOnEllipse(benchmark::State& state) {
    startEngine();
    std::unique_ptr<CAD::EllipseCurve> ellipse(new CAD::EllipseCurve(3, 1, Geom::Matrix4()));
    const std::vector<Point3> points = randomPoints(static_cast<std::size_t>(state.range(0)), {-5, -5, -1}, {5, 5, 1});
    std::vector<Point3> projected(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i)
            benchmark::DoNotOptimize(ellipse->projectPoint(points[i], 1e-6, &projected[i]));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["worstExcess"] = worstExcess(*ellipse, {0, 2 * M_PI}, points, projected, 2000, 1000000);
}
BENCHMARK(BM_ProjectOnEllipse)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_InterpolateCubic(benchmark::State& state) {
    startEngine();
    const int count = static_cast<int>(state.range(0));
    // Points on a smooth space curve, at chord-free parameters in [0, 1].
    auto source = [](double t) { return Point3{std::cos(20 * t), std::sin(30 * t), t}; };
    std::vector<Point3> points;
    std::vector<double> parameters;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / (count - 1);
        points.push_back(source(t));
        parameters.push_back(t);
    }
    std::unique_ptr<CAD::NURBSCurve> curve;
    for (auto _ : state)
        curve.reset(CAD::CubicCurveInterpolator(points, parameters).interpolate());
    double deviation = 0;
    for (int i = 0; i + 1 < count; i += 97) {
        const double t = (parameters[i] + parameters[i + 1]) / 2;
        deviation = std::max(deviation, curve->evaluate(t).distance(source(t)));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["deviation"] = deviation;
}
BENCHMARK(BM_InterpolateCubic)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
