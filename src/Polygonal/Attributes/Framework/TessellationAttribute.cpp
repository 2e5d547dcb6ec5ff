#include "Polygonal/Attributes/Framework/TessellationAttribute.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

StaticMesh::AttributePrivate*
TessellationAttribute::TessellationAttributeStaticMeshPrivate::clone(Core::CloneMap&) const {
    auto* copy = new TessellationAttributeStaticMeshPrivate(name);
    copy->owner = owner;
    return copy;
}

void TessellationAttribute::TessellationAttributeStaticMeshPrivate::write(Core::Serializer& serializer) const {
    serializer.writeString(name);
}

void TessellationAttribute::TessellationAttributeStaticMeshPrivate::read(Core::Serializer& serializer) {
    serializer.readString(name);
}

TessellationAttribute::TessellationAttribute(const std::string& name) : name_(name) {}

TessellationAttribute::TessellationAttribute(Unregistered unregistered, const std::string& name)
    : Core::Entity(unregistered), name_(name) {}

TessellationAttribute::~TessellationAttribute() = default;

void TessellationAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellationAttribute, Core::Entity>::notifyDestroyed(this);
    if (request.detach && tessellation_ != nullptr) {
        tessellation_->removeAttributeFromList(this);
        setTessellation(nullptr);
    }
    Core::Entity::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(TessellationAttribute)

void TessellationAttribute::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
    list.push_back(Tessellation_Tool_::handle(this, &tessellation_));
}

void TessellationAttribute::markModified() {
    if (tessellation_ != nullptr)
        tessellation_->notifyAttributesChanged();
    Core::Entity::markModified();
}

void TessellationAttribute::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    saveTessellationReference(serializer);
}

void TessellationAttribute::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    loadTessellationReference(serializer);
}

void TessellationAttribute::attach(const std::string& name, Tessellation* tessellation) {
    if (!name.empty())
        setName(name);
    else if (name_.empty())
        setName(getTypeName());
    setTessellation(tessellation);
    if (tessellation != nullptr)
        tessellation->addAttribute(this);
}

void TessellationAttribute::storeElementValues(Element*, TessellationAttributeStaticMeshPrivate*,
                                               ElementIndexTables&) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

TessellationAttributeStaticMeshPrivate* TessellationAttribute::createStaticMeshStorage() const {
    return new TessellationAttributeStaticMeshPrivate();
}

void TessellationAttribute::fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const {
    twin->name = name_;
}

void TessellationAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                        Tessellation* tessellation, const CreatedElementTables&) {
    attach(twin != nullptr ? twin->name : std::string(), tessellation);
}

void TessellationAttribute::setName(const std::string& name) {
    Core::notifyPropertyWillChange(*this, "Name");
    name_ = name;
    Core::notifyPropertyChanged(*this, "Name");
}

void TessellationAttribute::setTessellation(Tessellation* tessellation) {
    Core::notifyPropertyWillChange(*this, "Tessellation");
    tessellation_ = tessellation;
    Core::notifyPropertyChanged(*this, "Tessellation");
}

void TessellationAttribute::moveToTessellation(Tessellation* tessellation) {
    if (tessellation_ == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    tessellation_->removeAttributeFromList(this);
    if (tessellation != nullptr)
        tessellation->addAttribute(this);
    setTessellation(tessellation);
}

void TessellationAttribute::detachFromTessellation() {
    if (tessellation_ == nullptr)
        return;
    tessellation_->removeAttributeFromList(this);
    setTessellation(nullptr);
}

TessellationAttributeStaticMeshPrivate* TessellationAttribute::makeStaticMeshStorage() const {
    TessellationAttributeStaticMeshPrivate* twin = createStaticMeshStorage();
    fillStaticMeshStorage(twin);
    return twin;
}

void TessellationAttribute::saveTessellationReference(Core::Serializer& serializer) const {
    serializer.writeEntityRef(tessellation_);
}

void TessellationAttribute::loadTessellationReference(Core::Serializer& serializer) {
    tessellation_ = nullptr;
    serializer.readEntityRef(tessellation_);
}

TessellationAttribute* restoreTessellationAttribute(const StaticMesh::Attr& holder, Tessellation* tessellation,
                                                    const CreatedElementTables& tables) {
    Core::Entity* entity = Core::createEntity(holder.typeCode, true);
    auto* attribute = dynamic_cast<TessellationAttribute*>(entity);
    if (attribute == nullptr) {
        if (entity != nullptr)
            entity->destroyIfRequested(Core::Entity::deletion);
        return nullptr;
    }
    attribute->attachFromStaticMeshStorage(dynamic_cast<const TessellationAttributeStaticMeshPrivate*>(holder.storage),
                                           tessellation, tables);
    return attribute;
}

} // namespace Ormel::Polygonal
