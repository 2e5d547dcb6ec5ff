// The scene octree and its probes at scale: 10^6 random triangles over 10^3
// parts (10^3 static-mesh triangles each). The octree is built cold (every
// composite's index dropped first), then ray probers, one or four, each
// serve a chain of requests on their own thread: rays per second is their
// total. Packing and checksum walk 10^6 occurrences (10^3 assemblies of
// 10^3 leaves). bench/peers/ProbesEmbreePeerBench.cpp shoots the same rays
// at the same triangles.

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "ProbeScene.h"
#include "Scene/Checksum/TreeChecksum.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Octree/OctreeUtil.h"
#include "Scene/Octree/OctreeUtilManager.h"
#include "Scene/PackedTree/PackedTreeHelper.h"
#include "Scene/Probers/RayProber.h"
#include "Scene/Tree/Occurrence.h"
#include "View/HiddenRemoval/HiddenRemoval.h"

namespace {

using namespace Ormel;
using Scene::Occurrence;

constexpr int probePartCount = 1'000;
constexpr int probeTrianglesPerPart = 1'000;
constexpr int probeRayCount = 1 << 14;

Scene::OrmelScene* startScene() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    return Scene::OrmelScene::instance();
}

void resetSession() {
    startScene();
    Scene::OctreeUtilManager::instance()->clear();
    Core::OrmelCore::instance()->resetSession(true);
}

const ProbeScene::Triangles& probeTriangles() {
    static const ProbeScene::Triangles triangles = ProbeScene::makeTriangles(probePartCount, probeTrianglesPerPart);
    return triangles;
}

const std::vector<Geom::Ray>& probeRays() {
    static const std::vector<Geom::Ray> rays = [] {
        std::vector<Geom::Ray> converted;
        for (const ProbeScene::Ray& ray : ProbeScene::makeRays(probeTriangles(), probeRayCount))
            converted.push_back({{ray.origin[0], ray.origin[1], ray.origin[2]},
                                 {ray.direction[0], ray.direction[1], ray.direction[2]}});
        return converted;
    }();
    return rays;
}

// The parts of the triangle scene, built once per benchmark.
std::vector<Occurrence*> buildProbeScene() {
    resetSession();
    Occurrence* root = startScene()->getRoot();
    const ProbeScene::Triangles& triangles = probeTriangles();
    std::vector<Occurrence*> parts;
    for (int p = 0; p < triangles.partCount; ++p) {
        auto* mesh = new Polygonal::Tessellation();
        for (int t = 0; t < triangles.perPart; ++t) {
            const std::size_t first = (static_cast<std::size_t>(p) * triangles.perPart + t) * 3;
            const auto vertexAt = [&](int c) {
                const auto& corner = triangles.corners[first + c];
                return Polygonal::Tessellation::createVertex(mesh, {corner[0], corner[1], corner[2]});
            };
            auto* a = vertexAt(0);
            auto* b = vertexAt(1);
            auto* c = vertexAt(2);
            Polygonal::Tessellation::createTriangle(mesh, a, b, c);
        }
        Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
        mesh->destroyIfRequested(Core::Entity::deletion);
        auto* occurrence = new Occurrence("part", nullptr);
        root->addChildUnsafe(occurrence);
        new Scene::TessellatedShape(Scene::createPart(occurrence), staticMesh);
        parts.push_back(occurrence);
    }
    return parts;
}

// Every index below the scene octree dropped: the next build starts cold.
void dropProbeIndexes(const std::vector<Occurrence*>& parts) {
    Scene::OctreeUtilManager::instance()->clear();
    static_cast<Geom::MetaLocalizable*>(startScene()->getRoot()->getLocalizable())->dropPartitioning(false);
    for (Occurrence* occurrence : parts) {
        static_cast<Geom::MetaLocalizable*>(occurrence->getLocalizable())->dropPartitioning(false);
        auto* part = static_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, false));
        static_cast<Geom::MetaLocalizable*>(part->getLocalizable())->dropPartitioning(false);
        auto* mesh = static_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
        mesh->getSpatialIndex().dropPartitioning(true);
    }
}

void BM_ProbeOctreeBuild(benchmark::State& state) {
    const std::vector<Occurrence*> parts = buildProbeScene();
    for (auto _ : state) {
        state.PauseTiming();
        dropProbeIndexes(parts);
        state.ResumeTiming();
        Scene::OctreeUtilManager::instance()->getOctree(true)->buildPartitioningDeep();
    }
    state.SetItemsProcessed(state.iterations() * probePartCount * probeTrianglesPerPart);
    resetSession();
}

// Serves `remaining` rays one after the other: each report asks for the
// next one, so the prober's worker never waits for the benchmark's thread.
class ChainedRays : public Scene::RayProber::Callback {
public:
    void report(const Geom::Ray&, const Scene::ProbeResult& result, Scene::RayProber* prober,
                std::uint64_t value) override {
        hits += result.occurrence != nullptr ? 1 : 0;
        if (value + 1 < end) {
            prober->requestRay(probeRays()[(value + 1) % probeRays().size()], value + 1, nullptr, true);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    }
    void run(Scene::RayProber& prober, std::uint64_t first, std::uint64_t count) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = false;
        }
        end = first + count;
        prober.requestRay(probeRays()[first % probeRays().size()], first, nullptr, true);
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [this] { return done; });
    }

    std::atomic<std::uint64_t> end{0};
    std::atomic<std::uint64_t> hits{0};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

void BM_RayProbes(benchmark::State& state) {
    const int proberCount = static_cast<int>(state.range(0));
    buildProbeScene();
    Scene::OctreeUtilManager::instance()->getOctree(true)->buildPartitioningDeep();
    std::vector<ChainedRays*> callbacks;
    std::vector<std::unique_ptr<Scene::RayProber>> probers;
    for (int i = 0; i < proberCount; ++i) {
        callbacks.push_back(new ChainedRays());
        probers.push_back(std::make_unique<Scene::RayProber>(callbacks.back()));
        probers.back()->start();
    }
    const std::uint64_t perProber = 4096;
    std::uint64_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < proberCount; ++i) {
            callbacks[i]->run(*probers[i], next, perProber);
            next += perProber;
        }
        for (ChainedRays* callback : callbacks)
            callback->wait();
    }
    std::uint64_t hits = 0;
    for (ChainedRays* callback : callbacks)
        hits += callback->hits.load();
    state.SetItemsProcessed(state.iterations() * proberCount * static_cast<std::int64_t>(perProber));
    state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(next);
    probers.clear();
    resetSession();
}

void setProbeThreads(int threads) {
    Core::OrmelCore::instance()->getProperty("ThreadCount").setValueAsString(std::to_string(threads), true, false);
}

void BM_HiddenRemovalShots(benchmark::State& state) {
    const int sphereCount = static_cast<int>(state.range(0));
    const int resolution = static_cast<int>(state.range(1));
    setProbeThreads(static_cast<int>(state.range(2)));
    buildProbeScene();
    const double fov = 3.14159265358979323846 / 2;
    std::vector<Geom::Viewpoint> viewpoints;
    for (const ProbeScene::Camera& camera : ProbeScene::sphereCameras(sphereCount, fov)) {
        const auto point = [](const std::array<double, 3>& v) { return Geom::Point3(v[0], v[1], v[2]); };
        viewpoints.push_back({point(camera.position), point(camera.direction),
                              point(camera.direction).cross(point(camera.up)), point(camera.up)});
    }
    for (auto _ : state) {
        View::HiddenRemoval removal(false, {}, resolution, resolution, false, false, true, false, false, 0);
        removal.shootViewPoints(viewpoints, fov);
        benchmark::DoNotOptimize(removal.getSeen());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(viewpoints.size()) * resolution *
                            resolution);
    state.counters["viewpoints"] = static_cast<double>(viewpoints.size());
    resetSession();
}

void buildAssemblies() {
    resetSession();
    Occurrence* root = startScene()->getRoot();
    for (int a = 0; a < 1'000; ++a) {
        auto* assembly = new Occurrence("Assembly", nullptr);
        root->addChildUnsafe(assembly);
        for (int i = 1; i < 1'000; ++i)
            assembly->addChildUnsafe(new Occurrence("Leaf", nullptr));
    }
}

void BM_PackTree(benchmark::State& state) {
    buildAssemblies();
    for (auto _ : state) {
        Scene::PackedTreeHelper helper(false);
        helper.traverse(startScene()->getRoot());
        benchmark::DoNotOptimize(helper.getData());
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    resetSession();
}

void BM_TreeChecksum(benchmark::State& state) {
    buildAssemblies();
    for (auto _ : state) {
        Scene::TreeChecksum checksum;
        benchmark::DoNotOptimize(Scene::computeChecksum(checksum, startScene()->getRoot()));
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    resetSession();
}

BENCHMARK(BM_ProbeOctreeBuild)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RayProbes)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HiddenRemovalShots)
    ->Args({3, 64, 1})->Args({3, 64, 6})->Args({3, 256, 6})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackTree)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeChecksum)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
