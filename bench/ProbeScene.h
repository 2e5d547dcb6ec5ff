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

namespace ProbeScene {

// A camera of the visibility benchmarks.
struct Camera {
    std::array<double, 3> position;
    std::array<double, 3> direction;
    std::array<double, 3> up;
};

// count² + count + 2 cameras on the sphere around the triangles' cube (its
// bounding sphere fitting a horizontal view of `fov` radians), looking at
// its centre: latitudes j pi / count - pi / 2, longitudes 2 pi i / count.
inline std::vector<Camera> sphereCameras(int count, double fov) {
    const double pi = 3.14159265358979323846;
    const double radius = std::sqrt(3.0) * 500 / std::sin(fov / 2);
    std::vector<Camera> cameras;
    for (int i = 0; i <= count; ++i)
        for (int j = i == 0 ? 0 : 1; j <= (i == 0 ? count + 1 : count); ++j) {
            const double latitude = j * pi / count - pi / 2;
            const double longitude = 2 * pi * i / count;
            const std::array<double, 3> offset{std::cos(latitude) * std::cos(longitude),
                                               std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
            Camera camera;
            for (int k = 0; k < 3; ++k) {
                camera.position[k] = 500 + radius * offset[k];
                camera.direction[k] = -offset[k];
            }
            // Up: the meridian's direction northwards (z at the poles' side).
            camera.up = {-std::sin(latitude) * std::cos(longitude), -std::sin(latitude) * std::sin(longitude),
                         std::cos(latitude)};
            cameras.push_back(camera);
        }
    return cameras;
}

// The unit direction of pixel (column, row) as the engine's hidden-part pass
// casts it: offsets from the middle column and row, horizontal field of view,
// up taken as given (orthogonal to the direction here).
inline std::array<double, 3> pixelDirection(const Camera& camera, double fov, int width, int height, int column,
                                            int row) {
    const double t = std::tan(fov / 2);
    const double sx = (column - width / 2) / (width / 2.0) * t;
    const double sy = (row - height / 2) / (height / 2.0) * t * height / width;
    const auto& d = camera.direction;
    const auto& u = camera.up;
    const std::array<double, 3> side{d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    std::array<double, 3> direction{};
    double length = 0;
    for (int k = 0; k < 3; ++k) {
        direction[k] = d[k] + side[k] * sx + u[k] * sy;
        length += direction[k] * direction[k];
    }
    length = std::sqrt(length);
    for (double& v : direction)
        v /= length;
    return direction;
}

} // namespace ProbeScene
