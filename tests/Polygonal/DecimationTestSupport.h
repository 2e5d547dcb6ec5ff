#pragma once
// Small meshes for the decimation tests: height-field grids, fans around a
// centre vertex, and a dump of everything a refused edit must leave as it
// was (elements, flags, marks, corner values, patches, records).

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Polygonal::Testing {

// (nx + 1) x (ny + 1) vertices at (i, j, height(i, j)) in unit steps, two
// counter-clockwise triangles per cell; vertices[j * (nx + 1) + i].
struct DecimationGrid {
    std::vector<Vertex*> vertices;
    std::vector<Polygon*> triangles;
    std::int32_t nx = 0;
    Vertex* at(std::int32_t i, std::int32_t j) const { return vertices[static_cast<std::size_t>(j * (nx + 1) + i)]; }
};

inline DecimationGrid makeDecimationGrid(Tessellation* mesh, std::int32_t nx, std::int32_t ny,
                                         const std::function<double(double, double)>& height = {}) {
    DecimationGrid grid;
    grid.nx = nx;
    for (std::int32_t j = 0; j <= ny; ++j)
        for (std::int32_t i = 0; i <= nx; ++i)
            grid.vertices.push_back(Tessellation::createVertex(mesh, {double(i), double(j), height ? height(i, j) : 0.0}));
    for (std::int32_t j = 0; j < ny; ++j)
        for (std::int32_t i = 0; i < nx; ++i) {
            grid.triangles.push_back(Tessellation::createTriangle(mesh, grid.at(i, j), grid.at(i + 1, j), grid.at(i + 1, j + 1)));
            grid.triangles.push_back(Tessellation::createTriangle(mesh, grid.at(i, j), grid.at(i + 1, j + 1), grid.at(i, j + 1)));
        }
    return grid;
}

// A centre at `apex` and `count` rim vertices on the unit circle (z = 0),
// counter-clockwise triangles (centre, rim k, rim k + 1); with `closed` the
// fan goes all round, otherwise it stops at the last rim vertex.
struct DecimationFan {
    Vertex* centre = nullptr;
    std::vector<Vertex*> rim;
    std::vector<Polygon*> triangles;
};

inline DecimationFan makeDecimationFan(Tessellation* mesh, std::int32_t count, bool closed,
                                       const Geom::Point3& apex = {}, double sweep = 2 * M_PI) {
    DecimationFan fan;
    fan.centre = Tessellation::createVertex(mesh, apex);
    const std::int32_t rimCount = closed ? count : count + 1;
    for (std::int32_t k = 0; k < rimCount; ++k) {
        const double angle = sweep * k / count;
        fan.rim.push_back(Tessellation::createVertex(mesh, {std::cos(angle), std::sin(angle), 0}));
    }
    for (std::int32_t k = 0; k < count; ++k)
        fan.triangles.push_back(Tessellation::createTriangle(mesh, fan.centre, fan.rim[static_cast<std::size_t>(k)],
                                                             fan.rim[static_cast<std::size_t>((k + 1) % rimCount)]));
    return fan;
}

// Everything an abandoned edit must leave unchanged, as text: the polygons
// in list order with their corners, flag bytes, corner normals and texture
// coordinates and patch memberships; every edge and vertex with its flag
// bytes (the cached connectivity code aside) and its record count.
inline std::string dumpDecimationState(Tessellation& mesh) {
    std::ostringstream out;
    out.precision(17);
    const auto* normals = static_cast<NormalAttribute*>(mesh.getNormalAttribute());
    std::vector<TessellationAttribute*> uvs = mesh.getTextureCoordinatesAttributes();
    std::vector<TessellationAttribute*> flags = mesh.getAttributesOfType(TypeCode::TessellationPolyFlagAttribute);
    auto records = [](const Element* element) {
        int count = 0;
        for (auto* node = element->getAttributeRecords(); node != nullptr; node = node->next)
            ++count;
        return count;
    };
    out << "attributes " << mesh.getAttributeCount() << "\n";
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        out << "P " << int(polygon->getFlags()) << " " << int(polygon->getProcessFlags()) << " " << records(polygon);
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* v = polygon->getVertex(i);
            out << " (" << v->position.x << "," << v->position.y << "," << v->position.z << ")";
            if (normals != nullptr) {
                const auto n = normals->getValue(polygon, v);
                out << " n" << n.x << "," << n.y << "," << n.z;
            }
            for (TessellationAttribute* uv : uvs) {
                const auto value = static_cast<TextureCoordinatesAttribute*>(uv)->getValue(polygon, v);
                out << " uv" << value.u << "," << value.v;
            }
        }
        for (TessellationAttribute* flag : flags)
            out << " f" << static_cast<TessellationFlagAttribute*>(flag)->isFlagged(polygon);
        out << "\n";
    }
    std::vector<Edge*> edges = mesh.getEdges({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL});
    for (Edge* edge : edges)
        out << "E " << (edge->getFlags() & ~Element::ConnectivityBits) << " " << int(edge->getProcessFlags()) << " "
            << records(edge) << " " << edge->incidentElementCount() << "\n";
    for (Vertex* vertex : mesh.getVertices({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL}))
        out << "V " << (vertex->getFlags() & ~(Element::ConnectivityBits | Element::LineSupportMark)) << " "
            << int(vertex->getProcessFlags()) << " " << records(vertex) << " " << vertex->incidentElementCount() << "\n";
    return out.str();
}

} // namespace Ormel::Polygonal::Testing
