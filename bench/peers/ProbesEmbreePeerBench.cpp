// Peer of SceneProbesBench's ray probes: the same 10^6 triangles (one
// geometry per part) and the same rays, through Embree's scene build and its
// single-ray closest-hit query, on one and on four threads. Embree stores
// single-precision coordinates; the engine answers in double precision.

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "../ProbeScene.h"

namespace {

constexpr int embreePartCount = 1'000;
constexpr int embreeTrianglesPerPart = 1'000;
constexpr std::size_t embreeRaysPerThread = 4096;

const ProbeScene::Triangles& embreeTriangles() {
    static const ProbeScene::Triangles triangles =
        ProbeScene::makeTriangles(embreePartCount, embreeTrianglesPerPart);
    return triangles;
}

const std::vector<ProbeScene::Ray>& embreeRays() {
    static const std::vector<ProbeScene::Ray> rays = ProbeScene::makeRays(embreeTriangles(), 1 << 14);
    return rays;
}

RTCScene buildEmbreeScene(RTCDevice device) {
    const ProbeScene::Triangles& triangles = embreeTriangles();
    RTCScene scene = rtcNewScene(device);
    for (int p = 0; p < triangles.partCount; ++p) {
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        const auto count = static_cast<std::size_t>(triangles.perPart);
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), count * 3));
        auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), count));
        const std::size_t first = static_cast<std::size_t>(p) * count * 3;
        for (std::size_t v = 0; v < count * 3; ++v)
            for (int k = 0; k < 3; ++k)
                vertices[v * 3 + k] = static_cast<float>(triangles.corners[first + v][k]);
        for (std::size_t i = 0; i < count * 3; ++i)
            indices[i] = static_cast<unsigned>(i);
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
    }
    rtcCommitScene(scene);
    return scene;
}

void BM_EmbreeBuild(benchmark::State& state) {
    RTCDevice device = rtcNewDevice(nullptr);
    embreeTriangles();
    for (auto _ : state) {
        RTCScene scene = buildEmbreeScene(device);
        state.PauseTiming();
        rtcReleaseScene(scene);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * embreePartCount * embreeTrianglesPerPart);
    rtcReleaseDevice(device);
}

std::uint64_t shootEmbreeRays(RTCScene scene, std::size_t first, std::size_t count) {
    const std::vector<ProbeScene::Ray>& rays = embreeRays();
    std::uint64_t hits = 0;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    for (std::size_t i = first; i < first + count; ++i) {
        const ProbeScene::Ray& ray = rays[i % rays.size()];
        RTCRayHit query{};
        query.ray.org_x = static_cast<float>(ray.origin[0]);
        query.ray.org_y = static_cast<float>(ray.origin[1]);
        query.ray.org_z = static_cast<float>(ray.origin[2]);
        query.ray.dir_x = static_cast<float>(ray.direction[0]);
        query.ray.dir_y = static_cast<float>(ray.direction[1]);
        query.ray.dir_z = static_cast<float>(ray.direction[2]);
        query.ray.tnear = 0;
        query.ray.tfar = std::numeric_limits<float>::infinity();
        query.ray.mask = 0xFFFFFFFFu;
        query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &query);
        hits += query.hit.geomID != RTC_INVALID_GEOMETRY_ID ? 1 : 0;
    }
    return hits;
}

void BM_EmbreeRays(benchmark::State& state) {
    const int threadCount = static_cast<int>(state.range(0));
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene scene = buildEmbreeScene(device);
    std::size_t next = 0;
    std::atomic<std::uint64_t> hits{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, first = next] { hits += shootEmbreeRays(scene, first, embreeRaysPerThread); });
            next += embreeRaysPerThread;
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(next));
    state.counters["hitShare"] = static_cast<double>(hits.load()) / static_cast<double>(next);
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
}

// The hidden-part pass's rays: every pixel of every sphere camera, rows
// shared among the threads.
void BM_EmbreeHiddenRays(benchmark::State& state) {
    const int sphereCount = static_cast<int>(state.range(0));
    const int resolution = static_cast<int>(state.range(1));
    const int threadCount = static_cast<int>(state.range(2));
    const double fov = 3.14159265358979323846 / 2;
    const std::vector<ProbeScene::Camera> cameras = ProbeScene::sphereCameras(sphereCount, fov);
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene scene = buildEmbreeScene(device);
    std::atomic<std::uint64_t> hits{0};
    for (auto _ : state) {
        for (const ProbeScene::Camera& camera : cameras) {
            std::atomic<int> nextRow{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t)
                threads.emplace_back([&] {
                    RTCIntersectContext context;
                    rtcInitIntersectContext(&context);
                    std::uint64_t found = 0;
                    for (int row = nextRow++; row < resolution; row = nextRow++)
                        for (int column = 0; column < resolution; ++column) {
                            const auto d = ProbeScene::pixelDirection(camera, fov, resolution, resolution, column, row);
                            RTCRayHit query{};
                            query.ray.org_x = static_cast<float>(camera.position[0]);
                            query.ray.org_y = static_cast<float>(camera.position[1]);
                            query.ray.org_z = static_cast<float>(camera.position[2]);
                            query.ray.dir_x = static_cast<float>(d[0]);
                            query.ray.dir_y = static_cast<float>(d[1]);
                            query.ray.dir_z = static_cast<float>(d[2]);
                            query.ray.tfar = std::numeric_limits<float>::infinity();
                            query.ray.mask = 0xFFFFFFFFu;
                            query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
                            rtcIntersect1(scene, &context, &query);
                            found += query.hit.geomID != RTC_INVALID_GEOMETRY_ID ? 1 : 0;
                        }
                    hits += found;
                });
            for (std::thread& thread : threads)
                thread.join();
        }
    }
    const auto rays = static_cast<std::int64_t>(cameras.size()) * resolution * resolution;
    state.SetItemsProcessed(state.iterations() * rays);
    state.counters["hitShare"] = static_cast<double>(hits.load()) / static_cast<double>(state.iterations() * rays);
    rtcReleaseScene(scene);
    rtcReleaseDevice(device);
}

BENCHMARK(BM_EmbreeHiddenRays)
    ->Args({3, 64, 1})->Args({3, 64, 6})->Args({3, 256, 6})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmbreeBuild)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmbreeRays)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
