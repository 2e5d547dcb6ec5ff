#include "Scene/Destroyers/OccurrencesDestroyer.h"

#include "Core/Events/Progress.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

void destroyOccurrenceKeepingInstances(Occurrence* occurrence) {
    if (!occurrence->hasInstances()) {
        occurrence->destroyIfRequested(Core::Entity::deletion);
        return;
    }
    if (Occurrence* parent = occurrence->getParent())
        parent->removeChild(occurrence);
    // The list is taken before the first detach: the last one destroys the
    // prototype.
    for (Occurrence* instance : occurrence->getInstances())
        instance->detachFromPrototype(false);
}

OccurrencesDestroyer::OccurrencesDestroyer(const std::vector<Occurrence*>& occurrences) : entries_(occurrences) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] != nullptr)
            watch(entries_[i], static_cast<std::int32_t>(i));
}

void OccurrencesDestroyer::run() {
    SceneWriteLock lock;
    Core::Progress progress(static_cast<std::int32_t>(entries_.size()), "Destroy occurrences");
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        setCurrentIndex(static_cast<std::int32_t>(i));
        Occurrence* occurrence = entries_[i];
        if (occurrence == nullptr)
            continue;
        destroyOccurrenceKeepingInstances(occurrence);
        progress.advance();
    }
}

std::vector<Occurrence*> OccurrencesDestroyer::remainingOccurrences() const {
    std::vector<Occurrence*> remaining;
    for (Occurrence* occurrence : entries_)
        if (occurrence != nullptr)
            remaining.push_back(occurrence);
    return remaining;
}

} // namespace Ormel::Scene
