#include "Polygonal/Repair/MultiplePolygonRemover.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace Ormel::Polygonal {

namespace {

// Whether `other` repeats `polygon` across their shared edge `shared`.
bool repeatsPolygonEdges(const Polygon& polygon, const Polygon& other, const Edge* shared) {
    if (other.edgeCount() != polygon.edgeCount())
        return false;
    for (std::int32_t i = 0; i < other.edgeCount(); ++i) {
        const Edge* edge = other.getEdge(i);
        if (edge == shared)
            continue;
        bool found = false;
        for (std::int32_t j = 0; j < polygon.edgeCount() && !found; ++j)
            found = polygon.getEdge(j) == edge;
        if (!found)
            return false;
    }
    return true;
}

} // namespace

void MultiplePolygonRemover::run() {
    std::unordered_set<const Polygon*> marked;
    std::vector<Polygon*> doomed;
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        bool duplicate = false;
        for (std::int32_t i = 0; i < polygon->edgeCount() && !duplicate; ++i) {
            Edge* edge = polygon->getEdge(i);
            for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
                 node = node->next) {
                const auto* other = static_cast<const Polygon*>(node->value);
                if (other == polygon || marked.count(other) != 0)
                    continue;
                if (repeatsPolygonEdges(*polygon, *other, edge)) {
                    duplicate = true;
                    break;
                }
            }
        }
        if (duplicate) {
            marked.insert(polygon);
            doomed.push_back(polygon);
        }
    }
    std::sort(doomed.begin(), doomed.end(),
              [](const Polygon* a, const Polygon* b) { return a->getId() < b->getId(); });
    tessellation_.lockChanges();
    try {
        for (Polygon* polygon : doomed)
            polygon->remove(nullptr, true);
    } catch (...) {
        tessellation_.unlockChanges();
        throw;
    }
    tessellation_.unlockChanges();
}

void removeDuplicatePolygons(Tessellation& tessellation) {
    MultiplePolygonRemover(tessellation).run();
}

} // namespace Ormel::Polygonal
