#include "Polygonal/Repair/BoundarySewing.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Distances.h"
#include "Geom/Point3.h"
#include "Polygonal/Chains/MeshChain.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace Ormel::Polygonal {

Vertex* SewingLoop::Step::start() const {
    return forward ? edge->getFirstVertex() : edge->getSecondVertex();
}

Vertex* SewingLoop::Step::end() const {
    return forward ? edge->getSecondVertex() : edge->getFirstVertex();
}

void SewingLoop::rotateToVertex(const Vertex* vertex) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].start() == vertex) {
            std::rotate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i), steps.end());
            return;
        }
    throw ExceptionPolygonal("vertex not on the loop", "", "", 0);
}

void SewingLoop::pushEdge(Edge* edge) {
    const bool forward = steps.empty() || edge->getFirstVertex() == steps.back().end();
    steps.push_back({edge, forward});
}

bool SewCandidate::operator<(const SewCandidate& other) const {
    return std::make_tuple(angle, vertex->getId(), edgeA->getId(), forwardA, edgeB->getId(), forwardB) <
           std::make_tuple(other.angle, other.vertex->getId(), other.edgeA->getId(), other.forwardA,
                           other.edgeB->getId(), other.forwardB);
}

std::set<SewCandidate> collectSewCandidates(const SewingLoop& loop) {
    std::set<SewCandidate> candidates;
    const std::size_t count = loop.steps.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SewingLoop::Step& a = loop.steps[i];
        const SewingLoop::Step& b = loop.steps[(i + 1) % count];
        Vertex* vertex = a.end();
        const Geom::Point3 alongA = a.start()->position - vertex->position;
        const Geom::Point3 alongB = b.end()->position - vertex->position;
        double angle = Geom::angleBetween(alongA, alongB);
        if (!vertex->isNonManifold()) {
            double covered = 0;
            for (Polygon* polygon : vertex->getPolygons())
                covered += polygon->getAngleAtVertex(vertex);
            if (covered < M_PI)
                angle = 2 * M_PI - angle;
        }
        if (angle < M_PI / 2 && (vertex->isBoundary() || vertex->isNonManifold()))
            candidates.insert({vertex, a.edge, a.forward, b.edge, b.forward, angle});
    }
    return candidates;
}

namespace {

// The parameter (from the edge's first vertex) of the point of the edge
// nearest to `point`.
double sewNearestEdgeParameter(const Edge& edge, const Geom::Point3& point) {
    const Geom::Point3 origin = edge.getFirstVertex()->position;
    const Geom::Point3 along = edge.getSecondVertex()->position - origin;
    const double squared = along.dot(along);
    if (squared <= 0)
        return 0;
    return std::clamp((point - origin).dot(along) / squared, 0.0, 1.0);
}

// A merge may fold a loop edge into a duplicate: the step takes the edge
// that now joins its ends (the merged-away vertex read as the kept one).
void refreshMergedSteps(SewingLoop& loop, const Vertex* mergedAway, Vertex* kept) {
    for (SewingLoop::Step& step : loop.steps) {
        if (!step.edge->isDeleted())
            continue;
        Vertex* from = step.start() == mergedAway ? kept : step.start();
        Vertex* to = step.end() == mergedAway ? kept : step.end();
        Edge* edge = from->isDeleted() || to->isDeleted() ? nullptr : from->getEdgeTo(to);
        if (edge == nullptr)
            throw Exception("Sew boundary failed", "", "", 0);
        step = {edge, edge->getFirstVertex() == from};
    }
}

void destroySewnAway(std::vector<Element*>& removed) {
    for (Element* element : removed)
        element->destroyIfRequested(Core::Entity::DestroyRequest{true, true, true});
    removed.clear();
}

void zipBoundaryLoop(SewingLoop& loop, double maxDistance, std::vector<Element*>& removed) {
    while (loop.steps.size() > 2) {
        const std::set<SewCandidate> candidates = collectSewCandidates(loop);
        const SewCandidate* chosen = nullptr;
        Edge* longer = nullptr;
        Vertex* far = nullptr;
        for (const SewCandidate& candidate : candidates) {
            const bool aIsLonger = candidate.edgeA->getLength() > candidate.edgeB->getLength();
            longer = aIsLonger ? candidate.edgeA : candidate.edgeB;
            Edge* shorter = aIsLonger ? candidate.edgeB : candidate.edgeA;
            far = shorter->getOtherVertex(candidate.vertex);
            const double distance = Geom::distanceToSegment(far->position, longer->getFirstVertex()->position,
                                                            longer->getSecondVertex()->position);
            if (distance <= maxDistance) {
                chosen = &candidate;
                break;
            }
        }
        if (chosen == nullptr)
            return;
        Vertex* wing = longer->getOtherVertex(chosen->vertex);
        loop.rotateToVertex(chosen->vertex);
        loop.steps.pop_back();
        loop.steps.pop_front();
        Vertex* inserted = longer->split(sewNearestEdgeParameter(*longer, far->position), nullptr, false);
        far->merge(inserted, &removed, false, nullptr, nullptr);
        if (loop.steps.size() == 1)
            return;
        refreshMergedSteps(loop, inserted, far);
        Edge* closing = far->getEdgeTo(wing);
        if (closing == nullptr)
            throw Exception("Sew boundary failed", "", "", 0);
        loop.pushEdge(closing);
    }
}

bool loopLostAnEdge(const SewingLoop& loop) {
    for (const SewingLoop::Step& step : loop.steps)
        if (step.edge->isDeleted())
            return true;
    return false;
}

} // namespace

void sewBoundaryLoop(SewingLoop& loop, double maxDistance) {
    std::vector<Element*> removed;
    try {
        zipBoundaryLoop(loop, maxDistance, removed);
    } catch (...) {
        destroySewnAway(removed);
        throw;
    }
    destroySewnAway(removed);
}

std::vector<SewingLoop> collectBoundaryLoops(Tessellation& tessellation) {
    MeshChainFactories factories;
    std::vector<MeshChain*> chains;
    tessellation.getBoundaryChains(chains, factories);
    std::vector<SewingLoop> loops;
    for (const MeshChain* chain : chains) {
        if (!chain->isClosed())
            continue;
        SewingLoop& loop = loops.emplace_back();
        for (const OrientedEdge& step : chain->getEdges(true))
            loop.steps.push_back({step.edge, step.forward});
    }
    return loops;
}

void sewBoundaries(Tessellation& tessellation, double maxDistance) {
    std::vector<SewingLoop> loops = collectBoundaryLoops(tessellation);
    // What the zips merge away stays allocated until every loop is done, so
    // that a loop that lost an edge to an earlier one can tell.
    std::vector<Element*> removed;
    for (SewingLoop& loop : loops) {
        if (loopLostAnEdge(loop)) {
            Core::printDebug("boundary loop changed by an earlier zip: not sewn\n");
            continue;
        }
        try {
            zipBoundaryLoop(loop, maxDistance, removed);
        } catch (const Exception& error) {
            error.log();
        }
    }
    destroySewnAway(removed);
}

} // namespace Ormel::Polygonal
