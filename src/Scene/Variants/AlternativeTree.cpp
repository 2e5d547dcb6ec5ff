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
    RegisterTreeAfterLoad() : Core::AfterDeserializationCallback(registrationPriority) {}

    void run() override {
        if (entity == nullptr)
            return;
        Core::ThreadLock lock(registrationMutex());
        OrmelScene::instance()->addAlternativeTree(entity);
    }

    // Filled once the entity joins the session under its final id; a read
    // that fails leaves it none.
    AlternativeTree* entity = nullptr;
};

// Registers the callback's slot as a reference to the entity being read.
RegisterTreeAfterLoad* registerTreeOnceRead(Core::Serializer& serializer, AlternativeTree* self) {
    auto* callback = new RegisterTreeAfterLoad();
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(self->getId(), callback->entity);
    else
        callback->entity = self;
    return callback;
}

} // namespace

AlternativeTree::AlternativeTree(Unregistered unregistered) : Geom::GeomEntity(unregistered) {}

AlternativeTree::AlternativeTree(const std::string& name, Occurrence* root, bool registerInScene)
    : root_(root) {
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
    if (serializer.readsFormatFrom(firstVersionWithTreeFlag))
        serializer.readBool(registered);
    registered_ = registered;
    // A project load restores the scene's list from the Scene section.
    if (registered && !Core::OrmelCore::instance()->isLoading())
        serializer.addAfterDeserializationCallback(registerTreeOnceRead(serializer, this));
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
