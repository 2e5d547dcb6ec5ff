#include "Scene/Components/JointComponent.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

namespace {

// The first format version whose joint components carry their joint shape.
constexpr std::int32_t firstVersionWithJointShape = 20020017;

Occurrence* jointOccurrence(const Joint& joint) {
    return joint.getComponent() != nullptr ? joint.getComponent()->getOccurrence() : nullptr;
}

} // namespace

// ------------------------------------------------ joint

void Joint::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Joint, Core::Entity>::notifyDestroyed(this);
    IJoint::destroyIfRequested(request);
}

void Joint::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Joint, Core::Entity>::addListener(listener);
}

void Joint::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Joint, Core::Entity>::removeListener(listener);
}

Geom::Matrix4 Joint::getTransform() const {
    const Occurrence* occurrence = jointOccurrence(*this);
    return occurrence != nullptr ? occurrence->getTransform() : Geom::Matrix4();
}

Geom::Matrix4 Joint::getGlobalTransform() const {
    const Occurrence* occurrence = jointOccurrence(*this);
    return occurrence != nullptr ? occurrence->getGlobalMatrix() : Geom::Matrix4();
}

std::vector<Polygonal::IJoint*> Joint::getChildren() const {
    std::vector<IJoint*> children;
    if (const Occurrence* occurrence = jointOccurrence(*this))
        for (Occurrence* child = occurrence->getFirstChild(); child != nullptr; child = child->getNextSibling())
            if (JointComponent* component = getJointComponent(child); component && component->getJoint())
                children.push_back(component->getJoint());
    return children;
}

// ------------------------------------------------ component

// Points the joint and the shape read back at their component once the
// whole stream is read.
class JointLinksCallback : public Core::AfterDeserializationCallback {
public:
    explicit JointLinksCallback(JointComponent* component) : component_(component), id_(component->getId()) {}
    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != component_)
            return;
        if (component_->joint_ != nullptr)
            component_->joint_->setComponent(component_);
        if (component_->jointShape_ != nullptr)
            component_->jointShape_->setReferencer(component_);
    }

private:
    JointComponent* component_;
    std::uint32_t id_;
};

JointComponent::JointComponent(Occurrence* owner) : Component(owner) {
    takeJoint(new Joint());
    jointShape_ = new JointShape(this);
}

void JointComponent::takeJoint(Joint* joint) {
    if (joint_ != nullptr) {
        Joint* former = joint_;
        joint_ = nullptr;
        former->destroyIfRequested(deletion);
    }
    joint_ = joint;
    if (joint_ != nullptr)
        joint_->setComponent(this);
}

void JointComponent::clear() {
    joint_ = nullptr;
    jointShape_ = nullptr;
}

void JointComponent::collectShapes(std::vector<Shape*>& shapes) const {
    if (jointShape_ != nullptr)
        shapes.push_back(jointShape_);
}

void JointComponent::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    serializer.writeEntityRef(joint_);
    serializer.writeEntityRef(jointShape_);
}

void JointComponent::read(Core::Serializer& serializer) {
    Component::read(serializer);
    joint_ = nullptr;
    jointShape_ = nullptr;
    serializer.readEntityRef(joint_);
    if (serializer.readsFormatFrom(firstVersionWithJointShape))
        serializer.readEntityRef(jointShape_);
    else
        jointShape_ = new JointShape(this);
    serializer.addAfterDeserializationCallback(new JointLinksCallback(this));
}

Core::Entity* JointComponent::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new JointComponent(nullptr);
    auto* joint = dynamic_cast<Joint*>(Core::cloneEntity(joint_));
    copy->takeJoint(joint);
    return copy;
}

void JointComponent::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<JointComponent, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        if (Joint* joint = joint_) {
            joint_ = nullptr;
            joint->setComponent(nullptr);
            joint->destroyIfRequested(deletion);
        }
        if (JointShape* shape = jointShape_) {
            jointShape_ = nullptr;
            shape->setReferencer(nullptr);
            shape->destroyIfRequested(deletion);
        }
    }
    Component::destroyIfRequested(request);
}

void JointComponent::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<JointComponent, Core::Entity>::addListener(listener);
}

void JointComponent::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<JointComponent, Core::Entity>::removeListener(listener);
}

JointComponent* getJointComponent(const Occurrence* occurrence) {
    if (occurrence == nullptr)
        return nullptr;
    return dynamic_cast<JointComponent*>(occurrence->getComponent(TypeCode::JointComponent, true));
}

bool hasJointComponent(const Occurrence* occurrence) {
    return getJointComponent(occurrence) != nullptr;
}

} // namespace Ormel::Scene
