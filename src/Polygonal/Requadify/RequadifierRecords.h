#pragma once
// The requadifier's per-vertex records and its scoring record, shared by its
// selection and its combination files.

#include "Polygonal/Elements/Element.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Requadify/Requadifier.h"

#include <set>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

// Scratch bits of the run: on edges diagonal, kept, candidate; on vertices
// done (committed) and a transient mark.
inline constexpr std::uint8_t requadDiagonalMark = Element::ProcessMark1;
inline constexpr std::uint8_t requadKeptMark = Element::ProcessMark2;
inline constexpr std::uint8_t requadCandidateMark = Element::ProcessMark3;
inline constexpr std::uint8_t requadDoneMark = Element::ProcessMark1;
inline constexpr std::uint8_t requadTransientMark = Element::ProcessMark2;

// Vertices by entity id, so that runs do not depend on addresses.
struct RequadVertexOrder {
    bool operator()(const Vertex* a, const Vertex* b) const {
        if (a->getId() != b->getId())
            return a->getId() < b->getId();
        return a < b;
    }
};

struct Requadifier::VertexRecord {
    // The incident edges in fan order (list order when they cannot be
    // ordered).
    std::vector<Edge*> edges;
    // Best first; the first is the head.
    std::vector<VertexCombination> combinations;
    bool hasEntry = false;
    ConflictEntry entry;
    std::set<Vertex*, RequadVertexOrder> neighbours;
};

struct Requadifier::Scorer {
    // What one push appended, so that a pop takes exactly that back.
    struct PushUndo {
        Edge* previousSecond = nullptr;
        bool straightness = false;
        bool corner = false;
    };
    Vertex* vertex = nullptr;
    const std::vector<Edge*>* edges = nullptr;
    std::vector<Edge*> kept;
    // Per kept edge, the quad sides at its far vertex towards the previous
    // and the next kept edge.
    std::vector<std::pair<Edge*, Edge*>> sides;
    std::vector<double> straightnesses;
    std::vector<double> corners;
    std::vector<PushUndo> undos;
};

} // namespace Ormel::Polygonal
