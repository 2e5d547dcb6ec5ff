#pragma once
// The one way scene operations delete a list of occurrences. Destroying an
// occurrence takes its sub-tree with it, so later entries may already be
// gone when their turn comes: the destroyer listens to every entry and skips
// those destroyed meanwhile. An occurrence that is the prototype of others
// is taken out of the tree and its instances made independent, so that they
// keep their content.

#include "Core/Events/Receiver.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ormel::Scene {

class Occurrence;

class OccurrencesDestroyer : public Core::SynchronousReceiver {
public:
    explicit OccurrencesDestroyer(const std::vector<Occurrence*>& occurrences);
    OccurrencesDestroyer(const OccurrencesDestroyer&) = delete;
    OccurrencesDestroyer& operator=(const OccurrencesDestroyer&) = delete;
    ~OccurrencesDestroyer() override;

    // Under the scene write lock, with the progress "Destroy occurrences".
    // Run once.
    void run();
    std::vector<Occurrence*> remainingOccurrences() const;

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

private:
    std::int32_t currentIndex_ = 0;
    std::vector<Occurrence*> entries_;
    // Positions of each occurrence in the list, ascending: a destroyed
    // occurrence's entries are found without scanning the list.
    std::unordered_map<Occurrence*, std::vector<std::int32_t>> positions_;
};

// Takes a prototype out of its parent and detaches every instance from it;
// the last detach destroys it. Any other occurrence is destroyed.
void destroyOccurrenceKeepingInstances(Occurrence* occurrence);

} // namespace Ormel::Scene
