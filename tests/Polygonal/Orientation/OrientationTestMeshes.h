#pragma once
// Small meshes for the orientation and Moebius tests: a unit cube of
// triangles, bands of triangles around a circle (with or without a half
// twist) and fans.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ormel::Polygonal::Testing {

// Twelve outward triangles of the cube [0, 1]^3.
inline std::vector<Polygon*> buildCube(Tessellation* mesh) {
    std::vector<Vertex*> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(Tessellation::createVertex(mesh, {double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}));
    // Corners of each face counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Polygon*> polygons;
    for (const auto& f : faces) {
        polygons.push_back(Tessellation::createTriangle(mesh, v[f[0]], v[f[1]], v[f[2]]));
        polygons.push_back(Tessellation::createTriangle(mesh, v[f[0]], v[f[2]], v[f[3]]));
    }
    return polygons;
}

// Whether the polygon's normal points away from the point.
inline bool facesAwayFrom(const Polygon* polygon, const Geom::Point3& centre) {
    return polygon->computeNormal().dot(polygon->centroid() - centre) > 0;
}

// A band of `stations` cross-sections around a circle of radius 10, each
// with `rows` + 1 vertices across a width of 2; with `twist` the last
// section joins the first upside down (a Moebius band).
inline void buildBand(Tessellation* mesh, int stations, int rows, bool twist) {
    std::vector<std::vector<Vertex*>> sections;
    for (int s = 0; s < stations; ++s) {
        const double angle = 2 * M_PI * s / stations;
        const double turn = twist ? angle / 2 : 0;
        std::vector<Vertex*> section;
        for (int r = 0; r <= rows; ++r) {
            const double across = -1 + 2.0 * r / rows;
            const double radius = 10 + across * std::cos(turn);
            section.push_back(Tessellation::createVertex(
                mesh, {radius * std::cos(angle), radius * std::sin(angle), across * std::sin(turn)}));
        }
        sections.push_back(section);
    }
    for (int s = 0; s < stations; ++s) {
        const std::vector<Vertex*>& a = sections[static_cast<std::size_t>(s)];
        std::vector<Vertex*> b = sections[static_cast<std::size_t>((s + 1) % stations)];
        if (twist && s == stations - 1)
            std::reverse(b.begin(), b.end());
        for (int r = 0; r < rows; ++r) {
            const auto i = static_cast<std::size_t>(r);
            Tessellation::createTriangle(mesh, a[i], b[i], b[i + 1]);
            Tessellation::createTriangle(mesh, a[i], b[i + 1], a[i + 1]);
        }
    }
}

} // namespace Ormel::Polygonal::Testing
