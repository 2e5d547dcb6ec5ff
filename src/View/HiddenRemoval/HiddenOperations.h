#pragma once
// The hidden-part operations of the algo scripting module: each makes its
// viewpoints, renders them through one HiddenRemoval and deletes what no
// viewpoint saw, selects it or returns it. `occurrences` are ids whose part
// occurrences are the targets (none: the whole scene). Levels: 0 parts,
// 1 patches, 2 polygons; any other level renders and removes nothing.
// Script values are checked before a session opens. The removal operations
// return one seen flag per part occurrence of the scene, in the session's
// order.

#include "Algo/Visibility/Viewpoints.h"

#include <cstdint>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::View {

using OccurrenceIds = std::vector<std::uint32_t>;

// Empties the scene selection first.
std::vector<bool> hiddenRemoval(const OccurrenceIds& occurrences, std::int32_t level, std::int32_t resolution,
                                std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                std::int32_t adjacencyDepth);
// "No Viewpoints defined" without positions.
std::vector<bool> hiddenRemovalCamera(const OccurrenceIds& occurrences, std::int32_t level,
                                      const std::vector<Geom::Point3>& cameraPositions, std::int32_t resolution,
                                      std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                      std::int32_t adjacencyDepth);
// "No Viewpoints defined" without cameras.
std::vector<bool> hiddenRemovalViewPoints(const OccurrenceIds& occurrences, std::int32_t level,
                                          const std::vector<Geom::Point3>& cameraPositions,
                                          const std::vector<Geom::Point3>& cameraDirections,
                                          const std::vector<Geom::Point3>& cameraUps, std::int32_t resolution,
                                          double fovX, bool considerTransparentOpaque, std::int32_t adjacencyDepth);
std::vector<bool> smartHiddenRemoval(const OccurrenceIds& occurrences, std::int32_t level, double voxelSize,
                                     double minimumCavityVolume, std::int32_t resolution, Algo::SmartHiddenType mode,
                                     bool considerTransparentOpaque, std::int32_t adjacencyDepth);
// The scene selection becomes the hidden part occurrences.
void hiddenSelection(const OccurrenceIds& occurrences, std::int32_t resolution, std::int32_t sphereCount,
                     double fovX, bool considerTransparentOpaque);
void smartHiddenSelection(const OccurrenceIds& occurrences, double voxelSize, double minimumCavityVolume,
                          std::int32_t resolution, Algo::SmartHiddenType mode, bool considerTransparentOpaque);
// Every visible tessellated part of the scene (not only the targets) gets a
// visibility attribute of what the cameras saw, both sides counted. "No
// Viewpoints defined" without cameras.
void createVisibilityInformationFromViewPoints(const OccurrenceIds& occurrences,
                                               const std::vector<Geom::Point3>& cameraPositions,
                                               const std::vector<Geom::Point3>& cameraDirections,
                                               const std::vector<Geom::Point3>& cameraUps, std::int32_t resolution,
                                               double fovX, bool considerTransparentOpaque);
void smartHiddenCreateVisibilityInformation(const OccurrenceIds& occurrences, double voxelSize,
                                            double minimumCavityVolume, std::int32_t resolution,
                                            Algo::SmartHiddenType mode, bool considerTransparentOpaque);
// The target part occurrences no viewpoint of the scene sphere saw.
std::vector<Scene::Occurrence*> getHiddenOccurrences(const OccurrenceIds& occurrences, std::int32_t resolution,
                                                     std::int32_t sphereCount, double fovX,
                                                     bool considerTransparentOpaque);

} // namespace Ormel::View
