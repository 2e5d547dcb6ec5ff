// Peers of MeshConversionBench on the same grid: an OpenMesh TriMesh built
// from the arrays with vertex normals and texture coordinates (where
// libopenmesh-dev is installed), and assimp's aiProcess_GenSmoothNormals on
// the grid read from an in-memory PLY (where libassimp-dev is installed; the
// read is not timed). The engine never links either.

#include "../IndexedGrid.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#ifdef ORMEL_PEER_OPENMESH
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif
#ifdef ORMEL_PEER_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace {

using Ormel::Bench::IndexedGrid;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const IndexedGrid& grid() {
    static const IndexedGrid* const made = new IndexedGrid();
    return *made;
}

#ifdef ORMEL_PEER_OPENMESH
void OpenMeshTriMeshFromArrays(benchmark::State& state) {
    const IndexedGrid& g = grid();
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        auto* mesh = new OpenMesh::TriMesh_ArrayKernelT<>();
        mesh->request_vertex_normals();
        mesh->request_vertex_texcoords2D();
        std::vector<OpenMesh::VertexHandle> handles;
        handles.reserve(g.pointCount());
        mesh->reserve(g.pointCount(), g.triangleCount() * 3 / 2, g.triangleCount());
        for (std::size_t i = 0; i < g.pointCount(); ++i) {
            const auto v = mesh->add_vertex({float(g.positions[3 * i]), float(g.positions[3 * i + 1]),
                                             float(g.positions[3 * i + 2])});
            mesh->set_normal(v, {float(g.normals[3 * i]), float(g.normals[3 * i + 1]), float(g.normals[3 * i + 2])});
            mesh->set_texcoord2D(v, {float(g.uvs[2 * i]), float(g.uvs[2 * i + 1])});
            handles.push_back(v);
        }
        for (std::size_t t = 0; t < g.triangleCount(); ++t)
            mesh->add_face(handles[std::size_t(g.triangles[3 * t])], handles[std::size_t(g.triangles[3 * t + 1])],
                           handles[std::size_t(g.triangles[3 * t + 2])]);
        benchmark::DoNotOptimize(mesh->n_faces());
        state.PauseTiming();
        delete mesh;
        state.ResumeTiming();
    }
    state.counters["triangles"] =
        benchmark::Counter(double(g.triangleCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
    state.counters["peakGrowth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(OpenMeshTriMeshFromArrays)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#ifdef ORMEL_PEER_ASSIMP
// The grid's positions and triangles as a binary little-endian PLY.
std::string gridAsPly() {
    const IndexedGrid& g = grid();
    std::string ply = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(g.pointCount()) +
                      "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                      std::to_string(g.triangleCount()) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (std::size_t i = 0; i < g.pointCount(); ++i)
        for (int k = 0; k < 3; ++k) {
            const float value = float(g.positions[3 * i + std::size_t(k)]);
            ply.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
        ply.push_back(char(3));
        ply.append(reinterpret_cast<const char*>(&g.triangles[3 * t]), 3 * sizeof(std::int32_t));
    }
    return ply;
}

void AssimpGenSmoothNormals(benchmark::State& state) {
    const std::string ply = gridAsPly();
    std::size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Assimp::Importer importer;
        importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 45.0f);
        const aiScene* scene = importer.ReadFileFromMemory(ply.data(), ply.size(), 0, "ply");
        if (scene == nullptr) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        faces = scene->mMeshes[0]->mNumFaces;
        state.ResumeTiming();
        benchmark::DoNotOptimize(importer.ApplyPostProcessing(aiProcess_GenSmoothNormals));
    }
    state.counters["triangles"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(AssimpGenSmoothNormals)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

} // namespace

BENCHMARK_MAIN();
