#pragma once
// Collects the tops of the hidden branches of a sub-tree, then destroys them
// in an explicit call (never from the destructor: a failure there could not
// be reported).

#include "Scene/Traversal/OccurrenceTraverser.h"

#include <vector>

namespace Ormel::Scene {

class HiddenOccurrenceRemover : public OccurrenceTraverser {
public:
    HiddenOccurrenceRemover() = default;

    bool tracksVisibility() override { return true; }
    bool onEnterOccurrence(Occurrence* occurrence) override;

    const std::vector<Occurrence*>& getCollected() const { return collected_; }
    // Destroys what the traversals collected (under the scene write lock,
    // progress "Destroy occurrences") and forgets it.
    void destroyCollected();

private:
    std::vector<Occurrence*> collected_;
};

} // namespace Ormel::Scene
