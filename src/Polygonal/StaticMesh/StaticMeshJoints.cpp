// Skinning joints of StaticMesh. The mesh follows (is a receiver of) every
// joint it lists, so that a joint going away can make it drop the joint.
// `followed_` (a JointFollowing) records the attachments.

#include "Polygonal/Joints/IJoint.h"
#include "Polygonal/Joints/JointFollowing.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

namespace {

bool sameMatrix(const Geom::Matrix4& a, const Geom::Matrix4& b, double tolerance) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    return true;
}

} // namespace

void StaticMesh::follow(IJoint* joint) {
    followed_.follow(joint, this);
}

void StaticMesh::unfollowAll() {
    followed_.unfollowAll(this);
}

std::vector<IJoint*> StaticMesh::getFollowedJoints() const {
    return followed_.joints();
}

void StaticMesh::detached(Core::Emitter* emitter) {
    followed_.forget(emitter);
}

void StaticMesh::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (IJoint* joint = followed_.destroyedJoint(emitter, message))
        removeJoint(joint);
}

std::int32_t StaticMesh::addJoint(IJoint* joint, const Geom::Matrix4& inverseBind, bool reuse) {
    if (reuse) {
        for (std::size_t i = 0; i < joints_.size(); ++i)
            if (joints_[i] == joint && sameMatrix(inverseBindMatrices_[i], inverseBind, 1e-5))
                return static_cast<std::int32_t>(i);
    }
    joints_.push_back(joint);
    inverseBindMatrices_.push_back(inverseBind);
    follow(joint);
    setChanged();
    notifyChanged();
    return static_cast<std::int32_t>(joints_.size()) - 1;
}

void StaticMesh::clearJoints() {
    unfollowAll();
    joints_.clear();
    inverseBindMatrices_.clear();
    setChanged();
    notifyChanged();
}

void StaticMesh::reserveJoints(std::size_t count) {
    joints_.reserve(count);
    inverseBindMatrices_.reserve(count);
}

void StaticMesh::reattachJoints() {
    for (IJoint* joint : joints_)
        follow(joint);
}

void StaticMesh::removeJoint(IJoint* joint) {
    std::vector<std::int32_t> removed;
    for (std::size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i] == joint)
            removed.push_back(static_cast<std::int32_t>(i));
    if (removed.empty())
        return;
    for (auto position = removed.rbegin(); position != removed.rend(); ++position) {
        joints_.erase(joints_.begin() + *position);
        inverseBindMatrices_.erase(inverseBindMatrices_.begin() + *position);
    }
    // Every influence is renumbered, zero weights included, so that no index
    // points past the shortened list; those on the joint lose their weight.
    auto renumber = [&removed](std::int32_t& index, float& weight) { renumberJointInfluence(removed, index, weight); };
    const std::size_t influencedVertices = std::min(jointIndices_.size(), jointWeights_.size());
    for (std::size_t v = 0; v < influencedVertices; ++v) {
        Geom::Vector4I& indices = jointIndices_[v];
        Geom::Vector4F& weights = jointWeights_[v];
        renumber(indices.x, weights.x);
        renumber(indices.y, weights.y);
        renumber(indices.z, weights.z);
        renumber(indices.w, weights.w);
    }
    setChanged();
    notifyChanged();
}

void StaticMesh::transformInverseBindMatrices(const Geom::Matrix4& a, const Geom::Matrix4& b) {
    for (Geom::Matrix4& matrix : inverseBindMatrices_)
        matrix = a * matrix * b;
    setChanged();
}

} // namespace Ormel::Polygonal
