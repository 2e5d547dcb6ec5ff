#include "Scene/Variants/AlternativeTree.h"

#include "Core/Entities/EntityReference.h"
#include "Core/OrmelCore.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/SceneRegistration.h"

namespace Ormel::Scene {

namespace {

// Streams before this version have no registered flag: their trees count as
// registered.
constexpr std::int32_t firstVersionWithTreeFlag = 19000060;

class RegisterTreeAfterLoad : public Core::AfterDeserializationCallback {
public:
    explicit RegisterTreeAfterLoad(AlternativeTree* tree)
        : Core::AfterDeserializationCallback(registrationPriority), tree_(tree), id_(tree->getId()) {}

    void run() override {
        // Found again by id: a tree whose read failed is gone.
        if (id_ == 0 || Core::getEntity(id_) != tree_)
            return;
        Core::ThreadLock lock(registrationMutex());
        OrmelScene::instance()->addAlternativeTree(tree_);
    }

private:
    AlternativeTree* tree_;
    std::uint32_t id_;
};

} // namespace

AlternativeTree::AlternativeTree(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}

AlternativeTree::AlternativeTree(const std::string& name, Occurrence* root, bool registerInScene) : root_(root) {
    setName(name);
    if (registerInScene)
        OrmelScene::instance()->addAlternativeTree(this);
}

AlternativeTree::~AlternativeTree() = default;

void AlternativeTree::listProperties(std::vector<Core::PropertyHandle>& list) {
    GeomEntity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
}

void AlternativeTree::setName(const std::string& name) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Name");
    beginModification();
    name_ = name;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "Name");
}

void AlternativeTree::setRoot(Occurrence* root) {
    root_ = root;
    dropCachedAABB();
    markModified();
}

Geom::AABB AlternativeTree::computeAABB() const {
    return root_ != nullptr ? root_->getAABB() : Geom::AABB();
}

void AlternativeTree::write(Core::Serializer& serializer) const {
    GeomEntity::write(serializer);
    serializer.writeString(name_);
    serializer.writeEntityRef(root_);
    serializer.writeBool(registered_);
}

void AlternativeTree::read(Core::Serializer& serializer) {
    GeomEntity::read(serializer);
    serializer.readString(name_);
    serializer.readEntityRef(root_);
    bool registered = true;
    if (!serializer.hasFormatVersion() || serializer.getFormatVersion() >= firstVersionWithTreeFlag)
        serializer.readBool(registered);
    registered_ = registered;
    // A project load restores the scene's list from the Scene section.
    if (registered && !Core::OrmelCore::instance()->isLoading())
        serializer.addAfterDeserializationCallback(new RegisterTreeAfterLoad(this));
}

void AlternativeTree::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<AlternativeTree, Core::Entity>::notifyDestroyed(this);
    if (OrmelScene* scene = OrmelScene::existingInstance()) {
        if (registered_)
            scene->removeAlternativeTree(this);
        if (request.detach)
            scene->treeDestroyed(this);
    }
    GeomEntity::destroyIfRequested(request);
}

void AlternativeTree::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<AlternativeTree, Core::Entity>::addListener(listener);
}

void AlternativeTree::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<AlternativeTree, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Scene
