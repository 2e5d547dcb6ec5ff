#include "Scene/Shapes/BRepShape.h"

#include "CAD/Topology/Face.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Material/Material.h"

namespace Ormel::Scene {

namespace {

bool brepSessionIsClearing() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isResetting();
}

} // namespace

// Gives a B-rep shape read from a stream its owner and its model once every
// entity is read. The shape is found again by id: a shape whose read failed
// after this was registered is gone.
class BRepShapeLoadCallback : public Core::AfterDeserializationCallback {
public:
    BRepShapeLoadCallback(BRepShape* shape, CAD::Model* const* model)
        : shape_(shape), id_(shape->getId()), model_(model) {}

    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != shape_)
            return;
        shape_->restoreReadOwner();
        shape_->setModel(*model_);
    }

private:
    BRepShape* shape_;
    std::uint32_t id_;
    CAD::Model* const* model_;
};

BRepShape::BRepShape(Unregistered unregistered) : Shape(unregistered) {}

BRepShape::BRepShape(ShapeReferencer* referencer, CAD::Model* model) : Shape(referencer) {
    setModel(model);
    if (referencer != nullptr)
        referencer->registerShape(this);
}

BRepShape::~BRepShape() = default;

void BRepShape::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    serializer.writeEntityRef(model_);
}

void BRepShape::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    auto slot = std::make_unique<CAD::Model*>(nullptr);
    serializer.readEntityRef(*slot);
    modelRead_ = std::move(slot);
    serializer.addAfterDeserializationCallback(new BRepShapeLoadCallback(this, modelRead_.get()));
}

Core::Entity* BRepShape::clone(Core::CloneMap& cloneMap) const {
    auto* model = static_cast<CAD::Model*>(Core::CloneMap::getOrClone(model_, cloneMap));
    return new BRepShape(nullptr, model);
}

void BRepShape::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<BRepShape, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        if (getReferencer() != nullptr)
            getReferencer()->unregisterShape(this);
        if (CAD::Model* model = model_) {
            setModel(nullptr);
            CAD::destroyEntity(model);
        }
    } else if (model_ != nullptr) {
        // A session reset may already have deleted the model: it is left
        // alone then. Otherwise the observer leaves the model that outlives
        // the shape.
        if (!brepSessionIsClearing())
            model_->detach(&observer_, false);
        model_ = nullptr;
    }
    Shape::destroyIfRequested(request);
}

void BRepShape::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<BRepShape, Core::Entity>::addListener(listener);
}

void BRepShape::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<BRepShape, Core::Entity>::removeListener(listener);
}

void BRepShape::listProperties(std::vector<Core::PropertyHandle>& list) {
    Shape::listProperties(list);
    list.push_back(Model_Tool_::handle(this, &model_));
}

void BRepShape::propertyWillChange(const std::string& name) {
    Shape::propertyWillChange(name);
    if (name == "Model" && model_ != nullptr) {
        dropCachedAABB();
        // The observer's detached hook forgets the model.
        CAD::Model* model = model_;
        model->detach(&observer_, false);
        model_ = model;
    }
}

void BRepShape::propertyChanged(const std::string& name) {
    Shape::propertyChanged(name);
    if (name == "Model") {
        markModified();
        geometryChanged();
        if (model_ != nullptr)
            model_->attach(&observer_);
    }
}

void BRepShape::setModel(CAD::Model* model) {
    Core::PropertiesOwner::notifyPropertyWillChange(this, "Model");
    model_ = model;
    Core::PropertiesOwner::notifyPropertyChanged(this, "Model");
}

void BRepShape::mergeFrom(BRepShape* other) {
    if (other == nullptr || other == this)
        return;
    if (CAD::Model* source = other->getModel(); source != nullptr && model_ != nullptr) {
        std::vector<CAD::Shape*> shapes;
        source->getAllShapes(shapes);
        for (CAD::Shape* shape : shapes)
            model_->addShape(shape);
    }
    other->destroyIfRequested(deletion);
}

Geom::AABB BRepShape::computeAABB() const {
    return model_ != nullptr ? model_->computeAABB() : Geom::AABB();
}

void BRepShape::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    if (model_ != nullptr)
        Geom::applyTransformOnce(model_, matrix, transformed);
    geometryChanged();
}

void BRepShape::collectMaterials(std::set<Mtl::Material*>& materials) const {
    if (model_ == nullptr)
        return;
    std::vector<CAD::Face*> faces;
    model_->getAllFaces(faces, true, nullptr);
    for (const CAD::Face* face : faces)
        if (face->hasMaterial())
            if (Mtl::Material* material = face->getInheritedMaterial())
                materials.insert(material);
}

void BRepShape::setMaterial(Mtl::Material* material) {
    if (model_ != nullptr)
        model_->setMaterial(material);
}

void BRepShape::ModelObserver::handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) {
    const auto* notification = dynamic_cast<const CAD::Model::Notification*>(message);
    if (notification != nullptr && notification->kind == CAD::Model::Notification::Destroyed)
        shape_.setModel(nullptr);
    else
        shape_.geometryChanged();
}

void BRepShape::ModelObserver::detached(Core::Emitter*) {
    shape_.model_ = nullptr;
}

} // namespace Ormel::Scene
