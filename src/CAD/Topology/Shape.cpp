#include "CAD/Topology/Shape.h"

#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Domain.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/ReadSupport.h"
#include "Core/Entities/CloneMap.h"

#include <cstdio>
#include <set>
#include <utility>

namespace Ormel::CAD {

std::string ShapeModelProperty::toString(const Value& value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", value != nullptr ? value->getId() : 0u);
    return text;
}

bool ShapeModelProperty::fromString(const std::string&, Value&) {
    return false;
}

void ShapeModelProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void ShapeModelProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value);
}

Shape::Shape() = default;

Shape::Shape(Unregistered unregistered) : CADEntity(unregistered) {}

Shape::~Shape() = default;

void Shape::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Shape, Core::Entity>::notifyDestroyed(this);
    // The cascade must not reach this shape a second time.
    addPreventDestroy();
    if (request.detach) {
        if (model_ != nullptr)
            model_->removeShape(this);
        deleteUserData();
    }
    if (!request.deleteObject)
        releasePreventDestroy();
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Shape, CADEntity, TypeCode::Shape, "Shape")

void Shape::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    serializer.writeEntityRef(model_);
}

void Shape::read(Core::Serializer& serializer) {
    deleteUserData();
    CADEntity::read(serializer);
    modelNamed_ = readNamedReference(serializer, model_);
}

void Shape::listProperties(std::vector<Core::PropertyHandle>& list) {
    CADEntity::listProperties(list);
    list.push_back(Model_Tool_::handle(this, &model_));
}

void Shape::markModified() {
    for (Shape* upper : getUpperShapes())
        if (upper != nullptr && !upper->isDestroying())
            upper->markModified();
    invalidate();
    if (model_ != nullptr)
        model_->markModified();
    CADEntity::markModified();
}

std::vector<CADEntity*> Shape::getReferencers() const {
    if (model_ != nullptr)
        return {model_};
    return {};
}

std::string Shape::checkLoaded() const {
    if (modelNamed_ && model_ == nullptr)
        return describe() + ": its model is missing";
    return {};
}

void Shape::deleteUserData() {
    const Core::UserData* block = getUserDataBlock();
    if (block == nullptr)
        return;
    std::vector<std::pair<std::uint32_t, void*>> held;
    for (std::uint32_t id = 0; id < block->size(); ++id)
        if (block->has(id))
            held.emplace_back(id, block->get(id));
    // The values move to a block of their own, whose end gives each back to
    // the module of its slot; the owner's block goes with its last value.
    Core::UserData released(ShapeUserDataManager::instance());
    for (const auto& [id, value] : held) {
        released.set(id, value);
        removeUserData(id);
    }
}

std::vector<Shape*> Shape::getUpperShapes() const {
    return {};
}

std::vector<Shape*> Shape::getLowerShapes() const {
    return {};
}

Core::Entity* Shape::cloneShape(Core::CloneMap& cloneMap) const {
    return clone(cloneMap);
}

std::vector<Shape*> Shape::getAdjacentShapes(const Shape* shape) {
    std::set<Shape*, Core::EntityIdLess> neighbours;
    for (Shape* lower : shape->getLowerShapes())
        if (lower != nullptr)
            for (Shape* upper : lower->getUpperShapes())
                neighbours.insert(upper);
    neighbours.erase(const_cast<Shape*>(shape));
    return {neighbours.begin(), neighbours.end()};
}

Edge* asEdge(Shape* shape) {
    return shape != nullptr && shape->getDimension() == 1 ? static_cast<Edge*>(shape) : nullptr;
}

Domain* asDomain(Shape* shape) {
    return shape != nullptr && shape->getDimension() == 2 ? static_cast<Domain*>(shape) : nullptr;
}

Shape* asShape(Core::Entity* entity) {
    return entity != nullptr && entity->isKindOf(TypeCode::Shape) ? dynamic_cast<Shape*>(entity) : nullptr;
}

} // namespace Ormel::CAD
