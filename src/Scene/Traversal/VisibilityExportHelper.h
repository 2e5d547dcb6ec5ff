#pragma once
// Bridges the scene's inheritable visibility (a visible occurrence may sit
// below a hidden one and still show) to export formats whose hidden node
// hides its whole sub-tree. An exporter walks the sub-tree with the helper
// first, then asks `isVisible` for each node it writes: along hidden
// branches that hold visible occurrences, the hidden ancestor and the nodes
// in between become visible and their other children that only inherit
// become hidden, so that plain inheritance gives the scene's picture.

#include "Scene/Traversal/OccurrenceTraverser.h"

#include <unordered_map>
#include <vector>

namespace Ormel::Scene {

class VisibilityExportHelper : public OccurrenceTraverser {
public:
    VisibilityExportHelper();
    ~VisibilityExportHelper() override;

    // Always true: the walk descends everywhere.
    bool onEnterOccurrence(Occurrence* occurrence) override;
    void onLeaveOccurrence(Occurrence* occurrence) override;

    // The answer the walk settled, else the occurrence's own (or
    // prototype's) visibility: visible unless it is False.
    bool isVisible(const Occurrence* occurrence) const;

private:
    void reveal(Occurrence* occurrence);
    bool revealStep(Occurrence* occurrence);
    // False when the occurrence had that answer already.
    bool setAnswer(const Occurrence* occurrence, bool visible);

    // The answers of this helper's walks, per occurrence; they go with the
    // helper.
    std::unordered_map<const Occurrence*, bool> answers_;
    // The enclosing hidden occurrences not yet revealed.
    std::vector<Occurrence*> hidden_;
};

} // namespace Ormel::Scene
