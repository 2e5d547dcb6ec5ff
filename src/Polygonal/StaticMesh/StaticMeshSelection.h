#pragma once
// Sub-element selections of a static mesh part and the actions on them: set
// arithmetic of the selection, connected-piece growth over the edges
// (through vertexMerged, so split vertices still join their polygons),
// orientation flips and deletion. Selections come from scripts: an index
// outside its array is refused with "invalid argument".

#include "Polygonal/StaticMesh/StaticMesh.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace Ormel::Polygonal {

class Element;

// Triangle indices, quadrangle indices, patch holders (positions in
// `attributes`) and ranges (positions in dressedPolys); a selected patch or
// range stands for the polygons it covers.
struct MeshElementSelection {
    std::set<std::int32_t> triangles;
    std::set<std::int32_t> quadrangles;
    std::set<std::int32_t> patches;
    std::set<std::int32_t> ranges;

    bool empty() const { return triangles.empty() && quadrangles.empty() && patches.empty() && ranges.empty(); }
    bool operator==(const MeshElementSelection& other) const = default;
};

using ElementReferences = std::set<Element*>;

// Inserts the elements not selected yet, reporting them in `added`; true
// when any was inserted.
bool addSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toAdd,
                          MeshElementSelection& added);
// Each element flips in or out, reported in `added` or `removed`; true when
// `toggled` holds any element.
bool toggleSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toggled,
                             MeshElementSelection& added, MeshElementSelection& removed);
// Erases the selected ones, reporting them; true when any was erased.
bool removeSelectionElements(MeshElementSelection& selection, const MeshElementSelection& toRemove,
                             MeshElementSelection& removed);
bool addElementReferences(ElementReferences& references, const ElementReferences& toAdd, ElementReferences& added);
bool removeElementReferences(ElementReferences& references, const ElementReferences& toRemove,
                             ElementReferences& removed);

// Undirected edge (smaller, larger vertex after vertexMerged) -> global
// indices of the polygons along it (quadrangle j is triangle count + j).
using EdgePolygonMap = std::map<std::pair<std::int32_t, std::int32_t>, std::set<std::int32_t>>;
EdgePolygonMap buildEdgePolygonMap(const StaticMesh& mesh);

// The selected triangles and quadrangles, patches and ranges unfolded;
// "invalid argument" for an index outside its array.
void gatherSelectedPolygons(const StaticMesh& mesh, const MeshElementSelection& selection,
                            std::set<std::int32_t>& triangles, std::set<std::int32_t>& quadrangles);
// Every polygon joined by edges to a selected one (triangles and quadrangles
// only).
MeshElementSelection collectConnectedPolygons(const StaticMesh& mesh, const MeshElementSelection& selection);
// Flips the selected polygons; vertices they share with unflipped polygons
// are split (the copies merge with the originals through vertexMerged).
void invertSelectedPolygons(StaticMesh& mesh, const MeshElementSelection& selection);
// Removes what the selection names (StaticMesh::deleteSelection).
void deleteSelectedElements(const std::set<std::int32_t>& triangles, const std::set<std::int32_t>& quadrangles,
                            const std::set<std::int32_t>& patches, const std::set<std::int32_t>& ranges,
                            StaticMesh& mesh);

} // namespace Ormel::Polygonal
