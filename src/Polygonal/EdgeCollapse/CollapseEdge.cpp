// One edge collapse: priced again, checked, its stale heap entries
// withdrawn, the second vertex merged into the first, the merged vertex
// placed and its neighbourhood queued again.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/CollapseSupport.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include "Geom/Projections.h"

#include <algorithm>

namespace Ormel::Polygonal {

Quadric::Vector EdgeContraction::unscaledOptimum(Tessellation& tessellation, const SeamTracks& uvChannels,
                                                 Edge* edge, const Quadric::Vector& optimum,
                                                 const std::vector<WedgeSlot>& wedges) const {
    Quadric::Vector result = optimum;
    if (result.size() <= 3)
        return result;
    if (evaluator.normalWeight != 0) {
        result.tail(result.size() - 3) /= evaluator.normalWeight;
        return result;
    }
    // Without a weight the quadric knows nothing of normals: the wedges'
    // corner normals are blended at the optimum's place along the edge.
    Geom::Point3 onEdge;
    double t = 0;
    Geom::projectOnSegment(onEdge, Geom::Point3(optimum(0), optimum(1), optimum(2)),
                           edge->getFirstVertex()->position, edge->getSecondVertex()->position, &t);
    std::vector<EdgeSample> samples;
    sampleEdge(tessellation, uvChannels, edge, wedges, {t}, 1.0, samples);
    if (!samples.empty() && samples.front().vector.size() == result.size())
        result.tail(result.size() - 3) = samples.front().vector.tail(result.size() - 3);
    return result;
}

bool EdgeContraction::collapseEdge(EdgeHeap::LockedCollapse& locked, double maxError2, bool force) {
    const EdgeHeap::Entry entry = locked.entry;
    Tessellation& tessellation = *entry.tessellation;
    Edge* edge = entry.edge;
    TessellationData& data = *getTessellationData(&tessellation);

    double cost = 0;
    Quadric::Vector optimum;
    std::vector<WedgeSlot> wedges;
    WedgeUVs newUVs;
    if (!evaluator.evaluateEdge(tessellation, data.uvChannels, edge, &cost, &optimum, &wedges, &newUVs,
                                maxError2)) {
        heap.release(locked);
        return false;
    }
    const Quadric::Vector target = unscaledOptimum(tessellation, data.uvChannels, edge, optimum, wedges);
    if (!force &&
        !isCollapseValid(edge, data.normalAttribute, data.uvChannels, target, wedges, newUVs, maxError2)) {
        heap.release(locked);
        heap.postpone(entry);
        return false;
    }

    Vertex* kept = edge->getFirstVertex();
    Vertex* removed = edge->getSecondVertex();
    for (Vertex* end : {kept, removed})
        for (Polygon* polygon : end->getPolygons())
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* around = polygon->getEdge(i);
                if (around == edge || !QuadricEvaluator::isEdgeQueued(around))
                    continue;
                heap.queueRemoval(tessellation, data.uvChannels, around, maxError2);
                QuadricEvaluator::invalidateEdge(around);
            }

    std::map<std::int32_t, std::int32_t> wedgeMap = collapseWedgeMap(wedges);
    bool consumed = false;
    {
        // Merges change the mesh's lists and counters: one at a time.
        Core::ThreadLock lock(data.mutex);
        mergeWedgeQuadrics(tessellation, data.wedgeQuadrics, removed, kept, wedgeMap, newUVs);
        for (SeamTrack& track : data.uvChannels) {
            if (isSeamCornerVertex(track, removed))
                markSeamCornerVertex(track, kept);
            else if (isSeamVertex(track, removed))
                markSeamVertex(track, kept);
        }
        std::vector<Element*> taken;
        kept->merge(removed, &taken, false, &consumed, nullptr);
        data.removed.insert(data.removed.end(), taken.begin(), taken.end());
        if (!consumed)
            applyCollapseResult(tessellation, data.normalAttribute, data.uvChannels, kept, target, wedges,
                                newUVs);
    }
    if (consumed) {
        heap.release(locked);
        return true;
    }
    for (Polygon* polygon : kept->getPolygons())
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* around = polygon->getEdge(i);
            if (around != edge && !QuadricEvaluator::isEdgeQueued(around))
                heap.queueInsertion(tessellation, data.uvChannels, around, maxError2);
        }
    heap.release(locked);
    return true;
}

} // namespace Ormel::Polygonal
