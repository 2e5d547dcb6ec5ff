// The scene's registry of alternative trees and variants: the two lists, the
// active tree, the current variant and their messages.

#include "Core/OrmelCore.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/Variant.h"

#include <algorithm>

namespace Ormel::Scene {

namespace {

// A project file is being read: entities that register themselves announce
// nothing, the Scene section restores the lists.
bool projectIsLoading() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isLoading();
}

bool sessionIsResetting() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isResetting();
}

template <class T> bool listHolds(const std::vector<T*>& list, const T* entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

Occurrence* OrmelScene::getRoot() const {
    return activeTree_ != nullptr ? activeTree_->getRoot() : root_;
}

bool OrmelScene::isSceneRoot(const Occurrence* occurrence, bool anyTree) {
    if (occurrence == nullptr)
        return false;
    SceneReadLock lock;
    if (occurrence == root_)
        return true;
    if (!anyTree)
        return activeTree_ != nullptr && activeTree_->getRoot() == occurrence;
    return std::any_of(trees_.begin(), trees_.end(),
                       [occurrence](const AlternativeTree* tree) { return tree->getRoot() == occurrence; });
}

void OrmelScene::addAlternativeTree(AlternativeTree* tree) {
    trees_.push_back(tree);
    tree->setRegistered(true);
    tree->markModified();
    if (!projectIsLoading())
        send(new AlternativeTreeAddedMessage(tree));
}

void OrmelScene::removeAlternativeTree(AlternativeTree* tree) {
    trees_.erase(std::remove(trees_.begin(), trees_.end(), tree), trees_.end());
    tree->setRegistered(false);
    const bool resetting = sessionIsResetting();
    if (!resetting)
        tree->markModified();
    if (activeTree_ == tree) {
        activeTree_ = nullptr;
        send(new CurrentTreeChanged());
    }
    if (!resetting)
        send(new AlternativeTreeRemovedMessage(tree));
}

void OrmelScene::setActiveAlternativeTree(AlternativeTree* tree) {
    if (tree == activeTree_)
        return;
    if (tree != nullptr && !listHolds(trees_, tree))
        throw ExceptionProductStructure("Alternative tree not found.", "", "", 0);
    activeTree_ = tree;
    send(new CurrentTreeChanged());
}

void OrmelScene::addVariant(Variant* variant) {
    variants_.push_back(variant);
    if (!projectIsLoading())
        send(new VariantAddedMessage(variant));
}

void OrmelScene::removeVariant(Variant* variant) {
    variants_.erase(std::remove(variants_.begin(), variants_.end(), variant), variants_.end());
    std::replace(variantsRead_.begin(), variantsRead_.end(), variant, static_cast<Variant*>(nullptr));
    if (currentVariantRead_ == variant)
        currentVariantRead_ = nullptr;
    if (currentVariant_ == variant)
        setCurrentVariant(nullptr, true);
    if (!sessionIsResetting())
        send(new VariantRemovedMessage(variant));
}

void OrmelScene::setCurrentVariant(Variant* variant, bool notify) {
    if (variant == currentVariant_) {
        if (variant != nullptr)
            variant->activate();
        return;
    }
    // Refused before anything changes: the old variant stays current and
    // active.
    if (variant != nullptr && !listHolds(variants_, variant))
        throw ExceptionProductStructure("variant not found.", "", "", 0);
    if (notify)
        send(new BeforeCurrentVariantChange(variant));
    if (currentVariant_ != nullptr)
        currentVariant_->deactivate();
    currentVariant_ = variant;
    if (variant != nullptr)
        variant->activate();
    if (notify)
        send(new CurrentVariantChanged(currentVariant_));
}

void OrmelScene::treeDestroyed(AlternativeTree* tree) {
    for (Variant* variant : variants_)
        if (variant->getTree() == tree)
            variant->forgetTree();
    if (activeTree_ == tree) {
        activeTree_ = nullptr;
        send(new CurrentTreeChanged());
    }
    std::replace(treesRead_.begin(), treesRead_.end(), tree, static_cast<AlternativeTree*>(nullptr));
    if (activeTreeRead_ == tree)
        activeTreeRead_ = nullptr;
}

} // namespace Ormel::Scene
