#pragma once
// Helpers for the static mesh tests: a storage record that records what the
// mesh tells it, small mesh fixtures, and a checker of the rules every mesh
// keeps, written independently of the engine's own.

#include "Core/Persistence/Serializer.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Polygonal::Testing {

// Remembers every index map it receives; as a patch it covers the polygons
// given. Its payload is its name.
class RecordingStorage : public StaticMesh::AttributePrivate {
public:
    explicit RecordingStorage(std::string name = "record", bool patch = false) : name(std::move(name)), patch(patch) {}

    StaticMesh::AttributePrivate* clone(Core::CloneMap&) const override {
        auto* copy = new RecordingStorage(name + " copy", patch);
        copy->triangles = triangles;
        copy->quadrangles = quadrangles;
        return copy;
    }
    bool isPatch() const override { return patch; }
    std::vector<std::int32_t> getPatchTriangles() const override { return triangles; }
    std::vector<std::int32_t> getPatchQuadrangles() const override { return quadrangles; }
    void remapIndices(const StaticMesh::IndexMaps& maps) override { received.push_back(maps); }
    void write(Core::Serializer& serializer) const override { serializer.writeString(name); }
    void read(Core::Serializer& serializer) override { serializer.readString(name); }

    std::string name;
    bool patch = false;
    std::vector<std::int32_t> triangles;
    std::vector<std::int32_t> quadrangles;
    std::vector<StaticMesh::IndexMaps> received;
};

inline RecordingStorage* recordOf(const StaticMesh::Attr& holder) {
    return dynamic_cast<RecordingStorage*>(holder.storage);
}

// The first broken rule, or "": per-vertex arrays empty or one per vertex,
// indices inside, ranges inside, mergedVertexCount equal to the number of
// vertices that represent themselves.
inline std::string meshFault(const StaticMesh& mesh) {
    const std::size_t n = mesh.getVertices().size();
    auto aligned = [n](std::size_t size) { return size == 0 || size == n; };
    if (!aligned(mesh.getNormals().size()) || !aligned(mesh.getTangents().size()) ||
        !aligned(mesh.getVertexColors().size()) || !aligned(mesh.getCurvatures().size()) ||
        !aligned(mesh.getJointIndices().size()) || !aligned(mesh.getJointWeights().size()) ||
        !aligned(mesh.getVertexMerged().size()))
        return "per-vertex array not aligned";
    for (const auto& uvs : mesh.getUVs())
        if (!aligned(uvs.size()))
            return "UV array not aligned";
    for (const auto& t : mesh.getTriangles())
        for (std::int32_t v : t)
            if (v < 0 || static_cast<std::size_t>(v) >= n)
                return "triangle index outside";
    for (const auto& q : mesh.getQuadrangles())
        for (std::int32_t v : q)
            if (v < 0 || static_cast<std::size_t>(v) >= n)
                return "quadrangle index outside";
    for (const auto& range : mesh.getDressedPolys()) {
        if (range->triCount > 0 &&
            (range->firstTri < 0 || range->firstTri + range->triCount > mesh.triangleCount()))
            return "range outside the triangles";
        if (range->quadCount > 0 &&
            (range->firstQuad < 0 || range->firstQuad + range->quadCount > mesh.quadrangleCount()))
            return "range outside the quadrangles";
    }
    std::int32_t representatives = 0;
    const auto& merged = mesh.getVertexMerged();
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (merged[i] < 0 || static_cast<std::size_t>(merged[i]) > i)
            return "vertexMerged entry after its vertex";
        representatives += merged[i] == static_cast<std::int32_t>(i);
    }
    if (merged.empty())
        representatives = static_cast<std::int32_t>(n);
    if (mesh.getMergedVertexCount() != representatives)
        return "mergedVertexCount " + std::to_string(mesh.getMergedVertexCount()) + " for " +
               std::to_string(representatives) + " distinct vertices";
    return "";
}

inline StaticMesh::DressedPolys& addRange(StaticMesh& mesh, Mtl::Material* material, std::int32_t firstTri,
                                          std::int32_t triCount, std::int32_t firstQuad = -1,
                                          std::int32_t quadCount = 0) {
    auto range = std::make_unique<StaticMesh::DressedPolys>();
    range->material = material;
    range->firstTri = firstTri;
    range->triCount = triCount;
    range->firstQuad = firstQuad;
    range->quadCount = quadCount;
    mesh.editDressedPolys().push_back(std::move(range));
    return *mesh.editDressedPolys().back();
}

inline RecordingStorage& addRecordHolder(StaticMesh& mesh, std::int32_t typeCode, bool patch = false) {
    auto* record = new RecordingStorage("holder", patch);
    mesh.editAttributes().push_back(std::make_unique<StaticMesh::Attr>(typeCode, record));
    return *record;
}

// A strip of `count` triangles over count + 2 vertices along x, with
// normals, one UV channel and colours; every vertex its own.
inline void makeStrip(StaticMesh& mesh, std::int32_t count) {
    auto& vertices = mesh.editVertices();
    for (std::int32_t i = 0; i < count + 2; ++i)
        vertices.push_back({static_cast<double>(i / 2), static_cast<double>(i % 2), 0});
    for (std::int32_t i = 0; i < count; ++i)
        mesh.editTriangles().push_back(i % 2 == 0 ? StaticMesh::TriangleIndices{i, i + 1, i + 2}
                                                  : StaticMesh::TriangleIndices{i + 1, i, i + 2});
    mesh.editNormals().assign(vertices.size(), {0, 0, 1});
    mesh.addUVChannel(0);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        mesh.editUVs(0).push_back({static_cast<double>(i), 0});
        mesh.editVertexColors().push_back({static_cast<double>(i), 0, 0, 1});
    }
    mesh.setMergedVertexCount(static_cast<std::int32_t>(vertices.size()));
}

} // namespace Ormel::Polygonal::Testing
