#include "Polygonal/Welding/VertexMerger.h"

#include "Core/Entities/Entity.h"
#include "Geom/AABB.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Welding/VertexSegmentedArray.h"

#include <cmath>

namespace Ormel::Polygonal {

namespace {

void destroyMergedElements(std::vector<Element*>& removed) {
    for (Element* element : removed)
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    removed.clear();
}

} // namespace

VertexMerger::VertexMerger(const std::list<Vertex*>& vertices) : vertices(vertices.begin(), vertices.end()) {
    computeAxis();
}

VertexMerger::VertexMerger(const std::vector<Vertex*>& vertices) : vertices(vertices) {
    computeAxis();
}

void VertexMerger::computeAxis() {
    Geom::AABB box;
    for (const Vertex* vertex : vertices)
        box.addPoint(vertex->position);
    axis = vertices.empty() ? -1 : box.longestAxis();
}

void VertexMerger::merge(double tolerance) {
    if (vertices.size() < 2)
        return;
    VertexSegmentedArray sorted;
    for (Vertex* vertex : vertices)
        sorted.push_back(vertex);
    sorted.sortAlong(axis);
    const std::size_t count = sorted.size();
    std::vector<bool> taken(count, false);
    vertices.clear();
    std::vector<Element*> removed;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            if (taken[i])
                continue;
            Vertex* kept = sorted[i];
            if (kept->isDeleted())
                continue;
            const Geom::Point3 p = kept->position;
            const double d = p[axis];
            std::vector<std::size_t> candidates;
            for (std::size_t j = i + 1; j < count; ++j) {
                if (taken[j])
                    continue;
                const Geom::Point3& q = sorted[j]->position;
                if (std::fabs(q[axis] - d) > tolerance)
                    break;
                if ((q - p).length() < tolerance)
                    candidates.push_back(j);
            }
            for (std::size_t j : candidates) {
                taken[j] = true;
                Vertex* other = sorted[j];
                if (other->isDeleted())
                    continue;
                // Joined by an edge, the merged vertex stays allocated (in
                // the removed list or alive) after the merge; otherwise it
                // may be freed by it and is not read again.
                const bool joined = kept->getEdgeTo(other) != nullptr;
                kept->merge(other, &removed, false, nullptr, nullptr);
                if (kept->isDeleted()) {
                    // The merge took the kept vertex out: a partner that
                    // survived takes its place.
                    kept = joined && !other->isDeleted() ? other : nullptr;
                    break;
                }
            }
            if (kept != nullptr)
                vertices.push_back(kept);
        }
    } catch (...) {
        destroyMergedElements(removed);
        throw;
    }
    destroyMergedElements(removed);
}

} // namespace Ormel::Polygonal
