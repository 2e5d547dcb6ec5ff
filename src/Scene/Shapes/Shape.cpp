#include "Scene/Shapes/Shape.h"

#include "Scene/Shapes/BRepShape.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"

namespace Ormel::Scene {

// ------------------------------------------------ shape

Shape::~Shape() = default;

void Shape::restoreReadOwner() {
    if (ownerId_ == 0)
        return;
    Core::Entity* owner = Core::getEntity(ownerId_);
    auto* referencer = dynamic_cast<ShapeReferencer*>(owner);
    if (owner != nullptr && referencer == nullptr)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    setReferencer(referencer);
    markModified();
}

void Shape::write(Core::Serializer& serializer) const {
    GeomEntity::write(serializer);
    serializer.writeEntityRef(referencer_ != nullptr ? referencer_->getReferencerEntity() : nullptr);
}

void Shape::read(Core::Serializer& serializer) {
    GeomEntity::read(serializer);
    serializer.readUInt32(ownerId_);
}

void Shape::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Shape, Core::Entity>::notifyDestroyed(this);
    GeomEntity::destroyIfRequested(request);
}

void Shape::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Shape, Core::Entity>::addListener(listener);
}

void Shape::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Shape, Core::Entity>::removeListener(listener);
}

void Shape::geometryChanged() {
    dropCachedAABB();
    if (referencer_ != nullptr)
        referencer_->shapeChanged(this);
}

BRepShape* asBRepShape(Shape* shape) {
    return shape != nullptr && shape->isKindOf(TypeCode::BRepShape) ? static_cast<BRepShape*>(shape) : nullptr;
}

TessellatedShape* asTessellatedShape(Shape* shape) {
    return shape != nullptr && shape->isKindOf(TypeCode::TessellatedShape) ? static_cast<TessellatedShape*>(shape)
                                                                             : nullptr;
}

// Gives a shape read from a stream its owner and its mesh once every entity
// is read. The shape is found again by id: a shape whose read failed after
// this was registered is gone.
class ShapeOwnerCallback : public Core::AfterDeserializationCallback {
public:
    ShapeOwnerCallback(TessellatedShape* shape, Polygonal::Mesh* const* mesh)
        : shape_(shape), id_(shape->getId()), mesh_(mesh) {}

    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != shape_)
            return;
        shape_->restoreReadOwner();
        shape_->setMesh(*mesh_);
    }

private:
    TessellatedShape* shape_;
    std::uint32_t id_;
    Polygonal::Mesh* const* mesh_;
};

// ------------------------------------------------ tessellated shape

TessellatedShape::TessellatedShape(Unregistered unregistered) : Shape(unregistered) {}

TessellatedShape::TessellatedShape(ShapeReferencer* referencer, Polygonal::Mesh* mesh) : Shape(referencer) {
    setMesh(mesh);
    if (referencer != nullptr)
        referencer->registerShape(this);
}

TessellatedShape::~TessellatedShape() = default;

void TessellatedShape::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    serializer.writeEntityRef(mesh_);
}

void TessellatedShape::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    // The mesh read waits in a slot of the callback's until the load ends.
    auto slot = std::make_unique<Polygonal::Mesh*>(nullptr);
    serializer.readEntityRef(*slot);
    meshRead_ = std::move(slot);
    serializer.addAfterDeserializationCallback(new ShapeOwnerCallback(this, meshRead_.get()));
}

Core::Entity* TessellatedShape::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new TessellatedShape(nullptr, nullptr);
    copy->setMesh(dynamic_cast<Polygonal::Mesh*>(Core::CloneMap::getOrClone(mesh_, cloneMap)));
    return copy;
}

void TessellatedShape::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellatedShape, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        if (getReferencer() != nullptr)
            getReferencer()->unregisterShape(this);
        if (Polygonal::Mesh* mesh = mesh_) {
            setMesh(nullptr);
            mesh->destroyIfRequested(deletion);
        }
    } else if (mesh_ != nullptr) {
        // The mesh is alive: a deleted mesh detaches the observer, which
        // clears mesh_. It may outlive the shape (a session reset deletes in
        // id order, and a cloned shape is older than its mesh), so the
        // observer leaves it now rather than be told of its end once freed.
        mesh_->detach(&observer_, false);
        mesh_ = nullptr;
    }
    Shape::destroyIfRequested(request);
}

void TessellatedShape::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<TessellatedShape, Core::Entity>::addListener(listener);
}

void TessellatedShape::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<TessellatedShape, Core::Entity>::removeListener(listener);
}

void TessellatedShape::listProperties(std::vector<Core::PropertyHandle>& list) {
    Shape::listProperties(list);
    list.push_back(Mesh_Tool_::handle(this, &mesh_));
}

void TessellatedShape::propertyWillChange(const std::string& name) {
    Shape::propertyWillChange(name);
    if (name == "Mesh" && mesh_ != nullptr) {
        dropCachedAABB();
        // The observer's detached hook forgets the mesh.
        mesh_->detach(&observer_, false);
    }
}

void TessellatedShape::propertyChanged(const std::string& name) {
    Shape::propertyChanged(name);
    if (name == "Mesh") {
        markModified();
        geometryChanged();
        if (mesh_ != nullptr)
            mesh_->attach(&observer_);
    }
}

void TessellatedShape::setMesh(Polygonal::Mesh* mesh) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Mesh");
    mesh_ = mesh;
    Core::PropertiesOwner::notifyPropertyChanged(this, "Mesh");
}

Geom::AABB TessellatedShape::computeAABB() const {
    return mesh_ != nullptr ? mesh_->getAABB() : Geom::AABB();
}

void TessellatedShape::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (mesh_ != nullptr)
        Geom::applyTransformOnce(mesh_, matrix, transformed);
    geometryChanged();
}

void TessellatedShape::collectMaterials(std::set<Mtl::Material*>& materials) const {
    if (mesh_ != nullptr)
        mesh_->collectMaterials(materials);
}

void TessellatedShape::setMaterial(Mtl::Material* material) {
    if (mesh_ != nullptr)
        mesh_->setMaterial(material);
}

void TessellatedShape::MeshObserver::handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) {
    const auto* notification = dynamic_cast<const Polygonal::Mesh::Notification*>(message);
    if (notification != nullptr && notification->kind == Polygonal::Mesh::Notification::Destroyed)
        shape_.setMesh(nullptr);
    else
        shape_.geometryChanged();
}

void TessellatedShape::MeshObserver::detached(Core::Emitter*) {
    shape_.mesh_ = nullptr;
}

} // namespace Ormel::Scene
