#pragma once
// A closed torus of triangles for the orientation benchmarks: `around` x
// `across` points (708 x 706 give 999,696 triangles), each grid cell split
// along one diagonal, corners counter-clockwise seen from outside. The
// engine's benchmark and its CGAL peer build their meshes from these arrays.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Bench {

struct TorusGrid {
    int around;
    int across;
    std::vector<double> positions;         // x, y, z per point
    std::vector<std::int32_t> triangles;   // three point indices each

    TorusGrid(int around = 708, int across = 706) : around(around), across(across) {
        const double major = 100, minor = 30;
        for (int i = 0; i < around; ++i)
            for (int j = 0; j < across; ++j) {
                const double u = 2 * M_PI * i / around, v = 2 * M_PI * j / across;
                positions.push_back((major + minor * std::cos(v)) * std::cos(u));
                positions.push_back((major + minor * std::cos(v)) * std::sin(u));
                positions.push_back(minor * std::sin(v));
            }
        auto at = [&](int i, int j) { return ((i % around) * across + (j % across)); };
        for (int i = 0; i < around; ++i)
            for (int j = 0; j < across; ++j) {
                const std::int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
    }
    std::size_t triangleCount() const { return triangles.size() / 3; }
};

} // namespace Ormel::Bench
