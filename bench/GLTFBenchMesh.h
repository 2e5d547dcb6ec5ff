#pragma once
// The mesh of the glTF export benchmarks: a square grid of 2236 x 2236 quads
// split into 9,999,392 triangles over 5,004,169 vertices, with a normal and a
// UV per vertex, as flat arrays that both the engine's and the peer's
// benchmark copy into their own structures.

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Bench {

struct GLTFBenchMesh {
    static constexpr std::uint32_t side = 2237;
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> triangles;

    GLTFBenchMesh() {
        const std::uint64_t count = std::uint64_t(side) * side;
        positions.reserve(count * 3);
        normals.reserve(count * 3);
        uvs.reserve(count * 2);
        for (std::uint32_t y = 0; y < side; ++y)
            for (std::uint32_t x = 0; x < side; ++x) {
                const float u = float(x) / float(side - 1);
                const float v = float(y) / float(side - 1);
                // A gentle wave, so that the normals differ.
                const float z = 0.05f * std::sin(6.0f * u) * std::cos(6.0f * v);
                positions.insert(positions.end(), {u * 1000.0f, v * 1000.0f, z * 1000.0f});
                const float nx = -0.3f * std::cos(6.0f * u) * std::cos(6.0f * v);
                const float ny = 0.3f * std::sin(6.0f * u) * std::sin(6.0f * v);
                const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
                normals.insert(normals.end(), {nx / length, ny / length, 1.0f / length});
                uvs.insert(uvs.end(), {u, v});
            }
        triangles.reserve(std::uint64_t(side - 1) * (side - 1) * 6);
        for (std::uint32_t y = 0; y + 1 < side; ++y)
            for (std::uint32_t x = 0; x + 1 < side; ++x) {
                const std::uint32_t a = y * side + x;
                triangles.insert(triangles.end(), {a, a + 1, a + side + 1, a, a + side + 1, a + side});
            }
    }
    std::uint64_t triangleCount() const { return triangles.size() / 3; }
};

} // namespace Ormel::Bench
