// Placeholder joints: user values that travel inside mesh definitions.

#include "Core/Entities/Entity.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/PolygonalI/Impl.h"

namespace Ormel::PolygonalI::Impl {

namespace {

// What an id that names no placeholder joint reads as: the 32-bit all-ones
// value, widened.
constexpr std::uint64_t noPlaceholder = 4294967295u;

} // namespace

CoreI::List<std::uint32_t> createJointPlaceholders(const CoreI::List<std::uint64_t>& data,
                                                   const CoreI::List<GeomI::Matrix4>& worldMatrices) {
    CoreI::List<std::uint32_t> joints;
    joints.allocate(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const Geom::Matrix4 matrix =
            i < worldMatrices.size() ? GeomI::toEngine(worldMatrices[i]) : Geom::Matrix4::identity();
        joints[i] = (new Polygonal::PlaceholderJoint(data[i], matrix))->getId();
    }
    return joints;
}

CoreI::List<std::uint64_t> getJointPlaceholders(const CoreI::List<std::uint32_t>& joints) {
    CoreI::List<std::uint64_t> data;
    data.allocate(joints.size());
    for (std::size_t i = 0; i < joints.size(); ++i) {
        const auto* joint = dynamic_cast<const Polygonal::PlaceholderJoint*>(Core::getEntity(joints[i]));
        data[i] = joint != nullptr ? joint->getStoredValue() : noPlaceholder;
    }
    return data;
}

} // namespace Ormel::PolygonalI::Impl
