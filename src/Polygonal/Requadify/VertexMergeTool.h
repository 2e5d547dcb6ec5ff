#pragma once
// Collects pairs of vertices that must become one, closes them into groups
// (transitively) and merges every group into one vertex at the end, so that
// no merge works on a vertex an earlier merge already removed.

#include "Core/Entities/IndexProvider.h"

#include <cstdint>
#include <map>
#include <set>

namespace Ormel::Polygonal {

class Vertex;

class VertexMergeTool {
public:
    // Entity id order; vertices without id first, by address; null first.
    struct VertexOrder {
        bool operator()(const Vertex* a, const Vertex* b) const;
    };

    class VertexGroup {
    public:
        VertexGroup(VertexMergeTool* owner, std::uint32_t id) : owner(owner), id(id) {}
        // Every other vertex of the group is merged into the target, which is
        // returned and is then the group's only vertex.
        Vertex* mergeInto(Vertex* target);

        VertexMergeTool* owner;
        std::uint32_t id;
        std::set<Vertex*, VertexOrder> vertices;
    };

    VertexMergeTool() { groupIds.enableReuse(); }
    ~VertexMergeTool();
    VertexMergeTool(const VertexMergeTool&) = delete;
    VertexMergeTool& operator=(const VertexMergeTool&) = delete;

    void addPair(Vertex* a, Vertex* b);
    // Each group, in id order, into its first vertex.
    void mergeAll();

    VertexGroup* groupOf(Vertex* vertex) const;
    std::map<Vertex*, VertexGroup*, VertexOrder> vertexGroups;
    Core::IndexProvider<VertexGroup*> groupIds;

private:
    void deleteGroup(VertexGroup* group);
};

} // namespace Ormel::Polygonal
