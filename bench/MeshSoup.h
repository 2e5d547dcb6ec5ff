#pragma once
// A triangle soup for the mesh benchmarks: a wavy grid of 708 x 708 points cut
// into 999,698 triangles, given corner by corner (2,999,094 corners) with a
// position index, a normal and one (u, v). Corners of one point share their
// values except along a UV seam down the middle column, where the triangles
// on the right see u + 1: the welding keeps one vertex per point plus one
// copy per seam point.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Bench {

struct SoupCorner {
    std::int32_t point;
    float normal[3];
    float uv[2];
};

struct MeshSoup {
    static constexpr int side = 708;
    std::vector<double> positions; // x, y, z per point
    std::vector<SoupCorner> corners;

    MeshSoup() {
        positions.reserve(side * side * 3);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                positions.push_back(i);
                positions.push_back(j);
                positions.push_back(std::sin(i * 0.05) * std::cos(j * 0.05));
            }
        corners.reserve(static_cast<std::size_t>(side - 1) * (side - 1) * 6);
        for (int j = 0; j + 1 < side; ++j)
            for (int i = 0; i + 1 < side; ++i) {
                const bool right = i >= side / 2;
                const int quad[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
                for (int k : {0, 1, 2, 0, 2, 3})
                    corners.push_back(corner(quad[k][0], quad[k][1], right));
            }
    }

    std::size_t pointCount() const { return positions.size() / 3; }

private:
    static SoupCorner corner(int i, int j, bool rightOfSeam) {
        SoupCorner c{};
        c.point = j * side + i;
        const double dx = 0.05 * std::cos(i * 0.05) * std::cos(j * 0.05);
        const double dy = -0.05 * std::sin(i * 0.05) * std::sin(j * 0.05);
        const double length = std::sqrt(dx * dx + dy * dy + 1);
        c.normal[0] = static_cast<float>(-dx / length);
        c.normal[1] = static_cast<float>(-dy / length);
        c.normal[2] = static_cast<float>(1 / length);
        c.uv[0] = static_cast<float>(i / double(side - 1) + (rightOfSeam && i == side / 2 ? 1.0 : 0.0));
        c.uv[1] = static_cast<float>(j / double(side - 1));
        return c;
    }
};

} // namespace Ormel::Bench
