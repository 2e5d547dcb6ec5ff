// Hot geometric operations: matrix-point transforms, box merges, principal
// axes of a large cloud, closest points on triangles and box-ray queries.

#include "Geom/AABB.h"
#include "Geom/Distances.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/PrincipalAxes.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace Ormel::Geom;

std::vector<Point3> randomPoints(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<Point3> points(count);
    for (Point3& p : points)
        p = {u(random), u(random), u(random) * 0.2};
    return points;
}

void BM_MatrixTransformPoint(benchmark::State& state) {
    const Matrix4 m = Matrix4::fromTRS({1, 2, 3}, {0.3, 0.2, 0.1}, {2, 2, 2});
    const std::vector<Point3> points = randomPoints(4096, 1);
    for (auto _ : state) {
        Point3 sum;
        for (const Point3& p : points)
            sum += m.transformPoint(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_MatrixTransformPoint);

void BM_BoxMerge(benchmark::State& state) {
    const std::vector<Point3> points = randomPoints(4096, 2);
    std::vector<AABB> boxes;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        boxes.push_back(AABB::fromPoints({points[i], points[i + 1]}));
    for (auto _ : state) {
        AABB total;
        for (const AABB& box : boxes)
            total.add(box);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_BoxMerge);

void BM_PrincipalAxesMillionPoints(benchmark::State& state) {
    const std::vector<Point3> points = randomPoints(1000000, 3);
    for (auto _ : state) {
        OBB box;
        computePrincipalAxes(box, points);
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PrincipalAxesMillionPoints)->Unit(benchmark::kMillisecond);

// 10^7 queries per iteration; the loop allocates nothing.
void BM_ClosestPointOnTriangle(benchmark::State& state) {
    const std::vector<Point3> points = randomPoints(1024, 4);
    const Point3 a(0, 0, 0), b(-4, -1, 0), c(4, 4, 0);
    for (auto _ : state) {
        Point3 sum, out;
        for (int i = 0; i < 10000000; ++i) {
            closestPointOnTriangle(out, points[static_cast<std::size_t>(i) & 1023], a, b, c);
            sum += out;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_ClosestPointOnTriangle)->Unit(benchmark::kMillisecond);

void BM_BoxRay(benchmark::State& state) {
    const std::vector<Point3> origins = randomPoints(1024, 5);
    const std::vector<Point3> directions = randomPoints(1024, 6);
    const AABB box({-1, -1, -1}, {1, 1, 1});
    for (auto _ : state) {
        int hits = 0;
        double t = 0;
        for (int i = 0; i < 10000000; ++i) {
            const std::size_t k = static_cast<std::size_t>(i) & 1023;
            hits += box.intersectRay(origins[k], directions[(k * 7) & 1023], 1e-12, &t);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_BoxRay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
