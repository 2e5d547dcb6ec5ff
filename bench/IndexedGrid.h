#pragma once
// An indexed mesh for the conversion benchmarks: a wavy grid of 708 x 708
// points cut into 999,698 triangles, with a unit normal and one (u, v) per
// point. The engine's benchmarks and their peers read the same arrays.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Bench {

struct IndexedGrid {
    static constexpr int side = 708;
    std::vector<double> positions; // x, y, z per point
    std::vector<double> normals;   // x, y, z per point
    std::vector<double> uvs;       // u, v per point
    std::vector<std::int32_t> triangles; // three point indices per triangle

    IndexedGrid() {
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                positions.insert(positions.end(), {double(i), double(j), std::sin(i * 0.05) * std::cos(j * 0.05)});
                const double dx = 0.05 * std::cos(i * 0.05) * std::cos(j * 0.05);
                const double dy = -0.05 * std::sin(i * 0.05) * std::sin(j * 0.05);
                const double length = std::sqrt(dx * dx + dy * dy + 1);
                normals.insert(normals.end(), {-dx / length, -dy / length, 1 / length});
                uvs.insert(uvs.end(), {i / double(side - 1), j / double(side - 1)});
            }
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                const std::int32_t a = j * side + i;
                triangles.insert(triangles.end(), {a, a + 1, a + side + 1, a, a + side + 1, a + side});
            }
    }

    std::size_t pointCount() const { return positions.size() / 3; }
    std::size_t triangleCount() const { return triangles.size() / 3; }
};

} // namespace Ormel::Bench
