// decimateTarget at a ratio of 50 on a scene of 100 terrain parts (about
// ten million triangles; ORMEL_QUADRIC_TARGET_BENCH_CELLS shrinks it), with
// 1 and 8 threads: wall time, the peak resident size during the call and
// the largest sampled Hausdorff distance of a measured part to its source,
// relative to the part's diagonal. The peer (meshopt_simplify on the same
// meshes at 50%) is in peers/QuadricTargetPeerBench.cpp.

#include "QuadricTargetBenchScene.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Algo/Module/OrmelAlgo.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;

Scene::OrmelScene* startQuadricTargetModules() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Algo::OrmelAlgo::instance();
    return Scene::OrmelScene::instance();
}

Polygonal::StaticMesh* quadricTargetMesh(const Bench::QuadricTargetBenchPart& part) {
    auto* mesh = new Polygonal::StaticMesh();
    std::vector<Geom::Point3>& vertices = mesh->editVertices();
    vertices.reserve(part.points.size());
    for (const auto& p : part.points)
        vertices.push_back({p[0], p[1], p[2]});
    std::vector<Polygonal::StaticMesh::TriangleIndices>& triangles = mesh->editTriangles();
    triangles.reserve(part.triangles.size());
    for (const auto& t : part.triangles)
        triangles.push_back({std::int32_t(t[0]), std::int32_t(t[1]), std::int32_t(t[2])});
    mesh->setMergedVertexCount(static_cast<std::int32_t>(vertices.size()));
    return mesh;
}

std::vector<Bench::MeshTriangle> quadricTargetSoupOf(const Polygonal::StaticMesh& mesh) {
    std::vector<Bench::MeshTriangle> soup;
    for (const auto& t : mesh.getTriangles())
        soup.push_back({mesh.getVertices()[std::size_t(t[0])], mesh.getVertices()[std::size_t(t[1])],
                        mesh.getVertices()[std::size_t(t[2])]});
    for (const auto& q : mesh.getQuadrangles()) {
        soup.push_back({mesh.getVertices()[std::size_t(q[0])], mesh.getVertices()[std::size_t(q[1])],
                        mesh.getVertices()[std::size_t(q[2])]});
        soup.push_back({mesh.getVertices()[std::size_t(q[0])], mesh.getVertices()[std::size_t(q[2])],
                        mesh.getVertices()[std::size_t(q[3])]});
    }
    return soup;
}

void BM_DecimateTargetRatio50(benchmark::State& state) {
    Core::Parallel::Pool::setThreadCount(static_cast<std::int32_t>(state.range(0)));
    const int cells = Bench::quadricTargetBenchCells();
    double peakMb = 0, residentBeforeMb = 0, hausdorff = 0, trianglesLeft = 0, trianglesBefore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startQuadricTargetModules();
        Core::OrmelCore::instance()->resetSession(true);
        Scene::Occurrence* root = Scene::OrmelScene::instance()->getRoot();
        std::vector<Scene::TessellatedShape*> shapes;
        for (int index = 0; index < Bench::quadricTargetBenchPartCount; ++index) {
            auto* occurrence = new Scene::Occurrence("terrain" + std::to_string(index), nullptr);
            root->addChildUnsafe(occurrence);
            const Bench::QuadricTargetBenchPart part = Bench::quadricTargetBenchPart(index, cells);
            shapes.push_back(new Scene::TessellatedShape(Scene::createPart(occurrence), quadricTargetMesh(part)));
            trianglesBefore += double(part.triangles.size());
        }
        residentBeforeMb = Bench::quadricTargetStatusKb("VmRSS") / 1024;
        Bench::quadricTargetResetPeak();
        AlgoI::DecimateTarget strategy;
        strategy._type = AlgoI::DecimateTarget::RATIO;
        strategy.ratio = 50;
        state.ResumeTiming();
        AlgoI::AlgoInterfaceImpl::decimateTarget({}, strategy, 1, 1, 1, 1, 10, true, false);
        state.PauseTiming();
        peakMb = Bench::quadricTargetStatusKb("VmHWM") / 1024;
        trianglesLeft = 0;
        hausdorff = 0;
        for (int index = 0; index < Bench::quadricTargetBenchPartCount; ++index) {
            const auto* mesh = static_cast<const Polygonal::StaticMesh*>(shapes[std::size_t(index)]->getMesh());
            trianglesLeft += mesh->triangleCount() + 2.0 * mesh->quadrangleCount();
            if (!Bench::quadricTargetMeasured(index))
                continue;
            const Bench::QuadricTargetBenchPart source = Bench::quadricTargetBenchPart(index, cells);
            const double distance = Bench::sampledHausdorff(Bench::quadricTargetSoup(source.points, source.triangles),
                                                            quadricTargetSoupOf(*mesh), 100000);
            hausdorff = std::max(hausdorff, distance / Bench::quadricTargetDiagonal(source.points));
        }
        state.ResumeTiming();
    }
    state.counters["trianglesBefore"] = trianglesBefore / double(state.iterations());
    state.counters["trianglesLeft"] = trianglesLeft;
    state.counters["peakMB"] = peakMb;
    state.counters["residentBeforeMB"] = residentBeforeMb;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
    Core::OrmelCore::instance()->resetSession(true);
}

BENCHMARK(BM_DecimateTargetRatio50)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
