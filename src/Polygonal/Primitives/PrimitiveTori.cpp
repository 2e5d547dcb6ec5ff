// The torus and the figure-eight immersion of the Klein bottle: a grid of
// vertices over two angles, closed on itself in both directions (the
// immersion's last column glued back onto the first with v reversed).

#include "Geom/Angles.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Primitives/PrimitiveCorners.h"
#include "Polygonal/Primitives/PrimitiveCounts.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <cmath>
#include <vector>

namespace Ormel::Polygonal {

namespace {

constexpr double torusHalfTurn = 3.141592653589793;

// Two counts of a closed grid: none negative, none 1; a count of 0 builds
// nothing.
void requireGridCounts(std::int32_t first, std::int32_t second) {
    PrimitiveCounts::requireAtLeast(first, 0);
    PrimitiveCounts::requireAtLeast(second, 0);
    if (first == 1 || second == 1)
        PrimitiveCounts::requireAtLeast(first == 1 ? first : second, 2);
    PrimitiveCounts::requirePolygonsWithinLimit(static_cast<std::int64_t>(first) * second, first);
}

struct GridVertex {
    Vertex* vertex;
    Geom::Point3 normal;
};

void writeQuad(const PrimitiveAttributes& attributes, Polygon* quad, const std::array<GridVertex, 4>& corners,
               const std::array<double, 4>& us, const std::array<double, 4>& vs) {
    for (std::size_t c = 0; c < 4; ++c)
        writeCorner(attributes, quad, corners[c].vertex, corners[c].normal, us[c], vs[c]);
}

} // namespace

void PrimitiveMeshBuilder::createTorus(Tessellation* tessellation, std::int32_t rings, std::int32_t tubes,
                                       double majorRadius, double minorRadius, bool normals, bool uvs) {
    requireGridCounts(rings, tubes);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, false);
    if (rings == 0 || tubes == 0)
        return;
    const std::int32_t R = rings;
    const std::int32_t T = tubes;
    std::vector<GridVertex> grid;
    grid.reserve(static_cast<std::size_t>(R) * static_cast<std::size_t>(T));
    for (std::int32_t k = 0; k < R; ++k)
        for (std::int32_t i = 0; i < T; ++i) {
            const double alpha = 2 * k * torusHalfTurn / R;
            const double beta = i * Geom::fullTurn / T;
            const double reach = majorRadius + minorRadius * std::cos(beta);
            Vertex* vertex =
                Tessellation::createVertex(tessellation, {reach * std::cos(alpha), reach * std::sin(alpha),
                                                          minorRadius * std::sin(beta)});
            grid.push_back({vertex, Geom::Point3{std::cos(beta) * std::cos(alpha),
                                                 std::cos(beta) * std::sin(alpha), std::sin(beta)}
                                        .normalized()});
        }
    const std::int64_t F = static_cast<std::int64_t>(R) * T;
    auto at = [&](std::int64_t number) { return grid[static_cast<std::size_t>(((number % F) + F) % F)]; };
    for (std::int64_t q = 0; q < F; ++q) {
        const std::int64_t k = q / T;
        const std::int64_t i = q % T;
        const std::array<GridVertex, 4> corners =
            i < T - 1 ? std::array<GridVertex, 4>{at(q), at(q + T), at(q + T + 1), at(q + 1)}
                      : std::array<GridVertex, 4>{at(q), at(q + T), at(q + 1), at(q + 1 - T)};
        Polygon* quad = Tessellation::createQuadrangle(tessellation, corners[0].vertex, corners[1].vertex,
                                                       corners[2].vertex, corners[3].vertex);
        const double u0 = static_cast<double>(k) / R;
        const double u1 = static_cast<double>(k + 1) / R;
        const double v0 = static_cast<double>(i) / T;
        const double v1 = static_cast<double>(i + 1) / T;
        writeQuad(attributes, quad, corners, {u0, u1, u1, u0}, {v0, v0, v1, v1});
    }
}

void PrimitiveMeshBuilder::createImmersion(Tessellation* tessellation, double radius, std::int32_t countU,
                                           std::int32_t countV, bool normals, bool uvs) {
    requireGridCounts(countU, countV);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, false);
    if (countU == 0 || countV == 0)
        return;
    const std::int32_t U = countU;
    const std::int32_t V = countV;
    std::vector<GridVertex> grid;
    grid.reserve(static_cast<std::size_t>(U) * static_cast<std::size_t>(V));
    for (std::int32_t i = 0; i < U; ++i)
        for (std::int32_t j = 0; j < V; ++j) {
            const double u = i * Geom::fullTurn / U;
            const double v = j * Geom::fullTurn / V;
            const double cu = std::cos(u / 2);
            const double su = std::sin(u / 2);
            const double w = radius + cu * std::sin(v) - su * std::sin(2 * v);
            const double z = su * std::sin(v) + cu * std::sin(2 * v);
            // The partial derivatives of the surface, for its normal.
            const double wu = -0.5 * su * std::sin(v) - 0.5 * cu * std::sin(2 * v);
            const double wv = cu * std::cos(v) - 2 * su * std::cos(2 * v);
            const double zu = 0.5 * cu * std::sin(v) - 0.5 * su * std::sin(2 * v);
            const double zv = su * std::cos(v) + 2 * cu * std::cos(2 * v);
            const Geom::Point3 pu{-std::sin(u) * w + std::cos(u) * wu, std::cos(u) * w + std::sin(u) * wu,
                                  zu};
            const Geom::Point3 pv{std::cos(u) * wv, std::sin(u) * wv, zv};
            Vertex* vertex = Tessellation::createVertex(tessellation, {std::cos(u) * w, std::sin(u) * w, z});
            grid.push_back({vertex, pu.cross(pv).normalized()});
        }
    auto at = [&](std::int32_t i, std::int32_t j) {
        return grid[static_cast<std::size_t>(i) * static_cast<std::size_t>(V) +
                    static_cast<std::size_t>(((j % V) + V) % V)];
    };
    auto flipped = [](GridVertex corner) {
        corner.normal = -corner.normal;
        return corner;
    };
    for (std::int32_t i = 0; i < U; ++i)
        for (std::int32_t j = 0; j < V; ++j) {
            const std::int32_t next = (j + 1) % V;
            const std::array<GridVertex, 4> corners =
                i < U - 1 ? std::array<GridVertex, 4>{at(i, j), at(i + 1, j), at(i + 1, next), at(i, next)}
                          : std::array<GridVertex, 4>{at(U - 1, j), flipped(at(0, -j)),
                                                      flipped(at(0, -j - 1)), at(U - 1, next)};
            Polygon* quad = Tessellation::createQuadrangle(tessellation, corners[0].vertex, corners[1].vertex,
                                                           corners[2].vertex, corners[3].vertex);
            const double u0 = static_cast<double>(i) / U;
            const double u1 = static_cast<double>(i + 1) / U;
            const double v0 = static_cast<double>(j) / V;
            const double v1 = static_cast<double>(j + 1) / V;
            writeQuad(attributes, quad, corners, {u0, u1, u1, u0}, {v0, v0, v1, v1});
        }
}

} // namespace Ormel::Polygonal
