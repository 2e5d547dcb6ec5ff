#pragma once
// The one way scene operations delete a list of occurrences. Destroying an
// occurrence takes its sub-tree with it, so later entries may already be
// gone when their turn comes: the destroyer listens to every entry and skips
// those destroyed meanwhile. An occurrence that is the prototype of others
// is taken out of the tree and its instances made independent, so that they
// keep their content.

#include "Scene/Destroyers/OccurrenceListWatcher.h"

#include <vector>

namespace Ormel::Scene {

class Occurrence;

class OccurrencesDestroyer : public OccurrenceListWatcher {
public:
    explicit OccurrencesDestroyer(const std::vector<Occurrence*>& occurrences);

    // Under the scene write lock, with the progress "Destroy occurrences".
    // Run once.
    void run();
    std::vector<Occurrence*> remainingOccurrences() const;

protected:
    void forgetEntry(std::size_t position) override { entries_[position] = nullptr; }

private:
    std::vector<Occurrence*> entries_;
};

// Takes a prototype out of its parent and detaches every instance from it;
// the last detach destroys it. Any other occurrence is destroyed.
void destroyOccurrenceKeepingInstances(Occurrence* occurrence);

} // namespace Ormel::Scene
