// The glTF export benchmark's peer: assimp (Debian's libassimp-dev) writing
// the same 10-million-triangle mesh with normals and UVs (bench/GLTFBenchMesh.h)
// as GLB ("glb2"), from an aiScene built in memory. Time per run and the
// process's peak resident size.

#include "GLTFBenchMesh.h"

#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double assimpGltfPeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<aiScene> assimpGridScene(const Ormel::Bench::GLTFBenchMesh& source) {
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial()};
    auto* mesh = new aiMesh();
    const unsigned count = static_cast<unsigned>(source.positions.size() / 3);
    mesh->mNumVertices = count;
    mesh->mVertices = new aiVector3D[count];
    mesh->mNormals = new aiVector3D[count];
    mesh->mTextureCoords[0] = new aiVector3D[count];
    mesh->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < count; ++i) {
        mesh->mVertices[i] = aiVector3D(source.positions[3 * i], source.positions[3 * i + 1], source.positions[3 * i + 2]);
        mesh->mNormals[i] = aiVector3D(source.normals[3 * i], source.normals[3 * i + 1], source.normals[3 * i + 2]);
        mesh->mTextureCoords[0][i] = aiVector3D(source.uvs[2 * i], source.uvs[2 * i + 1], 0);
    }
    const unsigned faces = static_cast<unsigned>(source.triangles.size() / 3);
    mesh->mNumFaces = faces;
    mesh->mFaces = new aiFace[faces];
    for (unsigned f = 0; f < faces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{source.triangles[3 * f], source.triangles[3 * f + 1],
                                                   source.triangles[3 * f + 2]};
    }
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = 0;
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{mesh};
    scene->mRootNode = new aiNode("grid");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

void AssimpGLTFExportGLB10M(benchmark::State& state) {
    std::unique_ptr<aiScene> scene;
    double triangles = 0;
    {
        const Ormel::Bench::GLTFBenchMesh source;
        triangles = static_cast<double>(source.triangleCount());
        scene = assimpGridScene(source);
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("assimp-gltf-bench-" + std::to_string(::getpid()) + ".glb"))
                                 .string();
    const double before = assimpGltfPeakResidentMegabytes();
    for (auto _ : state) {
        Assimp::Exporter exporter;
        if (exporter.Export(scene.get(), "glb2", path) != AI_SUCCESS) {
            state.SkipWithError(exporter.GetErrorString());
            return;
        }
    }
    state.counters["triangles"] = triangles;
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["peakRSS_MB"] = assimpGltfPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = assimpGltfPeakResidentMegabytes() - before;
    std::filesystem::remove(path);
}

BENCHMARK(AssimpGLTFExportGLB10M)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
