// The run of the requadifier: cracks, candidates, the conflict-driven
// selection of one combination per vertex, and the building of the quads.

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/TypeCodes.h"
#include "Polygonal/Requadify/RequadifierRecords.h"
#include "Polygonal/Requadify/VertexMergeTool.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

namespace {

const TopologyCategoryMask requadEverything{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};

} // namespace

bool Requadifier::ConflictEntry::operator<(const ConflictEntry& other) const {
    const bool losing = netScoreLoss > 0;
    const bool otherLosing = other.netScoreLoss > 0;
    if (losing != otherLosing)
        return !losing;
    if (netProbabilityLoss != other.netProbabilityLoss)
        return netProbabilityLoss < other.netProbabilityLoss;
    if (headProbability != other.headProbability)
        return headProbability > other.headProbability;
    return RequadVertexOrder()(vertex, other.vertex);
}

Requadifier::Requadifier(Tessellation& tessellation, bool forceFullQuad)
    : tessellation_(tessellation), forceFullQuad_(forceFullQuad) {}

Requadifier::~Requadifier() {
    for (auto& [vertex, record] : records_)
        delete record;
}

Requadifier::VertexRecord* Requadifier::recordOf(Vertex* vertex) {
    const auto found = records_.find(vertex);
    return found == records_.end() ? nullptr : found->second;
}

void Requadifier::run() {
    if (tessellation_.triangleCount() < 2)
        return;
    crackGroups_.clear();
    bool failed = false;
    const MeshChangeGuard batch(tessellation_);
    try {
        preCrack();
        stepDone(3);
        markCandidates();
        stepDone(4);
        createRecords();
        stepDone(5);
        initialProbe();
        stepDone(6);
        selectCombinations();
        stepDone(7);
    } catch (const Exception& error) {
        error.log();
        failed = true;
    }
    // Whatever happened, the records go and the cracks close again.
    for (auto& [vertex, record] : records_)
        delete record;
    records_.clear();
    conflicts_.clear();
    committedDiagonals_.clear();
    committedKept_.clear();
    try {
        remergeCracks();
        stepDone(9);
    } catch (const Exception& error) {
        error.log();
        failed = true;
    }
    if (!failed) {
        try {
            if (forceFullQuad_)
                checkFullQuad();
            stepDone(10);
            mergeQuadrangles();
            stepDone(11);
        } catch (const Exception& error) {
            error.log();
        }
    }
    clearMarks();
}

void Requadifier::preCrack() {
    OrientationEdgeFilter orientation;
    AttributesEdgeFilter seams;
    seams.excludedTypeCodes.insert(TypeCode::TextureCoordinatesAttribute);
    markFilteredEdges({&orientation, &seams}, tessellation_);
    try {
        for (Edge* edge : tessellation_.getEdges(requadEverything)) {
            if (!edge->hasFlag(Element::FeatureMark) || edge->isBoundary() || edge->isFree())
                continue;
            crackGroups_.emplace_back();
            edge->cut(&crackGroups_.back());
        }
    } catch (...) {
        clearFilteredEdgeMarks(tessellation_);
        throw;
    }
    clearFilteredEdgeMarks(tessellation_);
}

void Requadifier::markCandidates() {
    for (Edge* edge : tessellation_.getEdges(requadEverything)) {
        if (!edge->isManifold())
            continue;
        Polygon* first = edge->getFirstPolygon();
        Polygon* second = edge->getSecondPolygon();
        if (first == nullptr || second == nullptr || !first->isTriangle() || !second->isTriangle())
            continue;
        const Vertex* a = edge->getFirstVertex();
        const Vertex* b = edge->getSecondVertex();
        // Only a convex union can become a quadrangle.
        if (first->getAngleAtVertex(a) + second->getAngleAtVertex(a) <= M_PI &&
            first->getAngleAtVertex(b) + second->getAngleAtVertex(b) <= M_PI)
            edge->setProcessFlag(requadCandidateMark);
    }
}

void Requadifier::createRecords() {
    for (Vertex* vertex : tessellation_.getVertices(requadEverything)) {
        auto* record = new VertexRecord();
        records_[vertex] = record;
        try {
            record->edges = vertex->getOrderedEdges();
        } catch (const Exception&) {
            Core::printDebug("vertex %u: its edges cannot be put in fan order\n", vertex->getId());
            record->edges.clear();
            for (auto* node = vertex->getIncidentElements(); node != nullptr; node = node->next)
                record->edges.push_back(static_cast<Edge*>(node->value));
        }
        record->combinations = enumerateCombinations(vertex);
        computeProbabilities(*record);
    }
}

void Requadifier::computeProbabilities(VertexRecord& record) {
    double sum = 0;
    for (const VertexCombination& combination : record.combinations)
        sum += combination.score;
    for (VertexCombination& combination : record.combinations)
        combination.probability = sum != 0 ? combination.score / sum : 0;
}

std::vector<Vertex*> Requadifier::affectedVertices(Vertex* vertex, const VertexCombination& combination) {
    const std::vector<Edge*>& edges = recordOf(vertex)->edges;
    std::vector<Edge*> kept;
    for (std::size_t i = 0; i < edges.size() && i < combination.diagonals.size(); ++i)
        if (!combination.diagonals[i])
            kept.push_back(edges[i]);
    std::vector<Vertex*> affected;
    auto addPolygonsOf = [&](Edge* side) {
        if (side == nullptr)
            return;
        for (auto* node = side->getIncidentElements(); node != nullptr; node = node->next) {
            auto* polygon = static_cast<Polygon*>(node->value);
            for (std::int32_t c = 0; c < polygon->vertexCount(); ++c) {
                Vertex* corner = polygon->getVertex(c);
                if (corner == vertex || corner->hasProcessFlag(requadTransientMark))
                    continue;
                corner->setProcessFlag(requadTransientMark);
                affected.push_back(corner);
            }
        }
    };
    const std::size_t n = kept.size();
    for (std::size_t i = 0; i < n && n >= 2; ++i) {
        addPolygonsOf(quadSide(vertex, kept[i], false, kept[(i + n - 1) % n]));
        addPolygonsOf(quadSide(vertex, kept[i], true, kept[(i + 1) % n]));
    }
    for (Vertex* corner : affected)
        corner->clearProcessFlag(requadTransientMark);
    return affected;
}

std::set<Vertex*> Requadifier::probe(Vertex* vertex) {
    VertexRecord* record = recordOf(vertex);
    std::set<Vertex*> conflicts;
    while (!record->combinations.empty()) {
        std::vector<Edge*> diagonals;
        std::vector<Edge*> kept;
        if (!applyCombination(vertex, record->combinations.front(), diagonals, kept)) {
            record->combinations.erase(record->combinations.begin());
            continue;
        }
        for (Vertex* other : affectedVertices(vertex, record->combinations.front())) {
            VertexRecord* otherRecord = recordOf(other);
            if (otherRecord != nullptr && !otherRecord->combinations.empty() &&
                !isApplicable(other, otherRecord->combinations.front()))
                conflicts.insert(other);
        }
        undo(diagonals, 0, kept, 0);
        break;
    }
    return conflicts;
}

void Requadifier::link(Vertex* vertex, const std::set<Vertex*>& conflicts) {
    VertexRecord* record = recordOf(vertex);
    bool grew = false;
    for (Vertex* other : conflicts) {
        VertexRecord* otherRecord = recordOf(other);
        const bool otherGrew = otherRecord->neighbours.insert(vertex).second;
        if (!otherRecord->hasEntry || otherGrew)
            refresh(other);
        grew = record->neighbours.insert(other).second || grew;
    }
    if (!record->hasEntry || grew)
        refresh(vertex);
}

void Requadifier::removeEntry(Vertex* vertex) {
    VertexRecord* record = recordOf(vertex);
    if (record->hasEntry) {
        conflicts_.erase(record->entry);
        record->hasEntry = false;
    }
}

void Requadifier::refresh(Vertex* vertex) {
    VertexRecord* record = recordOf(vertex);
    computeProbabilities(*record);
    removeEntry(vertex);
    ConflictEntry entry;
    entry.vertex = vertex;
    if (!record->combinations.empty()) {
        const VertexCombination& head = record->combinations.front();
        entry.headProbability = head.probability;
        entry.headScore = head.score;
        entry.netScoreLoss = -head.score;
        entry.netProbabilityLoss = -head.probability;
        std::vector<Edge*> diagonals;
        std::vector<Edge*> kept;
        applyCombination(vertex, head, diagonals, kept);
        for (Vertex* other : record->neighbours) {
            VertexRecord* otherRecord = recordOf(other);
            if (otherRecord->combinations.empty())
                continue;
            const VertexCombination& otherHead = otherRecord->combinations.front();
            const VertexCombination* fallback = nullptr;
            for (const VertexCombination& candidate : otherRecord->combinations)
                if (isApplicable(other, candidate)) {
                    fallback = &candidate;
                    break;
                }
            entry.netScoreLoss += otherHead.score - (fallback != nullptr ? fallback->score : 0);
            entry.netProbabilityLoss += otherHead.probability - (fallback != nullptr ? fallback->probability : 0);
        }
        undo(diagonals, 0, kept, 0);
    }
    conflicts_.insert(entry);
    record->entry = entry;
    record->hasEntry = true;
}

void Requadifier::initialProbe() {
    for (Vertex* vertex : tessellation_.getVertices(requadEverything))
        link(vertex, probe(vertex));
}

void Requadifier::update(Vertex* vertex) {
    VertexRecord* record = recordOf(vertex);
    if (record == nullptr || !record->hasEntry) {
        Core::printDebug("while updating node %d, it is not in conflict set\n", static_cast<int>(vertex->getId()));
        return;
    }
    const std::size_t before = record->combinations.size();
    record->combinations.erase(std::remove_if(record->combinations.begin(), record->combinations.end(),
                                              [&](const VertexCombination& combination) {
                                                  return !isApplicable(vertex, combination);
                                              }),
                               record->combinations.end());
    if (record->combinations.size() == before) {
        refresh(vertex);
        return;
    }
    const std::set<Vertex*> conflicts = probe(vertex);
    const std::set<Vertex*, RequadVertexOrder> previous = record->neighbours;
    for (Vertex* other : previous)
        recordOf(other)->neighbours.erase(vertex);
    record->neighbours.clear();
    link(vertex, conflicts);
    refresh(vertex);
    for (Vertex* other : previous)
        if (recordOf(other)->hasEntry)
            refresh(other);
    for (Vertex* other : conflicts)
        if (recordOf(other)->hasEntry)
            refresh(other);
}

void Requadifier::selectCombinations() {
    while (!conflicts_.empty()) {
        // Entries of committed vertices are never taken again: drop them as
        // they come up, so that the scan does not grow with the run.
        Vertex* vertex = conflicts_.begin()->vertex;
        if (vertex->hasProcessFlag(requadDoneMark)) {
            removeEntry(vertex);
            continue;
        }
        VertexRecord* record = recordOf(vertex);
        if (record->combinations.empty()) {
            removeEntry(vertex);
            continue;
        }
        vertex->setProcessFlag(requadDoneMark);
        const VertexCombination head = record->combinations.front();
        if (applyCombination(vertex, head, committedDiagonals_, committedKept_)) {
            for (Vertex* other : affectedVertices(vertex, head))
                if (!other->hasProcessFlag(requadDoneMark))
                    update(other);
            removeEntry(vertex);
        } else {
            vertex->clearProcessFlag(requadDoneMark);
            update(vertex);
        }
    }
}

void Requadifier::remergeCracks() {
    VertexMergeTool tool;
    for (const std::vector<Edge*>& group : crackGroups_) {
        if (group.empty())
            continue;
        bool kept = false;
        for (const Edge* edge : group)
            kept = kept || edge->hasProcessFlag(requadKeptMark);
        // Whichever copy survives the merge carries the decision.
        if (kept)
            for (Edge* edge : group)
                edge->setProcessFlag(requadKeptMark);
        Edge* first = group.front();
        for (std::size_t i = 1; i < group.size(); ++i) {
            tool.addPair(first->getFirstVertex(), group[i]->getFirstVertex());
            tool.addPair(first->getSecondVertex(), group[i]->getSecondVertex());
        }
    }
    crackGroups_.clear();
    tool.mergeAll();
}

void Requadifier::checkFullQuad() {
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (!polygon->isTriangle())
            continue;
        int diagonals = 0;
        bool decided = true;
        for (std::int32_t i = 0; i < 3; ++i) {
            const Edge* edge = polygon->getEdge(i);
            if (edge->hasProcessFlag(requadDiagonalMark))
                ++diagonals;
            else if (!edge->hasProcessFlag(requadKeptMark))
                decided = false;
        }
        if (!decided || diagonals != 1)
            throw ExceptionPolygonal("unable to transform tessellation %d in pure quad tessellation", "", "", 0,
                                     static_cast<int>(tessellation_.getId()));
    }
}

void Requadifier::mergeQuadrangles() {
    AttributesEdgeFilter seams;
    markFilteredEdges({&seams}, tessellation_);
    try {
        const std::vector<Edge*> edges =
            tessellation_.getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::MANIFOLD});
        for (Edge* edge : edges) {
            if (!edge->hasProcessFlag(requadDiagonalMark) || edge->hasFlag(Element::FeatureMark))
                continue;
            Polygon* first = edge->getFirstPolygon();
            Polygon* second = edge->getSecondPolygon();
            if (first == nullptr || second == nullptr || !first->isTriangle() || !second->isTriangle())
                continue;
            first->mergeWithTriangle(static_cast<Triangle*>(second), true, nullptr);
        }
    } catch (...) {
        clearFilteredEdgeMarks(tessellation_);
        throw;
    }
    clearFilteredEdgeMarks(tessellation_);
}

void Requadifier::clearMarks() {
    constexpr std::uint8_t bits = Element::ProcessMark1 | Element::ProcessMark2 | Element::ProcessMark3;
    for (Polygon* polygon = tessellation_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygon->clearProcessFlag(bits);
    std::vector<Edge*> edges;
    std::vector<Vertex*> vertices;
    tessellation_.getEdgesAndVertices(edges, vertices);
    for (Edge* edge : edges)
        edge->clearProcessFlag(bits);
    for (Vertex* vertex : vertices)
        vertex->clearProcessFlag(bits);
}

} // namespace Ormel::Polygonal
