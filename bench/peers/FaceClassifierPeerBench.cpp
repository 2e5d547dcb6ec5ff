// The peer side of ParametricDomainBench: points drawn as there (same seed,
// the first 10^4 of the same sequence) classified on the same face (a 100 x
// 100 plane square with 100 circular holes of radius 3) by the peer
// library's face classifier, in points per second. The peer needs about a
// millisecond per point here, so the full 10^6 would take a quarter hour.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

TopoDS_Face makePeerFaceWithHoles() {
    BRepBuilderAPI_MakePolygon outer(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0), gp_Pnt(100, 100, 0), gp_Pnt(0, 100, 0),
                                     Standard_True);
    BRepBuilderAPI_MakeFace maker(gp_Pln(), outer.Wire());
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // Clockwise seen from +z: a hole.
            gp_Circ circle(gp_Ax2(gp_Pnt(5 + 10 * i, 5 + 10 * j, 0), gp_Dir(0, 0, -1)), 3);
            maker.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire());
        }
    return maker.Face();
}

void peerClassifyOnFaceWithHoles(benchmark::State& state) {
    const TopoDS_Face face = makePeerFaceWithHoles();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5, 105);
    std::vector<gp_Pnt2d> points;
    for (int i = 0; i < 10000; ++i) {
        const double u = coordinate(random);
        points.emplace_back(u, coordinate(random));
    }
    std::size_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        BRepClass_FaceClassifier classifier;
        for (const gp_Pnt2d& p : points) {
            classifier.Perform(face, p, 1e-7);
            inside += classifier.State() == TopAbs_IN ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["inside"] = static_cast<double>(inside);
}
BENCHMARK(peerClassifyOnFaceWithHoles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
