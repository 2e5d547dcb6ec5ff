#include "Polygonal/Joints/JointFollowing.h"

#include "Core/Events/Receiver.h"
#include "Polygonal/Joints/IJoint.h"

namespace Ormel::Polygonal {

void JointFollowing::follow(IJoint* joint, Core::Receiver* receiver) {
    if (joint == nullptr)
        return;
    for (const auto& entry : followed_)
        if (entry.first == joint)
            return;
    Core::Emitter* emitter = joint;
    followed_.emplace_back(joint, emitter);
    emitter->addReceiver(receiver);
}

void JointFollowing::unfollowAll(Core::Receiver* receiver) {
    const auto followed = followed_;
    followed_.clear();
    for (const auto& entry : followed)
        entry.second->detach(receiver, false);
}

void JointFollowing::forget(Core::Emitter* emitter) {
    std::erase_if(followed_, [emitter](const auto& entry) { return entry.second == emitter; });
}

IJoint* JointFollowing::destroyedJoint(Core::Emitter* emitter, const Core::Emitter::IMessage* message) const {
    const auto* jointMessage = dynamic_cast<const IJoint::Message*>(message);
    if (jointMessage == nullptr || jointMessage->kind != IJoint::Message::Destroyed)
        return nullptr;
    for (const auto& entry : followed_)
        if (entry.second == emitter)
            return entry.first;
    return nullptr;
}

std::vector<IJoint*> JointFollowing::joints() const {
    std::vector<IJoint*> joints;
    for (const auto& entry : followed_)
        joints.push_back(entry.first);
    return joints;
}

} // namespace Ormel::Polygonal
