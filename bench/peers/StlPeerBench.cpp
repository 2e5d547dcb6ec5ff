// The STL benchmarks' peer: assimp (Debian's libassimp-dev) reading the same
// 2,000,000-triangle binary and text files, as they are (normals 0) and with
// its vertex joining and smooth normals at 0.7 radians (normals 1, the
// engine's AutoCreateSTLNormals), and writing them as binary ("stlb") and
// text ("stl") STL. Time per run and the process's peak resident size: run
// one benchmark per process for a peak of its own.

#include "StlBenchFiles.h"

#include <benchmark/benchmark.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <string>
#include <sys/resource.h>

namespace {

using Ormel::Bench::StlBenchFiles;

double assimpPeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void assimpImport(benchmark::State& state, const std::string& path) {
    const double before = assimpPeakResidentMegabytes();
    const unsigned flags = state.range(0) != 0 ? aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals : 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 0.7f * 180.0f / 3.14159265f);
        const aiScene* scene = importer.ReadFile(path, flags);
        if (scene == nullptr || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
    }
    state.counters["triangles"] = StlBenchFiles::triangleCount;
    state.counters["peakRSS_MB"] = assimpPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = assimpPeakResidentMegabytes() - before;
}

void AssimpStlImportBinary(benchmark::State& state) {
    assimpImport(state, StlBenchFiles::get().binary);
}

void AssimpStlImportAscii(benchmark::State& state) {
    assimpImport(state, StlBenchFiles::get().ascii);
}

void assimpExport(benchmark::State& state, const char* format) {
    const StlBenchFiles& files = StlBenchFiles::get();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(files.binary, 0);
    if (scene == nullptr) {
        state.SkipWithError(importer.GetErrorString());
        return;
    }
    const std::string out = files.folder + "/assimp-out.stl";
    const double before = assimpPeakResidentMegabytes();
    for (auto _ : state) {
        Assimp::Exporter exporter;
        if (exporter.Export(scene, format, out) != AI_SUCCESS) {
            state.SkipWithError(exporter.GetErrorString());
            return;
        }
    }
    state.counters["triangles"] = StlBenchFiles::triangleCount;
    state.counters["peakRSS_MB"] = assimpPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = assimpPeakResidentMegabytes() - before;
}

void AssimpStlExportBinary(benchmark::State& state) {
    assimpExport(state, "stlb");
}

void AssimpStlExportAscii(benchmark::State& state) {
    assimpExport(state, "stl");
}

BENCHMARK(AssimpStlImportBinary)->ArgName("normals")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(AssimpStlImportAscii)->ArgName("normals")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(AssimpStlExportBinary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AssimpStlExportAscii)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
