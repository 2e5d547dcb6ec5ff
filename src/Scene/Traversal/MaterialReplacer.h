#pragma once
// Replaces materials below an occurrence: every occurrence whose material in
// effect is one of the given ones has it replaced where the value is held
// (on the occurrence itself or on the prototype that sets it). The holders
// are collected under the scene read lock and changed afterwards under the
// write lock: upgrading the lock inside a walk deadlocks when two threads
// do it.

#include "Scene/Traversal/OccurrenceTraverser.h"

#include <set>
#include <vector>

namespace Ormel::Scene {

class MaterialReplacer : public OccurrenceTraverser {
public:
    MaterialReplacer(std::set<Mtl::Material*> replaced, Mtl::Material* replacement);

    bool onEnterOccurrence(Occurrence* occurrence) override;
    // Walks `start`, then sets the replacement on the holders found.
    void run(Occurrence* start);

private:
    std::set<Mtl::Material*> replaced_;
    Mtl::Material* replacement_;
    std::vector<Occurrence*> holders_;
};

} // namespace Ormel::Scene
