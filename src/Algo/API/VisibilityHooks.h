#pragma once
// The hidden-part and visibility operations run in the view module, which
// builds on this one: the view module fills this table when it starts and
// the algo entries call through it. An empty slot means the operation is not
// available in this process ("Not yet implemented"). Filled once at start-up,
// before any script runs; read only afterwards.

#include "Algo/Visibility/Viewpoints.h"

#include <cstdint>
#include <vector>

namespace Ormel::Scene {
class Occurrence;
}

namespace Ormel::Algo {

using VisibilityOccurrenceIds = std::vector<std::uint32_t>;
using VisibilityPoints = std::vector<Geom::Point3>;

struct VisibilityHooks {
    std::vector<bool> (*hiddenRemoval)(const VisibilityOccurrenceIds& occurrences, std::int32_t level,
                                       std::int32_t resolution, std::int32_t sphereCount, double fovX,
                                       bool considerTransparentOpaque, std::int32_t adjacencyDepth) = nullptr;
    std::vector<bool> (*hiddenRemovalCamera)(const VisibilityOccurrenceIds& occurrences, std::int32_t level,
                                             const VisibilityPoints& cameraPositions, std::int32_t resolution,
                                             std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                             std::int32_t adjacencyDepth) = nullptr;
    std::vector<bool> (*hiddenRemovalViewPoints)(const VisibilityOccurrenceIds& occurrences, std::int32_t level,
                                                 const VisibilityPoints& cameraPositions,
                                                 const VisibilityPoints& cameraDirections,
                                                 const VisibilityPoints& cameraUps, std::int32_t resolution,
                                                 double fovX, bool considerTransparentOpaque,
                                                 std::int32_t adjacencyDepth) = nullptr;
    std::vector<bool> (*smartHiddenRemoval)(const VisibilityOccurrenceIds& occurrences, std::int32_t level,
                                            double voxelSize, double minimumCavityVolume, std::int32_t resolution,
                                            SmartHiddenType mode, bool considerTransparentOpaque,
                                            std::int32_t adjacencyDepth) = nullptr;
    void (*hiddenSelection)(const VisibilityOccurrenceIds& occurrences, std::int32_t resolution,
                            std::int32_t sphereCount, double fovX, bool considerTransparentOpaque) = nullptr;
    void (*smartHiddenSelection)(const VisibilityOccurrenceIds& occurrences, double voxelSize,
                                 double minimumCavityVolume, std::int32_t resolution, SmartHiddenType mode,
                                 bool considerTransparentOpaque) = nullptr;
    void (*createVisibilityInformationFromViewPoints)(const VisibilityOccurrenceIds& occurrences,
                                                      const VisibilityPoints& cameraPositions,
                                                      const VisibilityPoints& cameraDirections,
                                                      const VisibilityPoints& cameraUps, std::int32_t resolution,
                                                      double fovX, bool considerTransparentOpaque) = nullptr;
    void (*smartHiddenCreateVisibilityInformation)(const VisibilityOccurrenceIds& occurrences, double voxelSize,
                                                   double minimumCavityVolume, std::int32_t resolution,
                                                   SmartHiddenType mode, bool considerTransparentOpaque) = nullptr;
    std::vector<Scene::Occurrence*> (*getHiddenOccurrences)(const VisibilityOccurrenceIds& occurrences,
                                                            std::int32_t resolution, std::int32_t sphereCount,
                                                            double fovX, bool considerTransparentOpaque) = nullptr;
};

// The process's table.
VisibilityHooks& visibilityHooks();

} // namespace Ormel::Algo
