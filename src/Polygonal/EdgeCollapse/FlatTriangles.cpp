#include "Polygonal/EdgeCollapse/FlatTriangles.h"

#include "Geom/Projections.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <set>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

void removeFlatTriangles(Tessellation& tessellation, double tolerance) {
    // Candidates in polygon order (not by address): the result must not
    // depend on where the elements were allocated.
    std::vector<std::pair<Polygon*, std::int32_t>> candidates;
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        if (!polygon->isTriangle())
            continue;
        double best = 1e12;
        std::int32_t corner = -1;
        for (std::int32_t i = 0; i < 3; ++i) {
            const Edge* opposite = polygon->getEdge((i + 1) % 3);
            Geom::Point3 closest;
            Geom::projectOnSegment(closest, polygon->getVertex(i)->position,
                                   opposite->getFirstVertex()->position,
                                   opposite->getSecondVertex()->position);
            const double d = (closest - polygon->getVertex(i)->position).length();
            if (d < best) {
                best = d;
                corner = i;
            }
        }
        if (corner >= 0 && best <= tolerance)
            candidates.emplace_back(polygon, corner);
    }
    if (candidates.empty())
        return;

    // Elements taken out stay allocated until the end, so `touched` never
    // meets a reused address.
    std::vector<Element*> removed;
    std::set<const Element*> touched;
    auto collect = [&removed, &touched](std::size_t from) {
        for (std::size_t k = from; k < removed.size(); ++k)
            touched.insert(removed[k]);
    };
    try {
        for (const auto& [triangle, corner] : candidates) {
            if (touched.count(triangle) != 0 || triangle->isDeleted())
                continue;
            Vertex* vertex = triangle->getVertex(corner);
            if (touched.count(vertex) != 0 || vertex->isDeleted())
                continue;
            Edge* opposite = triangle->getEdge((corner + 1) % 3);
            Geom::Point3 x;
            double a = 0;
            Geom::projectOnSegment(x, vertex->position, opposite->getFirstVertex()->position,
                                   opposite->getSecondVertex()->position, &a);
            Vertex* target = nullptr;
            if ((opposite->getFirstVertex()->position - x).length() < tolerance)
                target = opposite->getFirstVertex();
            else if ((opposite->getSecondVertex()->position - x).length() < tolerance)
                target = opposite->getSecondVertex();
            else {
                // The split destroys what it replaces at once: those only
                // join `touched`.
                std::vector<Element*> replaced;
                target = opposite->split(a, &replaced, false);
                touched.insert(replaced.begin(), replaced.end());
            }
            const std::size_t before = removed.size();
            target->merge(vertex, &removed, false, nullptr, nullptr);
            collect(before);
        }
    } catch (...) {
        for (Element* element : removed)
            element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
        throw;
    }
    for (Element* element : removed)
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
}

} // namespace Ormel::Polygonal
