#pragma once
// A list of occurrences worked through in order, whose later entries may be
// destroyed by earlier work (destroying an occurrence takes its sub-tree):
// the watcher listens to every listed occurrence and clears each of its
// entries not yet reached when it is destroyed, so that no entry names a
// freed occurrence.

#include "Core/Events/Receiver.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ormel::Scene {

class Occurrence;

class OccurrenceListWatcher : public Core::SynchronousReceiver {
public:
    OccurrenceListWatcher() = default;
    OccurrenceListWatcher(const OccurrenceListWatcher&) = delete;
    OccurrenceListWatcher& operator=(const OccurrenceListWatcher&) = delete;
    // Leaves the occurrences still alive.
    ~OccurrenceListWatcher() override;

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

protected:
    // Listens to `occurrence`, listed at `position` (positions ascending).
    void watch(Occurrence* occurrence, std::int32_t position);
    // The entry being worked on: a destruction clears it and the later ones.
    void setCurrentIndex(std::int32_t index) { currentIndex_ = index; }
    // Clears the entry at `position`: its occurrence was destroyed.
    virtual void forgetEntry(std::size_t position) = 0;

private:
    std::int32_t currentIndex_ = 0;
    // Positions of each occurrence in the list: a destroyed occurrence's
    // entries are found without scanning the list.
    std::unordered_map<Occurrence*, std::vector<std::int32_t>> positions_;
};

} // namespace Ormel::Scene
