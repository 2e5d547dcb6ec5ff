// CGAL's polygon-soup repair beside the engine's repair pipeline
// (MeshRepairBench's RepairTorusSoup): the same soup of two million
// triangles, duplicate points merged, the soup oriented, turned into a
// mesh and its borders stitched. Built only where Debian's libcgal-dev is
// installed.

#include "../TorusGrid.h"

#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/stitch_borders.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

double cgalRepairPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void CGALRepairTorusSoup(benchmark::State& state) {
    const Ormel::Bench::TorusGrid grid(1000, 1000);
    const double before = cgalRepairPeakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Point> points;
        std::vector<std::array<std::size_t, 3>> polygons;
        points.reserve(grid.triangles.size());
        for (std::size_t t = 0; t < grid.triangleCount(); ++t) {
            std::array<std::size_t, 3> polygon{};
            for (std::size_t k = 0; k < 3; ++k) {
                const auto i = static_cast<std::size_t>(grid.triangles[3 * t + k]) * 3;
                polygon[k] = points.size();
                points.emplace_back(grid.positions[i], grid.positions[i + 1], grid.positions[i + 2]);
            }
            polygons.push_back(polygon);
        }
        state.ResumeTiming();
        PMP::repair_polygon_soup(points, polygons);
        PMP::orient_polygon_soup(points, polygons);
        Mesh mesh;
        PMP::polygon_soup_to_polygon_mesh(points, polygons, mesh);
        PMP::stitch_borders(mesh);
        state.PauseTiming();
        state.counters["verticesAfter"] = double(mesh.number_of_vertices());
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(grid.triangleCount());
    state.counters["peakRSS_MB"] = cgalRepairPeakMegabytes();
    state.counters["peakGrowth_MB"] = cgalRepairPeakMegabytes() - before;
}
BENCHMARK(CGALRepairTorusSoup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
