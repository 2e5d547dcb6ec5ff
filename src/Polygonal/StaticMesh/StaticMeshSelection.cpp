#include "Polygonal/StaticMesh/StaticMeshSelection.h"

#include "Core/Exception.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <deque>

namespace Ormel::Polygonal {

namespace {

[[noreturn]] void invalidArgument() {
    throw ExceptionPolygonal("invalid argument", "", "", 0);
}

void checkIndices(const std::set<std::int32_t>& indices, std::size_t size) {
    if (!indices.empty() && (*indices.begin() < 0 || static_cast<std::size_t>(*indices.rbegin()) >= size))
        invalidArgument();
}

// The four sets of a selection, in their order.
template <class Selection> auto setsOf(Selection& selection) {
    return std::array{&selection.triangles, &selection.quadrangles, &selection.patches, &selection.ranges};
}

std::int32_t representative(const StaticMesh& mesh, std::int32_t vertex) {
    const auto& merged = mesh.getVertexMerged();
    return merged.empty() ? vertex : merged[static_cast<std::size_t>(vertex)];
}

using SelectionEdge = std::pair<std::int32_t, std::int32_t>;

SelectionEdge edgeKey(std::int32_t a, std::int32_t b) {
    return a < b ? SelectionEdge{a, b} : SelectionEdge{b, a};
}

// The edges of a polygon, corners through vertexMerged: (0,1), (1,2), ...,
// (last,0).
template <class Polygon> std::vector<SelectionEdge> edgesOf(const StaticMesh& mesh, const Polygon& polygon) {
    std::vector<SelectionEdge> edges;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        edges.push_back(edgeKey(representative(mesh, polygon[i]),
                                representative(mesh, polygon[(i + 1) % polygon.size()])));
    return edges;
}

} // namespace

bool addSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toAdd,
                          MeshElementSelection& added) {
    bool any = false;
    auto targets = setsOf(selection);
    auto sources = setsOf(toAdd);
    auto reports = setsOf(added);
    for (std::size_t s = 0; s < targets.size(); ++s)
        for (std::int32_t element : *sources[s])
            if (targets[s]->insert(element).second) {
                reports[s]->insert(element);
                any = true;
            }
    return any;
}

bool toggleSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toggled,
                             MeshElementSelection& added, MeshElementSelection& removed) {
    auto targets = setsOf(selection);
    auto sources = setsOf(toggled);
    auto addedSets = setsOf(added);
    auto removedSets = setsOf(removed);
    for (std::size_t s = 0; s < targets.size(); ++s)
        for (std::int32_t element : *sources[s]) {
            if (targets[s]->insert(element).second) {
                addedSets[s]->insert(element);
            } else {
                targets[s]->erase(element);
                removedSets[s]->insert(element);
            }
        }
    return !toggled.empty();
}

bool removeSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toRemove,
                             MeshElementSelection& removed) {
    bool any = false;
    auto targets = setsOf(selection);
    auto sources = setsOf(toRemove);
    auto reports = setsOf(removed);
    for (std::size_t s = 0; s < targets.size(); ++s)
        for (std::int32_t element : *sources[s])
            if (targets[s]->erase(element) != 0) {
                reports[s]->insert(element);
                any = true;
            }
    return any;
}

bool addElementReferences(ElementReferences& references, const ElementReferences& toAdd, ElementReferences& added) {
    bool any = false;
    for (Element* element : toAdd)
        if (references.insert(element).second) {
            added.insert(element);
            any = true;
        }
    return any;
}

bool removeElementReferences(ElementReferences& references, const ElementReferences& toRemove,
                             ElementReferences& removed) {
    bool any = false;
    for (Element* element : toRemove)
        if (references.erase(element) != 0) {
            removed.insert(element);
            any = true;
        }
    return any;
}

EdgePolygonMap buildEdgePolygonMap(const StaticMesh& mesh) {
    EdgePolygonMap map;
    const auto triangleCount = static_cast<std::int32_t>(mesh.getTriangles().size());
    for (std::int32_t t = 0; t < triangleCount; ++t)
        for (const SelectionEdge& edge : edgesOf(mesh, mesh.getTriangles()[static_cast<std::size_t>(t)]))
            map[edge].insert(t);
    for (std::size_t q = 0; q < mesh.getQuadrangles().size(); ++q)
        for (const SelectionEdge& edge : edgesOf(mesh, mesh.getQuadrangles()[q]))
            map[edge].insert(triangleCount + static_cast<std::int32_t>(q));
    return map;
}

void gatherSelectedPolygons(const StaticMesh& mesh, const MeshElementSelection& selection,
                            std::set<std::int32_t>& triangles, std::set<std::int32_t>& quadrangles) {
    const std::size_t triangleCount = mesh.getTriangles().size();
    const std::size_t quadrangleCount = mesh.getQuadrangles().size();
    checkIndices(selection.triangles, triangleCount);
    checkIndices(selection.quadrangles, quadrangleCount);
    checkIndices(selection.patches, mesh.getAttributes().size());
    checkIndices(selection.ranges, mesh.getDressedPolys().size());
    triangles.insert(selection.triangles.begin(), selection.triangles.end());
    quadrangles.insert(selection.quadrangles.begin(), selection.quadrangles.end());
    auto addExisting = [](const std::vector<std::int32_t>& indices, std::size_t size, std::set<std::int32_t>& set) {
        for (std::int32_t index : indices)
            if (index >= 0 && static_cast<std::size_t>(index) < size)
                set.insert(index);
    };
    for (std::int32_t patch : selection.patches) {
        const StaticMesh::AttributePrivate* record = mesh.getAttributes()[static_cast<std::size_t>(patch)]->storage;
        if (record == nullptr || !record->isPatch())
            continue;
        addExisting(record->getPatchTriangles(), triangleCount, triangles);
        addExisting(record->getPatchQuadrangles(), quadrangleCount, quadrangles);
    }
    for (std::int32_t index : selection.ranges) {
        const StaticMesh::DressedPolys& range = *mesh.getDressedPolys()[static_cast<std::size_t>(index)];
        addExisting(range.getTriangleIndices(), triangleCount, triangles);
        addExisting(range.getQuadrangleIndices(), quadrangleCount, quadrangles);
    }
}

MeshElementSelection collectConnectedPolygons(const StaticMesh& mesh, const MeshElementSelection& selection) {
    std::set<std::int32_t> triangles;
    std::set<std::int32_t> quadrangles;
    gatherSelectedPolygons(mesh, selection, triangles, quadrangles);
    const auto triangleCount = static_cast<std::int32_t>(mesh.getTriangles().size());
    std::vector<std::int32_t> seeds(triangles.begin(), triangles.end());
    for (std::int32_t q : quadrangles)
        seeds.push_back(triangleCount + q);

    const EdgePolygonMap map = buildEdgePolygonMap(mesh);
    std::vector<bool> visited(mesh.getTriangles().size() + mesh.getQuadrangles().size(), false);
    MeshElementSelection result;
    std::deque<std::int32_t> queue;
    auto visit = [&](std::int32_t polygon) {
        visited[static_cast<std::size_t>(polygon)] = true;
        if (polygon < triangleCount)
            result.triangles.insert(polygon);
        else
            result.quadrangles.insert(polygon - triangleCount);
        queue.push_back(polygon);
    };
    for (std::int32_t seed : seeds) {
        if (visited[static_cast<std::size_t>(seed)])
            continue;
        visit(seed);
        while (!queue.empty()) {
            const std::int32_t polygon = queue.front();
            queue.pop_front();
            const std::vector<SelectionEdge> edges =
                polygon < triangleCount
                    ? edgesOf(mesh, mesh.getTriangles()[static_cast<std::size_t>(polygon)])
                    : edgesOf(mesh, mesh.getQuadrangles()[static_cast<std::size_t>(polygon - triangleCount)]);
            for (const SelectionEdge& edge : edges) {
                auto found = map.find(edge);
                if (found == map.end())
                    throw ExceptionCore("unable to access this element", "", "", 0);
                for (std::int32_t neighbour : found->second)
                    if (neighbour != polygon && !visited[static_cast<std::size_t>(neighbour)])
                        visit(neighbour);
            }
        }
    }
    return result;
}

} // namespace Ormel::Polygonal
