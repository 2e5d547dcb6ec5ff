#include "Scene/Selection/IsolateManager.h"

#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

IsolateManager::~IsolateManager() {
    Core::ThreadLock lock(mutex_);
    detachAllLocked();
}

void IsolateManager::detachAllLocked() {
    for (Occurrence* occurrence : isolated_)
        occurrence->detach(this, false);
    isolated_.clear();
}

void IsolateManager::setIsolated(const OccurrenceSet& occurrences) {
    Core::ThreadLock lock(mutex_);
    const OccurrenceSet copy = occurrences; // may be our own set
    detachAllLocked();
    isolated_ = copy;
    for (Occurrence* occurrence : isolated_)
        occurrence->addReceiver(this);
    sendMessage(new Changed());
}

void IsolateManager::clearIsolated() {
    Core::ThreadLock lock(mutex_);
    detachAllLocked();
    sendMessage(new Changed());
}

OccurrenceSet IsolateManager::getIsolated() const {
    Core::ThreadLock lock(mutex_);
    return isolated_;
}

bool IsolateManager::isIsolating() const {
    Core::ThreadLock lock(mutex_);
    return !isolated_.empty();
}

void IsolateManager::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
    if (typed == nullptr)
        return;
    const std::int32_t type = typed->getType();
    if (type != Occurrence::Destroyed && type != Occurrence::Unnewed)
        return;
    auto* occurrence = dynamic_cast<Occurrence*>(emitter);
    Core::ThreadLock lock(mutex_);
    // The set is ordered by id: find the entry by address.
    for (auto it = isolated_.begin(); it != isolated_.end(); ++it)
        if (*it == occurrence) {
            occurrence->detach(this, false);
            isolated_.erase(it);
            sendMessage(new Changed());
            break;
        }
}

} // namespace Ormel::Scene
