// The peer side of the CAD surface benchmark (CADSurfacesBench): the same
// bicubic 20 × 20 patch, 10^5 nearest-point projections and 10^5 evaluations
// with second derivatives, on 1 and 8 threads. Built only where the peer's
// Debian packages are installed; the engine never links it.

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int peerPatchPoles = 20;
constexpr std::size_t peerQueries = 100000;

Handle(Geom_BSplineSurface) makePeerPatch() {
    TColgp_Array2OfPnt poles(1, peerPatchPoles, 1, peerPatchPoles);
    for (int i = 0; i < peerPatchPoles; ++i)
        for (int j = 0; j < peerPatchPoles; ++j)
            poles.SetValue(i + 1, j + 1, gp_Pnt(i, j, 2 * std::sin(i * 0.6) * std::cos(j * 0.45)));
    const int spans = peerPatchPoles - 3;
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    for (int i = 0; i <= spans; ++i) {
        knots.SetValue(i + 1, double(i) / spans);
        multiplicities.SetValue(i + 1, i == 0 || i == spans ? 4 : 1);
    }
    return new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
}

template <class Work>
void runPeerSplit(int threads, std::size_t count, const Work& work) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] { work(static_cast<std::size_t>(t), static_cast<std::size_t>(threads), count); });
    for (std::thread& thread : pool)
        thread.join();
}

void BM_PeerProjectOnBicubicPatch(benchmark::State& state) {
    Handle(Geom_BSplineSurface) patch = makePeerPatch();
    std::mt19937 random(56);
    std::uniform_real_distribution<double> x(-1, 20), z(-3, 3);
    std::vector<gp_Pnt> targets;
    for (std::size_t i = 0; i < peerQueries; ++i) {
        const double a = x(random), b = x(random);
        targets.emplace_back(a, b, z(random));
    }
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        runPeerSplit(threads, targets.size(), [&](std::size_t first, std::size_t step, std::size_t count) {
            // One projector per thread, reused for its points.
            GeomAPI_ProjectPointOnSurf projector;
            for (std::size_t i = first; i < count; i += step) {
                projector.Init(targets[i], patch);
                if (projector.NbPoints() > 0)
                    benchmark::DoNotOptimize(projector.LowerDistance());
            }
        });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * targets.size()));
}
BENCHMARK(BM_PeerProjectOnBicubicPatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PeerEvaluateD2OnBicubicPatch(benchmark::State& state) {
    Handle(Geom_BSplineSurface) patch = makePeerPatch();
    std::mt19937 random(57);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::pair<double, double>> parameters;
    for (std::size_t i = 0; i < peerQueries; ++i) {
        const double u = unit(random), v = unit(random);
        parameters.emplace_back(u, v);
    }
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        runPeerSplit(threads, parameters.size(), [&](std::size_t first, std::size_t step, std::size_t count) {
            gp_Pnt p;
            gp_Vec du, dv, duu, dvv, duv;
            for (std::size_t i = first; i < count; i += step) {
                patch->D2(parameters[i].first, parameters[i].second, p, du, dv, duu, dvv, duv);
                benchmark::DoNotOptimize(p.X() + du.X() + dv.Y() + duu.Z() + dvv.X() + duv.Y());
            }
        });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * parameters.size()));
}
BENCHMARK(BM_PeerEvaluateD2OnBicubicPatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
