#pragma once
// The bodies of the algo scripting functions, without journal: each turns
// the occurrence ids into part occurrences, builds its modifier, runs it and
// destroys it. The journalled entries call these.

#include "Core/CoreI/List.h"

#include <cstdint>

namespace Ormel::AlgoI {

// The target of decimateTarget: a triangle count or a ratio of the
// selection's triangles (a percentage); any other type targets nothing.
struct DecimateOptionsSelector {
    enum Type : std::int32_t { UNKNOWN = 0, TRIANGLECOUNT = 1, RATIO = 2 };
    std::int32_t _type = UNKNOWN;
    std::int32_t triangleCount = 10000;
    double ratio = 50;
};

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

    // Quadric edge collapse. Angles in degrees; weights relative; -1 lifts
    // a deviation limit.
    static void decimateEdgeCollapse(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                                     double boundaryWeight, double normalWeight, double UVWeight,
                                     double sharpNormalWeight, double UVSeamWeight, double normalMaxDeviation,
                                     bool forbidUVOverlaps, double UVMaxDeviation, double UVSeamMaxDeviation,
                                     bool protectTopology);
    static void decimateTarget(const CoreI::List<std::uint32_t>& occurrences,
                               const DecimateOptionsSelector& TargetStrategy, double boundaryWeight,
                               double normalWeight, double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                               bool forbidUVFoldovers, bool protectTopology);
    static void decimateTargetLODChain(const CoreI::List<std::uint32_t>& occurrences,
                                       const CoreI::List<std::int32_t>& targetTriangleCounts,
                                       bool useVertexWeigths, double boundaryWeight, double normalWeight,
                                       double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                                       bool forbidUVFoldovers, bool protectTopology);
    // The triangle target decimateTarget computes for the selection.
    static std::int64_t decimateTargetCount(const CoreI::List<std::uint32_t>& occurrences,
                                            const DecimateOptionsSelector& TargetStrategy);

    // Normals and tangents; sharpEdge in degrees, negative for the
    // Polygonal SharpAngle setting.
    static void createNormals(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge, bool override,
                              bool useAreaWeighting);
    static void createTangents(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge,
                               std::int32_t uvChannel, bool override);
    static void deleteNormals(const CoreI::List<std::uint32_t>& occurrences);
    static void orientNormals(const CoreI::List<std::uint32_t>& occurrences);
    static void repairNullNormals(const CoreI::List<std::uint32_t>& occurrences);
};

} // namespace Ormel::AlgoI
