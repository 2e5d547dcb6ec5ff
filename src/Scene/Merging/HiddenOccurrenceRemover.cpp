#include "Scene/Merging/HiddenOccurrenceRemover.h"

#include "Scene/Destroyers/OccurrencesDestroyer.h"

namespace Ormel::Scene {

bool HiddenOccurrenceRemover::onEnterOccurrence(Occurrence* occurrence) {
    if (isCurrentVisible())
        return true;
    collected_.push_back(occurrence);
    return false;
}

void HiddenOccurrenceRemover::destroyCollected() {
    std::vector<Occurrence*> collected;
    collected.swap(collected_);
    OccurrencesDestroyer destroyer(collected);
    destroyer.run();
}

} // namespace Ormel::Scene
