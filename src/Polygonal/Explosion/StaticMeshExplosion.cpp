// The static-mesh path of the exploder. By material the compact mesh is cut
// directly, one new static mesh per material of its ranges, its polylines
// and free points in one more; by patch it goes through a temporary
// tessellation.

#include "Polygonal/Explosion/MeshExploder.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Material/Material.h"
#include "Polygonal/Explosion/JointRemap.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace Ormel::Polygonal {

namespace {

// Materials by entity id, none first (materials without an id after the
// others, by address): the pieces come in the same order on every run.
struct RangeMaterialOrder {
    bool operator()(const Mtl::Material* a, const Mtl::Material* b) const {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        const std::uint32_t idA = a->getId();
        const std::uint32_t idB = b->getId();
        if ((idA != 0) != (idB != 0))
            return idA != 0;
        if (idA != 0 && idA != idB)
            return idA < idB;
        return std::less<const Mtl::Material*>()(a, b);
    }
};

using RangesByMaterial =
    std::map<Mtl::Material*, std::vector<const StaticMesh::DressedPolys*>, RangeMaterialOrder>;

// A new static mesh that the caller has not taken yet: destroyed on a failure.
struct PendingStaticPiece {
    StaticMesh* mesh = new StaticMesh();
    PendingStaticPiece() = default;
    PendingStaticPiece(const PendingStaticPiece&) = delete;
    PendingStaticPiece& operator=(const PendingStaticPiece&) = delete;
    ~PendingStaticPiece() {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
    }
    void handOver(Mtl::Material* material, std::vector<Mesh*>& meshes,
                  std::vector<Mtl::Material*>& materials) {
        meshes.reserve(meshes.size() + 1);
        materials.reserve(materials.size() + 1);
        meshes.push_back(std::exchange(mesh, nullptr));
        materials.push_back(material);
    }
};

// The piece holding what no material range holds: the line vertices,
// polylines and their styled runs, and the free points with their colours
// and normals (which would otherwise be lost with the source).
void buildLinePiece(const StaticMesh& source, StaticMesh& piece) {
    Core::CloneMap clones;
    piece.editLinesVertices() = source.getLinesVertices();
    piece.editLines() = source.getLines();
    auto& runs = piece.editStylizedLines();
    for (const auto& run : source.getStylizedLines())
        runs.push_back(run->clone(clones));
    piece.editPoints() = source.getPoints();
    piece.editPointsColors() = source.getPointsColors();
    piece.editPointsNormals() = source.getPointsNormals();
}

// Copies the polygons of one material into a piece, vertex by vertex on
// first use, and then its ranges' links and the stored attributes.
class MaterialPieceBuilder {
public:
    MaterialPieceBuilder(const StaticMesh& source, StaticMesh& piece,
                         const std::vector<std::vector<std::int32_t>>& mergeClasses)
        : source_(source), piece_(piece), mergeClasses_(mergeClasses), joints_(source, piece) {
        maps_.vertices.assign(source.getVertices().size(), -1);
        maps_.triangles.assign(source.getTriangles().size(), -1);
        maps_.quadrangles.assign(source.getQuadrangles().size(), -1);
        // The material pieces carry no lines.
        maps_.polylines.assign(source.getLines().size(), -1);
        maps_.lineVertices.assign(source.getLinesVertices().size(), -1);
        for (const std::int32_t channel : source.getUVChannels())
            piece.addUVChannel(channel);
    }

    void copyRange(const StaticMesh::DressedPolys& range) {
        auto copy = std::make_unique<StaticMesh::DressedPolys>();
        copy->material = range.material;
        copy->firstTri = piece_.triangleCount();
        copy->firstQuad = piece_.quadrangleCount();
        copy->triCount = range.triCount;
        copy->quadCount = range.quadCount;
        copy->externalId = 0;
        for (std::int32_t t = range.firstTri; t < range.firstTri + range.triCount; ++t) {
            const auto& corners = source_.getTriangles()[static_cast<std::size_t>(t)];
            maps_.triangles[static_cast<std::size_t>(t)] = piece_.triangleCount();
            piece_.editTriangles().push_back(
                {mapVertex(corners[0]), mapVertex(corners[1]), mapVertex(corners[2])});
        }
        for (std::int32_t q = range.firstQuad; q < range.firstQuad + range.quadCount; ++q) {
            const auto& corners = source_.getQuadrangles()[static_cast<std::size_t>(q)];
            maps_.quadrangles[static_cast<std::size_t>(q)] = piece_.quadrangleCount();
            piece_.editQuadrangles().push_back(
                {mapVertex(corners[0]), mapVertex(corners[1]), mapVertex(corners[2]), mapVertex(corners[3])});
        }
        const bool linksFaces =
            range.typeCode == TypeCode::CADPatchAttribute || range.typeCode == TypeCode::DomainPatchAttribute;
        if (linksFaces && range.storage != nullptr) {
            copy->typeCode = range.typeCode;
            copy->setStorage(range.storage->clone(clones_));
        }
        piece_.editDressedPolys().push_back(std::move(copy));
    }

    // Merge classes, the merged count, the stored attributes; every record
    // (of the ranges too) learns the piece's numbering.
    void finish() {
        std::int32_t mergedAway = 0;
        if (!source_.getVertexMerged().empty())
            mergedAway = buildVertexMerged();
        piece_.setMergedVertexCount(static_cast<std::int32_t>(piece_.getVertices().size()) - mergedAway);
        auto& holders = piece_.editAttributes();
        for (const auto& holder : source_.getAttributes())
            holders.push_back(holder->clone(clones_));
        piece_.remapAttributeStorage(maps_, true);
    }

private:
    std::int32_t mapVertex(std::int32_t v) {
        std::int32_t& mapped = maps_.vertices[static_cast<std::size_t>(v)];
        if (mapped >= 0)
            return mapped;
        const auto from = static_cast<std::size_t>(v);
        mapped = static_cast<std::int32_t>(piece_.getVertices().size());
        piece_.editVertices().push_back(source_.getVertices()[from]);
        if (source_.hasNormals())
            piece_.editNormals().push_back(source_.getNormals()[from]);
        if (source_.hasTangents())
            piece_.editTangents().push_back(source_.getTangents()[from]);
        if (!source_.getVertexColors().empty())
            piece_.editVertexColors().push_back(source_.getVertexColors()[from]);
        if (!source_.getCurvatures().empty())
            piece_.editCurvatures().push_back(source_.getCurvatures()[from]);
        if (!source_.getJointIndices().empty()) {
            const Geom::Vector4I& joints = source_.getJointIndices()[from];
            piece_.editJointIndices().push_back(
                {joints_.map(joints.x), joints_.map(joints.y), joints_.map(joints.z), joints_.map(joints.w)});
            if (!source_.getJointWeights().empty())
                piece_.editJointWeights().push_back(source_.getJointWeights()[from]);
        }
        for (const std::int32_t channel : source_.getUVChannels())
            piece_.editUVs(channel).push_back(source_.getUVArray(channel)[from]);
        return mapped;
    }

    // Each piece vertex points at the first piece copy of its class; returns
    // how many point elsewhere.
    std::int32_t buildVertexMerged() {
        const auto& merged = source_.getVertexMerged();
        std::vector<std::int32_t> table(piece_.getVertices().size(), -1);
        std::int32_t mergedAway = 0;
        for (std::size_t v = 0; v < maps_.vertices.size(); ++v) {
            const std::int32_t p = maps_.vertices[v];
            if (p < 0)
                continue;
            std::int32_t smallest = p;
            for (const std::int32_t member : mergeClasses_[static_cast<std::size_t>(merged[v])])
                if (const std::int32_t other = maps_.vertices[static_cast<std::size_t>(member)]; other >= 0)
                    smallest = std::min(smallest, other);
            table[static_cast<std::size_t>(p)] = smallest;
            mergedAway += smallest != p;
        }
        piece_.editVertexMerged() = std::move(table);
        return mergedAway;
    }

    const StaticMesh& source_;
    StaticMesh& piece_;
    const std::vector<std::vector<std::int32_t>>& mergeClasses_;
    JointRemap joints_;
    StaticMesh::IndexMaps maps_;
    Core::CloneMap clones_;
};

void explodeStaticByMaterial(const StaticMesh& source, std::vector<Mesh*>& meshes,
                             std::vector<Mtl::Material*>& materials) {
    // Every index below is then inside its array.
    checkStaticMesh(source);
    if (!source.getLines().empty() || !source.getPoints().empty()) {
        PendingStaticPiece lines;
        buildLinePiece(source, *lines.mesh);
        lines.handOver(nullptr, meshes, materials);
    }
    RangesByMaterial ranges;
    for (const auto& range : source.getDressedPolys())
        ranges[range->material].push_back(range.get());

    std::vector<std::vector<std::int32_t>> mergeClasses;
    const auto& merged = source.getVertexMerged();
    if (!merged.empty()) {
        mergeClasses.resize(merged.size());
        for (std::size_t v = 0; v < merged.size(); ++v)
            mergeClasses[static_cast<std::size_t>(merged[v])].push_back(static_cast<std::int32_t>(v));
    }

    for (const auto& [material, materialRanges] : ranges) {
        std::int32_t polygons = 0;
        for (const StaticMesh::DressedPolys* range : materialRanges)
            polygons += range->triCount + range->quadCount;
        if (polygons == 0)
            continue;
        PendingStaticPiece piece;
        MaterialPieceBuilder builder(source, *piece.mesh, mergeClasses);
        for (const StaticMesh::DressedPolys* range : materialRanges)
            builder.copyRange(*range);
        builder.finish();
        piece.handOver(material, meshes, materials);
    }
}

// Tessellation pieces destroyed unless handed over.
struct TemporaryTessellations {
    std::vector<Mesh*> meshes;
    TemporaryTessellations() = default;
    TemporaryTessellations(const TemporaryTessellations&) = delete;
    TemporaryTessellations& operator=(const TemporaryTessellations&) = delete;
    ~TemporaryTessellations() {
        for (Mesh* mesh : meshes)
            if (mesh != nullptr)
                mesh->destroyIfRequested(Core::Entity::deletion);
    }
};

// The temporary tessellations are made and destroyed with undo recording
// suspended; the new static meshes are created while it runs.
void explodeStaticByPatch(const StaticMesh& source, std::vector<Mesh*>& meshes,
                          std::vector<Mtl::Material*>& materials) {
    std::optional<Core::UndoRedoManager::ThreadDisabler> suspended;
    suspended.emplace();
    std::unique_ptr<Tessellation, void (*)(Tessellation*)> whole(
        source.toTessellation(),
        [](Tessellation* mesh) { mesh->destroyIfRequested(Core::Entity::deletion); });
    TemporaryTessellations parts;
    std::vector<Mtl::Material*> partMaterials;
    MeshExploder(*whole, false).explodeTessellation(parts.meshes, partMaterials);

    std::vector<Mesh*> converted;
    try {
        for (Mesh*& part : parts.meshes) {
            suspended.reset();
            converted.push_back(StaticMesh::createFromTessellation(part));
            suspended.emplace();
            part->destroyIfRequested(Core::Entity::deletion);
            part = nullptr;
        }
    } catch (...) {
        // The new static meshes go as they came, recorded; the temporary
        // tessellations left go unrecorded.
        suspended.reset();
        for (Mesh* mesh : converted)
            mesh->destroyIfRequested(Core::Entity::deletion);
        suspended.emplace();
        throw;
    }
    meshes.insert(meshes.end(), converted.begin(), converted.end());
    materials.insert(materials.end(), partMaterials.begin(), partMaterials.end());
}

} // namespace

void MeshExploder::explodeStaticMesh(std::vector<Mesh*>& meshes, std::vector<Mtl::Material*>& materials) {
    const auto& source = static_cast<const StaticMesh&>(mesh_);
    if (byMaterial_)
        explodeStaticByMaterial(source, meshes, materials);
    else
        explodeStaticByPatch(source, meshes, materials);
}

} // namespace Ormel::Polygonal
