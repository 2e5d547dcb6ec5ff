#pragma once
// The isolated occurrences: the viewers draw only these while the set is not
// empty, and exports warn that the whole scene is written anyway. The set
// drops occurrences that die; every change is announced by one Changed
// message, sent while the set's mutex is held.

#include "Core/Entities/Entity.h"
#include "Core/Events/Emitter.h"
#include "Core/Events/Receiver.h"
#include "Core/Threads/Mutex.h"

#include <set>

namespace Ormel::Scene {

class Occurrence;

// Occurrences in id order: lists built from the set do not depend on
// memory addresses.
using OccurrenceSet = std::set<Occurrence*, Core::EntityIdLess>;

class IsolateManager : public Core::SynchronousReceiver, public Core::Emitter {
public:
    class Changed : public Core::Emitter::IMessage {};

    IsolateManager() = default;
    ~IsolateManager() override;

    void setIsolated(const OccurrenceSet& occurrences);
    void clearIsolated();
    // A copy, taken under the mutex.
    OccurrenceSet getIsolated() const;
    bool isIsolating() const;

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    void detachAllLocked();

    mutable Core::Mutex mutex_;
    OccurrenceSet isolated_;
};

} // namespace Ormel::Scene
