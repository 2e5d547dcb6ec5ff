// How StaticMesh answers the queries of the abstract mesh, and its read-only
// views of the material ranges.

#include "Material/Material.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <algorithm>
#include <tuple>

namespace Ormel::Polygonal {

std::int32_t StaticMesh::lineSegmentCount() const {
    std::int32_t segments = 0;
    for (const Polyline& line : lines_)
        if (!line.empty())
            segments += static_cast<std::int32_t>(line.size()) - 1;
    return segments;
}

std::int32_t StaticMesh::vertexCount() const {
    return mergedVertexCount_ + static_cast<std::int32_t>(linesVertices_.size());
}

bool StaticMesh::hasSkinning() const {
    return !jointIndices_.empty() && !joints_.empty() && !jointWeights_.empty();
}

bool StaticMesh::hasAttribute(std::int32_t attributeTypeCode) const {
    switch (attributeTypeCode) {
    case TypeCode::NormalAttribute:
        return hasNormals();
    case TypeCode::TextureCoordinatesAttribute:
        return hasUVs();
    case TypeCode::TangentAttribute:
        return hasTangents();
    case TypeCode::ColoredPatchAttribute:
        if (dressedPolys_.size() >= 2 || (dressedPolys_.size() == 1 && dressedPolys_[0]->material != nullptr))
            return true;
        break;
    default:
        break;
    }
    auto matches = [attributeTypeCode](std::int32_t held) {
        if (held == attributeTypeCode)
            return true;
        if (attributeTypeCode == TypeCode::CADPatchAttribute)
            return held == TypeCode::DomainPatchAttribute;
        if (attributeTypeCode == TypeCode::PatchAttribute)
            return held == TypeCode::DomainPatchAttribute || held == TypeCode::ColoredPatchAttribute ||
                   held == TypeCode::CADPatchAttribute;
        return false;
    };
    for (const auto& holder : attributes_)
        if (matches(holder->typeCode))
            return true;
    for (const auto& holder : dressedPolys_)
        if (matches(holder->typeCode))
            return true;
    return false;
}

void StaticMesh::collectMaterials(std::set<Mtl::Material*>& materials) const {
    for (const auto& range : dressedPolys_)
        if (range->material != nullptr)
            materials.insert(range->material);
}

void StaticMesh::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    for (const auto& range : dressedPolys_)
        owners.push_back(range.get());
}

namespace {

// Materials by entity id, none first, so that the order is the same on
// every run.
std::uint32_t materialKey(const Mtl::Material* material) {
    return material != nullptr ? material->getId() : 0;
}

bool equivalentMaterials(const Mtl::Material* a, const Mtl::Material* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || a->isEquivalent(*b);
}

} // namespace

std::vector<StaticMesh::DressedPolys> StaticMesh::getMergedDressedPolys() const {
    std::vector<const DressedPolys*> sorted;
    for (const auto& range : dressedPolys_)
        sorted.push_back(range.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const DressedPolys* a, const DressedPolys* b) {
        return std::make_tuple(a->firstTri, a->firstQuad, materialKey(a->material), a->triCount, a->quadCount,
                               a->externalId) < std::make_tuple(b->firstTri, b->firstQuad, materialKey(b->material),
                                                                b->triCount, b->quadCount, b->externalId);
    });
    std::vector<DressedPolys> merged;
    merged.reserve(sorted.size());
    for (const DressedPolys* range : sorted) {
        if (merged.empty()) {
            merged.emplace_back(*range);
            continue;
        }
        DressedPolys& last = merged.back();
        const bool apart =
            !equivalentMaterials(last.material, range->material) ||
            (last.triCount != 0 && range->triCount != 0 && last.firstTri + last.triCount != range->firstTri) ||
            (last.quadCount != 0 && range->quadCount != 0 && last.firstQuad + last.quadCount != range->firstQuad);
        if (apart) {
            merged.emplace_back(*range);
            continue;
        }
        if (last.triCount == 0)
            last.firstTri = range->firstTri;
        if (last.quadCount == 0)
            last.firstQuad = range->firstQuad;
        last.triCount += range->triCount;
        last.quadCount += range->quadCount;
    }
    return merged;
}

std::vector<std::vector<std::int32_t>> StaticMesh::getVertexTriangles() const {
    std::vector<std::vector<std::int32_t>> perVertex(vertices_.size());
    for (std::size_t t = 0; t < triangles_.size(); ++t)
        for (std::int32_t vertex : triangles_[t])
            if (vertex >= 0 && static_cast<std::size_t>(vertex) < perVertex.size())
                perVertex[static_cast<std::size_t>(vertex)].push_back(static_cast<std::int32_t>(t));
    return perVertex;
}

} // namespace Ormel::Polygonal
