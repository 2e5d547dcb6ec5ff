#include "Polygonal/Orientation/MoebiusStripCracker.h"

#include "Core/Logging/Log.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <set>

namespace Ormel::Polygonal {

namespace {

// Scratch bits: on the cycle and on the path (edges and vertices); the path's
// vertices also carry moebiusPathVertexMark. Polygons: visited and parity during
// the cycle search, one bit per front during the two-front test.
constexpr std::uint8_t moebiusSearchMark = Element::ProcessMark1;
constexpr std::uint8_t moebiusPathVertexMark = Element::ProcessMark2;
constexpr std::uint8_t moebiusVisitedMark = Element::ProcessMark1;
constexpr std::uint8_t moebiusParityMark = Element::ProcessMark2;
constexpr std::uint8_t moebiusFrontMarks[2] = {Element::ProcessMark1, Element::ProcessMark2};

// Clears the given scratch bits of the listed elements when it goes, so
// that an exception leaves no mark behind.
template <typename T> struct MoebiusMarkEraser {
    std::vector<T*> elements;
    std::uint8_t bits;
    explicit MoebiusMarkEraser(std::uint8_t bits) : bits(bits) {}
    ~MoebiusMarkEraser() {
        for (T* element : elements)
            element->clearProcessFlag(bits);
    }
};

bool moebiusOrientationBit(const Polygon* polygon, const Edge* edge) {
    return polygon->runsFromFirstVertex(polygon->indexOfEdge(edge));
}

std::vector<Polygon*> moebiusPolygonsOf(const Edge* edge) {
    std::vector<Polygon*> polygons;
    for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next)
        polygons.push_back(static_cast<Polygon*>(node->value));
    return polygons;
}

} // namespace

bool MoebiusStripCracker::hasConflict(const IMeshChain& loop) {
    MoebiusMarkEraser<Vertex> loopVertices(moebiusSearchMark);
    loopVertices.elements = loop.getVertices(true, false);
    for (Vertex* vertex : loopVertices.elements)
        vertex->setProcessFlag(moebiusSearchMark);
    MoebiusMarkEraser<Polygon> visited(moebiusVisitedMark | moebiusParityMark);
    Polygon* start = loop.getFirstEdge(true).edge->getFirstPolygon();
    if (start == nullptr)
        return false;
    start->setProcessFlag(moebiusVisitedMark | moebiusParityMark);
    visited.elements.push_back(start);
    std::vector<Polygon*> stack{start};
    while (!stack.empty()) {
        Polygon* polygon = stack.back();
        stack.pop_back();
        const bool parity = polygon->hasProcessFlag(moebiusParityMark);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (!edge->isManifold())
                continue;
            if (!edge->getFirstVertex()->hasProcessFlag(moebiusSearchMark) &&
                !edge->getSecondVertex()->hasProcessFlag(moebiusSearchMark))
                continue;
            Polygon* across = edge->getOtherPolygon(polygon);
            if (across == nullptr)
                continue;
            const bool sameDirection = polygon->runsFromFirstVertex(i) == moebiusOrientationBit(across, edge);
            const bool expected = parity != sameDirection;
            if (!across->hasProcessFlag(moebiusVisitedMark)) {
                across->setProcessFlag(expected ? moebiusVisitedMark | moebiusParityMark : moebiusVisitedMark);
                visited.elements.push_back(across);
                stack.push_back(across);
            } else if (across->hasProcessFlag(moebiusParityMark) != expected) {
                return true;
            }
        }
    }
    return false;
}

std::vector<MeshChain*> MoebiusStripCracker::findMoebiusCycles() {
    std::vector<MeshChain*> loops;
    tessellation_.getBoundaryChains(loops, factories_);
    std::vector<MeshChain*> cycles;
    for (MeshChain* loop : loops) {
        if (!loop->isEmpty() && hasConflict(*loop))
            cycles.push_back(loop);
        else
            factories_.releaseChain(loop);
    }
    return cycles;
}

void MoebiusStripCracker::crack(std::int32_t maxEdgeCount) {
    const MeshChangeGuard batch(tessellation_);
    if (maxEdgeCount > maxSearchedEdgeCount) {
        Core::printWarning("moebius strip cut limited to %d edges (%d asked)\n", maxSearchedEdgeCount, maxEdgeCount);
        maxEdgeCount = maxSearchedEdgeCount;
    }
    const std::vector<MeshChain*> cycles = findMoebiusCycles();
    Core::printDebug("%d moebius strip cycles detected\n", static_cast<int>(cycles.size()));
    std::vector<std::unique_ptr<CrackPath>> cuts;
    for (MeshChain* cycle : cycles) {
        std::unique_ptr<CrackPath> best;
        const std::vector<Vertex*> vertices = cycle->getVertices(true, false);
        for (std::int32_t n = 1; n <= maxEdgeCount && best == nullptr; ++n) {
            double budget = -1;
            for (Vertex* vertex : vertices)
                if (std::unique_ptr<CrackPath> found = findCrackPath(vertex, *cycle, n, budget)) {
                    best = std::move(found);
                    budget = best->length;
                }
        }
        if (best == nullptr)
            Core::printWarning("A moebius strip cycle has been detected but we are unable to crack it\n");
        else
            cuts.push_back(std::move(best));
        factories_.releaseChain(cycle);
    }
    std::vector<Edge*> edges;
    std::set<Edge*> listed;
    for (const std::unique_ptr<CrackPath>& cut : cuts)
        for (Edge* edge : cut->edges)
            if (listed.insert(edge).second)
                edges.push_back(edge);
    for (Edge* edge : edges)
        edge->cut(nullptr);
}

std::unique_ptr<MoebiusStripCracker::CrackPath>
MoebiusStripCracker::findCrackPath(Vertex* start, const IMeshChain& cycle, std::int32_t edgeCount, double budget) {
    MoebiusMarkEraser<Edge> cycleEdges(moebiusSearchMark);
    MoebiusMarkEraser<Vertex> cycleVertices(moebiusSearchMark);
    for (const OrientedEdge& edge : cycle.getEdges(true))
        cycleEdges.elements.push_back(edge.edge);
    cycleVertices.elements = cycle.getVertices(true, false);
    for (Edge* edge : cycleEdges.elements)
        edge->setProcessFlag(moebiusSearchMark);
    for (Vertex* vertex : cycleVertices.elements)
        vertex->setProcessFlag(moebiusSearchMark);
    return extendCrackPath(start, edgeCount, budget);
}

std::unique_ptr<MoebiusStripCracker::CrackPath>
MoebiusStripCracker::extendCrackPath(Vertex* end, std::int32_t edgesLeft, double budget) {
    if (edgesLeft < 1)
        return nullptr;
    std::unique_ptr<CrackPath> best;
    for (Element* element : end->getIncidentElementVector()) {
        auto* step = static_cast<Edge*>(element);
        if (step->hasProcessFlag(moebiusSearchMark) || !step->isManifold())
            continue;
        // Once a cut is known, only shorter or equal ones are worth trying.
        const double limit = best != nullptr ? best->length : budget;
        const double length = step->getLength();
        if (limit >= 0 && length > limit)
            continue;
        const std::int32_t verdict = classifyCrackStep(end, step);
        if (verdict == 0) {
            Vertex* far = step->getOtherVertex(end);
            step->setProcessFlag(moebiusSearchMark);
            far->setProcessFlag(moebiusSearchMark | moebiusPathVertexMark);
            std::unique_ptr<CrackPath> rest;
            try {
                rest = extendCrackPath(far, edgesLeft - 1, limit >= 0 ? limit - length : -1);
            } catch (...) {
                step->clearProcessFlag(moebiusSearchMark);
                far->clearProcessFlag(moebiusSearchMark | moebiusPathVertexMark);
                throw;
            }
            step->clearProcessFlag(moebiusSearchMark);
            far->clearProcessFlag(moebiusSearchMark | moebiusPathVertexMark);
            if (rest != nullptr) {
                rest->edges.insert(rest->edges.begin(), step);
                rest->length += length;
                best = std::move(rest);
            }
        } else if (verdict == 1) {
            best = std::make_unique<CrackPath>();
            best->edges.push_back(step);
            best->length = length;
        }
    }
    return best;
}

std::int32_t MoebiusStripCracker::classifyCrackStep(Vertex* end, Edge* step) {
    Vertex* far = step->getOtherVertex(end);
    if (far->hasProcessFlag(moebiusSearchMark) && far->hasProcessFlag(moebiusPathVertexMark))
        return 2;
    if (far->hasProcessFlag(moebiusSearchMark)) {
        step->setProcessFlag(moebiusSearchMark);
        bool meet = false;
        try {
            meet = frontsMeet(step);
        } catch (...) {
            step->clearProcessFlag(moebiusSearchMark);
            throw;
        }
        step->clearProcessFlag(moebiusSearchMark);
        return meet ? 1 : 2;
    }
    return far->isManifold() ? 0 : 2;
}

bool MoebiusStripCracker::frontsMeet(Edge* step) {
    MoebiusMarkEraser<Polygon> reached(moebiusFrontMarks[0] | moebiusFrontMarks[1]);
    std::vector<Polygon*> fronts[2] = {{step->getFirstPolygon()}, {step->getSecondPolygon()}};
    for (;;) {
        for (int f = 0; f < 2; ++f) {
            if (fronts[f].empty())
                return false;
            Polygon* polygon = fronts[f].back();
            fronts[f].pop_back();
            if (polygon->hasProcessFlag(moebiusFrontMarks[1 - f]))
                return true;
            if (polygon->hasProcessFlag(moebiusFrontMarks[f]))
                continue;
            polygon->setProcessFlag(moebiusFrontMarks[f]);
            reached.elements.push_back(polygon);
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Edge* edge = polygon->getEdge(i);
                if (edge->hasProcessFlag(moebiusSearchMark))
                    continue;
                for (Polygon* across : moebiusPolygonsOf(edge))
                    if (across != polygon)
                        fronts[f].push_back(across);
            }
        }
    }
}

} // namespace Ormel::Polygonal
