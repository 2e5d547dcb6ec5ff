#include "Polygonal/Joints/PlaceholderJoint.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Polygonal {

PlaceholderJoint::PlaceholderJoint(std::uint64_t storedValue, const Geom::Matrix4& transform)
    : transform_(transform), storedValue_(storedValue) {}

PlaceholderJoint::~PlaceholderJoint() = default;

ORMEL_DESTROYED_DISPATCH(PlaceholderJoint, IJoint)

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
    if (serializer.readsFormatFrom(firstVersionWithMatrix))
        transform_.deserialize(serializer);
}

} // namespace Ormel::Polygonal
