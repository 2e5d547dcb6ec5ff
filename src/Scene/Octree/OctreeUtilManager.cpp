#include "Scene/Octree/OctreeUtilManager.h"

#include "Scene/Octree/OctreeUtil.h"

namespace Ormel::Scene {

OctreeUtilManager::~OctreeUtilManager() { delete current_; }

void OctreeUtilManager::discardCurrent() {
    if (current_ == nullptr)
        return;
    sendMessage(new Message(1));
    // Waits for a build still running on it before the octree goes.
    current_->discardPartitioning();
    delete current_;
    current_ = nullptr;
}

OctreeUtil* OctreeUtilManager::getOctree(bool withSceneRoots) {
    Core::ThreadLock lock(lock_);
    if (current_ != nullptr && withSceneRoots && !current_->isWithSceneRoots())
        discardCurrent();
    if (current_ == nullptr) {
        current_ = new OctreeUtil(withSceneRoots);
        current_->startBuild(true);
        sendMessage(new Message(0));
    }
    return current_;
}

OctreeUtil* OctreeUtilManager::getCurrent() {
    Core::ThreadLock lock(lock_);
    return current_;
}

void OctreeUtilManager::clear() {
    Core::ThreadLock lock(lock_);
    discardCurrent();
}

void OctreeUtilManager::clearExisting() {
    if (OctreeUtilManager* manager = existingInstance())
        manager->clear();
}

void OctreeUtilManager::addLocalizable(Geom::Localizable* localizable) {
    Core::ThreadLock lock(lock_);
    if (current_ != nullptr)
        current_->partAdded(localizable);
}

void OctreeUtilManager::finalize() { clear(); }

} // namespace Ormel::Scene
