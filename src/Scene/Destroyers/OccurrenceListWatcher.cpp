#include "Scene/Destroyers/OccurrenceListWatcher.h"

#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

OccurrenceListWatcher::~OccurrenceListWatcher() {
    // Only occurrences still alive remain in the map.
    for (const auto& entry : positions_)
        entry.first->detach(this, false);
}

void OccurrenceListWatcher::watch(Occurrence* occurrence, std::int32_t position) {
    std::vector<std::int32_t>& positions = positions_[occurrence];
    if (positions.empty())
        occurrence->attach(this);
    positions.push_back(position);
}

void OccurrenceListWatcher::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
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
            forgetEntry(static_cast<std::size_t>(position));
    positions_.erase(found);
}

} // namespace Ormel::Scene
