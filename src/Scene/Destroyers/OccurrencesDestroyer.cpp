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
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Occurrence* occurrence = entries_[i];
        if (occurrence == nullptr)
            continue;
        std::vector<std::int32_t>& positions = positions_[occurrence];
        if (positions.empty())
            occurrence->attach(this);
        positions.push_back(static_cast<std::int32_t>(i));
    }
}

OccurrencesDestroyer::~OccurrencesDestroyer() {
    // Only occurrences still alive remain in the map.
    for (const auto& entry : positions_)
        entry.first->detach(this, false);
}

void OccurrencesDestroyer::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
    if (typed == nullptr || typed->getType() != Occurrence::Destroyed)
        return;
    auto found = positions_.find(dynamic_cast<Occurrence*>(emitter));
    if (found == positions_.end())
        return;
    // Every later entry of the occurrence goes: a duplicate left set would
    // name a freed occurrence.
    for (std::int32_t position : found->second)
        if (position >= currentIndex_)
            entries_[static_cast<std::size_t>(position)] = nullptr;
    positions_.erase(found);
}

void OccurrencesDestroyer::run() {
    SceneWriteLock lock;
    Core::Progress progress(static_cast<std::int32_t>(entries_.size()), "Destroy occurrences");
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        currentIndex_ = static_cast<std::int32_t>(i);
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
