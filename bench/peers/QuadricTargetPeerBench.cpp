// The peer of QuadricTargetBench: meshoptimizer's meshopt_simplify
// (libmeshoptimizer-dev) on the same 100 terrain parts, each to 50% of its
// triangles, with 1 thread or the parts spread over 8 threads; the same
// wall time, peak resident size and sampled Hausdorff measure.

#include "../QuadricTargetBenchScene.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

struct QuadricTargetPeerPart {
    Ormel::Bench::QuadricTargetBenchPart source;
    std::vector<float> positions;
    std::vector<unsigned int> indices;
    std::vector<unsigned int> result;
};

void simplifyPeerPart(QuadricTargetPeerPart& part) {
    part.result.resize(part.indices.size());
    const std::size_t target = part.indices.size() / 3 / 2 * 3;
    const std::size_t count = meshopt_simplify(part.result.data(), part.indices.data(), part.indices.size(),
                                               part.positions.data(), part.source.points.size(),
                                               3 * sizeof(float), target, 1.0f, 0, nullptr);
    part.result.resize(count);
}

void BM_MeshoptSimplifyRatio50(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int cells = Ormel::Bench::quadricTargetBenchCells();
    double peakMb = 0, residentBeforeMb = 0, hausdorff = 0, trianglesLeft = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QuadricTargetPeerPart> parts(Ormel::Bench::quadricTargetBenchPartCount);
        for (int index = 0; index < Ormel::Bench::quadricTargetBenchPartCount; ++index) {
            QuadricTargetPeerPart& part = parts[std::size_t(index)];
            part.source = Ormel::Bench::quadricTargetBenchPart(index, cells);
            for (const auto& p : part.source.points)
                part.positions.insert(part.positions.end(), {float(p[0]), float(p[1]), float(p[2])});
            for (const auto& t : part.source.triangles)
                part.indices.insert(part.indices.end(), {t[0], t[1], t[2]});
        }
        residentBeforeMb = Ormel::Bench::quadricTargetStatusKb("VmRSS") / 1024;
        Ormel::Bench::quadricTargetResetPeak();
        state.ResumeTiming();
        if (threads <= 1) {
            for (QuadricTargetPeerPart& part : parts)
                simplifyPeerPart(part);
        } else {
            std::atomic<std::size_t> next{0};
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back([&] {
                    for (std::size_t k = next++; k < parts.size(); k = next++)
                        simplifyPeerPart(parts[k]);
                });
            for (std::thread& worker : workers)
                worker.join();
        }
        state.PauseTiming();
        peakMb = Ormel::Bench::quadricTargetStatusKb("VmHWM") / 1024;
        trianglesLeft = 0;
        hausdorff = 0;
        for (int index = 0; index < Ormel::Bench::quadricTargetBenchPartCount; ++index) {
            const QuadricTargetPeerPart& part = parts[std::size_t(index)];
            trianglesLeft += double(part.result.size() / 3);
            if (!Ormel::Bench::quadricTargetMeasured(index))
                continue;
            std::vector<std::array<std::uint32_t, 3>> left;
            for (std::size_t i = 0; i + 2 < part.result.size(); i += 3)
                left.push_back({part.result[i], part.result[i + 1], part.result[i + 2]});
            const double distance = Ormel::Bench::sampledHausdorff(
                Ormel::Bench::quadricTargetSoup(part.source.points, part.source.triangles),
                Ormel::Bench::quadricTargetSoup(part.source.points, left), 100000);
            hausdorff = std::max(hausdorff, distance / Ormel::Bench::quadricTargetDiagonal(part.source.points));
        }
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = trianglesLeft;
    state.counters["peakMB"] = peakMb;
    state.counters["residentBeforeMB"] = residentBeforeMb;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
}

BENCHMARK(BM_MeshoptSimplifyRatio50)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
