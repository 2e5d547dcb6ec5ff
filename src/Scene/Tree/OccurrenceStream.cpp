// The occurrence's record in project files, and its clone.

#include "Core/Entities/CloneMap.h"
#include "Core/Exception.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Entities/ReferenceList.h"
#include "Scene/Components/Component.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/PendingLinks.h"

namespace Ormel::Scene {

void Occurrence::write(Core::Serializer& serializer) const {
    GeomEntity::write(serializer);
    serializer.writeEntityRef(parent_);
    serializer.writeUInt64(static_cast<std::uint64_t>(childCount_));
    for (const Occurrence* child = firstChild_; child != nullptr; child = child->next_)
        serializer.writeEntityRef(child);
    serializer.writeBool(name_.set);
    if (name_.set)
        serializer.writeString(name_.value);
    serializer.writeBool(visible_.set);
    if (visible_.set)
        visible_.value.write(serializer);
    serializer.writeBool(material_.set);
    if (material_.set)
        serializer.writeEntityRef(material_.value);
    serializer.writeBool(transform_.set);
    if (transform_.set)
        Geom::Matrix4Property::write(serializer, transform_.value);
    serializer.writeEntityRef(prototype_);
    serializer.writeUInt64(Core::linkedListSize(instances_));
    for (const Core::LinkedList<Occurrence*>* node = instances_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
    std::uint32_t componentCount = 0;
    for (const Component* component = firstComponent_; component != nullptr; component = component->next_)
        ++componentCount;
    serializer.writeUInt32(componentCount);
    for (const Component* component = firstComponent_; component != nullptr; component = component->next_)
        serializer.writeEntityRef(component);
}

namespace {

template <class T> void readReference(Core::Serializer& serializer, std::uint32_t& id, T*& target) {
    serializer.readUInt32(id);
    target = nullptr;
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        resolver->resolve(id, target);
}

void readIds(Core::Serializer& serializer, std::uint64_t count, std::vector<std::uint32_t>& ids) {
    ids.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
}

// One slot per id (in reverse order when asked), handed to the resolver.
template <class T>
void resolveInto(Core::Serializer& serializer, const std::vector<std::uint32_t>& ids, std::vector<T*>& slots,
                 bool reversed) {
    slots.assign(ids.size(), nullptr);
    Core::Serializer::EntityResolver* resolver = serializer.getResolver();
    if (resolver == nullptr)
        return;
    for (std::size_t i = 0; i < ids.size(); ++i)
        resolver->resolve(ids[i], slots[reversed ? ids.size() - 1 - i : i]);
}

} // namespace

void Occurrence::read(Core::Serializer& serializer) {
    GeomEntity::read(serializer);
    pending_ = std::make_unique<PendingLinks>();
    PendingLinks& links = *pending_;
    readReference(serializer, links.parentId, links.parent);
    // No count read from the stream reserves anything: the ids are read
    // first (each costs the four bytes it is read from), then the slots are
    // made at their final size.
    std::vector<std::uint32_t> ids;
    readIds(serializer, serializer.readListCount(), ids);
    resolveInto(serializer, ids, links.children, false);
    serializer.readBool(name_.set);
    name_.value.clear();
    if (name_.set)
        serializer.readString(name_.value);
    serializer.readBool(visible_.set);
    visible_.value = Core::InheritableBool::Inherited;
    if (visible_.set) {
        visible_.value.read(serializer);
        if (visible_.value.code > Core::InheritableBool::Inherited)
            throw ExceptionCore("invalid visibility %u", "", "", 0, static_cast<unsigned>(visible_.value.code));
    }
    serializer.readBool(material_.set);
    material_.value = nullptr;
    if (material_.set)
        serializer.readEntityRef(material_.value);
    serializer.readBool(transform_.set);
    transform_.value.setIdentity();
    if (transform_.set)
        Geom::Matrix4Property::read(serializer, transform_.value);
    serializer.readEntityRef(prototype_);
    serializer.readEntityRefList(instances_);
    std::uint32_t componentCount = 0;
    serializer.readUInt32(componentCount);
    readIds(serializer, componentCount, ids);
    resolveInto(serializer, ids, links.components, true);
    PendingLinks::enlist(this, serializer);
}

Core::Entity* Occurrence::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new Occurrence(prototype_);
    if (material_.set)
        copy->setMaterial(material_.value);
    if (visible_.set)
        copy->setVisible(visible_.value);
    if (transform_.set)
        copy->setTransform(transform_.value);
    if (name_.set)
        copy->setName(name_.value);
    for (const Component* component = firstComponent_; component != nullptr; component = component->next_)
        if (auto* cloned = dynamic_cast<Component*>(Core::CloneMap::getOrClone(component, cloneMap)))
            cloned->setOccurrence(copy);
    return copy;
}

} // namespace Ormel::Scene
