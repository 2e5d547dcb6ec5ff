#pragma once
// The bodies of the algo scripting functions, without journal: each turns
// the occurrence ids into part occurrences, builds its modifier, runs it and
// destroys it. The journalled entries call these.

#include "Core/CoreI/List.h"

#include <cstdint>

namespace Ormel::Polygonal {
struct TopologyCategoryMask;
}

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
    // Mesh repair and topology (Modifiers/Repair/RepairEntries.cpp).
    // Distances in scene units, sharpAngleFilter in degrees (negative: the
    // Polygonal module's sharp angle).
    static void repairMesh(const CoreI::List<std::uint32_t>& occurrences, double tolerance, bool crackNonManifold,
                           bool orient);
    static void crackEdges(const CoreI::List<std::uint32_t>& occurrences, bool useAttributesFilter,
                           bool useSharpEdgeFilter, double sharpAngleFilter, bool useNonManifoldFilter);
    static void mergeVertices(const CoreI::List<std::uint32_t>& occurrences, double maxDistance,
                              const Polygonal::TopologyCategoryMask& mask);
    static void sewBoundary(const CoreI::List<std::uint32_t>& occurrences, double maxDistance);
    static void removeDegeneratedPolygons(const CoreI::List<std::uint32_t>& occurrences, double tolerance);
    static void removeMultiplePolygon(const CoreI::List<std::uint32_t>& occurrences);
    static void crackNonManifoldVertices(const CoreI::List<std::uint32_t>& occurrences);
    static void separateToManifold(const CoreI::List<std::uint32_t>& occurrences);
    static void moebiusCracker(const CoreI::List<std::uint32_t>& occurrences);
    static void crackMoebiusStrips(const CoreI::List<std::uint32_t>& occurrences, std::int32_t maxEdgeCount);
    // A negative maxDiameter sets no limit.
    static void remeshSurfacicHoles(const CoreI::List<std::uint32_t>& occurrences, double maxDiameter);
    // True when no part's mesh carries a working mark (the first one found
    // is logged at INFO).
    static bool checkTessellationFlags(const CoreI::List<std::uint32_t>& occurrences);
    // A part left with nothing is destroyed.
    static void deleteFreeVertices(const CoreI::List<std::uint32_t>& occurrences);
    static void deleteLines(const CoreI::List<std::uint32_t>& occurrences);
    static void deletePolygons(const CoreI::List<std::uint32_t>& occurrences);
    static void invertOrientation(const CoreI::List<std::uint32_t>& occurrences);

    // normalTolerance in degrees; texCoordTolerance in UV units.
    static void decimate(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                         double lineicTolerance, double normalTolerance, double texCoordTolerance,
                         bool releaseConstraintOnSmallArea);
};

} // namespace Ormel::AlgoI
