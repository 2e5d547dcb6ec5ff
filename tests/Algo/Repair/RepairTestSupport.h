#pragma once
// Shared by the repair modifier tests: small meshes that one repair changes
// at a given distance and not at half of it, and a text of a mesh that is
// equal for equal geometry and topology, whatever the element ids.

#include "../AlgoTestSupport.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Algo::Testing {

// The polygons as corner texts (each rotated to its smallest corner, so the
// direction counts), sorted, then the vertex and edge counts.
inline std::string repairMeshText(Polygonal::Tessellation& mesh) {
    std::vector<std::string> polygons;
    for (Polygonal::Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        std::vector<std::string> corners;
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner)
            corners.push_back(polygon->getVertex(corner)->position.toString());
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        std::string text;
        for (const std::string& corner : corners)
            text += corner + " ";
        polygons.push_back(text);
    }
    std::sort(polygons.begin(), polygons.end());
    std::ostringstream out;
    for (const std::string& polygon : polygons)
        out << polygon << "\n";
    std::vector<Polygonal::Edge*> edges;
    std::vector<Polygonal::Vertex*> vertices;
    mesh.getEdgesAndVertices(edges, vertices);
    out << vertices.size() << " vertices, " << edges.size() << " edges, " << mesh.lineSegmentCount() << " lines, "
        << mesh.freeVertexCount() << " points";
    return out.str();
}

// The text of the mesh a part shows, in whichever form it holds it; "no
// part" once the part is gone.
inline std::string repairPartText(const Scene::Occurrence* occurrence) {
    Scene::Part* part = partOf(occurrence);
    if (part == nullptr || part->getTessellatedShape() == nullptr)
        return "no part";
    Polygonal::Mesh* mesh = part->getTessellatedShape()->getMesh();
    if (auto* tessellation = dynamic_cast<Polygonal::Tessellation*>(mesh))
        return repairMeshText(*tessellation);
    std::unique_ptr<Polygonal::Tessellation> copy(static_cast<Polygonal::StaticMesh*>(mesh)->toTessellation());
    return repairMeshText(*copy);
}

// Two unit quadrangles side by side in z = 0, `gap` apart along x.
inline void buildQuadsApart(Polygonal::Tessellation* mesh, double gap) {
    using Polygonal::Tessellation;
    for (double x : {0.0, 1.0 + gap})
        Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {x, 0, 0}),
                                       Tessellation::createVertex(mesh, {x + 1, 0, 0}),
                                       Tessellation::createVertex(mesh, {x + 1, 1, 0}),
                                       Tessellation::createVertex(mesh, {x, 1, 0}));
}

// A fan of six triangles around the origin over 350 degrees of the unit
// circle: a notch of 10 degrees between its two unit border edges, whose
// far ends lie sin(10 degrees) = 0.174 from the other edge.
inline void buildNotchedFan(Polygonal::Tessellation* mesh) {
    using Polygonal::Tessellation;
    Polygonal::Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    std::vector<Polygonal::Vertex*> rim;
    for (int k = 0; k <= 6; ++k) {
        const double angle = (350.0 * k / 6) * M_PI / 180;
        rim.push_back(Tessellation::createVertex(mesh, {std::cos(angle), std::sin(angle), 0}));
    }
    for (std::size_t k = 0; k < 6; ++k)
        Tessellation::createTriangle(mesh, centre, rim[k], rim[k + 1]);
}

// A triangle on the base (0,0)-(4,0) whose apex (2,-height) lies `height`
// below it, and a proper triangle above the base.
inline void buildFlatTriangleUnderBase(Polygonal::Tessellation* mesh, double height) {
    using Polygonal::Tessellation;
    Polygonal::Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Polygonal::Vertex* b = Tessellation::createVertex(mesh, {4, 0, 0});
    Tessellation::createTriangle(mesh, a, b, Tessellation::createVertex(mesh, {2, 3, 0}));
    Tessellation::createTriangle(mesh, b, a, Tessellation::createVertex(mesh, {2, -height, 0}));
}

// An n x n plate of unit quadrangles in z = 0 without the listed cells (by
// their lower corner).
inline void buildPlateWithout(Polygonal::Tessellation* mesh, int n, const std::set<std::pair<int, int>>& holes) {
    using Polygonal::Tessellation;
    std::vector<Polygonal::Vertex*> corners;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            corners.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
    auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (holes.count({i, j}) == 0)
                Tessellation::createQuadrangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

} // namespace Ormel::Algo::Testing
