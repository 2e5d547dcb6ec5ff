// Read-only questions about the tree: part occurrences, counts, bounds,
// instances and a structural fingerprint. Counts are summed in 64 bits.

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/AABB.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/OBB.h"
#include "Geom/PrincipalAxes.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Checksum/TreeChecksum.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Module/TypeCodes.h"
#include "Scene/SceneI/Impl.h"
#include "Scene/SceneI/Lookups.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/MeshAccess.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <set>

namespace Ormel::SceneI::Impl {

using Scene::Occurrence;

namespace {

Scene::Part* statisticsPartOf(const Occurrence* occurrence) {
    return static_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
}

// The mesh of the part's active shape when that is a tessellated shape.
Polygonal::Mesh* statisticsMeshOf(const Scene::Part* part) {
    Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
    return shape != nullptr ? shape->getMesh() : nullptr;
}

std::uint64_t statisticsPointCountOf(const Polygonal::Mesh* mesh) {
    const auto* staticMesh = dynamic_cast<const Polygonal::StaticMesh*>(mesh);
    return staticMesh != nullptr ? staticMesh->getPoints().size() : 0u;
}

// Identifiers that name no occurrence are dropped; when none is left, every
// part occurrence under the active root.
std::vector<Occurrence*> statisticsPartOccurrences(const CoreI::List<std::uint32_t>& ids) {
    std::vector<std::uint32_t> valid;
    for (const Occurrence* occurrence : Scene::toOccurrences(toIdVector(ids)))
        valid.push_back(occurrence->getId());
    return Scene::collectPartOccurrences(valid);
}

// The walk that getPolygonCount and getVertexCount share: each counted
// part occurrence's mesh is handed to `add`; an engine error on one
// occurrence is logged and that occurrence skipped.
template <class Add>
void forEachCountedMesh(const CoreI::List<std::uint32_t>& occurrences, bool countOnceEachInstance,
                        bool countHidden, Add&& add) {
    std::set<const Scene::Part*> seen;
    for (Occurrence* occurrence : statisticsPartOccurrences(occurrences)) {
        try {
            const Scene::Part* part = statisticsPartOf(occurrence);
            if (part == nullptr || (!countHidden && occurrence->isHidden()))
                continue;
            if (countOnceEachInstance && !seen.insert(part).second)
                continue;
            if (const Polygonal::Mesh* mesh = statisticsMeshOf(part))
                add(*mesh);
        } catch (const Ormel::Exception& error) {
            error.log();
        }
    }
}

class SubTreeStatsCounter : public Scene::OccurrenceTraverser {
public:
    bool onEnterOccurrence(Occurrence* occurrence) override {
        const Scene::Part* part = statisticsPartOf(occurrence);
        if (part == nullptr)
            return true;
        std::uint64_t polygons = 0;
        std::uint64_t vertices = 0;
        if (Scene::TessellatedShape* shape = part->getTessellatedShape())
            if (const Polygonal::Mesh* mesh = shape->getMesh()) {
                polygons = static_cast<std::uint64_t>(mesh->triangleCount()) +
                           2 * static_cast<std::uint64_t>(mesh->quadrangleCount());
                vertices = static_cast<std::uint64_t>(mesh->vertexCount());
            }
        ++stats.partOccurrenceCount;
        stats.triangleOccurrenceCount += polygons;
        stats.vertexOccurrenceCount += vertices;
        if (parts_.insert(part).second) {
            ++stats.partCount;
            stats.triangleCount += polygons;
            stats.vertexCount += vertices;
        }
        return true;
    }
    GetSubTreeStatsResult stats;

private:
    std::set<const Scene::Part*> parts_;
};

} // namespace

CoreI::List<std::uint32_t> getPartOccurrences(std::uint32_t from) {
    Occurrence* start = from == 0 ? Scene::OrmelScene::instance()->getMainRoot() : Scene::getOccurrence(from);
    if (start == nullptr)
        throw ExceptionProductStructure("Invalid root", "", "", 0);
    return toIdList(Scene::findWithComponent(start, Scene::TypeCode::Part, true));
}

CoreI::List<std::uint32_t> findPartOccurrencesInAABB(const GeomI::AABB& aabb) {
    // Boxes meet when they overlap or touch; hidden parts count too.
    const Geom::AABB box = GeomI::toEngine(aabb);
    std::vector<Occurrence*> found;
    for (Occurrence* occurrence :
         Scene::findWithComponent(Scene::OrmelScene::instance()->getMainRoot(), Scene::TypeCode::Part, true))
        if (occurrence->getWorldAABB().intersects(box))
            found.push_back(occurrence);
    return toIdList(found);
}

GeomI::AABB getAABB(const CoreI::List<std::uint32_t>& occurrences) {
    Geom::AABB box;
    for (const std::uint32_t id : occurrences) {
        if (const Occurrence* occurrence = Scene::getOccurrence(id))
            box.add(occurrence->getWorldAABB());
        else
            Core::printWarning("Invalid scene path");
    }
    return GeomI::toInterface(box);
}

GeomI::OBB getOBB(const CoreI::List<std::uint32_t>& occurrences) {
    std::vector<Geom::Point3> points;
    for (Occurrence* occurrence : statisticsPartOccurrences(occurrences)) {
        const Scene::Part* part = statisticsPartOf(occurrence);
        Scene::TessellatedShape* shape =
            part != nullptr ? Scene::asTessellatedShape(part->getActiveShape()) : nullptr;
        if (shape == nullptr || shape->getMesh() == nullptr)
            continue;
        const Geom::Matrix4 matrix = occurrence->getGlobalMatrix();
        Scene::StaticMeshAccess access(shape);
        if (const Polygonal::StaticMesh* mesh = access.getStaticMesh()) {
            const std::vector<std::int32_t>& merged = mesh->getVertexMerged();
            const std::vector<Geom::Point3>& vertices = mesh->getVertices();
            for (std::size_t i = 0; i < vertices.size(); ++i)
                if (merged.empty() || merged[i] == static_cast<std::int32_t>(i))
                    points.push_back(matrix.transformPoint(vertices[i]));
            for (const Geom::Point3& vertex : mesh->getLinesVertices())
                points.push_back(matrix.transformPoint(vertex));
            for (const Geom::Point3& point : mesh->getPoints())
                points.push_back(matrix.transformPoint(point));
        }
        access.finish();
    }
    // Without any point, the box is the zero box at the origin.
    Geom::OBB box{};
    if (!points.empty())
        Geom::computePrincipalAxes(box, points);
    return GeomI::toInterface(box);
}

std::uint64_t getPolygonCount(const CoreI::List<std::uint32_t>& occurrences, bool asTriangleCount,
                              bool countOnceEachInstance, bool countHidden) {
    std::uint64_t count = 0;
    const std::uint64_t quadrangleWeight = asTriangleCount ? 2 : 1;
    forEachCountedMesh(occurrences, countOnceEachInstance, countHidden, [&](const Polygonal::Mesh& mesh) {
        count += static_cast<std::uint64_t>(mesh.triangleCount()) +
                 quadrangleWeight * static_cast<std::uint64_t>(mesh.quadrangleCount());
    });
    return count;
}

std::uint64_t getVertexCount(const CoreI::List<std::uint32_t>& occurrences, bool countOnceEachInstance,
                             bool countHidden, bool countPoints) {
    std::uint64_t count = 0;
    forEachCountedMesh(occurrences, countOnceEachInstance, countHidden, [&](const Polygonal::Mesh& mesh) {
        count += static_cast<std::uint64_t>(mesh.vertexCount());
        if (countPoints)
            count += statisticsPointCountOf(&mesh);
    });
    return count;
}

GetSubTreeStatsResult getSubTreeStats(std::uint32_t root) {
    Occurrence* start = Scene::getOccurrence(root);
    if (start == nullptr)
        start = Scene::OrmelScene::instance()->getMainRoot();
    SubTreeStatsCounter counter;
    counter.traverse(start);
    return counter.stats;
}

CoreI::List<std::uint32_t> getReferencers(std::uint32_t prototype) {
    return toIdList(validOccurrence(prototype)->getInstances());
}

CoreI::String computeSubTreeChecksum(std::uint32_t root) {
    Occurrence* start = Scene::getOccurrence(root);
    if (start == nullptr)
        start = Scene::OrmelScene::instance()->getMainRoot();
    Scene::TreeChecksum checksum;
    return CoreI::String(Scene::checksumToText(Scene::computeChecksum(checksum, start)));
}

} // namespace Ormel::SceneI::Impl
