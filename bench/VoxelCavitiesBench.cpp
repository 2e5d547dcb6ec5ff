// Voxel cavity figures on a 512^3 grid of unit voxels: two concentric
// tessellated spheres (radii 200 and 100 voxels) are voxelised, the regions
// found (the outside, the gap between the spheres and the inner ball) and the
// outside filled. Each phase is timed on its own; peak resident memory is the
// process's VmHWM.

#include "Geom/VoxelCavities.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Geom;

constexpr int GridSize = 512;

struct Triangle {
    Point3 a, b, c;
};

// Latitude-longitude sphere with edges of about `edge` voxels.
void appendSphere(std::vector<Triangle>& triangles, const Point3& centre, double radius, double edge) {
    const int rings = static_cast<int>(std::numbers::pi * radius / edge) + 1;
    const int segments = 2 * rings;
    auto point = [&](int ring, int segment) {
        const double theta = std::numbers::pi * ring / rings;
        const double phi = 2 * std::numbers::pi * segment / segments;
        return centre +
               Point3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)) *
                   radius;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Point3 p00 = point(r, s), p01 = point(r, s + 1), p10 = point(r + 1, s),
                         p11 = point(r + 1, s + 1);
            triangles.push_back({p00, p10, p11});
            triangles.push_back({p00, p11, p01});
        }
}

double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VoxelCavities512(benchmark::State& state) {
    std::vector<Triangle> triangles;
    const Point3 centre(GridSize / 2.0, GridSize / 2.0, GridSize / 2.0);
    appendSphere(triangles, centre, 200, 1.5);
    appendSphere(triangles, centre, 100, 1.5);
    const VoxelCavities::Payload payload = {-1, -1, -1, -1};
    for (auto _ : state) {
        VoxelCavities voxels(GridSize, GridSize, GridSize, Point3(1, 1, 1), Point3(0, 0, 0), false);
        auto start = std::chrono::steady_clock::now();
        for (const Triangle& t : triangles)
            voxels.addTriangle(t.a, t.b, t.c, payload);
        state.counters["voxelise_s"] = secondsSince(start);

        start = std::chrono::steady_clock::now();
        voxels.findCavities(1);
        state.counters["findCavities_s"] = secondsSince(start);
        state.counters["regions"] = static_cast<double>(voxels.getCavities().size());
        state.counters["open"] = static_cast<double>(voxels.getOpenCavities().size());

        start = std::chrono::steady_clock::now();
        const SparseVoxelGrid<char> solid = voxels.fillOutsideOf(*voxels.getOpenCavities().front());
        state.counters["fillOutside_s"] = secondsSince(start);
        benchmark::DoNotOptimize(solid.read(GridSize / 2, GridSize / 2, GridSize / 2));
    }
    state.counters["triangles"] = static_cast<double>(triangles.size());
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_VoxelCavities512)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
