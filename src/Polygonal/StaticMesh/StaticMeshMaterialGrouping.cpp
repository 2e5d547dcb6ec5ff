// Regrouping the polygons of a static mesh by material: either one range per
// material (sortPolygonsByMaterial) or every range kept, those of a material
// side by side (groupDressedPolysByMaterial). Materials are visited by
// entity id, none first, so that the result is the same on every run.
// Polygons that no range covers are kept after the ranges.

#include "Material/Material.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <map>
#include <numeric>
#include <unordered_map>

namespace Ormel::Polygonal {

namespace {

// None first, then by id; two materials without id by address.
struct MaterialOrder {
    bool operator()(const Mtl::Material* a, const Mtl::Material* b) const {
        return Core::EntityIdLess()(a, b);
    }
};

using MaterialGroups = std::map<Mtl::Material*, std::vector<StaticMesh::DressedPolys*>, MaterialOrder>;

// False when a polygon lies in two ranges: the ranges then do not describe
// one placement per polygon, and nothing is regrouped.
template <class Polygons>
bool coveredOnce(const Polygons& polygons, const StaticMesh::DressedPolysList& ranges, bool triangles) {
    std::vector<bool> covered(polygons.size(), false);
    for (const auto& range : ranges) {
        const std::int32_t first = triangles ? range->firstTri : range->firstQuad;
        const std::int32_t count = triangles ? range->triCount : range->quadCount;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int64_t index = static_cast<std::int64_t>(first) + i;
            if (index < 0 || static_cast<std::size_t>(index) >= covered.size() || covered[static_cast<std::size_t>(index)])
                return false;
            covered[static_cast<std::size_t>(index)] = true;
        }
    }
    return true;
}

// Copies a run of polygons to the end of `target`, recording where each went.
template <class Polygon>
void moveRun(const std::vector<Polygon>& source, std::int32_t first, std::int32_t count, std::vector<Polygon>& target,
             std::vector<std::int32_t>& map) {
    for (std::int32_t i = 0; i < count; ++i) {
        const auto old = static_cast<std::size_t>(first + i);
        map[old] = static_cast<std::int32_t>(target.size());
        target.push_back(source[old]);
    }
}

// The polygons no range moved, in their order, after the others.
template <class Polygon>
void keepUncovered(const std::vector<Polygon>& source, std::vector<Polygon>& target, std::vector<std::int32_t>& map) {
    for (std::size_t old = 0; old < source.size(); ++old)
        if (map[old] < 0) {
            map[old] = static_cast<std::int32_t>(target.size());
            target.push_back(source[old]);
        }
}

std::vector<std::int32_t> identityRegroupMap(std::size_t size) {
    std::vector<std::int32_t> map(size);
    std::iota(map.begin(), map.end(), 0);
    return map;
}

} // namespace

void StaticMesh::sortPolygonsByMaterial() {
    for (const auto& range : dressedPolys_)
        if (range->storage != nullptr)
            return;
    regroupByMaterial(false);
}

void StaticMesh::groupDressedPolysByMaterial() {
    regroupByMaterial(true);
}

void StaticMesh::regroupByMaterial(bool keepEveryRange) {
    MaterialGroups groups;
    for (const auto& range : dressedPolys_)
        groups[range->material].push_back(range.get());
    bool shared = false;
    for (const auto& [material, ranges] : groups)
        shared = shared || ranges.size() >= 2;
    if (!shared || (keepEveryRange && groups.size() < 2))
        return;
    if (!coveredOnce(triangles_, dressedPolys_, true) || !coveredOnce(quadrangles_, dressedPolys_, false))
        return;

    IndexMaps maps;
    maps.triangles.assign(triangles_.size(), -1);
    maps.quadrangles.assign(quadrangles_.size(), -1);
    std::vector<TriangleIndices> newTriangles;
    std::vector<QuadrangleIndices> newQuadrangles;
    newTriangles.reserve(triangles_.size());
    newQuadrangles.reserve(quadrangles_.size());
    std::vector<DressedPolys*> order;
    for (const auto& [material, ranges] : groups) {
        DressedPolys* head = ranges.front();
        std::int32_t triangles = 0;
        std::int32_t quadrangles = 0;
        for (DressedPolys* range : ranges) {
            const auto t = static_cast<std::int32_t>(newTriangles.size());
            const auto q = static_cast<std::int32_t>(newQuadrangles.size());
            moveRun(triangles_, range->firstTri, range->triCount, newTriangles, maps.triangles);
            moveRun(quadrangles_, range->firstQuad, range->quadCount, newQuadrangles, maps.quadrangles);
            triangles += range->triCount;
            quadrangles += range->quadCount;
            if (keepEveryRange || range == head) {
                range->firstTri = t;
                range->firstQuad = q;
                order.push_back(range);
            }
        }
        if (!keepEveryRange) {
            head->triCount = triangles;
            head->quadCount = quadrangles;
        }
    }
    keepUncovered(triangles_, newTriangles, maps.triangles);
    keepUncovered(quadrangles_, newQuadrangles, maps.quadrangles);
    maps.vertices = identityRegroupMap(vertices_.size());
    maps.polylines = identityRegroupMap(lines_.size());
    maps.lineVertices = identityRegroupMap(linesVertices_.size());

    std::unordered_map<DressedPolys*, std::size_t> positions;
    for (std::size_t i = 0; i < dressedPolys_.size(); ++i)
        positions[dressedPolys_[i].get()] = i;
    DressedPolysList kept;
    for (DressedPolys* range : order)
        kept.push_back(std::move(dressedPolys_[positions[range]]));
    dressedPolys_.swap(kept);
    // The ranges merged away (with no storage: sortPolygonsByMaterial
    // regroups only then) go with the old list.
    kept.clear();
    remapAttributeStorage(maps, keepEveryRange);
    triangles_.swap(newTriangles);
    quadrangles_.swap(newQuadrangles);
    setChanged();
}

void StaticMesh::setMaterial(Mtl::Material* material) {
    setChanged();
    for (const auto& range : dressedPolys_)
        range->setMaterial(material);
    sortPolygonsByMaterial();
}

} // namespace Ormel::Polygonal
