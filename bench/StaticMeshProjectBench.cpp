// Saving and loading a project holding one static mesh of 10^6 triangles
// with normals, tangents and two UV channels, on one thread and on every
// core. Throughput is the project file's size over the time of one save or
// load.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/System/SystemInfo.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace {

using namespace Ormel;

constexpr int gridSide = 708; // 2 * 707 * 707 = 999,698 triangles

void fillSession() {
    Polygonal::OrmelPolygonal::instance();
    Core::OrmelCore::instance()->resetSession(false);
    auto* mesh = new Polygonal::StaticMesh();
    auto& vertices = mesh->editVertices();
    auto& normals = mesh->editNormals();
    auto& tangents = mesh->editTangents();
    mesh->addUVChannel(0);
    mesh->addUVChannel(1);
    for (int y = 0; y < gridSide; ++y)
        for (int x = 0; x < gridSide; ++x) {
            vertices.push_back({static_cast<double>(x), static_cast<double>(y), 0.01 * ((x * y) % 7)});
            normals.push_back({0, 0, 1});
            tangents.push_back({1, 0, 0, 1});
        }
    for (std::int32_t channel : {0, 1}) {
        auto& uvs = mesh->editUVs(channel);
        for (int y = 0; y < gridSide; ++y)
            for (int x = 0; x < gridSide; ++x)
                uvs.push_back({x / double(gridSide), (channel + 1) * y / double(gridSide)});
    }
    auto& triangles = mesh->editTriangles();
    for (int y = 0; y + 1 < gridSide; ++y)
        for (int x = 0; x + 1 < gridSide; ++x) {
            const std::int32_t v = y * gridSide + x;
            triangles.push_back({v, v + 1, v + gridSide + 1});
            triangles.push_back({v, v + gridSide + 1, v + gridSide});
        }
    mesh->setMergedVertexCount(static_cast<std::int32_t>(vertices.size()));
}

std::string benchPath() {
    return "/tmp/ormel-static-mesh-bench-" + std::to_string(static_cast<long>(getpid())) + ".olm";
}

void setThreads(int threads) {
    Core::OrmelCore::instance()->getProperty("ThreadCount").setValueAsString(std::to_string(threads), true, false);
}

double fileSize(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<double>(info.st_size);
}

void BM_StaticMeshProjectSave(benchmark::State& state) {
    setThreads(static_cast<int>(state.range(0)));
    fillSession();
    const std::string path = benchPath();
    for (auto _ : state)
        Core::OrmelFile(path).save();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize(path)));
    state.counters["fileMB"] = fileSize(path) / 1e6;
    std::remove(path.c_str());
}

void BM_StaticMeshProjectLoad(benchmark::State& state) {
    setThreads(static_cast<int>(state.range(0)));
    fillSession();
    const std::string path = benchPath();
    Core::OrmelFile(path).save();
    for (auto _ : state)
        Core::OrmelFile(path).load();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize(path)));
    std::remove(path.c_str());
}

void threadCounts(benchmark::internal::Benchmark* bench) {
    bench->Arg(1);
    bench->Arg(static_cast<int>(Core::getProcessorCount()));
}

BENCHMARK(BM_StaticMeshProjectSave)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaticMeshProjectLoad)->Apply(threadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
