#include "Polygonal/Attributes/Flags/FlagAttributeStaticMeshPrivate.h"

#include "Core/Persistence/Serializer.h"

namespace Ormel::Polygonal {

namespace {

// Each entry through the map; negative images are dropped. An empty map
// leaves the list alone.
bool remap(std::vector<std::int32_t>& list, const std::vector<std::int32_t>& map) {
    if (map.empty())
        return false;
    bool changed = false;
    std::size_t kept = 0;
    for (const std::int32_t index : list) {
        const std::int32_t image =
            index >= 0 && static_cast<std::size_t>(index) < map.size() ? map[static_cast<std::size_t>(index)] : -1;
        changed = changed || image != index;
        if (image >= 0)
            list[kept++] = image;
    }
    list.resize(kept);
    return changed;
}

bool remapPairs(std::vector<std::int32_t>& list, const std::vector<std::int32_t>& map) {
    if (map.empty())
        return false;
    auto imageOf = [&](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < map.size() ? map[static_cast<std::size_t>(index)] : -1;
    };
    bool changed = list.size() % 2 != 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        const std::int32_t a = imageOf(list[i]);
        const std::int32_t b = imageOf(list[i + 1]);
        changed = changed || a != list[i] || b != list[i + 1];
        if (a >= 0 && b >= 0) {
            list[kept++] = a;
            list[kept++] = b;
        }
    }
    list.resize(kept);
    return changed;
}

} // namespace

void writeIndexList(Core::Serializer& serializer, const std::vector<std::int32_t>& list) {
    serializer.writeUInt64(list.size());
    for (const std::int32_t index : list)
        serializer.writeInt32(index);
}

void readIndexList(Core::Serializer& serializer, std::vector<std::int32_t>& list) {
    list.clear();
    const std::uint64_t count = serializer.readListCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::int32_t index = 0;
        serializer.readInt32(index);
        list.push_back(index);
    }
}

void FlagAttributeStaticMeshPrivate::copyListsTo(FlagAttributeStaticMeshPrivate& copy) const {
    copy.owner = owner;
    copy.name = name;
    copy.vertices = vertices;
    copy.lineVertices = lineVertices;
    copy.edges = edges;
    copy.triangles = triangles;
    copy.quadrangles = quadrangles;
    copy.freeEdges = freeEdges;
    copy.freeVertices = freeVertices;
}

StaticMesh::AttributePrivate* FlagAttributeStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new FlagAttributeStaticMeshPrivate;
    copyListsTo(*copy);
    return copy;
}

void FlagAttributeStaticMeshPrivate::remapIndices(const StaticMesh::IndexMaps& maps) {
    bool changed = remap(vertices, maps.vertices);
    changed = remapPairs(edges, maps.vertices) || changed;
    changed = remap(triangles, maps.triangles) || changed;
    changed = remap(quadrangles, maps.quadrangles) || changed;
    changed = remap(freeEdges, maps.polylines) || changed;
    changed = remap(lineVertices, maps.lineVertices) || changed;
    remapChanged_ = changed;
}

void FlagAttributeStaticMeshPrivate::write(Core::Serializer& serializer) const {
    TessellationAttributeStaticMeshPrivate::write(serializer);
    for (const auto* list : {&vertices, &lineVertices, &edges, &triangles, &quadrangles, &freeEdges, &freeVertices})
        writeIndexList(serializer, *list);
}

void FlagAttributeStaticMeshPrivate::read(Core::Serializer& serializer) {
    TessellationAttributeStaticMeshPrivate::read(serializer);
    for (auto* list : {&vertices, &lineVertices, &edges, &triangles, &quadrangles, &freeEdges, &freeVertices})
        readIndexList(serializer, *list);
}

} // namespace Ormel::Polygonal
