#pragma once
// One space partitioning over everything the scene displays: a composite
// localizable whose members are the scene's roots, with an octree built over
// them on a worker thread. The scene's root messages keep it current: a root
// deletion drops the octree, a root creation starts a new build.
//
// A build runs on the octree's own thread object, which is joined before the
// octree is dropped, replaced or destroyed: a build never outlives the
// composite it builds.

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"
#include "Geom/MetaLocalizable.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Ormel::Scene {

class Occurrence;
class OrmelScene;

class OctreeUtil : public Geom::MetaLocalizable, public Core::Emitter {
public:
    class MessageOctreeReady : public Core::Emitter::IMessage {};
    // Background probes of the octree (Scene/Probers).
    class RayProber;
    class SphereProber;

    class ConstructOctreeThread : public Core::Thread {
    public:
        explicit ConstructOctreeThread(OctreeUtil& octree) : octree_(octree) {}
        ~ConstructOctreeThread() override;
        int run() override;

    private:
        OctreeUtil& octree_;
    };

    // Attached to the scene module's messages.
    explicit OctreeUtil(bool withSceneRoots);
    // Detaches from the scene and waits for a running build first.
    ~OctreeUtil() override;

    void getParts(std::vector<Geom::Localizable*>& parts) const override;
    // Judged by what it holds, not by itself.
    bool isComposite() const override { return true; }
    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

    bool isReady() const { return ready_.load(); }
    bool isWithSceneRoots() const { return withSceneRoots_; }
    // Builds on a new thread; with `wait`, returns once it is built.
    void startBuild(bool wait);
    // Waits for the build started last, if any.
    void joinBuild();
    // Waits for a build, marks the octree not ready and drops it.
    void discardPartitioning();

    // The last occurrence of a query's path, or null.
    static Occurrence* deepestOccurrence(const std::vector<Geom::Localizable*>& path);

private:
    // The main root, then the alternative trees' roots.
    static void listSceneRoots(OrmelScene& scene, std::vector<Geom::Localizable*>& parts);

    std::atomic<bool> ready_{false};
    const bool withSceneRoots_;
    Core::Mutex buildMutex_;
    std::unique_ptr<ConstructOctreeThread> build_;
};

} // namespace Ormel::Scene
