#pragma once
// The bodies of the algo scripting functions, without journal: each turns
// the occurrence ids into part occurrences, builds its modifier, runs it and
// destroys it. The journalled entries call these.

#include "Core/CoreI/CoreTypes.h"
#include "Core/CoreI/List.h"
#include "Geom/GeomI/GeomTypes.h"

#include <cstdint>

namespace Ormel::Polygonal {
struct TopologyCategoryMask;
}

namespace Ormel::AlgoI {

// The target of decimateTarget, as its entry hands over the scripting select:
// a triangle count or a ratio of the selection's triangles (a percentage);
// any other type targets nothing.
struct DecimateTarget {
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

    // ------------------------------------------------ UV projections
    // uv3dSize in scene units: the length one UV unit covers. Boxes and
    // frames in world coordinates.
    static void mapUvOnAABB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalAABB, double uv3dSize,
                            std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnCubicAABB(const CoreI::List<std::uint32_t>& occurrences, double uv3dSize,
                                 std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnCustomAABB(const CoreI::List<std::uint32_t>& occurrences, const GeomI::AABB& aabb,
                                  double uv3dSize, std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnMBB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalMBB, double uv3dSize,
                           std::int32_t channel, bool overrideExistingUVs);
    // The shapes as their position frame (unit axes by default) and sizes.
    static void mapUvOnBox(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Affine& position,
                           double length, double height, double depth, std::int32_t channel,
                           bool overrideExistingUVs);
    static void mapUvOnPlane(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Affine& position,
                             double length, double height, std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnSphere(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Affine& position,
                              double radius, std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnCylinder(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Affine& position,
                                double radius, double length, std::int32_t channel, bool overrideExistingUVs);
    static void mapUvOnFittingCylinder(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel,
                                       bool overrideExistingUVs, bool useAABB);
    static void mapUvOnFittingSphere(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel,
                                     bool overrideExistingUVs, bool useAABB);
    // One pair: the shape parameter's name and the proposed value's text.
    static CoreI::StringPairList fitMapUvOnBox(const CoreI::List<std::uint32_t>& occurrences);
    static CoreI::StringPairList fitMapUvOnPlane(const CoreI::List<std::uint32_t>& occurrences);
    static CoreI::StringPairList fitMapUvOnSphere(const CoreI::List<std::uint32_t>& occurrences);
    static CoreI::StringPairList fitMapUvOnCylinder(const CoreI::List<std::uint32_t>& occurrences);
    // ExceptionAlgo "The function getFittingCylinder needs at least one
    // occurrence" (getFittingSphere alike) when no id is an occurrence.
    static GeomI::Affine getFittingCylinder(const CoreI::List<std::uint32_t>& occurrences, bool useAABB);
    static GeomI::Affine getFittingSphere(const CoreI::List<std::uint32_t>& occurrences, bool useAABB);

    // ------------------------------------------------ UV channels
    static void applyUvTransform(const CoreI::List<std::uint32_t>& occurrences, const GeomI::Matrix4& matrix,
                                 std::int32_t channel);
    static void scaleUV(const CoreI::List<std::uint32_t>& occurrences, double scaleU, double scaleV,
                        std::int32_t channel);
    static void copyUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t sourceChannel,
                       std::int32_t destinationChannel);
    static void swapUvChannels(const CoreI::List<std::uint32_t>& occurrences, std::int32_t firstChannel,
                               std::int32_t secondChannel);
    // A negative channel: every channel.
    static void removeUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel);
    static void deleteTextureCoordinates(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel);
    static void smoothUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t iterations,
                         std::int32_t channel);
    // A negative destination: the source channel.
    static void normalizeUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t sourceUVChannel,
                            std::int32_t destinationUVChannel, bool uniform, bool sharedUVSpace,
                            bool ignoreNullIslands);
    static void stitchUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel);
    // Quadric edge collapse. Angles in degrees; weights relative; -1 lifts
    // a deviation limit.
    static void decimateEdgeCollapse(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                                     double boundaryWeight, double normalWeight, double UVWeight,
                                     double sharpNormalWeight, double UVSeamWeight, double normalMaxDeviation,
                                     bool forbidUVOverlaps, double UVMaxDeviation, double UVSeamMaxDeviation,
                                     bool protectTopology);
    static void decimateTarget(const CoreI::List<std::uint32_t>& occurrences,
                               const DecimateTarget& TargetStrategy, double boundaryWeight,
                               double normalWeight, double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                               bool forbidUVFoldovers, bool protectTopology);
    static void decimateTargetLODChain(const CoreI::List<std::uint32_t>& occurrences,
                                       const CoreI::List<std::int32_t>& targetTriangleCounts,
                                       bool useVertexWeigths, double boundaryWeight, double normalWeight,
                                       double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                                       bool forbidUVFoldovers, bool protectTopology);
    // The triangle target decimateTarget computes for the selection.
    static std::int64_t decimateTargetCount(const CoreI::List<std::uint32_t>& occurrences,
                                            const DecimateTarget& TargetStrategy);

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
