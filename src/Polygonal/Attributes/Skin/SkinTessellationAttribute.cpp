#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Joints/IJoint.h"
#include "Polygonal/Joints/JointFollowing.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace Ormel::Polygonal {

namespace {

using JointAttribute = SkinTessellationAttribute::JointAttribute;

float& weightAt(Geom::Vector4F& weights, std::size_t i) {
    return i == 0 ? weights.x : i == 1 ? weights.y : i == 2 ? weights.z : weights.w;
}

float weightAt(const Geom::Vector4F& weights, std::size_t i) {
    return i == 0 ? weights.x : i == 1 ? weights.y : i == 2 ? weights.z : weights.w;
}

} // namespace

// The joints read from a stream resolve only once the whole load is done:
// then the attribute takes them and follows them.
class SkinJointsLoaded : public Core::AfterDeserializationCallback {
public:
    explicit SkinJointsLoaded(SkinTessellationAttribute& attribute) : AfterDeserializationCallback(0), attribute_(attribute) {}
    IJoint*& addSlot() { return joints_.emplace_back(nullptr); }
    std::vector<Geom::Matrix4> matrices;

    void run() override {
        attribute_.setJoints(std::vector<IJoint*>(joints_.begin(), joints_.end()), matrices);
    }

private:
    SkinTessellationAttribute& attribute_;
    std::deque<IJoint*> joints_;
};

FieldElementAttribute* JointAttribute::cloneFor(TessellationFieldAttribute* attribute) const {
    auto* copy = new JointAttribute(attribute);
    copy->jointIndices = jointIndices;
    copy->weights = weights;
    return copy;
}

void JointAttribute::write(Core::Serializer& serializer) const {
    for (std::uint32_t index : jointIndices)
        serializer.writeUInt32(index);
    for (std::size_t i = 0; i < 4; ++i)
        serializer.writeFloat(weightAt(weights, i));
}

void JointAttribute::read(Core::Serializer& serializer) {
    for (std::uint32_t& index : jointIndices)
        serializer.readUInt32(index);
    for (std::size_t i = 0; i < 4; ++i)
        serializer.readFloat(weightAt(weights, i));
}

SkinTessellationAttribute::SkinTessellationAttribute(Tessellation* tessellation, const std::vector<IJoint*>& joints,
                                                     const std::vector<Geom::Matrix4>& inverseBindMatrices) {
    setJoints(joints, inverseBindMatrices);
    attach("", tessellation);
}

SkinTessellationAttribute::SkinTessellationAttribute(Unregistered unregistered)
    : TessellationVertexFieldAttribute(unregistered, "") {}

SkinTessellationAttribute::~SkinTessellationAttribute() {
    followed_.unfollowAll(this);
}

ORMEL_DESTROYED_DISPATCH(SkinTessellationAttribute, TessellationVertexFieldAttribute)

void SkinTessellationAttribute::write(Core::Serializer& serializer) const {
    TessellationVertexFieldAttribute::write(serializer);
    serializer.writeUInt64(joints_.size());
    for (IJoint* joint : joints_)
        serializer.writeEntityRef(joint);
    serializer.writeUInt64(inverseBindMatrices_.size());
    for (const Geom::Matrix4& matrix : inverseBindMatrices_)
        matrix.serialize(serializer);
}

void SkinTessellationAttribute::read(Core::Serializer& serializer) {
    TessellationVertexFieldAttribute::read(serializer);
    // Entries are read one at a time: a damaged count fails when the stream
    // runs dry, before anything large is reserved.
    auto loaded = std::make_unique<SkinJointsLoaded>(*this);
    const std::uint64_t jointCount = serializer.readListCount();
    for (std::uint64_t i = 0; i < jointCount; ++i)
        serializer.readEntityRef(loaded->addSlot());
    const std::uint64_t matrixCount = serializer.readListCount();
    for (std::uint64_t i = 0; i < matrixCount; ++i)
        loaded->matrices.emplace_back().deserialize(serializer);
    serializer.addAfterDeserializationCallback(loaded.release());
}

TessellationAttribute* SkinTessellationAttribute::createEmptyCopy(Tessellation* tessellation) const {
    auto* copy = new SkinTessellationAttribute(tessellation, joints_, inverseBindMatrices_);
    copy->setName(getName());
    return copy;
}

FieldElementAttribute* SkinTessellationAttribute::readRecord(Core::Serializer& serializer) {
    auto record = std::make_unique<JointAttribute>(this);
    record->read(serializer);
    return record.release();
}

JointAttribute* SkinTessellationAttribute::newDefaultRecord(Vertex* vertex) {
    auto* record = new JointAttribute(this);
    record->attachTo(vertex);
    return record;
}

JointAttribute* SkinTessellationAttribute::getJointRecord(const Vertex* vertex) const {
    return static_cast<JointAttribute*>(getRecord(vertex));
}

void SkinTessellationAttribute::setInterpolatedVertexValue(Vertex* created, Vertex* p, Vertex* q, double t) {
    setInterpolatedValue(created, p, q, t);
}

void SkinTessellationAttribute::setInterpolatedValue(Vertex* target, Vertex* a, Vertex* b, double t) {
    const JointAttribute defaults(this);
    const JointAttribute* sources[2] = {a != nullptr ? getJointRecord(a) : nullptr,
                                        b != nullptr ? getJointRecord(b) : nullptr};
    const double scales[2] = {1.0 - t, t};
    std::map<std::uint32_t, float> totals;
    for (int s = 0; s < 2; ++s) {
        const JointAttribute& source = sources[s] != nullptr ? *sources[s] : defaults;
        for (std::size_t i = 0; i < 4; ++i) {
            const float weight = static_cast<float>(weightAt(source.weights, i) * scales[s]);
            if (static_cast<double>(weight) < 1e-12)
                continue;
            totals[source.jointIndices[i]] += weight;
        }
    }
    // Largest totals first; equal totals keep ascending joint order.
    std::vector<std::pair<std::uint32_t, float>> ordered(totals.begin(), totals.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    if (ordered.size() > 4)
        ordered.resize(4);
    float sum = 0;
    for (const auto& entry : ordered)
        sum += entry.second;

    JointAttribute* record = getJointRecord(target);
    if (record == nullptr)
        record = newDefaultRecord(target);
    // Nothing reached the threshold: no weight to normalise, the vertex
    // keeps the default influence rather than a division by zero.
    if (!(sum > 0)) {
        record->jointIndices = defaults.jointIndices;
        record->weights = defaults.weights;
        return;
    }
    const double reciprocal = 1.0 / static_cast<double>(sum);
    for (std::size_t k = 0; k < 4; ++k) {
        record->jointIndices[k] = k < ordered.size() ? ordered[k].first : 0;
        weightAt(record->weights, k) =
            k < ordered.size() ? static_cast<float>(static_cast<double>(ordered[k].second) * reciprocal) : 0.0f;
    }
}

void SkinTessellationAttribute::setJoints(const std::vector<IJoint*>& joints,
                                          const std::vector<Geom::Matrix4>& inverseBindMatrices) {
    followed_.unfollowAll(this);
    joints_ = joints;
    inverseBindMatrices_ = inverseBindMatrices;
    for (IJoint* joint : joints_)
        followed_.follow(joint, this);
}

void SkinTessellationAttribute::removeJoint(IJoint* joint) {
    std::vector<std::uint32_t> removed;
    for (std::size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i] == joint)
            removed.push_back(static_cast<std::uint32_t>(i));
    if (removed.empty())
        return;
    for (auto position = removed.rbegin(); position != removed.rend(); ++position) {
        joints_.erase(joints_.begin() + *position);
        if (*position < inverseBindMatrices_.size())
            inverseBindMatrices_.erase(inverseBindMatrices_.begin() + *position);
    }
    Tessellation* tessellation = getTessellation();
    if (tessellation == nullptr)
        return;
    // Every influence is renumbered, zero weights included, so that no index
    // points past the shortened list; those on the joint lose their weight.
    for (Vertex* vertex : collectTessellationVertices(*tessellation)) {
        JointAttribute* record = getJointRecord(vertex);
        if (record == nullptr)
            continue;
        for (std::size_t k = 0; k < 4; ++k)
            renumberJointInfluence(removed, record->jointIndices[k], weightAt(record->weights, k));
    }
    tessellation->notifyAttributesChanged();
}

void SkinTessellationAttribute::detached(Core::Emitter* emitter) {
    followed_.forget(emitter);
}

void SkinTessellationAttribute::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (IJoint* joint = followed_.destroyedJoint(emitter, message))
        removeJoint(joint);
}

} // namespace Ormel::Polygonal
