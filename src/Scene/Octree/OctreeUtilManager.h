#pragma once
// Owns the process's single scene octree: created on the first request,
// replaced when a request needs the scene roots the current one lacks, and
// discarded at every scene reset.

#include "Core/Events/Emitter.h"
#include "Core/Memory/Singleton.h"
#include "Core/Threads/Mutex.h"

#include <cstdint>

namespace Ormel::Geom {
class Localizable;
}

namespace Ormel::Scene {

class OctreeUtil;

class OctreeUtilManager : public Core::Singleton<OctreeUtilManager>, public Core::Emitter {
public:
    // 0 after a new octree was created and built, 1 before one is discarded.
    class Message : public Core::Emitter::IMessage {
    public:
        explicit Message(std::int32_t kind) : kind(kind) {}
        const std::int32_t kind;
    };

    OctreeUtilManager() = default;
    ~OctreeUtilManager() override;

    // The current octree, built.
    OctreeUtil* getOctree(bool withSceneRoots);
    // The current octree as it is (null when none); for probes that must not
    // create one.
    OctreeUtil* getCurrent();
    void clear();
    // The scene's reset: clears the octree when the manager exists.
    static void clearExisting();
    void addLocalizable(Geom::Localizable* localizable);

    void finalize() override;

private:
    // The caller holds the lock.
    void discardCurrent();

    Core::Mutex lock_;
    OctreeUtil* current_ = nullptr;
};

} // namespace Ormel::Scene
