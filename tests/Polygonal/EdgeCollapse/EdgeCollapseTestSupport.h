#pragma once
// Meshes for the edge-collapse decimation tests (sphere, torus, a terrain
// with normals and two seamed texture channels, small planar pieces) and
// the checks their results must pass.

#include "../PolygonalTestSupport.h"

#include "Geom/PolygonMeasures.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Polygonal::Testing {

inline Tessellation* makeCollapseSphere(std::int32_t sectors, std::int32_t bands, double radius = 1.0) {
    auto* mesh = new Tessellation();
    PrimitiveMeshBuilder(mesh).createSphere(sectors, bands, radius, true, true, false, {});
    return mesh;
}

inline Tessellation* makeCollapseTorus(std::int32_t rings, std::int32_t tubes) {
    auto* mesh = new Tessellation();
    PrimitiveMeshBuilder::createTorus(mesh, rings, tubes, 3.0, 1.0, true, true);
    return mesh;
}

// Height 0.6·sin(x/3)·cos(y/4) over an n x n grid of unit cells, corner
// normals from the analytic surface; channel 0 is cut into two islands at
// x = n/2 (u gains 1 on the right), channel 1 at y = n/2 (v gains 1 above).
inline double collapseTerrainHeight(double x, double y) {
    return 0.6 * std::sin(x / 3) * std::cos(y / 4);
}

inline Tessellation* makeCollapseTerrain(std::int32_t n) {
    auto* mesh = new Tessellation();
    std::vector<Vertex*> grid;
    for (std::int32_t j = 0; j <= n; ++j)
        for (std::int32_t i = 0; i <= n; ++i)
            grid.push_back(
                Tessellation::createVertex(mesh, {double(i), double(j), collapseTerrainHeight(i, j)}));
    auto* normals = new NormalAttribute(mesh, "");
    auto* uv0 = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* uv1 = new TextureCoordinatesAttribute(mesh, "", 1);
    auto at = [&](std::int32_t i, std::int32_t j) { return grid[static_cast<std::size_t>(j * (n + 1) + i)]; };
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t i = 0; i < n; ++i) {
            const double du = i >= n / 2 ? 1.0 : 0.0;
            const double dv = j >= n / 2 ? 1.0 : 0.0;
            for (Polygon* triangle : {static_cast<Polygon*>(Tessellation::createTriangle(
                                          mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1))),
                                      static_cast<Polygon*>(Tessellation::createTriangle(
                                          mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1)))})
                for (std::int32_t k = 0; k < 3; ++k) {
                    const Geom::Point3& p = triangle->getVertex(k)->position;
                    const double hx = 0.6 / 3 * std::cos(p.x / 3) * std::cos(p.y / 4);
                    const double hy = -0.6 / 4 * std::sin(p.x / 3) * std::sin(p.y / 4);
                    normals->setValue(triangle, triangle->getVertex(k),
                                      NormalizedVector3F(Geom::Point3(-hx, -hy, 1).normalized()));
                    uv0->setCornerValue(triangle, k, UVCoords(p.x / n + du, p.y / n));
                    uv1->setCornerValue(triangle, k, UVCoords(p.x / n, p.y / n + dv));
                }
        }
    return mesh;
}

inline std::int64_t collapseTriangleCount(const Tessellation& mesh) {
    return mesh.triangleCount() + 2 * std::int64_t(mesh.quadrangleCount());
}

// Positions of every polygon's corners in list order, as text.
inline std::string dumpCollapseGeometry(const Tessellation& mesh) {
    std::ostringstream out;
    out.precision(17);
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        for (std::int32_t k = 0; k < polygon->vertexCount(); ++k) {
            const Geom::Point3& p = polygon->getVertex(k)->position;
            out << p.x << ' ' << p.y << ' ' << p.z << ';';
        }
        out << '\n';
    }
    return out.str();
}

// The first problem found in the result, or "" : a polygon that is not a
// triangle, a flat triangle, a face turned against the surface's outward
// direction at its centroid (without one, against the mean of its corner
// normals, its shading direction), a corner normal that is not a unit
// vector.
inline std::string collapseResultProblem(Tessellation& mesh,
                                         const std::function<Geom::Point3(const Geom::Point3&)>& outward) {
    auto* normals = static_cast<NormalAttribute*>(mesh.getNormalAttribute());
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (!polygon->isTriangle())
            return "not a triangle";
        const Geom::Point3& a = polygon->getVertex(0)->position;
        const Geom::Point3& b = polygon->getVertex(1)->position;
        const Geom::Point3& c = polygon->getVertex(2)->position;
        if (QuadricEvaluator::triangleQuality(a, b, c) < 1e-6)
            return "flat triangle";
        bool flipped = false;
        if (outward)
            flipped = polygon->computeNormal().dot(outward(polygon->centroid())) <= 0;
        else if (normals != nullptr) {
            Geom::Point3 shading;
            for (std::int32_t k = 0; k < 3; ++k)
                shading = shading + normals->getValue(polygon, polygon->getVertex(k)).toPoint3();
            flipped = polygon->computeNormal().dot(shading) <= 0;
        }
        if (flipped) {
            std::ostringstream out;
            out << "flipped triangle at " << polygon->centroid().x << " " << polygon->centroid().y << " "
                << polygon->centroid().z << " normal " << polygon->computeNormal().x << " "
                << polygon->computeNormal().y << " " << polygon->computeNormal().z;
            for (std::int32_t k = 0; k < 3 && normals != nullptr; ++k)
                out << " corner " << k << " "
                    << polygon->computeNormal().dot(
                           normals->getValue(polygon, polygon->getVertex(k)).toPoint3());
            return out.str();
        }
        if (normals != nullptr)
            for (std::int32_t k = 0; k < 3; ++k) {
                const double length = normals->getValue(polygon, polygon->getVertex(k)).toPoint3().length();
                if (std::fabs(length - 1) > 1e-5)
                    return "corner normal of length " + std::to_string(length);
            }
    }
    return "";
}

} // namespace Ormel::Polygonal::Testing
