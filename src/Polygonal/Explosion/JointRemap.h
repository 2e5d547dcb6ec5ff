#pragma once
// Carries the joints of a skinned static mesh over to a piece cut out of it:
// only the joints the piece's vertices use are copied, numbered in the order
// they are first asked for.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class StaticMesh;

class JointRemap {
public:
    JointRemap(const StaticMesh& source, StaticMesh& destination);

    // -1 for a negative index; the piece's index of the source joint,
    // appending the joint and its inverse bind matrix on first use.
    std::int32_t map(std::int32_t sourceJoint);

private:
    std::vector<std::int32_t> table_;
    StaticMesh& destination_;
    const StaticMesh& source_;
};

} // namespace Ormel::Polygonal
