#include "Polygonal/Explosion/JointRemap.h"

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

JointRemap::JointRemap(const StaticMesh& source, StaticMesh& destination)
    : table_(source.getJoints().size(), -1), destination_(destination), source_(source) {}

std::int32_t JointRemap::map(std::int32_t sourceJoint) {
    if (sourceJoint < 0)
        return -1;
    if (static_cast<std::size_t>(sourceJoint) >= table_.size())
        throw ExceptionPolygonal("joint index %d outside the %d joints of the mesh", "", "", 0, sourceJoint,
                                 static_cast<std::int32_t>(table_.size()));
    std::int32_t& mapped = table_[static_cast<std::size_t>(sourceJoint)];
    if (mapped < 0) {
        const auto index = static_cast<std::size_t>(sourceJoint);
        mapped = destination_.addJoint(source_.getJoints()[index],
                                       source_.getInverseBindMatricesList()[index], false);
    }
    return mapped;
}

} // namespace Ormel::Polygonal
