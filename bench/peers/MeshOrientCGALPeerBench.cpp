// CGAL's Polygon_mesh_processing::orient beside the engine's orientation
// (MeshCleanupBench's OrientInwardTorus): the same closed torus of about one
// million triangles, built inward, turned outward. Built only where Debian's
// libcgal-dev is installed.

#include "../TorusGrid.h"

#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Mesh* inwardTorus() {
    const Ormel::Bench::TorusGrid grid;
    auto* mesh = new Mesh();
    std::vector<Mesh::Vertex_index> vertices;
    for (std::size_t i = 0; i < grid.positions.size() / 3; ++i)
        vertices.push_back(mesh->add_vertex(Point(grid.positions[3 * i], grid.positions[3 * i + 1], grid.positions[3 * i + 2])));
    for (std::size_t t = 0; t < grid.triangleCount(); ++t)
        mesh->add_face(vertices[std::size_t(grid.triangles[3 * t])], vertices[std::size_t(grid.triangles[3 * t + 2])],
                       vertices[std::size_t(grid.triangles[3 * t + 1])]);
    return mesh;
}

void CGALOrientInwardTorus(benchmark::State& state) {
    static Mesh* const mesh = inwardTorus();
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        CGAL::Polygon_mesh_processing::orient(*mesh);
        state.PauseTiming();
        CGAL::Polygon_mesh_processing::reverse_face_orientations(*mesh);
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(mesh->number_of_faces());
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
    state.counters["peakGrowth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(CGALOrientInwardTorus)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
