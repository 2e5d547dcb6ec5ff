#include "Scene/Variants/Variant.h"

#include "Core/Entities/EntityReference.h"
#include "Core/OrmelCore.h"
#include "Geom/GeomProperties.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/SceneRegistration.h"
#include "Scene/Variants/VariantComponent.h"

#include <atomic>

namespace Ormel::Scene {

namespace {

// Streams before this version have no field of view.
constexpr std::int32_t firstVersionWithFov = 19020102;

constexpr double variantPalette[Variant::paletteSize][3] = {
    {1, 0, 0},       {0, 1, 0},    {0.75, 0.5, 1},  {0.5, 1, 0.75},  {0, 0, 1},       {1, 0.75, 0.25},
    {1, 1, 0},       {0, 1, 0.75}, {0.25, 0.75, 1}, {1, 0, 1},       {1, 0.5, 0.75},  {0, 1, 1},
    {1, 0.5, 0.5},   {0, 0.75, 1}, {0.5, 1, 0.5},   {1, 0.75, 0.75}, {0.75, 1, 0.5},  {0.5, 0.5, 1},
    {0.75, 0, 1},    {0, 0.5, 1},  {0.75, 0.25, 1}, {1, 0.5, 0},     {0.25, 1, 0.75}, {1, 0, 0.5},
    {0.5, 0.75, 1},  {0, 1, 0.5},  {0.5, 1, 0},     {0.75, 1, 0.75}, {0.5, 0, 1},     {0.5, 0.5, 0.5},
    {0.75, 1, 0.25}, {1, 0.75, 0}, {1, 0.75, 0.5},  {1, 0, 0.75},    {1, 0.25, 0.75}, {0.75, 1, 0},
    {0.75, 0.75, 1},
};

std::atomic<int> paletteCounter{0};

class RegisterVariantAfterLoad : public Core::AfterDeserializationCallback {
public:
    RegisterVariantAfterLoad() : Core::AfterDeserializationCallback(registrationPriority) {}

    void run() override {
        if (entity == nullptr)
            return;
        Core::ThreadLock lock(registrationMutex());
        OrmelScene::instance()->addVariant(entity);
    }

    // Filled once the entity joins the session under its final id; a read
    // that fails leaves it none.
    Variant* entity = nullptr;
};

// Registers the callback's slot as a reference to the entity being read.
RegisterVariantAfterLoad* registerVariantOnceRead(Core::Serializer& serializer, Variant* self) {
    auto* callback = new RegisterVariantAfterLoad();
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(self->getId(), callback->entity);
    else
        callback->entity = self;
    return callback;
}

// The occurrences below the variant's tree root (the main root without a
// tree) that hold a variant component, own or through their prototypes.
std::vector<Occurrence*> occurrencesWithVariantValues(AlternativeTree* tree) {
    Occurrence* root = tree != nullptr ? tree->getRoot() : OrmelScene::instance()->getMainRoot();
    if (root == nullptr)
        return {};
    return findWithComponent(root, TypeCode::VariantComponent, true);
}

void writeVariantPoint(Core::Serializer& serializer, const Geom::Point3& point) {
    serializer.writeDouble(point.x).writeDouble(point.y).writeDouble(point.z);
}

void readVariantPoint(Core::Serializer& serializer, Geom::Point3& point) {
    serializer.readDouble(point.x).readDouble(point.y).readDouble(point.z);
}

} // namespace

Geom::Point3 Variant::paletteColor(int index) {
    const int at = ((index % paletteSize) + paletteSize) % paletteSize;
    return {variantPalette[at][0], variantPalette[at][1], variantPalette[at][2]};
}

Variant::Variant(Unregistered unregistered) : Core::Entity(unregistered) {}

Variant::Variant(const std::string& name, const std::string& groupName, bool registerInScene)
    : name_(name), groupName_(groupName) {
    takeNextColor();
    if (registerInScene)
        OrmelScene::instance()->addVariant(this);
}

Variant::~Variant() = default;

void Variant::takeNextColor() {
    int current = paletteCounter.load();
    while (!paletteCounter.compare_exchange_weak(current, (current + 1) % paletteSize)) {
    }
    Core::PropertiesOwner::notifyPropertyWillChange(this, "VariantColor");
    color_ = paletteColor((current + 1) % paletteSize);
    Core::PropertiesOwner::notifyPropertyChanged(this, "VariantColor");
}

void Variant::setName(const std::string& name) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Name");
    beginModification();
    name_ = name;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "Name");
}

void Variant::setTree(AlternativeTree* tree) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Tree");
    // The values recorded under the old tree no longer apply. A component
    // may die with its last definition, so each is looked up afresh.
    for (Occurrence* occurrence : occurrencesWithVariantValues(tree_))
        if (auto* component =
                dynamic_cast<VariantComponent*>(occurrence->getComponent(TypeCode::VariantComponent, true)))
            component->dropVariant(this);
    beginModification();
    tree_ = tree;
    endModification();
    Core::PropertiesOwner::notifyPropertyChanged(this, "Tree");
}

void Variant::activate() {
    OrmelScene::instance()->setActiveAlternativeTree(tree_);
}

void Variant::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    serializer.writeEntityRef(tree_);
    serializer.writeString(groupName_);
    serializer.writeBool(viewIsSet);
    Geom::Matrix4Property::write(serializer, view);
    serializer.writeBool(viewIsOrtho);
    serializer.writeDouble(viewFov);
    serializer.writeBool(cuttingPlane);
    writeVariantPoint(serializer, cuttingPlanePosition);
    writeVariantPoint(serializer, cuttingPlaneNormal);
    serializer.writeDouble(explodedViewFactor);
    serializer.writeBool(explodedViewX);
    serializer.writeBool(explodedViewY);
    serializer.writeBool(explodedViewZ);
}

void Variant::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readString(name_);
    serializer.readEntityRef(tree_);
    serializer.readString(groupName_);
    serializer.readBool(viewIsSet);
    Geom::Matrix4Property::read(serializer, view);
    serializer.readBool(viewIsOrtho);
    viewFov = -1.0;
    if (serializer.readsFormatFrom(firstVersionWithFov))
        serializer.readDouble(viewFov);
    serializer.readBool(cuttingPlane);
    readVariantPoint(serializer, cuttingPlanePosition);
    readVariantPoint(serializer, cuttingPlaneNormal);
    serializer.readDouble(explodedViewFactor);
    serializer.readBool(explodedViewX);
    serializer.readBool(explodedViewY);
    serializer.readBool(explodedViewZ);
    takeNextColor();
    // A project load restores the scene's list from the Scene section.
    if (!Core::OrmelCore::instance()->isLoading())
        serializer.addAfterDeserializationCallback(registerVariantOnceRead(serializer, this));
}

Core::Entity* Variant::clone(Core::CloneMap&) const {
    auto* copy = new Variant(name_, "", true);
    copy->setTree(tree_);
    std::set<VariantComponent*> done;
    for (Occurrence* occurrence : occurrencesWithVariantValues(copy->tree_))
        if (auto* component =
                dynamic_cast<VariantComponent*>(occurrence->getComponent(TypeCode::VariantComponent, true)))
            if (done.insert(component).second)
                component->copyVariant(const_cast<Variant*>(this), copy);
    return copy;
}

void Variant::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Variant, Core::Entity>::notifyDestroyed(this);
    if (OrmelScene* scene = OrmelScene::existingInstance())
        scene->removeVariant(this);
    Core::Entity::destroyIfRequested(request);
}

void Variant::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Variant, Core::Entity>::addListener(listener);
}

void Variant::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Variant, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Scene
