// Name, Visible, Material, Transform and Prototype: local values with a set
// byte, inherited along the prototype chain, never from the parent.

#include "Core/Exception.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Variants/VariantComponent.h"

namespace Ormel::Scene {

namespace InheritableDetail {

std::ptrdiff_t offsetIn(Core::PropertiesOwner* owner, const void* field) {
    auto* occurrence = dynamic_cast<Occurrence*>(owner);
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(occurrence);
}

Occurrence* holderOf(Occurrence* owner, std::ptrdiff_t offset, bool (*isSet)(const void* field)) {
    for (Occurrence* node = owner; node != nullptr; node = node->getPrototype())
        if (isSet(reinterpret_cast<const char*>(node) + offset))
            return node;
    return nullptr;
}

Core::PropertiesOwner* fromOwner(Occurrence* occurrence) {
    return occurrence;
}

void* addressOf(Occurrence* occurrence) {
    return occurrence;
}

Occurrence* asOccurrence(Core::PropertiesOwner* owner) {
    return dynamic_cast<Occurrence*>(owner);
}

} // namespace InheritableDetail


void Occurrence::listProperties(std::vector<Core::PropertyHandle>& list) {
    GeomEntity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_.value));
    list.push_back(Visible_Tool_::handle(this, &visible_.value));
    list.push_back(Material_Tool_::handle(this, &material_.value));
    list.push_back(Transform_Tool_::handle(this, &transform_.value));
    list.push_back(Prototype_Tool_::handle(this, &prototype_));
}

const Core::PropertiesOwner* Occurrence::getPropertyParent() const {
    return prototype_;
}

Core::PropertiesOwner* Occurrence::getPropertyParent() {
    return prototype_;
}

const std::string& Occurrence::getName() const {
    for (const Occurrence* node = this; node != nullptr; node = node->prototype_)
        if (node->name_.set)
            return node->name_.value;
    static const std::string none;
    return none;
}

Core::InheritableBool Occurrence::getVisible() const {
    for (const Occurrence* node = this; node != nullptr; node = node->prototype_)
        if (node->visible_.set)
            return node->visible_.value;
    return Core::InheritableBool::Inherited;
}

Mtl::Material* Occurrence::getMaterial() const {
    for (const Occurrence* node = this; node != nullptr; node = node->prototype_)
        if (node->material_.set)
            return node->material_.value;
    return nullptr;
}

const Geom::Matrix4& Occurrence::getTransform() const {
    for (const Occurrence* node = this; node != nullptr; node = node->prototype_)
        if (node->transform_.set)
            return node->transform_.value;
    return Geom::Matrix4::identity();
}

namespace {

// Will-change notification, the store under the scene write lock (readers on
// other threads never see half a matrix), changed notification.
template <class T, class Store> void setNotified(Occurrence* occurrence, const char* name, Store store) {
    Core::PropertiesOwner::notifyPropertyWillChange(occurrence, name);
    occurrence->beginModification();
    {
        SceneWriteLock lock;
        store();
    }
    occurrence->endModification();
    Core::PropertiesOwner::notifyPropertyChanged(occurrence, name);
}

} // namespace

void Occurrence::setName(const std::string& name) {
    setNotified<std::string>(this, "Name", [&] {
        name_.value = name;
        name_.set = true;
    });
}

void Occurrence::setVisible(Core::InheritableBool visible) {
    setNotified<Core::InheritableBool>(this, "Visible", [&] {
        visible_.value = visible;
        visible_.set = true;
    });
}

void Occurrence::setMaterial(Mtl::Material* material) {
    setNotified<Mtl::Material*>(this, "Material", [&] {
        material_.value = material;
        material_.set = true;
    });
}

void Occurrence::setTransform(const Geom::Matrix4& transform) {
    setNotified<Geom::Matrix4>(this, "Transform", [&] {
        transform_.value = transform;
        transform_.set = true;
    });
}

void Occurrence::checkPrototype(Occurrence* prototype) const {
    if (prototype == nullptr)
        return;
    bool loops = false;
    for (const Occurrence* node = prototype; node != nullptr && !loops; node = node->prototype_)
        loops = node == this;
    // In the sub-tree: the prototype has this occurrence among its ancestors.
    for (const Occurrence* node = prototype->parent_; node != nullptr && !loops; node = node->parent_)
        loops = node == this;
    if (loops)
        throw ExceptionCore("Invalid prototype %u for occurrence %u: it would inherit from itself", "", "", 0,
                            prototype->getId(), getId());
}

void Occurrence::setPrototype(Occurrence* prototype) {
    if (prototype == prototype_)
        return;
    checkPrototype(prototype);
    setNotified<Occurrence*>(this, "Prototype", [&] { prototype_ = prototype; });
}

void Occurrence::propertyWillChange(const std::string& name) {
    broadcast(new BeforePropertyChangeMessage(this, name));
    // While the scene has variants, the occurrence's first change gives it
    // the component that records its values per variant.
    VariantComponent::attachBeforeChange(this, name);
    if (name == "Prototype" && prototype_ != nullptr) {
        // The old prototype may die here when it was only kept alive by this
        // instance; keep it until the link is gone.
        Occurrence* old = prototype_;
        prototype_ = nullptr;
        old->removeInstance(this);
        markModified();
    }
}

void Occurrence::propertyChanged(const std::string& name) {
    broadcast(new AfterPropertyChangeMessage(this, name));
    if (name == "Transform")
        dropCachedAABB();
    else if (name == "Prototype" && prototype_ != nullptr) {
        prototype_->pushInstance(this);
        prototype_->markModified();
    }
}

bool Occurrence::getGlobalVisibility() const {
    for (const Occurrence* node = this; node != nullptr; node = node->parent_) {
        const Core::InheritableBool visible = node->getVisible();
        if (visible.code == Core::InheritableBool::True)
            return true;
        if (visible.code == Core::InheritableBool::False)
            return false;
    }
    return true;
}

Mtl::Material* Occurrence::getActiveMaterial() const {
    for (const Occurrence* node = this; node != nullptr; node = node->parent_)
        if (Mtl::Material* material = node->getMaterial())
            return material;
    return nullptr;
}

namespace {

void setSubTree(Occurrence* occurrence, Core::InheritableBool own) {
    occurrence->setVisible(own);
    std::vector<Occurrence*> pending = occurrence->getChildren();
    while (!pending.empty()) {
        Occurrence* node = pending.back();
        pending.pop_back();
        node->setVisible(Core::InheritableBool::Inherited);
        for (Occurrence* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
            pending.push_back(child);
    }
}

} // namespace

void Occurrence::hide() {
    setSubTree(this, Core::InheritableBool::False);
}

void Occurrence::show() {
    setSubTree(this, Core::InheritableBool::True);
}

void Occurrence::resetVisibilityToInherited() {
    setSubTree(this, Core::InheritableBool::Inherited);
}

} // namespace Ormel::Scene
