#include "View/HiddenRemoval/HiddenOperations.h"

#include "Core/Events/Progress.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Angles.h"
#include "Raytrace/Render/RaytraceTypes.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Selection/Selection.h"
#include "View/HiddenRemoval/HiddenRemoval.h"

namespace Ormel::View {
namespace {

struct HiddenLevels {
    bool parts;
    bool patches;
    bool polygons;
};

HiddenLevels hiddenLevelsOf(std::int32_t level) {
    return {level == 0, level == 1, level == 2};
}

void checkHiddenSession(std::int32_t resolution) {
    Algo::checkVisibilityResolution(resolution, sizeof(Raytrace::PixelHit));
}

void requireViewpoints(const Algo::Viewpoints& viewpoints) {
    if (viewpoints.empty())
        throw Exception("No Viewpoints defined", "", "", 0);
}

// One session: render every viewpoint, remove what none saw, return the
// seen flags.
std::vector<bool> renderAndRemove(const OccurrenceIds& occurrences, std::int32_t level, std::int32_t resolution,
                                  const Algo::Viewpoints& viewpoints, double fovX, bool considerTransparentOpaque,
                                  std::int32_t adjacencyDepth) {
    const std::vector<Scene::Occurrence*> targets = Scene::collectPartOccurrences(occurrences);
    const HiddenLevels levels = hiddenLevelsOf(level);
    HiddenRemoval removal(HiddenRemoval::useGPUFromSettings(), targets, resolution, resolution, levels.parts,
                          levels.patches, levels.polygons, false, considerTransparentOpaque, adjacencyDepth);
    removal.shootViewPoints(viewpoints, Geom::degreesToRadians(fovX));
    removal.removeHidden();
    return removal.getSeen();
}

std::vector<Scene::Occurrence*> renderAndCollect(const OccurrenceIds& occurrences, std::int32_t resolution,
                                                 const Algo::Viewpoints& viewpoints, double fovX,
                                                 bool considerTransparentOpaque) {
    const std::vector<Scene::Occurrence*> targets = Scene::collectPartOccurrences(occurrences);
    HiddenRemoval removal(HiddenRemoval::useGPUFromSettings(), targets, resolution, resolution, true, false, false,
                          false, considerTransparentOpaque, 0);
    removal.shootViewPoints(viewpoints, Geom::degreesToRadians(fovX));
    return removal.collectHiddenOccurrences();
}

void renderAndStore(const OccurrenceIds& occurrences, std::int32_t resolution, const Algo::Viewpoints& viewpoints,
                    double fovX, bool considerTransparentOpaque) {
    const std::vector<Scene::Occurrence*> targets = Scene::collectPartOccurrences(occurrences);
    HiddenRemoval removal(HiddenRemoval::useGPUFromSettings(), targets, resolution, resolution, false, false, true,
                          true, considerTransparentOpaque, 0);
    removal.shootViewPoints(viewpoints, Geom::degreesToRadians(fovX));
    removal.storeVisibilityInformation();
}

void selectHidden(const std::vector<Scene::Occurrence*>& hidden) {
    Scene::Selection& selection = Scene::OrmelScene::instance()->getSelection();
    selection.clear();
    for (Scene::Occurrence* occurrence : hidden)
        selection.add(Scene::Selectioned(occurrence));
}

Algo::Viewpoints smartViewpoints(double voxelSize, double minimumCavityVolume, Algo::SmartHiddenType mode) {
    Algo::Viewpoints viewpoints;
    Algo::collectCavityViewpoints(viewpoints, voxelSize, minimumCavityVolume, mode);
    Core::printInfo("viewpoints count: %d\n", static_cast<int>(viewpoints.size()));
    return viewpoints;
}

} // namespace

std::vector<bool> hiddenRemoval(const OccurrenceIds& occurrences, std::int32_t level, std::int32_t resolution,
                                std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                std::int32_t adjacencyDepth) {
    checkHiddenSession(resolution);
    Algo::checkSphereCount(sphereCount, 1);
    Algo::checkFieldOfView(fovX);
    HiddenRemoval::checkEngine(HiddenRemoval::useGPUFromSettings(), hiddenLevelsOf(level).patches);
    Scene::OrmelScene::instance()->getSelection().clear();
    const Algo::Viewpoints viewpoints = Algo::sceneSphereViewpoints(sphereCount, fovX);
    Core::Progress progress(2, "");
    return renderAndRemove(occurrences, level, resolution, viewpoints, fovX, considerTransparentOpaque,
                           adjacencyDepth);
}

std::vector<bool> hiddenRemovalCamera(const OccurrenceIds& occurrences, std::int32_t level,
                                      const std::vector<Geom::Point3>& cameraPositions, std::int32_t resolution,
                                      std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                      std::int32_t adjacencyDepth) {
    if (cameraPositions.empty())
        throw Exception("No Viewpoints defined", "", "", 0);
    checkHiddenSession(resolution);
    Algo::checkFieldOfView(fovX);
    const Algo::Viewpoints viewpoints = Algo::cameraSphereViewpoints(cameraPositions, sphereCount);
    return renderAndRemove(occurrences, level, resolution, viewpoints, fovX, considerTransparentOpaque,
                           adjacencyDepth);
}

std::vector<bool> hiddenRemovalViewPoints(const OccurrenceIds& occurrences, std::int32_t level,
                                          const std::vector<Geom::Point3>& cameraPositions,
                                          const std::vector<Geom::Point3>& cameraDirections,
                                          const std::vector<Geom::Point3>& cameraUps, std::int32_t resolution,
                                          double fovX, bool considerTransparentOpaque, std::int32_t adjacencyDepth) {
    if (cameraPositions.empty() && cameraDirections.empty() && cameraUps.empty())
        throw Exception("No Viewpoints defined", "", "", 0);
    const Algo::Viewpoints viewpoints = Algo::viewpointsFromCameras(cameraPositions, cameraDirections, cameraUps);
    requireViewpoints(viewpoints);
    checkHiddenSession(resolution);
    Algo::checkFieldOfView(fovX);
    return renderAndRemove(occurrences, level, resolution, viewpoints, fovX, considerTransparentOpaque,
                           adjacencyDepth);
}

std::vector<bool> smartHiddenRemoval(const OccurrenceIds& occurrences, std::int32_t level, double voxelSize,
                                     double minimumCavityVolume, std::int32_t resolution, Algo::SmartHiddenType mode,
                                     bool considerTransparentOpaque, std::int32_t adjacencyDepth) {
    checkHiddenSession(resolution);
    const Algo::Viewpoints viewpoints = smartViewpoints(voxelSize, minimumCavityVolume, mode);
    return renderAndRemove(occurrences, level, resolution, viewpoints, 90, considerTransparentOpaque,
                           adjacencyDepth);
}

void hiddenSelection(const OccurrenceIds& occurrences, std::int32_t resolution, std::int32_t sphereCount,
                     double fovX, bool considerTransparentOpaque) {
    checkHiddenSession(resolution);
    const Algo::Viewpoints viewpoints = Algo::sceneSphereViewpoints(sphereCount, fovX);
    selectHidden(renderAndCollect(occurrences, resolution, viewpoints, fovX, considerTransparentOpaque));
}

void smartHiddenSelection(const OccurrenceIds& occurrences, double voxelSize, double minimumCavityVolume,
                          std::int32_t resolution, Algo::SmartHiddenType mode, bool considerTransparentOpaque) {
    checkHiddenSession(resolution);
    const Algo::Viewpoints viewpoints = smartViewpoints(voxelSize, minimumCavityVolume, mode);
    selectHidden(renderAndCollect(occurrences, resolution, viewpoints, 90, considerTransparentOpaque));
}

void createVisibilityInformationFromViewPoints(const OccurrenceIds& occurrences,
                                               const std::vector<Geom::Point3>& cameraPositions,
                                               const std::vector<Geom::Point3>& cameraDirections,
                                               const std::vector<Geom::Point3>& cameraUps, std::int32_t resolution,
                                               double fovX, bool considerTransparentOpaque) {
    if (cameraPositions.empty() && cameraDirections.empty() && cameraUps.empty())
        throw Exception("No Viewpoints defined", "", "", 0);
    const Algo::Viewpoints viewpoints = Algo::viewpointsFromCameras(cameraPositions, cameraDirections, cameraUps);
    requireViewpoints(viewpoints);
    checkHiddenSession(resolution);
    Algo::checkFieldOfView(fovX);
    renderAndStore(occurrences, resolution, viewpoints, fovX, considerTransparentOpaque);
}

void smartHiddenCreateVisibilityInformation(const OccurrenceIds& occurrences, double voxelSize,
                                            double minimumCavityVolume, std::int32_t resolution,
                                            Algo::SmartHiddenType mode, bool considerTransparentOpaque) {
    checkHiddenSession(resolution);
    const Algo::Viewpoints viewpoints = smartViewpoints(voxelSize, minimumCavityVolume, mode);
    renderAndStore(occurrences, resolution, viewpoints, 90, considerTransparentOpaque);
}

std::vector<Scene::Occurrence*> getHiddenOccurrences(const OccurrenceIds& occurrences, std::int32_t resolution,
                                                     std::int32_t sphereCount, double fovX,
                                                     bool considerTransparentOpaque) {
    checkHiddenSession(resolution);
    const Algo::Viewpoints viewpoints = Algo::sceneSphereViewpoints(sphereCount, fovX);
    return renderAndCollect(occurrences, resolution, viewpoints, fovX, considerTransparentOpaque);
}

} // namespace Ormel::View
