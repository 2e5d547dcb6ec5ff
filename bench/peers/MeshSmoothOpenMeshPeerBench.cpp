// OpenMesh's Jacobi Laplace smoother beside the engine's barycentric
// smoothing (MeshRepairBench's BarySmoothTorusTenPasses): ten passes over
// the same welded torus of one million triangles. Built only where
// Debian's libopenmesh-dev is installed.

#include "../TorusGrid.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

namespace {

using TriMesh = OpenMesh::TriMesh_ArrayKernelT<>;

double openMeshSmoothPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void OpenMeshJacobiLaplaceTenPasses(benchmark::State& state) {
    const Ormel::Bench::TorusGrid grid;
    TriMesh mesh;
    std::vector<TriMesh::VertexHandle> vertices;
    for (std::size_t i = 0; i < grid.positions.size() / 3; ++i)
        vertices.push_back(mesh.add_vertex(
            TriMesh::Point(float(grid.positions[3 * i]), float(grid.positions[3 * i + 1]), float(grid.positions[3 * i + 2]))));
    for (std::size_t t = 0; t < grid.triangleCount(); ++t)
        mesh.add_face(vertices[std::size_t(grid.triangles[3 * t])], vertices[std::size_t(grid.triangles[3 * t + 1])],
                      vertices[std::size_t(grid.triangles[3 * t + 2])]);
    mesh.request_vertex_normals();
    mesh.request_face_normals();
    mesh.update_normals();
    const double before = openMeshSmoothPeakMegabytes();
    for (auto _ : state) {
        OpenMesh::Smoother::JacobiLaplaceSmootherT<TriMesh> smoother(mesh);
        smoother.initialize(OpenMesh::Smoother::SmootherT<TriMesh>::Tangential_and_Normal,
                            OpenMesh::Smoother::SmootherT<TriMesh>::C0);
        smoother.smooth(10);
    }
    state.counters["triangles"] = double(mesh.n_faces());
    state.counters["peakRSS_MB"] = openMeshSmoothPeakMegabytes();
    state.counters["peakGrowth_MB"] = openMeshSmoothPeakMegabytes() - before;
}
BENCHMARK(OpenMeshJacobiLaplaceTenPasses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
