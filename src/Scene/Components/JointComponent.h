#pragma once
// Makes an occurrence a joint of a skeleton: the component owns one Joint
// (what skinned meshes refer to) and one JointShape (through which the joint
// takes part in bounds and display).

#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"
#include "Polygonal/Joints/IJoint.h"
#include "Scene/Components/Component.h"
#include "Scene/Shapes/Shape.h"

namespace Ormel::Scene {

class JointComponent;

// The joint of a skeleton: its transforms are those of the occurrence that
// carries its component.
class Joint : public Polygonal::IJoint {
public:
    static constexpr std::int32_t typeCode = TypeCode::Joint;

    explicit Joint(Unregistered unregistered) : IJoint(unregistered) {}
    Joint() = default;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || IJoint::isKindOf(code); }
    bool isTypeName(const std::string& name) const override { return name == "Joint" || name == "Entity"; }
    std::string getTypeName() const override { return "Joint"; }
    Core::Entity* clone(Core::CloneMap& cloneMap) const override { return new Joint(); }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    Geom::Matrix4 getTransform() const override;
    Geom::Matrix4 getGlobalTransform() const override;
    std::vector<IJoint*> getChildren() const override;

    // Null for a free joint.
    JointComponent* getComponent() const { return component_; }
    void setComponent(JointComponent* component) { component_ = component; }

private:
    JointComponent* component_ = nullptr;
};

class JointShape : public Shape {
public:
    static constexpr std::int32_t typeCode = TypeCode::JointShape;

    explicit JointShape(Unregistered unregistered) : Shape(unregistered) {}
    explicit JointShape(ShapeReferencer* referencer) : Shape(referencer) {}

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Shape::isKindOf(code); }
    bool isTypeName(const std::string& name) const override { return name == "JointShape" || Shape::isTypeName(name); }
    std::string getTypeName() const override { return "JointShape"; }
    Core::Entity* clone(Core::CloneMap& cloneMap) const override { return new JointShape(nullptr); }
    std::int32_t getShapeKind() const override { return 2; }
};

class JointComponentUserDataManager : public Core::UserDataManager,
                                      public Core::Singleton<JointComponentUserDataManager> {};

class JointComponent : public Component,
                       public Core::UserDataOwner<JointComponentUserDataManager>,
                       public ShapeReferencer {
public:
    static constexpr std::int32_t typeCode = TypeCode::JointComponent;

    // The reader's form: no joint, no shape.
    explicit JointComponent(Unregistered unregistered) : Component(unregistered) {}
    // Attached to `owner` with a new joint and a new joint shape.
    explicit JointComponent(Occurrence* owner = nullptr);

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "JointComponent" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "JointComponent"; }
    // The joint, then the joint shape, as references.
    void write(Core::Serializer& serializer) const override;
    // Streams older than 20020017 carry no joint shape: a fresh one is made.
    void read(Core::Serializer& serializer) override;
    // A clone of the joint and a new joint shape, without occurrence.
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // With `detach`, destroys the joint and the joint shape.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    Core::Entity* getReferencerEntity() override { return this; }

    Joint* getJoint() const { return joint_; }
    JointShape* getJointShape() const { return jointShape_; }
    void collectShapes(std::vector<Shape*>& shapes) const;
    // Forgets both without destroying them (the reader's bare instance).
    void clear();

private:
    friend class JointLinksCallback;
    // Destroys the held joint, then holds `joint` and points it back here.
    void takeJoint(Joint* joint);

    Joint* joint_ = nullptr;
    JointShape* jointShape_ = nullptr;
};

// The occurrence's joint component, following prototypes; null for null.
JointComponent* getJointComponent(const Occurrence* occurrence);
bool hasJointComponent(const Occurrence* occurrence);

} // namespace Ormel::Scene
