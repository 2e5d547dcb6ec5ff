#pragma once
// The triangles and rays of the probe benchmarks, shared with their peer
// comparison: `partCount` parts of `perPart` small random triangles each,
// every part in a cell of its own of a regular grid filling a cube 1000
// wide (as the parts of an assembly occupy places of their own), and rays
// from outside the cube aimed at points inside triangles (every tenth
// anywhere in the cube). Deterministic for a seed, and free of engine types.

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ProbeScene {

struct Triangles {
    // Three corners per triangle, x y z each, part after part.
    std::vector<std::array<double, 3>> corners;
    int partCount = 0;
    int perPart = 0;
};

struct Ray {
    std::array<double, 3> origin;
    std::array<double, 3> direction;
};

inline Triangles makeTriangles(int partCount, int perPart, std::uint32_t seed = 4101) {
    std::mt19937 random(seed);
    int cells = 1;
    while (cells * cells * cells < partCount)
        ++cells;
    const double cellSize = 1000.0 / cells;
    std::uniform_real_distribution<double> inCell(0, cellSize);
    std::uniform_real_distribution<double> offset(-2, 2);
    Triangles triangles;
    triangles.partCount = partCount;
    triangles.perPart = perPart;
    triangles.corners.reserve(static_cast<std::size_t>(partCount) * perPart * 3);
    for (int part = 0; part < partCount; ++part)
        for (int t = 0; t < perPart; ++t) {
            const double cell[3] = {static_cast<double>(part % cells), static_cast<double>(part / cells % cells),
                                    static_cast<double>(part / (cells * cells))};
            const std::array<double, 3> centre{cell[0] * cellSize + inCell(random),
                                               cell[1] * cellSize + inCell(random),
                                               cell[2] * cellSize + inCell(random)};
            for (int c = 0; c < 3; ++c)
                triangles.corners.push_back(
                    {centre[0] + offset(random), centre[1] + offset(random), centre[2] + offset(random)});
        }
    return triangles;
}

inline std::vector<Ray> makeRays(const Triangles& triangles, int count, std::uint32_t seed = 4102) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> inCube(0, 1000);
    std::uniform_real_distribution<double> weight(0.05, 0.45);
    std::uniform_int_distribution<std::size_t> pick(0, triangles.corners.size() / 3 - 1);
    std::vector<Ray> rays;
    rays.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::array<double, 3> origin{inCube(random) * 3 - 1000, inCube(random) * 3 - 1000, -500};
        std::array<double, 3> target{inCube(random), inCube(random), inCube(random)};
        if (i % 10 != 0) {
            const std::size_t t = pick(random) * 3;
            const double wb = weight(random);
            const double wc = weight(random);
            for (int k = 0; k < 3; ++k)
                target[k] = triangles.corners[t][k] * (1 - wb - wc) + triangles.corners[t + 1][k] * wb +
                            triangles.corners[t + 2][k] * wc;
        }
        std::array<double, 3> direction{target[0] - origin[0], target[1] - origin[1], target[2] - origin[2]};
        double length = 0;
        for (double v : direction)
            length += v * v;
        length = std::sqrt(length);
        for (double& v : direction)
            v /= length;
        rays.push_back({origin, direction});
    }
    return rays;
}

} // namespace ProbeScene
