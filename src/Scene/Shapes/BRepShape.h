#pragma once
// The shape that puts a CAD B-rep model into the scene. It refers to one
// model through its Model property, observes it, and turns the model's
// changes into its own geometry changes; destroying the shape with the
// unlink flag destroys its model with it.

#include "CAD/Topology/Model.h"
#include "Core/Events/Receiver.h"
#include "Scene/Module/ReferenceProperty.h"
#include "Scene/Shapes/Shape.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Scene {

class BRepShape : public Shape {
public:
    static constexpr std::int32_t typeCode = TypeCode::BRepShape;

    explicit BRepShape(Unregistered unregistered);
    // Sets the model (notified), then registers with the owner when given.
    BRepShape(ShapeReferencer* referencer, CAD::Model* model);
    ~BRepShape() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Shape::isKindOf(code); }
    bool isTypeName(const std::string& name) const override { return name == "BRepShape" || Shape::isTypeName(name); }
    std::string getTypeName() const override { return "BRepShape"; }
    // The shape part, then the model reference.
    void write(Core::Serializer& serializer) const override;
    // The model is set (with notifications) once the whole stream is read.
    void read(Core::Serializer& serializer) override;
    // Shapes cloned through one map share the clone of a shared model.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // With `detach`: leaves the owner and destroys the model. Otherwise the
    // model is left alone and no longer observed.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void propertyWillChange(const std::string& name) override;
    void propertyChanged(const std::string& name) override;
    Geom::AABB computeAABB() const override;
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) override;

    std::int32_t getShapeKind() const override { return 1; }
    // The materials of the model's faces, own or inherited.
    void collectMaterials(std::set<Mtl::Material*>& materials) const override;
    // Every face of the model takes the material.
    void setMaterial(Mtl::Material* material) override;

    CAD::Model* getModel() const { return model_; }
    // The only way the model changes: announced as "Model".
    void setModel(CAD::Model* model);
    // Moves every shape of the other shape's model into this one, then
    // destroys the other shape.
    void mergeFrom(BRepShape* other);

    using ModelReference = ReferenceProperty<CAD::Model, 3038>;
    ORMEL_PROPERTY(Model, ModelReference, false, "", "0");

private:
    // Follows the model: a change becomes a geometry change of the shape,
    // the model's end clears the shape's model.
    class ModelObserver : public Core::SynchronousReceiver {
    public:
        explicit ModelObserver(BRepShape& shape) : shape_(shape) {}
        void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;
        void detached(Core::Emitter* emitter) override;

    private:
        BRepShape& shape_;
    };

    friend class BRepShapeLoadCallback;

    CAD::Model* model_ = nullptr;
    ModelObserver observer_{*this};
    // The model reference read from a stream, set once the load ends.
    std::unique_ptr<CAD::Model*> modelRead_;
};

} // namespace Ormel::Scene
