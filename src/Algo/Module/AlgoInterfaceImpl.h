#pragma once
// The bodies of the algo scripting functions, without journal: each turns
// the occurrence ids into part occurrences, builds its modifier, runs it and
// destroys it. The journalled entries call these.

#include "Core/CoreI/List.h"

#include <cstdint>

namespace Ormel::AlgoI {

class AlgoInterfaceImpl {
public:
    // maxAngle in degrees; lengths in scene units; -1 switches a criterion
    // off.
    static void tessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag, double maxLength,
                           double maxAngle, bool createNormals, std::int32_t uvMode, std::int32_t uvChannel,
                           double uvPadding, bool createTangents, bool createFreeEdges, bool keepBRepShape,
                           bool overrideExistingTessellation);
    // tessellate, keeping the B-rep and overriding existing tessellations.
    static void retessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag, double maxLength,
                             double maxAngle, bool createNormals, std::int32_t uvMode, std::int32_t uvChannel,
                             double uvPadding, bool createTangents, bool createFreeEdges);
    // normalTolerance in degrees; texCoordTolerance in UV units.
    static void decimate(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                         double lineicTolerance, double normalTolerance, double texCoordTolerance,
                         bool releaseConstraintOnSmallArea);
};

} // namespace Ormel::AlgoI
