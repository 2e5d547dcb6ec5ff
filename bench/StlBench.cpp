// STL import and export of 2,000,000 triangles: binary and text import into a
// new occurrence (with and without welding the corners and recomputing the
// normals, the setting AutoCreateSTLNormals), and binary export of a part
// holding them. Time per run, and the process's peak resident size: run one
// benchmark per process (--benchmark_filter) for a peak of its own.

#include "StlBenchFiles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>

#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "IO/Formats/Stl/StlFile.h"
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
using Bench::StlBenchFiles;

double stlPeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Scene::OrmelScene* startStlScene() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    IO::OrmelIO::instance();
    return Scene::OrmelScene::instance();
}

void resetStlSession() {
    startStlScene();
    Core::OrmelCore::instance()->resetSession(true);
}

void importStl(benchmark::State& state, const std::string& path) {
    const StlBenchFiles& files = StlBenchFiles::get();
    (void)files;
    const double before = stlPeakResidentMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        resetStlSession();
        IO::OrmelIO::instance()->autoCreateSTLNormals = state.range(0) != 0;
        auto* destination = new Scene::Occurrence("part.stl", nullptr);
        startStlScene()->getRoot()->addChildUnsafe(destination);
        state.ResumeTiming();
        IO::StlFile file(path);
        file.importScene(destination);
    }
    state.counters["triangles"] = StlBenchFiles::triangleCount;
    state.counters["peakRSS_MB"] = stlPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = stlPeakResidentMegabytes() - before;
    resetStlSession();
}

void StlImportBinary(benchmark::State& state) {
    importStl(state, StlBenchFiles::get().binary);
}

void StlImportAscii(benchmark::State& state) {
    importStl(state, StlBenchFiles::get().ascii);
}

void StlExportBinary(benchmark::State& state) {
    const StlBenchFiles& files = StlBenchFiles::get();
    resetStlSession();
    IO::OrmelIO::instance()->autoCreateSTLNormals = false;
    auto* source = new Scene::Occurrence("part.stl", nullptr);
    startStlScene()->getRoot()->addChildUnsafe(source);
    IO::StlFile(files.binary).importScene(source);
    const std::string out = files.folder + "/out.stl";
    const double before = stlPeakResidentMegabytes();
    for (auto _ : state) {
        IO::StlFile file(out);
        file.exportScene(source);
    }
    state.counters["triangles"] = StlBenchFiles::triangleCount;
    state.counters["peakRSS_MB"] = stlPeakResidentMegabytes();
    state.counters["peakGrowth_MB"] = stlPeakResidentMegabytes() - before;
    resetStlSession();
}

BENCHMARK(StlImportBinary)->ArgName("normals")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(StlImportAscii)->ArgName("normals")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(StlExportBinary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
