// The box: every vertex of the N x N grids of the six faces made once, in a
// fixed order (corners, then per axis the edge and inner vertices), and the
// quadrangles taken from the shared grid so that the faces weld.

#include "Core/Exception.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Primitives/PrimitiveCorners.h"
#include "Polygonal/Primitives/PrimitiveCounts.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <array>
#include <unordered_map>

namespace Ormel::Polygonal {

namespace {

using GridIndex = std::array<std::int32_t, 3>;

class BoxGrid {
public:
    BoxGrid(Tessellation* tessellation, const Geom::Point3& low, const Geom::Point3& size, std::int32_t n)
        : tessellation_(tessellation), low_(low), size_(size), n_(n) {}

    void create(const GridIndex& index) {
        Geom::Point3 position;
        for (int axis = 0; axis < 3; ++axis)
            position[axis] =
                index[static_cast<std::size_t>(axis)] == n_
                    ? low_[axis] + size_[axis]
                    : low_[axis] +
                          (static_cast<double>(index[static_cast<std::size_t>(axis)]) / n_) * size_[axis];
        vertices_[key(index)] = Tessellation::createVertex(tessellation_, position);
    }
    Vertex* at(const GridIndex& index) const { return vertices_.at(key(index)); }

private:
    std::uint64_t key(const GridIndex& index) const {
        const auto side = static_cast<std::uint64_t>(n_) + 1;
        return (static_cast<std::uint64_t>(index[0]) * side + static_cast<std::uint64_t>(index[1])) * side +
               static_cast<std::uint64_t>(index[2]);
    }

    Tessellation* tessellation_;
    Geom::Point3 low_;
    Geom::Point3 size_;
    std::int32_t n_;
    std::unordered_map<std::uint64_t, Vertex*> vertices_;
};

void createBoxVertices(BoxGrid& grid, std::int32_t n) {
    // Grid index n is the max side, 0 the min side (a zero or negative n
    // only ever makes the corners).
    const std::int32_t top = n > 0 ? n : 1;
    for (std::int32_t x : {top, 0})
        for (std::int32_t y : {top, 0})
            for (std::int32_t z : {top, 0})
                grid.create({x, y, z});
    for (std::size_t a = 0; a < 3; ++a) {
        const std::size_t b = (a + 1) % 3;
        const std::size_t p = (a + 2) % 3;
        for (bool s : {true, false}) {
            for (bool t : {true, false})
                for (std::int32_t m = 1; m < n; ++m) {
                    GridIndex index{};
                    index[a] = m;
                    index[p] = s ? n : 0;
                    index[b] = t ? n : 0;
                    grid.create(index);
                }
            for (std::int32_t r = 1; r < n; ++r)
                for (std::int32_t m = 1; m < n; ++m) {
                    GridIndex index{};
                    index[a] = s ? 0 : n;
                    index[b] = r;
                    index[p] = m;
                    grid.create(index);
                }
        }
    }
}

void createBoxFace(Tessellation* tessellation, const BoxGrid& grid, const PrimitiveAttributes& attributes,
                   std::size_t a, bool maxFace, std::int32_t n) {
    const std::size_t b = (a + 1) % 3;
    const std::size_t p = (a + 2) % 3;
    Geom::Point3 normal;
    normal[static_cast<int>(a)] = maxFace ? 1.0 : -1.0;
    Geom::Point3 tangent;
    tangent[static_cast<int>(b)] = 1.0;
    const double handedness = maxFace ? 1.0 : -1.0;
    auto vertexAt = [&](std::int32_t k, std::int32_t l) {
        GridIndex index{};
        index[a] = maxFace ? n : 0;
        index[b] = k;
        index[p] = l;
        return grid.at(index);
    };
    for (std::int32_t k = 0; k < n; ++k)
        for (std::int32_t l = 0; l < n; ++l) {
            try {
                Vertex* v = vertexAt(k, l);
                Vertex* x = vertexAt(k + 1, l);
                Vertex* y = vertexAt(k + 1, l + 1);
                Vertex* z = vertexAt(k, l + 1);
                Polygon* quad =
                    maxFace ? static_cast<Polygon*>(Tessellation::createQuadrangle(tessellation, v, x, y, z))
                            : static_cast<Polygon*>(Tessellation::createQuadrangle(tessellation, z, y, x, v));
                const double u0 = static_cast<double>(k) / n;
                const double u1 = static_cast<double>(k + 1) / n;
                const double v0 = static_cast<double>(l) / n;
                const double v1 = static_cast<double>(l + 1) / n;
                const std::array<std::pair<Vertex*, std::array<double, 2>>, 4> corners{
                    {{v, {u0, v0}}, {x, {u1, v0}}, {y, {u1, v1}}, {z, {u0, v1}}}};
                for (const auto& [vertex, uv] : corners) {
                    writeCorner(attributes, quad, vertex, normal, uv[0], uv[1]);
                    writeTangent(attributes, quad, vertex, tangent, handedness);
                }
            } catch (const Exception& error) {
                error.log();
            }
        }
}

} // namespace

void PrimitiveMeshBuilder::createCube(Tessellation* tessellation, double sizeX, double sizeY, double sizeZ,
                                      std::int32_t subdivisions, bool normals, bool uvs, bool tangents,
                                      const Geom::Point3& centre) {
    const std::int32_t n = subdivisions;
    if (n > 0)
        PrimitiveCounts::requirePolygonsWithinLimit(6 * static_cast<std::int64_t>(n) * n, n);
    const PrimitiveAttributes attributes = PrimitiveAttributes::acquire(tessellation, normals, uvs, tangents);
    const Geom::Point3 size{sizeX, sizeY, sizeZ};
    const Geom::Point3 low = centre - size * 0.5;
    BoxGrid grid(tessellation, low, size, n > 0 ? n : 1);
    createBoxVertices(grid, n);
    for (std::size_t a = 0; a < 3; ++a)
        for (bool maxFace : {false, true})
            createBoxFace(tessellation, grid, attributes, a, maxFace, n);
}

} // namespace Ormel::Polygonal
