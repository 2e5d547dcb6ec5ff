#pragma once
// The mesh of the edge-collapse benchmarks, built the same way for the
// engine and for its peers: a rolling terrain of 708 x 708 unit cells (about
// one million triangles) with analytic normals and texture coordinates, as
// plain arrays; and the triangle soup the Hausdorff measure samples.

#include "MeshHausdorff.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Ormel::Bench {

struct CollapseBenchMesh {
    // ORMEL_COLLAPSE_BENCH_CELLS sets another size, for quick runs.
    int cells = 708;
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<double, 3>> normals;
    std::vector<std::array<double, 2>> uvs;
    std::vector<std::array<std::uint32_t, 3>> triangles;

    static double height(double x, double y) {
        return 20 * std::sin(x / 40) * std::cos(y / 55) + 4 * std::sin(x / 9 + y / 13);
    }

    CollapseBenchMesh() {
        if (const char* size = std::getenv("ORMEL_COLLAPSE_BENCH_CELLS"); size != nullptr && std::atoi(size) > 1)
            cells = std::atoi(size);
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const double x = i, y = j;
                points.push_back({x, y, height(x, y)});
                const double hx =
                    20.0 / 40 * std::cos(x / 40) * std::cos(y / 55) + 4.0 / 9 * std::cos(x / 9 + y / 13);
                const double hy =
                    -20.0 / 55 * std::sin(x / 40) * std::sin(y / 55) + 4.0 / 13 * std::cos(x / 9 + y / 13);
                const double l = std::sqrt(hx * hx + hy * hy + 1);
                normals.push_back({-hx / l, -hy / l, 1 / l});
                uvs.push_back({x / cells, y / cells});
            }
        auto at = [this](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }

    double diagonal() const {
        std::array<double, 3> low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
        for (const auto& p : points)
            for (int k = 0; k < 3; ++k) {
                low[static_cast<std::size_t>(k)] =
                    std::min(low[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k)]);
                high[static_cast<std::size_t>(k)] =
                    std::max(high[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k)]);
            }
        return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                         (high[2] - low[2]) * (high[2] - low[2]));
    }

    std::vector<MeshTriangle> soup() const {
        std::vector<MeshTriangle> result;
        result.reserve(triangles.size());
        for (const auto& t : triangles) {
            MeshTriangle m;
            for (std::size_t k = 0; k < 3; ++k) {
                const auto& p = points[t[k]];
                m[k] = {p[0], p[1], p[2]};
            }
            result.push_back(m);
        }
        return result;
    }
};

inline const CollapseBenchMesh& collapseBenchMesh() {
    static const CollapseBenchMesh mesh;
    return mesh;
}

// Target fractions of the benchmarks: 10% and 1% of the triangles.
inline constexpr double collapseBenchFractions[] = {0.1, 0.01};

} // namespace Ormel::Bench
