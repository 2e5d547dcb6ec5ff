// Reversing polygons of a static mesh: all of them, or a selection. A
// reversed polygon's corners see the surface from the other side, so their
// normals are negated and their tangents change handedness. Vertices shared
// with polygons that keep their orientation are split first.

#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/StaticMesh/StaticMeshSelection.h"

#include <numeric>
#include <utility>

namespace Ormel::Polygonal {

namespace {

void flip(StaticMesh::TriangleIndices& triangle) {
    std::swap(triangle[1], triangle[2]);
}

void flip(StaticMesh::QuadrangleIndices& quadrangle) {
    std::swap(quadrangle[1], quadrangle[3]);
}

Geom::Point3 negated(const Geom::Point3& n) {
    return {-n.x, -n.y, -n.z};
}

} // namespace

void StaticMesh::invertOrientation() {
    for (TriangleIndices& triangle : triangles_)
        flip(triangle);
    for (QuadrangleIndices& quadrangle : quadrangles_)
        flip(quadrangle);
    for (Geom::Point3& normal : normals_)
        normal = negated(normal);
    for (Geom::Point4& tangent : tangents_)
        tangent.w = -tangent.w;
    setChanged();
}

void invertSelectedPolygons(StaticMesh& mesh, const MeshElementSelection& selection) {
    std::set<std::int32_t> triangles;
    std::set<std::int32_t> quadrangles;
    gatherSelectedPolygons(mesh, selection, triangles, quadrangles);
    MeshChangeGuard lock(mesh);
    const std::size_t vertexCount = mesh.getVertices().size();
    std::vector<std::int32_t> totalUses(vertexCount, 0);
    std::vector<std::int32_t> flippedUses(vertexCount, 0);
    for (const auto& triangle : mesh.getTriangles())
        for (std::int32_t v : triangle)
            ++totalUses[static_cast<std::size_t>(v)];
    for (const auto& quadrangle : mesh.getQuadrangles())
        for (std::int32_t v : quadrangle)
            ++totalUses[static_cast<std::size_t>(v)];
    auto& meshTriangles = mesh.editTriangles();
    auto& meshQuadrangles = mesh.editQuadrangles();
    for (std::int32_t t : triangles) {
        flip(meshTriangles[static_cast<std::size_t>(t)]);
        for (std::int32_t v : meshTriangles[static_cast<std::size_t>(t)])
            ++flippedUses[static_cast<std::size_t>(v)];
    }
    for (std::int32_t q : quadrangles) {
        flip(meshQuadrangles[static_cast<std::size_t>(q)]);
        for (std::int32_t v : meshQuadrangles[static_cast<std::size_t>(q)])
            ++flippedUses[static_cast<std::size_t>(v)];
    }
    auto& merged = mesh.editVertexMerged();
    if (merged.empty()) {
        merged.resize(vertexCount);
        std::iota(merged.begin(), merged.end(), 0);
    }
    auto& vertices = mesh.editVertices();
    auto& normals = mesh.editNormals();
    auto& tangents = mesh.editTangents();
    auto& curvatures = mesh.editCurvatures();
    auto& colors = mesh.editVertexColors();
    auto& jointIndices = mesh.editJointIndices();
    auto& jointWeights = mesh.editJointWeights();
    std::vector<StaticMesh::UVArray*> uvArrays;
    for (std::int32_t channel : std::vector<std::int32_t>(mesh.getUVChannels()))
        uvArrays.push_back(&mesh.editUVs(channel));
    // An array left empty stays empty.
    auto copyEntry = [](auto& array, std::size_t from) {
        if (from < array.size())
            array.push_back(array[from]);
    };
    std::vector<std::int32_t> splitTo(vertexCount, -1);
    for (std::size_t x = 0; x < vertexCount; ++x) {
        if (flippedUses[x] == 0)
            continue;
        if (flippedUses[x] == totalUses[x]) {
            if (!normals.empty())
                normals[x] = negated(normals[x]);
            if (!tangents.empty())
                tangents[x].w = -tangents[x].w;
            continue;
        }
        splitTo[x] = static_cast<std::int32_t>(vertices.size());
        vertices.push_back(vertices[x]);
        merged.push_back(merged[x]);
        copyEntry(normals, x);
        if (!normals.empty())
            normals.back() = negated(normals.back());
        copyEntry(tangents, x);
        if (!tangents.empty())
            tangents.back().w = -tangents.back().w;
        copyEntry(curvatures, x);
        copyEntry(colors, x);
        copyEntry(jointIndices, x);
        copyEntry(jointWeights, x);
        for (StaticMesh::UVArray* uvs : uvArrays)
            copyEntry(*uvs, x);
    }
    auto redirect = [&splitTo](auto& polygon) {
        for (std::int32_t& v : polygon)
            if (splitTo[static_cast<std::size_t>(v)] >= 0)
                v = splitTo[static_cast<std::size_t>(v)];
    };
    for (std::int32_t t : triangles)
        redirect(meshTriangles[static_cast<std::size_t>(t)]);
    for (std::int32_t q : quadrangles)
        redirect(meshQuadrangles[static_cast<std::size_t>(q)]);
    mesh.setChanged();
}

} // namespace Ormel::Polygonal
