// Deleting polygons, patches and selections from a static mesh: the polygon
// arrays are rebuilt without them, the vertices compacted to those still
// used (every per-vertex array following), the ranges renumbered and every
// storage record told through its index maps. mergedVertexCount is counted
// again afterwards.

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMeshCheck.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/StaticMesh/StaticMeshSelection.h"

#include <algorithm>
#include <numeric>

namespace Ormel::Polygonal {

namespace {

[[noreturn]] void invalidDeletionArgument() {
    throw ExceptionPolygonal("invalid argument", "", "", 0);
}

template <class Indices> void checkIndices(const Indices& indices, std::size_t size) {
    for (std::int32_t index : indices)
        if (index < 0 || static_cast<std::size_t>(index) >= size)
            invalidDeletionArgument();
}

template <class Array> Array keepEntries(const Array& array, const std::vector<std::int32_t>& newToOld) {
    Array kept;
    if (array.empty())
        return kept;
    kept.reserve(newToOld.size());
    for (std::int32_t old : newToOld)
        kept.push_back(array[static_cast<std::size_t>(old)]);
    return kept;
}

// A patch record's polygons that exist (a record may hold stale indices).
void addPatchPolygons(const StaticMesh::AttributePrivate* record, std::size_t triangles, std::size_t quadrangles,
                      std::set<std::int32_t>& triangleSet, std::set<std::int32_t>& quadrangleSet) {
    if (record == nullptr)
        return;
    for (std::int32_t t : record->getPatchTriangles())
        if (t >= 0 && static_cast<std::size_t>(t) < triangles)
            triangleSet.insert(t);
    for (std::int32_t q : record->getPatchQuadrangles())
        if (q >= 0 && static_cast<std::size_t>(q) < quadrangles)
            quadrangleSet.insert(q);
}

void addRun(std::int32_t first, std::int32_t count, std::set<std::int32_t>& set) {
    for (std::int32_t i = 0; i < count; ++i)
        set.insert(first + i);
}

// The polygons that stay, in order, with the old-to-new map; `corner` sees
// every corner of every polygon with whether its polygon goes.
template <class Polygon, class Goes, class Corner>
std::vector<Polygon> keepPolygons(const std::vector<Polygon>& polygons, Goes&& goes, std::vector<std::int32_t>& map,
                                  Corner&& corner) {
    std::vector<Polygon> kept;
    kept.reserve(polygons.size());
    map.assign(polygons.size(), -1);
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        const bool removed = goes(p);
        for (std::int32_t v : polygons[p])
            corner(v, removed);
        if (!removed) {
            map[p] = static_cast<std::int32_t>(kept.size());
            kept.push_back(polygons[p]);
        }
    }
    return kept;
}

template <class Polygon> void renumberCorners(std::vector<Polygon>& polygons, const std::vector<std::int32_t>& map) {
    for (auto& polygon : polygons)
        for (std::int32_t& v : polygon)
            v = map[static_cast<std::size_t>(v)];
}

bool isPatchHolder(const StaticMesh::Attr& holder) {
    return holder.storage != nullptr && holder.storage->isPatch();
}

} // namespace

void StaticMesh::keepVertices(const std::vector<std::int32_t>& newToOld, bool skinning) {
    vertices_ = keepEntries(vertices_, newToOld);
    normals_ = keepEntries(normals_, newToOld);
    for (UVArray& uvs : uvs_)
        uvs = keepEntries(uvs, newToOld);
    tangents_ = keepEntries(tangents_, newToOld);
    curvatures_ = keepEntries(curvatures_, newToOld);
    vertexColors_ = keepEntries(vertexColors_, newToOld);
    if (skinning) {
        jointIndices_ = keepEntries(jointIndices_, newToOld);
        jointWeights_ = keepEntries(jointWeights_, newToOld);
    } else {
        jointIndices_.clear();
        jointWeights_.clear();
    }
}

void StaticMesh::deletePolygons(const std::vector<std::int32_t>& triangleIndices,
                                const std::vector<std::int32_t>& quadrangleIndices) {
    if (triangleIndices.empty() && quadrangleIndices.empty())
        return;
    checkIndices(triangleIndices, triangles_.size());
    checkIndices(quadrangleIndices, quadrangles_.size());
    setChanged();
    std::vector<bool> triangleRemoved(triangles_.size(), false);
    std::vector<bool> quadrangleRemoved(quadrangles_.size(), false);
    for (std::int32_t t : triangleIndices)
        triangleRemoved[static_cast<std::size_t>(t)] = true;
    for (std::int32_t q : quadrangleIndices)
        quadrangleRemoved[static_cast<std::size_t>(q)] = true;

    IndexMaps maps;
    std::vector<bool> used(vertices_.size(), false);
    auto useCorner = [&](std::int32_t v, bool removed) {
        if (removed)
            return;
        used[static_cast<std::size_t>(v)] = true;
        // The representative of a kept vertex is kept with it.
        if (!vertexMerged_.empty())
            used[static_cast<std::size_t>(vertexMerged_[static_cast<std::size_t>(v)])] = true;
    };
    std::vector<TriangleIndices> newTriangles = keepPolygons(
        triangles_, [&](std::size_t t) { return triangleRemoved[t]; }, maps.triangles, useCorner);
    std::vector<QuadrangleIndices> newQuadrangles = keepPolygons(
        quadrangles_, [&](std::size_t q) { return quadrangleRemoved[q]; }, maps.quadrangles, useCorner);

    maps.vertices.assign(vertices_.size(), -1);
    std::vector<std::int32_t> newToOld;
    for (std::size_t v = 0; v < vertices_.size(); ++v)
        if (used[v]) {
            maps.vertices[v] = static_cast<std::int32_t>(newToOld.size());
            newToOld.push_back(static_cast<std::int32_t>(v));
        }
    renumberCorners(newTriangles, maps.vertices);
    renumberCorners(newQuadrangles, maps.vertices);
    std::vector<std::int32_t> newMerged;
    if (!vertexMerged_.empty()) {
        newMerged.reserve(newToOld.size());
        for (std::int32_t old : newToOld)
            newMerged.push_back(maps.vertices[static_cast<std::size_t>(vertexMerged_[static_cast<std::size_t>(old)])]);
    }
    maps.polylines.resize(lines_.size());
    std::iota(maps.polylines.begin(), maps.polylines.end(), 0);
    maps.lineVertices.resize(linesVertices_.size());
    std::iota(maps.lineVertices.begin(), maps.lineVertices.end(), 0);

    DressedPolysList newRanges;
    for (auto& range : dressedPolys_) {
        auto keptRun = [](std::int32_t first, std::int32_t count, const std::vector<std::int32_t>& map,
                          std::int32_t& newFirst) {
            std::int32_t kept = 0;
            newFirst = -1;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int64_t old = static_cast<std::int64_t>(first) + i;
                if (old < 0 || static_cast<std::size_t>(old) >= map.size())
                    continue;
                const std::int32_t index = map[static_cast<std::size_t>(old)];
                if (index < 0)
                    continue;
                if (kept == 0)
                    newFirst = index;
                ++kept;
            }
            return kept;
        };
        auto renewed = std::make_unique<DressedPolys>();
        renewed->triCount = keptRun(range->firstTri, range->triCount, maps.triangles, renewed->firstTri);
        renewed->quadCount = keptRun(range->firstQuad, range->quadCount, maps.quadrangles, renewed->firstQuad);
        if (renewed->triCount == 0 && renewed->quadCount == 0)
            continue;
        renewed->material = range->material;
        renewed->externalId = range->externalId;
        renewed->typeCode = range->typeCode;
        if (range->storage != nullptr) {
            range->storage->remapIndices(maps);
            renewed->setStorage(range->takeStorage());
        }
        newRanges.push_back(std::move(renewed));
    }
    // The ranges with nothing left go here, with their records.
    dressedPolys_.swap(newRanges);
    newRanges.clear();
    remapAttributeStorage(maps, false);

    triangles_.swap(newTriangles);
    quadrangles_.swap(newQuadrangles);
    keepVertices(newToOld, hasSkinning());
    vertexMerged_.swap(newMerged);
    mergedVertexCount_ = countMergedVertices(*this);
}

void StaticMesh::deletePatches(const std::vector<DressedPolys*>& ranges, const std::vector<Attr*>& holders,
                               bool removePolygons) {
    if (removePolygons)
        setChanged();
    std::set<std::int32_t> triangles;
    std::set<std::int32_t> quadrangles;
    auto removeHolder = [&](auto& list, const Attr* holder, auto&& markOwnRuns) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() != holder)
                continue;
            if (!isPatchHolder(**it))
                return;
            if (removePolygons) {
                addPatchPolygons((*it)->storage, triangles_.size(), quadrangles_.size(), triangles, quadrangles);
                markOwnRuns(**it);
            }
            list.erase(it);
            markModified();
            return;
        }
    };
    for (DressedPolys* range : ranges)
        removeHolder(dressedPolys_, range, [&](const DressedPolys& own) {
            addRun(own.firstTri, own.triCount, triangles);
            addRun(own.firstQuad, own.quadCount, quadrangles);
        });
    for (Attr* holder : holders)
        removeHolder(attributes_, holder, [](const Attr&) {});
    if (removePolygons)
        deletePolygons({triangles.begin(), triangles.end()}, {quadrangles.begin(), quadrangles.end()});
}

void StaticMesh::deleteSelection(const std::set<std::int32_t>& patches, const std::set<std::int32_t>& ranges,
                                 const std::set<std::int32_t>& triangleIndices,
                                 const std::set<std::int32_t>& quadrangleIndices) {
    checkIndices(patches, attributes_.size());
    checkIndices(ranges, dressedPolys_.size());
    checkIndices(triangleIndices, triangles_.size());
    checkIndices(quadrangleIndices, quadrangles_.size());
    std::set<std::int32_t> triangleSet = triangleIndices;
    std::set<std::int32_t> quadrangleSet = quadrangleIndices;

    std::int32_t removedCount = 0;
    for (std::int32_t index : patches) {
        auto it = attributes_.begin() + (index - removedCount);
        if (!isPatchHolder(**it))
            continue;
        addPatchPolygons((*it)->storage, triangles_.size(), quadrangles_.size(), triangleSet, quadrangleSet);
        attributes_.erase(it);
        ++removedCount;
    }
    removedCount = 0;
    for (std::int32_t index : ranges) {
        auto it = dressedPolys_.begin() + (index - removedCount);
        addRun((*it)->firstTri, (*it)->triCount, triangleSet);
        addRun((*it)->firstQuad, (*it)->quadCount, quadrangleSet);
        dressedPolys_.erase(it);
        ++removedCount;
    }
    // Runs checked only by their own sizes may name polygons past the arrays.
    triangleSet.erase(triangleSet.lower_bound(static_cast<std::int32_t>(triangles_.size())), triangleSet.end());
    quadrangleSet.erase(quadrangleSet.lower_bound(static_cast<std::int32_t>(quadrangles_.size())),
                        quadrangleSet.end());

    IndexMaps maps;
    std::vector<std::int32_t> total(vertices_.size(), 0);
    std::vector<std::int32_t> removed(vertices_.size(), 0);
    auto countCorner = [&](std::int32_t v, bool goes) {
        ++total[static_cast<std::size_t>(v)];
        if (goes)
            ++removed[static_cast<std::size_t>(v)];
    };
    auto in = [](const std::set<std::int32_t>& set) {
        return [&set](std::size_t p) { return set.count(static_cast<std::int32_t>(p)) != 0; };
    };
    std::vector<TriangleIndices> newTriangles = keepPolygons(triangles_, in(triangleSet), maps.triangles, countCorner);
    std::vector<QuadrangleIndices> newQuadrangles =
        keepPolygons(quadrangles_, in(quadrangleSet), maps.quadrangles, countCorner);

    maps.vertices.assign(vertices_.size(), -1);
    std::vector<std::int32_t> newToOld;
    std::vector<std::int32_t> newMerged;
    std::vector<std::int32_t> substitute(vertexMerged_.empty() ? 0 : vertices_.size(), -1);
    for (std::size_t v = 0; v < vertices_.size(); ++v) {
        if (total[v] == removed[v])
            continue;
        const auto newIndex = static_cast<std::int32_t>(newToOld.size());
        maps.vertices[v] = newIndex;
        newToOld.push_back(static_cast<std::int32_t>(v));
        if (vertexMerged_.empty())
            continue;
        // A group whose representative goes (or comes later) is represented
        // by its first kept member.
        const auto representative = static_cast<std::size_t>(vertexMerged_[v]);
        if (maps.vertices[representative] < 0 && substitute[representative] < 0)
            substitute[representative] = newIndex;
        newMerged.push_back(substitute[representative] >= 0 ? substitute[representative]
                                                            : maps.vertices[representative]);
    }
    renumberCorners(newTriangles, maps.vertices);
    renumberCorners(newQuadrangles, maps.vertices);
    keepVertices(newToOld, !jointIndices_.empty() || !jointWeights_.empty());
    vertexMerged_.swap(newMerged);
    triangles_.swap(newTriangles);
    quadrangles_.swap(newQuadrangles);
    remapAttributeStorage(maps, false);

    auto shift = [](std::int32_t& first, std::int32_t& count, const std::set<std::int32_t>& set) {
        if (count <= 0)
            return;
        const std::int32_t end = first + count;
        std::int32_t below = 0;
        std::int32_t inside = 0;
        for (std::int32_t index : set) {
            if (index >= end)
                break;
            if (index < first)
                ++below;
            else
                ++inside;
        }
        first -= below;
        count -= inside;
    };
    for (auto& range : dressedPolys_) {
        if (range->storage != nullptr)
            range->storage->remapIndices(maps);
        shift(range->firstTri, range->triCount, triangleSet);
        shift(range->firstQuad, range->quadCount, quadrangleSet);
    }
    mergedVertexCount_ = countMergedVertices(*this);
    setChanged();
}

void deleteSelectedElements(const std::set<std::int32_t>& triangles, const std::set<std::int32_t>& quadrangles,
                            const std::set<std::int32_t>& patches, const std::set<std::int32_t>& ranges,
                            StaticMesh& mesh) {
    mesh.deleteSelection(patches, ranges, triangles, quadrangles);
}

} // namespace Ormel::Polygonal
