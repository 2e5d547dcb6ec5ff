#include "Polygonal/Requadify/VertexMergeTool.h"

#include "Polygonal/Elements/Vertex.h"

#include <vector>

namespace Ormel::Polygonal {

bool VertexMergeTool::VertexOrder::operator()(const Vertex* a, const Vertex* b) const {
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    const std::uint32_t ia = a->getId();
    const std::uint32_t ib = b->getId();
    if (ia != ib)
        return ia < ib;
    return ia == 0 && a < b;
}

VertexMergeTool::~VertexMergeTool() {
    vertexGroups.clear();
    for (std::uint32_t id = 1; id <= groupIds.getCounter(); ++id)
        if (VertexGroup* group = groupIds.get(id))
            deleteGroup(group);
}

void VertexMergeTool::deleteGroup(VertexGroup* group) {
    groupIds.remove(group, group->id);
    delete group;
}

VertexMergeTool::VertexGroup* VertexMergeTool::groupOf(Vertex* vertex) const {
    const auto found = vertexGroups.find(vertex);
    return found == vertexGroups.end() ? nullptr : found->second;
}

void VertexMergeTool::addPair(Vertex* a, Vertex* b) {
    VertexGroup* ga = groupOf(a);
    VertexGroup* gb = groupOf(b);
    if (ga != nullptr && ga == gb)
        return;
    if (ga != nullptr && gb != nullptr) {
        for (Vertex* vertex : gb->vertices) {
            ga->vertices.insert(vertex);
            vertexGroups[vertex] = ga;
        }
        deleteGroup(gb);
    } else if (ga != nullptr) {
        ga->vertices.insert(b);
        vertexGroups[b] = ga;
    } else if (gb != nullptr) {
        gb->vertices.insert(a);
        vertexGroups[a] = gb;
    } else {
        auto* group = new VertexGroup(this, 0);
        group->id = groupIds.add(group);
        group->vertices.insert(a);
        group->vertices.insert(b);
        vertexGroups[a] = group;
        vertexGroups[b] = group;
    }
}

void VertexMergeTool::mergeAll() {
    std::vector<VertexGroup*> groups;
    for (std::uint32_t id = 1; id <= groupIds.getCounter(); ++id)
        if (VertexGroup* group = groupIds.get(id))
            groups.push_back(group);
    for (VertexGroup* group : groups)
        if (!group->vertices.empty())
            group->mergeInto(*group->vertices.begin());
}

Vertex* VertexMergeTool::VertexGroup::mergeInto(Vertex* target) {
    bool targetFound = false;
    const std::set<Vertex*, VertexOrder> members = vertices;
    for (Vertex* vertex : members) {
        if (vertex == target) {
            targetFound = true;
            continue;
        }
        owner->vertexGroups.erase(vertex);
        target->merge(vertex, nullptr, true, nullptr, nullptr);
    }
    vertices.clear();
    vertices.insert(target);
    if (!targetFound)
        owner->vertexGroups[target] = this;
    return target;
}

} // namespace Ormel::Polygonal
