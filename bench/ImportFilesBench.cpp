// io.importFiles of 100 binary STL files of 20,000 triangles each (a wavy
// grid, 1 MB a file) on 1, 2, 4 and 8 threads: one import job per file on
// the worker pool, new occurrences appended under the scene root. The files
// are written once into a scratch folder removed at exit. With and without
// the normals that STL import creates by default.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Geom/OrmelGeom.h"
#include "IO/Module/OrmelIO.h"
#include "IO/Road/ImportExportRoad.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Module/OrmelScene.h"

namespace {

using namespace Ormel;

constexpr int fileCount = 100;
constexpr int gridSide = 101;

class ImportBenchFiles {
public:
    static const ImportBenchFiles& get() {
        static const ImportBenchFiles files;
        return files;
    }
    std::vector<std::string> paths;

private:
    ImportBenchFiles() {
        folder_ = (std::filesystem::temp_directory_path() / ("ormel-import-bench-" + std::to_string(::getpid())))
                      .string();
        std::filesystem::create_directories(folder_);
        for (int index = 0; index < fileCount; ++index) {
            paths.push_back(folder_ + "/part" + std::to_string(index) + ".stl");
            writeGrid(paths.back(), index);
        }
    }
    ~ImportBenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static void point(int i, int j, int seed, float out[3]) {
        out[0] = float(i);
        out[1] = float(j);
        out[2] = float(3 * std::sin(i * 0.1 + seed) * std::cos(j * 0.1));
    }

    static void writeGrid(const std::string& path, int seed) {
        std::ofstream out(path, std::ios::binary);
        char header[80] = "import bench grid";
        out.write(header, sizeof header);
        const std::uint32_t count = 2u * (gridSide - 1) * (gridSide - 1);
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        const float normal[3] = {0, 0, 1};
        const std::uint16_t attribute = 0;
        for (int j = 0; j + 1 < gridSide; ++j)
            for (int i = 0; i + 1 < gridSide; ++i) {
                float corners[4][3];
                point(i, j, seed, corners[0]);
                point(i + 1, j, seed, corners[1]);
                point(i + 1, j + 1, seed, corners[2]);
                point(i, j + 1, seed, corners[3]);
                for (const int* triangle : {triangleA, triangleB}) {
                    out.write(reinterpret_cast<const char*>(normal), sizeof normal);
                    for (int k = 0; k < 3; ++k)
                        out.write(reinterpret_cast<const char*>(corners[triangle[k]]), 3 * sizeof(float));
                    out.write(reinterpret_cast<const char*>(&attribute), sizeof attribute);
                }
            }
    }

    static constexpr int triangleA[3] = {0, 1, 2};
    static constexpr int triangleB[3] = {0, 2, 3};
    std::string folder_;
};

void startEngine() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Scene::OrmelScene::instance();
    IO::OrmelIO::instance();
}

// range(0) threads; range(1) 1 to create normals (welding the corners
// first, the STL default), 0 to keep the bare triangles.
void BM_ImportFiles(benchmark::State& state) {
    startEngine();
    IO::OrmelIO::instance()->autoCreateSTLNormals = state.range(1) != 0;
    const std::vector<std::string>& paths = ImportBenchFiles::get().paths;
    Core::Parallel::Pool::setThreadCount(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(true);
        state.ResumeTiming();
        const std::vector<std::uint32_t> ids = IO::importFilesImpl(paths, 0);
        benchmark::DoNotOptimize(ids.data());
        if (ids.size() != paths.size() || ids.back() == 0)
            state.SkipWithError("an import failed");
    }
    state.counters["files"] = benchmark::Counter(double(fileCount) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    Core::OrmelCore::instance()->resetSession(true);
    IO::OrmelIO::instance()->autoCreateSTLNormals = true;
}
BENCHMARK(BM_ImportFiles)
    ->ArgsProduct({{1, 2, 4, 8}, {1, 0}})
    ->ArgNames({"threads", "normals"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
