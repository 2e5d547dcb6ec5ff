// The peer side of the CAD curve benchmark (CADCurvesBench): the same
// 100-span cubic curve, ellipse and 10^5 interpolation points, projected and
// interpolated by the peer's curve tools. Built only where the peer's Debian
// packages are installed; the engine never links it.

#include <GC_MakeEllipse.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Ellipse.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Pnt.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<gp_Pnt> randomPoints(std::size_t count, const gp_Pnt& low, const gp_Pnt& high) {
    std::mt19937 random(54);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<gp_Pnt> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(low.X() + (high.X() - low.X()) * unit(random), low.Y() + (high.Y() - low.Y()) * unit(random),
                            low.Z() + (high.Z() - low.Z()) * unit(random));
    return points;
}

// 103 poles, uniform clamped knots over [0, 1]: 100 spans.
Handle(Geom_BSplineCurve) makeSpline() {
    TColgp_Array1OfPnt poles(1, 103);
    for (int i = 0; i < 103; ++i)
        poles.SetValue(i + 1, gp_Pnt(i * 0.1, std::sin(i * 0.7), 0.3 * std::cos(i * 0.3)));
    TColStd_Array1OfReal knots(1, 101);
    TColStd_Array1OfInteger multiplicities(1, 101);
    for (int i = 0; i <= 100; ++i) {
        knots.SetValue(i + 1, i / 100.0);
        multiplicities.SetValue(i + 1, i == 0 || i == 100 ? 4 : 1);
    }
    return new Geom_BSplineCurve(poles, knots, multiplicities, 3);
}

void BM_PeerProjectOnCubicNURBS(benchmark::State& state) {
    Handle(Geom_BSplineCurve) curve = makeSpline();
    const std::vector<gp_Pnt> points =
        randomPoints(static_cast<std::size_t>(state.range(0)), gp_Pnt(-0.5, -1.5, -0.5), gp_Pnt(10.7, 1.5, 0.5));
    GeomAPI_ProjectPointOnCurve projector;
    for (auto _ : state) {
        for (const gp_Pnt& p : points) {
            projector.Init(p, curve);
            if (projector.NbPoints() > 0)
                benchmark::DoNotOptimize(projector.LowerDistanceParameter());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeerProjectOnCubicNURBS)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeerProjectOnEllipse(benchmark::State& state) {
    Handle(Geom_Ellipse) ellipse = new Geom_Ellipse(gp_Elips(gp_Ax2(), 3, 1));
    const std::vector<gp_Pnt> points =
        randomPoints(static_cast<std::size_t>(state.range(0)), gp_Pnt(-5, -5, -1), gp_Pnt(5, 5, 1));
    GeomAPI_ProjectPointOnCurve projector;
    for (auto _ : state) {
        for (const gp_Pnt& p : points) {
            projector.Init(p, ellipse);
            if (projector.NbPoints() > 0)
                benchmark::DoNotOptimize(projector.LowerDistanceParameter());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PeerProjectOnEllipse)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PeerInterpolateCubic(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, count);
    Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, count);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / (count - 1);
        points->SetValue(i + 1, gp_Pnt(std::cos(20 * t), std::sin(30 * t), t));
        parameters->SetValue(i + 1, t);
    }
    Handle(Geom_BSplineCurve) curve;
    for (auto _ : state) {
        GeomAPI_Interpolate interpolate(points, parameters, Standard_False, 1e-9);
        interpolate.Perform();
        curve = interpolate.Curve();
    }
    double deviation = 0;
    for (int i = 0; i + 1 < count; i += 97) {
        const double t = (parameters->Value(i + 1) + parameters->Value(i + 2)) / 2;
        deviation = std::max(deviation, curve->Value(t).Distance(gp_Pnt(std::cos(20 * t), std::sin(30 * t), t)));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["deviation"] = deviation;
}
BENCHMARK(BM_PeerInterpolateCubic)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
