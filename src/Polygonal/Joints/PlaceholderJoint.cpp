#include "Polygonal/Joints/PlaceholderJoint.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Polygonal {

PlaceholderJoint::PlaceholderJoint(std::uint64_t storedValue, const Geom::Matrix4& transform)
    : transform_(transform), storedValue_(storedValue) {}

PlaceholderJoint::~PlaceholderJoint() = default;

void PlaceholderJoint::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<PlaceholderJoint, Core::Entity>::notifyDestroyed(this);
    IJoint::destroyIfRequested(request);
}

void PlaceholderJoint::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<PlaceholderJoint, Core::Entity>::addListener(listener);
}

void PlaceholderJoint::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<PlaceholderJoint, Core::Entity>::removeListener(listener);
}

void PlaceholderJoint::listProperties(std::vector<Core::PropertyHandle>& list) {
    list.push_back(Transform_Tool_::handle(this, &transform_));
}

void PlaceholderJoint::write(Core::Serializer& serializer) const {
    IJoint::write(serializer);
    serializer.writeUInt64(storedValue_);
    transform_.serialize(serializer);
}

void PlaceholderJoint::read(Core::Serializer& serializer) {
    IJoint::read(serializer);
    serializer.readUInt64(storedValue_);
    if (!serializer.hasFormatVersion() || serializer.getFormatVersion() >= firstVersionWithMatrix)
        transform_.deserialize(serializer);
}

} // namespace Ormel::Polygonal
