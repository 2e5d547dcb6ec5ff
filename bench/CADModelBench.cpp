// 10^5 planar faces of four edges each (a grid of unit squares, every face
// on a plane of its own, shared edges and vertices between neighbours), as
// free faces of one model: built, saved to a project file and loaded back.
// Reports the file size and the process's peak resident size. The peer side
// (the same faces written and read by the peer's binary shape format) is
// peers/CADModelPeerBench.cpp.

#include <benchmark/benchmark.h>

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/Vertex.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Geom/Matrix4.h"

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Ormel;

constexpr int gridSide = 316; // 316² = 99,856 faces

CAD::Edge* straightEdge(CAD::Vertex* a, CAD::Vertex* b) {
    auto* line = new CAD::SegmentCurve(a->getPosition(), b->getPosition());
    return new CAD::Edge(line, line->getBounds(), a, b, nullptr);
}

// The grid's faces in a new model; edges between neighbours are shared.
CAD::Model* buildGrid() {
    auto* model = new CAD::Model(0.02);
    const int side = gridSide;
    std::vector<CAD::Vertex*> vertices;
    vertices.reserve(static_cast<std::size_t>((side + 1) * (side + 1)));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            vertices.push_back(new CAD::Vertex({double(i), double(j), 0}));
    const auto vertex = [&](int i, int j) { return vertices[static_cast<std::size_t>(j * (side + 1) + i)]; };
    // Horizontal edges (i, j)-(i+1, j) and vertical ones (i, j)-(i, j+1).
    std::vector<CAD::Edge*> horizontal, vertical;
    horizontal.reserve(static_cast<std::size_t>(side * (side + 1)));
    vertical.reserve(static_cast<std::size_t>(side * (side + 1)));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i < side; ++i)
            horizontal.push_back(straightEdge(vertex(i, j), vertex(i + 1, j)));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i <= side; ++i)
            vertical.push_back(straightEdge(vertex(i, j), vertex(i, j + 1)));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            CAD::Edge* bottom = horizontal[static_cast<std::size_t>(j * side + i)];
            CAD::Edge* top = horizontal[static_cast<std::size_t>((j + 1) * side + i)];
            CAD::Edge* left = vertical[static_cast<std::size_t>(j * (side + 1) + i)];
            CAD::Edge* right = vertical[static_cast<std::size_t>(j * (side + 1) + i + 1)];
            auto* loop = new CAD::Loop({new CAD::CoEdge(bottom, true), new CAD::CoEdge(right, true),
                                        new CAD::CoEdge(top, false), new CAD::CoEdge(left, false)});
            auto* plane = new CAD::PlaneSurface(Geom::Matrix4::translation({double(i), double(j), 0}));
            model->addShape(new CAD::Face(plane, {loop}, true, false));
        }
    return model;
}

std::string benchPath() {
    return "/tmp/ormel-cad-model-bench-" + std::to_string(static_cast<long>(getpid())) + ".olm";
}

void reportMemoryAndFaces(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["faces"] = gridSide * gridSide;
}

void startSession() {
    CAD::OrmelCAD::instance();
    Core::OrmelCore::instance()->setSessionFile("");
    Core::OrmelCore::instance()->resetSession(false);
}

void BM_CADModelBuild(benchmark::State& state) {
    startSession();
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildGrid());
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * gridSide * gridSide);
    reportMemoryAndFaces(state);
}

void BM_CADModelSave(benchmark::State& state) {
    startSession();
    buildGrid();
    const std::string path = benchPath();
    for (auto _ : state)
        Core::OrmelFile(path).save();
    struct stat info {};
    stat(path.c_str(), &info);
    state.counters["fileMB"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * gridSide * gridSide);
    reportMemoryAndFaces(state);
    std::remove(path.c_str());
    Core::OrmelCore::instance()->resetSession(false);
}

void BM_CADModelLoad(benchmark::State& state) {
    startSession();
    buildGrid();
    const std::string path = benchPath();
    Core::OrmelFile(path).save();
    Core::OrmelCore::instance()->resetSession(false);
    for (auto _ : state)
        Core::OrmelFile(path).load();
    state.SetItemsProcessed(state.iterations() * gridSide * gridSide);
    reportMemoryAndFaces(state);
    std::remove(path.c_str());
    Core::OrmelCore::instance()->resetSession(false);
}

BENCHMARK(BM_CADModelBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CADModelSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CADModelLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
