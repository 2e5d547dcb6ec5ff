// GLB export of a generated 10-million-triangle mesh with normals and UVs
// (bench/GLTFBenchMesh.h), from a part of the scene to the file. Time per
// run and the process's peak resident size: run one benchmark per process
// (--benchmark_filter) for a peak of its own. bench/peers/GLTFPeerBench.cpp
// writes the same mesh with assimp.

#include "GLTFBenchMesh.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "IO/Formats/GLTF/GLTFFile.h"
#include "IO/Module/OrmelIO.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;

double gltfPeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void GLTFExportGLB10M(benchmark::State& state) {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    IO::OrmelIO::instance();
    Scene::OrmelScene* scene = Scene::OrmelScene::instance();
    Core::OrmelCore::instance()->resetSession(true);

    std::uint64_t triangles = 0;
    auto* mesh = new Polygonal::StaticMesh();
    {
        const Bench::GLTFBenchMesh source;
        triangles = source.triangleCount();
        auto& vertices = mesh->editVertices();
        auto& normals = mesh->editNormals();
        mesh->addUVChannel(0);
        auto& uvs = mesh->editUVs(0);
        const std::size_t count = source.positions.size() / 3;
        vertices.resize(count);
        normals.resize(count);
        uvs.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            vertices[i] = {source.positions[3 * i], source.positions[3 * i + 1], source.positions[3 * i + 2]};
            normals[i] = {source.normals[3 * i], source.normals[3 * i + 1], source.normals[3 * i + 2]};
            uvs[i] = {source.uvs[2 * i], source.uvs[2 * i + 1]};
        }
        auto& faces = mesh->editTriangles();
        faces.resize(source.triangles.size() / 3);
        for (std::size_t t = 0; t < faces.size(); ++t)
            faces[t] = {std::int32_t(source.triangles[3 * t]), std::int32_t(source.triangles[3 * t + 1]),
                        std::int32_t(source.triangles[3 * t + 2])};
    }
    auto* occurrence = new Scene::Occurrence("grid", nullptr);
    scene->getRoot()->addChildUnsafe(occurrence);
    new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);

    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ormel-gltf-bench-" + std::to_string(::getpid()) + ".glb"))
                                 .string();
    const double before = gltfPeakResidentMegabytes();
    for (auto _ : state) {
        IO::GLTFFile file(true, path);
        file.exportScene(occurrence);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["peakRSS_MB"] = gltfPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = gltfPeakResidentMegabytes() - before;
    std::filesystem::remove(path);
    Core::OrmelCore::instance()->resetSession(true);
}

BENCHMARK(GLTFExportGLB10M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
