// The multiplier of a collapse candidate's quadric error: the shape of the
// worst new triangle, the turn of the new normals, UV fold-overs, the drift
// of the new texture coordinates off the seams and at the old positions.

#include "Core/Logging/Log.h"
#include "Geom/Distances.h"
#include "Geom/PolygonMeasures.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/CollapseSupport.h"
#include "Polygonal/EdgeCollapse/EdgeNeighbourhood.h"
#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Ormel::Polygonal {

double QuadricEvaluator::triangleQuality(const Geom::Point3& p, const Geom::Point3& a,
                                         const Geom::Point3& b) {
    const double twiceArea = (a - p).cross(b - p).length();
    const double longest =
        std::max({(a - p).squaredLength(), (b - p).squaredLength(), (b - a).squaredLength()});
    if (!(longest > 0))
        return 0;
    return twiceArea / longest / 0.86602540378;
}

double QuadricEvaluator::collapsePenalty(const SeamTracks& uvChannels, Edge* edge,
                                         const Quadric::Vector& candidate,
                                         const std::vector<WedgeSlot>& wedges, const WedgeUVs& candidateUVs,
                                         double areaFactor) const {
    EdgeNeighbourhood around;
    around.gather(edge, uvChannels);
    WedgeIndex wedgeIndex;
    wedgeIndex.assign(wedges);
    return neighbourhoodPenalty(*this, around, uvChannels, candidate, wedges, wedgeIndex, candidateUVs,
                                areaFactor);
}

double QuadricEvaluator::uvSeamDeviation(const SeamTrack& channel, Edge* edge,
                                         std::map<std::int32_t, std::int32_t>& wedgeIndex,
                                         const std::vector<Geom::Point2>& channelUVs,
                                         double areaFactor) const {
    TextureCoordinatesAttribute* uv = channel.attribute;
    auto candidateOf = [&](std::int32_t wedgeId, Geom::Point2& out) {
        const auto index = static_cast<std::size_t>(wedgeIndex.emplace(wedgeId, 0).first->second);
        if (index >= channelUVs.size())
            return false;
        out = channelUVs[index];
        return true;
    };
    double term = 0;
    const bool seamEdge = uv->isSeam(edge);
    bool anyCorner = false;
    for (Vertex* v : {edge->getFirstVertex(), edge->getSecondVertex()}) {
        if (isSeamCornerVertex(channel, v)) {
            anyCorner = true;
            double seamLength = 0;
            for (const Core::LinkedList<Element*>* node = v->getIncidentElements(); node != nullptr;
                 node = node->next)
                if (uv->isSeam(static_cast<Edge*>(node->value)))
                    seamLength += static_cast<Edge*>(node->value)->getLength();
            std::set<std::int32_t> met;
            for (Polygon* polygon : v->getPolygons()) {
                const std::int32_t w = getWedgeId(polygon, v);
                Geom::Point2 candidate;
                if (!met.insert(w).second || !candidateOf(w, candidate))
                    continue;
                term += (cornerUV(channel, polygon, v) - candidate).length() * (seamLength * areaFactor + 1);
            }
            continue;
        }
        Edge* e1 = nullptr;
        Edge* e2 = nullptr;
        if (!isSeamVertex(channel, v) || seamEdge || !findTwoSeamEdges(uv, v, e1, e2))
            continue;
        const double factor = (e1->getLength() + e2->getLength()) * areaFactor * areaFactor + 1;
        for (Polygon* t1 : polygonsAround(e1)) {
            const std::int32_t w = getWedgeId(t1, v);
            Geom::Point2 candidate;
            if (!candidateOf(w, candidate))
                continue;
            for (Polygon* t2 : polygonsAround(e2))
                if (getWedgeId(t2, v) == w)
                    term +=
                        distanceToUVSegment(candidate, cornerUV(channel, t1, v), cornerUV(channel, t2, v)) *
                        factor;
        }
    }
    if (!seamEdge || anyCorner)
        return term;
    Edge* e0 = continuingSeamEdge(channel, edge, false);
    Edge* e1 = continuingSeamEdge(channel, edge, true);
    if (e0 == nullptr || e1 == nullptr)
        return term;
    Vertex* a = edge->getFirstVertex();
    Vertex* b = edge->getSecondVertex();
    const double factor = (e0->getLength() + e1->getLength()) * areaFactor + 1;
    for (Polygon* polygon : polygonsAround(edge)) {
        const std::int32_t wA = getWedgeId(polygon, a);
        const std::int32_t wB = getWedgeId(polygon, b);
        Geom::Point2 farA, farB;
        const bool hasB = seamFarUV(channel, e1, b, wB, farB);
        const bool hasA = seamFarUV(channel, e0, a, wA, farA);
        if (!hasA || !hasB) {
            Core::printDebug("should not happen 4875457\n");
            continue;
        }
        Geom::Point2 candidate;
        if (candidateOf(wA, candidate))
            term += distanceToUVSegment(candidate, farA, farB) * factor;
    }
    return term;
}

} // namespace Ormel::Polygonal
