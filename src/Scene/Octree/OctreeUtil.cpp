#include "Scene/Octree/OctreeUtil.h"

#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/OccurrenceLocalizable.h"
#include "Scene/Variants/AlternativeTree.h"

namespace Ormel::Scene {

OctreeUtil::ConstructOctreeThread::~ConstructOctreeThread() = default;

int OctreeUtil::ConstructOctreeThread::run() {
    {
        // The scene's lock first, then the octree's (the order every query
        // takes them in): the walk over the members never meets an edit.
        SceneReadLock sceneLock;
        octree_.buildPartitioning();
    }
    octree_.ready_.store(true);
    octree_.Core::Emitter::sendMessage(new MessageOctreeReady());
    return 0;
}

OctreeUtil::OctreeUtil(bool withSceneRoots) : withSceneRoots_(withSceneRoots) {
    OrmelScene::instance()->attach(this);
}

OctreeUtil::~OctreeUtil() {
    if (OrmelScene* scene = OrmelScene::existingInstance())
        scene->detach(this, false);
    joinBuild();
}

void OctreeUtil::getParts(std::vector<Geom::Localizable*>& parts) const {
    OrmelScene* scene = OrmelScene::existingInstance();
    if (scene == nullptr)
        return;
    if (withSceneRoots_)
        listSceneRoots(*scene, parts);
    Core::ThreadLock lock(scene->getExtraRootsLock());
    for (Occurrence* root : scene->getExtraRoots())
        parts.push_back(root->getLocalizable());
}

void OctreeUtil::listSceneRoots(OrmelScene& scene, std::vector<Geom::Localizable*>& parts) {
    if (Occurrence* root = scene.getMainRoot())
        parts.push_back(root->getLocalizable());
    for (AlternativeTree* tree : scene.getAlternativeTrees())
        if (Occurrence* root = tree->getRoot())
            parts.push_back(root->getLocalizable());
}

void OctreeUtil::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (emitter != nullptr && emitter == OrmelScene::existingInstance()) {
        const auto* sceneMessage = dynamic_cast<const OrmelScene::Message*>(message);
        if (sceneMessage != nullptr && sceneMessage->getType() == 0)
            startBuild(false);
        else if (sceneMessage != nullptr && sceneMessage->getType() == 1)
            discardPartitioning();
        return;
    }
    Geom::MetaLocalizable::handleMessage(emitter, message);
}

void OctreeUtil::startBuild(bool wait) {
    Core::ThreadLock lock(buildMutex_);
    if (build_ != nullptr)
        build_->join();
    build_ = std::make_unique<ConstructOctreeThread>(*this);
    build_->start();
    if (wait)
        build_->join();
}

void OctreeUtil::joinBuild() {
    Core::ThreadLock lock(buildMutex_);
    if (build_ != nullptr)
        build_->join();
    build_.reset();
}

void OctreeUtil::discardPartitioning() {
    joinBuild();
    ready_.store(false);
    dropPartitioning(false);
}

Occurrence* OctreeUtil::deepestOccurrence(const std::vector<Geom::Localizable*>& path) {
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (Occurrence* occurrence = OccurrenceLocalizable::occurrenceOf(*it))
            return occurrence;
    return nullptr;
}

} // namespace Ormel::Scene
