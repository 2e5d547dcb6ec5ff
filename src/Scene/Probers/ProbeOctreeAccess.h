#pragma once
// A probe's hold on the scene octree for one query: the manager's current
// octree (built if needed), with the scene's read lock taken first, then the
// probes' guard against a discard. A discard of the current octree (a session
// reset, a clear) waits for the queries holding it and makes the ones that
// fetched it before the discard fetch the new one, so no query walks an
// octree that was discarded or a scene being edited.

#include "Scene/Module/OrmelScene.h"

#include <optional>

namespace Ormel::Scene {

class OctreeUtil;

class ProbeOctreeAccess {
public:
    ProbeOctreeAccess();
    ProbeOctreeAccess(const ProbeOctreeAccess&) = delete;
    ProbeOctreeAccess& operator=(const ProbeOctreeAccess&) = delete;
    ~ProbeOctreeAccess();

    OctreeUtil* octree() const { return octree_; }

    // Called by the octree manager's discard message, before the octree goes.
    static void waitForQueriesAndInvalidate();
    // Attaches the discard watcher to the octree manager once.
    static void watchDiscards();

private:
    std::optional<SceneReadLock> sceneLock_;
    OctreeUtil* octree_ = nullptr;
    bool guarded_ = false;
};

} // namespace Ormel::Scene
