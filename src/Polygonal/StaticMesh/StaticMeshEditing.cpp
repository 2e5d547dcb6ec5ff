// Copying a static mesh and removing whole kinds of data from it. Every
// storage record that outlives a renumbering is told of it through its
// index maps.

#include "Core/Entities/CloneMap.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <numeric>

namespace Ormel::Polygonal {

namespace {

std::vector<std::int32_t> identityMap(std::size_t size) {
    std::vector<std::int32_t> map(size);
    std::iota(map.begin(), map.end(), 0);
    return map;
}

// The attribute-kind rule of removeAttribute: a kind also covers the patch
// kinds derived from it.
bool kindMatches(std::int32_t held, std::int32_t asked) {
    if (held == asked)
        return true;
    if (asked == TypeCode::PatchAttribute)
        return held == TypeCode::ColoredPatchAttribute || held == TypeCode::CADPatchAttribute ||
               held == TypeCode::DomainPatchAttribute;
    if (asked == TypeCode::CADPatchAttribute)
        return held == TypeCode::DomainPatchAttribute;
    return false;
}

} // namespace

StaticMesh* StaticMesh::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new StaticMesh();
    copy->vertexMerged_ = vertexMerged_;
    copy->vertices_ = vertices_;
    copy->linesVertices_ = linesVertices_;
    copy->triangles_ = triangles_;
    copy->quadrangles_ = quadrangles_;
    copy->lines_ = lines_;
    copy->points_ = points_;
    copy->pointsColors_ = pointsColors_;
    copy->pointsNormals_ = pointsNormals_;
    copy->normals_ = normals_;
    copy->uvs_ = uvs_;
    copy->tangents_ = tangents_;
    copy->vertexColors_ = vertexColors_;
    copy->curvatures_ = curvatures_;
    copy->uvSlots_ = uvSlots_;
    copy->uvChannels_ = uvChannels_;
    for (const auto& range : dressedPolys_) {
        auto rangeCopy = std::make_unique<DressedPolys>();
        rangeCopy->material = range->getMaterial();
        rangeCopy->firstTri = range->firstTri;
        rangeCopy->triCount = range->triCount;
        rangeCopy->firstQuad = range->firstQuad;
        rangeCopy->quadCount = range->quadCount;
        rangeCopy->typeCode = range->typeCode;
        if (range->storage != nullptr)
            rangeCopy->setStorage(range->storage->clone(cloneMap));
        copy->dressedPolys_.push_back(std::move(rangeCopy));
    }
    copy->joints_ = joints_;
    copy->reattachJoints();
    copy->inverseBindMatrices_ = inverseBindMatrices_;
    copy->jointIndices_ = jointIndices_;
    copy->jointWeights_ = jointWeights_;
    for (const auto& holder : attributes_)
        copy->attributes_.push_back(holder->clone(cloneMap));
    copy->mergedVertexCount_ = mergedVertexCount_;
    copy->changed_ = changed_;
    for (const auto& run : stylizedLines_)
        copy->stylizedLines_.push_back(run->clone(cloneMap));
    return copy;
}

void StaticMesh::remapAttributeStorage(const IndexMaps& maps, bool ranges) {
    for (const auto& holder : attributes_)
        if (holder->storage != nullptr)
            holder->storage->remapIndices(maps);
    if (ranges)
        for (const auto& range : dressedPolys_)
            if (range->storage != nullptr)
                range->storage->remapIndices(maps);
}

void StaticMesh::removeFreeVertices() {
    setChanged();
    points_.clear();
    pointsColors_.clear();
    pointsNormals_.clear();
}

void StaticMesh::removeFreeEdges() {
    setChanged();
    lines_.clear();
    stylizedLines_.clear();
    linesVertices_.clear();
}

void StaticMesh::removePolygons() {
    IndexMaps maps;
    maps.triangles.assign(triangles_.size(), -1);
    maps.quadrangles.assign(quadrangles_.size(), -1);
    maps.vertices.assign(vertices_.size(), -1);
    maps.polylines = identityMap(lines_.size());
    maps.lineVertices = identityMap(linesVertices_.size());
    triangles_.clear();
    quadrangles_.clear();
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    uvChannels_.clear();
    uvSlots_.clear();
    // Every per-vertex array goes with the vertices, so that none is left
    // longer than the (empty) vertex list.
    tangents_.clear();
    vertexColors_.clear();
    curvatures_.clear();
    jointIndices_.clear();
    jointWeights_.clear();
    vertexMerged_.clear();
    mergedVertexCount_ = 0;
    dressedPolys_.clear();
    setChanged();
    remapAttributeStorage(maps, false);
    markModified();
}

void StaticMesh::removeAttribute(std::int32_t attributeTypeCode) {
    switch (attributeTypeCode) {
    case TypeCode::NormalAttribute:
        normals_.clear();
        markModified();
        return;
    case TypeCode::TextureCoordinatesAttribute:
        uvSlots_.clear();
        uvChannels_.clear();
        uvs_.clear();
        markModified();
        return;
    case TypeCode::TangentAttribute:
        tangents_.clear();
        markModified();
        return;
    default:
        break;
    }
    auto matchingHolders = [attributeTypeCode](auto& list, auto&& extra) {
        std::remove_reference_t<decltype(list)> kept;
        std::size_t removed = 0;
        for (auto& holder : list) {
            if (kindMatches(holder->typeCode, attributeTypeCode) || extra(*holder)) {
                holder.reset();
                ++removed;
            } else {
                kept.push_back(std::move(holder));
            }
        }
        list.swap(kept);
        return removed;
    };
    const std::size_t holders = matchingHolders(attributes_, [](const Attr&) { return false; });
    const std::size_t ranges = matchingHolders(dressedPolys_, [attributeTypeCode](const DressedPolys& range) {
        return attributeTypeCode == TypeCode::ColoredPatchAttribute && range.material != nullptr;
    });
    for (std::size_t i = 0; i < holders + ranges; ++i)
        markModified();
}

} // namespace Ormel::Polygonal
