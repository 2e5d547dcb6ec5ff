// The quadric edge-collapse decimation's peers, each compiled only where its
// Debian package is installed: meshoptimizer's meshopt_simplify
// (libmeshoptimizer-dev), OpenMesh's quadric decimater (libopenmesh-dev) and
// CGAL's edge_collapse (libcgal-dev), on the terrain of EdgeCollapseBench
// (same arrays, same targets of 10% and 1%), with the same sampled
// two-sided Hausdorff distance relative to the box diagonal. The peers run
// on one thread.

#include "../CollapseBenchMesh.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#ifdef ORMEL_PEER_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif
#ifdef ORMEL_PEER_OPENMESH
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#endif
#ifdef ORMEL_PEER_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Count_stop_predicate.h>
#include <CGAL/Surface_mesh_simplification/edge_collapse.h>
#endif

namespace {

using Ormel::Bench::MeshTriangle;

std::size_t peerTarget(const Ormel::Bench::CollapseBenchMesh& mesh, std::int64_t index) {
    return static_cast<std::size_t>(double(mesh.triangles.size()) *
                                    Ormel::Bench::collapseBenchFractions[index]);
}

void reportPeer(benchmark::State& state, const std::vector<MeshTriangle>& result) {
    const Ormel::Bench::CollapseBenchMesh& mesh = Ormel::Bench::collapseBenchMesh();
    state.counters["trianglesLeft"] = double(result.size());
    state.counters["hausdorffOverDiagonal"] =
        Ormel::Bench::sampledHausdorff(mesh.soup(), result, 200000) / mesh.diagonal();
}

#ifdef ORMEL_PEER_MESHOPTIMIZER
void MeshoptSimplifyTerrain(benchmark::State& state) {
    const Ormel::Bench::CollapseBenchMesh& mesh = Ormel::Bench::collapseBenchMesh();
    std::vector<float> positions;
    for (const auto& p : mesh.points)
        positions.insert(positions.end(), {float(p[0]), float(p[1]), float(p[2])});
    std::vector<unsigned int> indices;
    for (const auto& t : mesh.triangles)
        indices.insert(indices.end(), {t[0], t[1], t[2]});
    std::vector<unsigned int> destination(indices.size());
    std::size_t count = 0;
    for (auto _ : state)
        count = meshopt_simplify(destination.data(), indices.data(), indices.size(), positions.data(),
                                 mesh.points.size(), 3 * sizeof(float), 3 * peerTarget(mesh, state.range(0)),
                                 1.0f, 0, nullptr);
    std::vector<MeshTriangle> result;
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        MeshTriangle m;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& p = mesh.points[destination[i + k]];
            m[k] = {p[0], p[1], p[2]};
        }
        result.push_back(m);
    }
    reportPeer(state, result);
}
BENCHMARK(MeshoptSimplifyTerrain)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1);
#endif

#ifdef ORMEL_PEER_OPENMESH
using CollapsePeerOpenMesh = OpenMesh::TriMesh_ArrayKernelT<>;

void OpenMeshQuadricTerrain(benchmark::State& state) {
    const Ormel::Bench::CollapseBenchMesh& source = Ormel::Bench::collapseBenchMesh();
    std::vector<MeshTriangle> result;
    for (auto _ : state) {
        state.PauseTiming();
        CollapsePeerOpenMesh mesh;
        std::vector<CollapsePeerOpenMesh::VertexHandle> handles;
        for (const auto& p : source.points)
            handles.push_back(
                mesh.add_vertex(CollapsePeerOpenMesh::Point(float(p[0]), float(p[1]), float(p[2]))));
        for (const auto& t : source.triangles)
            mesh.add_face(handles[t[0]], handles[t[1]], handles[t[2]]);
        state.ResumeTiming();
        OpenMesh::Decimater::DecimaterT<CollapsePeerOpenMesh> decimater(mesh);
        OpenMesh::Decimater::ModQuadricT<CollapsePeerOpenMesh>::Handle quadric;
        decimater.add(quadric);
        decimater.module(quadric).unset_max_err();
        decimater.initialize();
        decimater.decimate_to_faces(0, peerTarget(source, state.range(0)));
        mesh.garbage_collection();
        state.PauseTiming();
        result.clear();
        for (auto face : mesh.faces()) {
            MeshTriangle m;
            std::size_t k = 0;
            for (auto vertex : mesh.fv_range(face)) {
                const auto& p = mesh.point(vertex);
                if (k < 3)
                    m[k] = {p[0], p[1], p[2]};
                ++k;
            }
            result.push_back(m);
        }
        state.ResumeTiming();
    }
    reportPeer(state, result);
}
BENCHMARK(OpenMeshQuadricTerrain)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1);
#endif

#ifdef ORMEL_PEER_CGAL
using CollapsePeerKernel = CGAL::Simple_cartesian<double>;
using CollapsePeerSurface = CGAL::Surface_mesh<CollapsePeerKernel::Point_3>;

void CGALEdgeCollapseTerrain(benchmark::State& state) {
    const Ormel::Bench::CollapseBenchMesh& source = Ormel::Bench::collapseBenchMesh();
    std::vector<MeshTriangle> result;
    for (auto _ : state) {
        state.PauseTiming();
        CollapsePeerSurface mesh;
        std::vector<CollapsePeerSurface::Vertex_index> handles;
        for (const auto& p : source.points)
            handles.push_back(mesh.add_vertex(CollapsePeerKernel::Point_3(p[0], p[1], p[2])));
        for (const auto& t : source.triangles)
            mesh.add_face(handles[t[0]], handles[t[1]], handles[t[2]]);
        state.ResumeTiming();
        // Count_stop_predicate counts edges: a triangle mesh with a short
        // boundary has about 1.5 edges per triangle.
        CGAL::Surface_mesh_simplification::Count_stop_predicate<CollapsePeerSurface> stop(
            peerTarget(source, state.range(0)) * 3 / 2);
        CGAL::Surface_mesh_simplification::edge_collapse(mesh, stop);
        mesh.collect_garbage();
        state.PauseTiming();
        result.clear();
        for (auto face : mesh.faces()) {
            MeshTriangle m;
            std::size_t k = 0;
            for (auto vertex : CGAL::vertices_around_face(mesh.halfedge(face), mesh)) {
                const auto& p = mesh.point(vertex);
                if (k < 3)
                    m[k] = {p.x(), p.y(), p.z()};
                ++k;
            }
            result.push_back(m);
        }
        state.ResumeTiming();
    }
    reportPeer(state, result);
}
BENCHMARK(CGALEdgeCollapseTerrain)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1);
#endif

} // namespace

BENCHMARK_MAIN();
