#pragma once
// The scene of the decimate-to-target benchmarks, built the same way for the
// engine and for its peer: 100 parts, each a rolling terrain patch of
// cells x cells unit squares (two triangles each) placed side by side, about
// ten million triangles in all at the default 224 cells; per part plain
// arrays, and the sampled Hausdorff distance of a decimated part to its
// source relative to the part's box diagonal.

#include "MeshHausdorff.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace Ormel::Bench {

struct QuadricTargetBenchPart {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

inline constexpr int quadricTargetBenchPartCount = 100;

// ORMEL_QUADRIC_TARGET_BENCH_CELLS sets another patch size, for quick runs.
inline int quadricTargetBenchCells() {
    if (const char* size = std::getenv("ORMEL_QUADRIC_TARGET_BENCH_CELLS"); size != nullptr && std::atoi(size) > 1)
        return std::atoi(size);
    return 224;
}

inline QuadricTargetBenchPart quadricTargetBenchPart(int index, int cells) {
    QuadricTargetBenchPart part;
    const double originX = (index % 10) * (cells + 4.0);
    const double originY = (index / 10) * (cells + 4.0);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const double x = originX + i, y = originY + j;
            part.points.push_back({x, y, 12 * std::sin(x / 31) * std::cos(y / 43) + 3 * std::sin(x / 7 + y / 11)});
        }
    auto at = [cells](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            part.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            part.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return part;
}

inline std::vector<MeshTriangle> quadricTargetSoup(const std::vector<std::array<double, 3>>& points,
                                                   const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    std::vector<MeshTriangle> soup;
    soup.reserve(triangles.size());
    for (const auto& t : triangles) {
        MeshTriangle m;
        for (std::size_t k = 0; k < 3; ++k)
            m[k] = {points[t[k]][0], points[t[k]][1], points[t[k]][2]};
        soup.push_back(m);
    }
    return soup;
}

inline double quadricTargetDiagonal(const std::vector<std::array<double, 3>>& points) {
    std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
    for (const auto& p : points)
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                     (high[2] - low[2]) * (high[2] - low[2]));
}

// The parts whose distance is measured: every tenth, so that sampling stays
// quick beside the decimation.
inline bool quadricTargetMeasured(int index) {
    return index % 10 == 0;
}

// A value of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when unknown.
inline double quadricTargetStatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::atof(line.c_str() + key.size() + 1);
    return 0;
}

// Restarts the peak resident size from the current one.
inline void quadricTargetResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace Ormel::Bench
