// The wedges around a vertex: the polygons between consecutive cut edges.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>

namespace Ormel::Polygonal {

void Vertex::getWedges(std::vector<Edge*>& cuts, std::vector<std::vector<Polygon*>>& wedges,
                       std::vector<std::vector<bool>>& directions) {
    const std::vector<Polygon*> polygons = getPolygons();
    for (Polygon* polygon : polygons)
        polygon->setFlag(TessellationMark);
    std::vector<Edge*> marked;
    for (Edge* cut : cuts) {
        cut->setFlag(TessellationMark);
        marked.push_back(cut);
    }
    std::vector<Edge*> edges;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next)
        edges.push_back(static_cast<Edge*>(node->value));
    for (Edge* edge : edges) {
        if (edge->hasFlag(TessellationMark) || edge->getConnectivity() == Manifold)
            continue;
        edge->setFlag(TessellationMark);
        marked.push_back(edge);
        cuts.push_back(edge);
    }
    if (cuts.empty() && !edges.empty()) {
        edges.front()->setFlag(TessellationMark);
        marked.push_back(edges.front());
        cuts.push_back(edges.front());
    }

    for (std::size_t c = 0; c < cuts.size(); ++c) {
        Edge* start = cuts[c];
        for (Element* element : start->getIncidentElementVector()) {
            auto* polygon = static_cast<Polygon*>(element);
            if (!polygon->hasFlag(TessellationMark))
                continue;
            std::vector<Polygon*> wedge{polygon};
            std::vector<bool> direction{polygon->getOutgoingEdge(this) == start};
            polygon->clearFlag(TessellationMark);
            int leaving = 0;
            Edge* crossed = polygon->getOtherEdgeAtVertex(start, this);
            while (crossed != nullptr && !crossed->hasFlag(TessellationMark)) {
                polygon = crossed->getOtherPolygon(polygon);
                if (polygon == nullptr || !polygon->hasFlag(TessellationMark))
                    break;
                const bool leaves = polygon->getOutgoingEdge(this) == crossed;
                wedge.push_back(polygon);
                direction.push_back(leaves);
                polygon->clearFlag(TessellationMark);
                leaving += leaves ? 1 : 0;
                crossed = polygon->getOtherEdgeAtVertex(crossed, this);
            }
            if (leaving == 0) {
                std::reverse(wedge.begin(), wedge.end());
                direction.assign(direction.size(), true);
            }
            wedges.push_back(std::move(wedge));
            directions.push_back(std::move(direction));
        }
    }

    for (Polygon* polygon : polygons)
        polygon->clearFlag(TessellationMark);
    for (Edge* edge : marked)
        edge->clearFlag(TessellationMark);
}

} // namespace Ormel::Polygonal
