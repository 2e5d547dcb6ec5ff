#pragma once
// Parts for the UV modifier tests: compact meshes of a few triangles with
// given UV channels, editable meshes with one UV per vertex, and readers of
// what a part's mesh holds after a run, in whichever form it is stored.

#include "../AlgoTestSupport.h"
#include "Polygonal/PolygonalTestSupport.h"

#include "Geom/AABR.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <map>
#include <vector>

namespace Ormel::Algo::Testing {

// Vertex k at positions[k]; triangles (0, 1, 2), (0, 2, 3), ... as a fan;
// each entry of `channels` gives one UV per vertex.
inline Polygonal::StaticMesh*
fanStaticMesh(const std::vector<Geom::Point3>& positions,
              const std::map<std::int32_t, std::vector<Geom::Point2>>& channels) {
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = positions;
    for (std::size_t k = 2; k < positions.size(); ++k)
        mesh->editTriangles().push_back({0, static_cast<std::int32_t>(k - 1), static_cast<std::int32_t>(k)});
    for (const auto& [channel, uvs] : channels) {
        mesh->addUVChannel(channel);
        mesh->editUVs(channel) = uvs;
    }
    return mesh;
}

// The same fan as an editable mesh; each channel an attribute named "uv"
// and its number holding the vertex's UV in every polygon.
inline Polygonal::Tessellation*
fanTessellation(const std::vector<Geom::Point3>& positions,
                const std::map<std::int32_t, std::vector<Geom::Point2>>& channels) {
    auto* mesh = new Polygonal::Tessellation();
    std::vector<Polygonal::Vertex*> vertices;
    for (const Geom::Point3& position : positions)
        vertices.push_back(Polygonal::Tessellation::createVertex(mesh, position));
    std::vector<Polygonal::Polygon*> triangles;
    for (std::size_t k = 2; k < positions.size(); ++k)
        triangles.push_back(
            Polygonal::Tessellation::createTriangle(mesh, vertices[0], vertices[k - 1], vertices[k]));
    for (const auto& [channel, uvs] : channels) {
        auto* attribute =
            new Polygonal::TextureCoordinatesAttribute(mesh, "uv" + std::to_string(channel), channel);
        for (Polygonal::Polygon* triangle : triangles)
            for (std::int32_t corner = 0; corner < 3; ++corner) {
                Polygonal::Vertex* vertex = triangle->getVertex(corner);
                for (std::size_t k = 0; k < vertices.size(); ++k)
                    if (vertices[k] == vertex)
                        attribute->setValue(triangle, vertex, Polygonal::UVCoords(uvs[k].x, uvs[k].y));
            }
    }
    return mesh;
}

// The twelve outward triangles of the box from low to high.
inline Polygonal::Tessellation* boxTessellation(const Geom::Point3& low, const Geom::Point3& high) {
    auto* mesh = new Polygonal::Tessellation();
    Polygonal::Vertex* corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = Polygonal::Tessellation::createVertex(
            mesh, {(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z});
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : faces) {
        Polygonal::Tessellation::createTriangle(mesh, corners[face[0]], corners[face[1]], corners[face[2]]);
        Polygonal::Tessellation::createTriangle(mesh, corners[face[0]], corners[face[2]], corners[face[3]]);
    }
    return mesh;
}

inline Polygonal::Mesh* meshOf(Scene::Occurrence* occurrence) {
    Scene::Part* part = partOf(occurrence);
    Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
    return shape != nullptr ? shape->getMesh() : nullptr;
}

inline Polygonal::StaticMesh* staticMeshOf(Scene::Occurrence* occurrence) {
    return dynamic_cast<Polygonal::StaticMesh*>(meshOf(occurrence));
}

inline Polygonal::Tessellation* tessellationOf(Scene::Occurrence* occurrence) {
    return dynamic_cast<Polygonal::Tessellation*>(meshOf(occurrence));
}

// The rectangle of a compact mesh's channel.
inline Geom::AABR channelBounds(const Polygonal::StaticMesh& mesh, std::int32_t channel) {
    Geom::AABR bounds;
    for (const Geom::Point2& uv : mesh.getUVArray(channel))
        bounds.addPoint(uv);
    return bounds;
}

// Every corner UV of an editable mesh's channel, polygon by polygon.
inline std::vector<Geom::Point2> cornerUVs(Polygonal::Tessellation& mesh, std::int32_t channel) {
    std::vector<Geom::Point2> uvs;
    Polygonal::TextureCoordinatesAttribute* attribute = Polygonal::findTextureCoordinates(mesh, channel);
    for (Polygonal::Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            const Polygonal::UVCoords uv = attribute->getCornerValue(polygon, corner);
            uvs.emplace_back(uv.getU(), uv.getV());
        }
    return uvs;
}

} // namespace Ormel::Algo::Testing
