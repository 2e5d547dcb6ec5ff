// The journalled entries of the hidden-part removal, the hidden selections and
// the visibility information. They run in the view module through the
// visibility hooks; an operation whose hook is not filled answers "Not yet
// implemented".

#include "Algo/API/AlgoEnumerations.h"
#include "Algo/API/VisibilityHooks.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/Exception.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Glue/AlgoI.h"
#include "Scene/Tree/Occurrence.h"

#include <vector>

namespace Ormel::AlgoI {

namespace {

using VisibilityJournal = Core::InterfaceLogger;

template <typename Hook> Hook requireVisibilityHook(Hook hook) {
    if (hook == nullptr)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    return hook;
}

Algo::VisibilityOccurrenceIds visibilityTargets(const CoreI::List<std::uint32_t>& occurrences) {
    return Algo::VisibilityOccurrenceIds(occurrences.begin(), occurrences.end());
}

Algo::SmartHiddenType checkedSmartHiddenType(std::int32_t mode) {
    return static_cast<Algo::SmartHiddenType>(checkedEnumValue(AlgoEnum::SmartHiddenType, mode));
}

CoreI::List<bool> viewedFlagList(const std::vector<bool>& viewed) {
    CoreI::List<bool> flags;
    flags.allocate(viewed.size());
    for (std::size_t i = 0; i < viewed.size(); ++i)
        flags[i] = viewed[i];
    return flags;
}

void recordVisibilityOccurrences(VisibilityJournal& journal, const CoreI::List<std::uint32_t>& occurrences) {
    journal.addUIntListParameter("occurrences", occurrences, true);
}

// cameraPositions, cameraDirections, cameraUps, in description order.
void recordVisibilityCameras(VisibilityJournal& journal, const GeomI::Point3List& cameraPositions,
                             const GeomI::Point3List& cameraDirections, const GeomI::Point3List& cameraUps) {
    journal.addPointListParameter("cameraPositions", cameraPositions, false);
    journal.addPointListParameter("cameraDirections", cameraDirections, false);
    journal.addPointListParameter("cameraUps", cameraUps, false);
}

// voxelSize, minimumCavityVolume, resolution, mode of the smart operations.
void recordSmartVisibility(VisibilityJournal& journal, double voxelSize, double minimumCavityVolume,
                           std::int32_t resolution, std::int32_t mode) {
    journal.addDoubleParameter("voxelSize", voxelSize, false);
    journal.addDoubleParameter("minimumCavityVolume", minimumCavityVolume, false);
    journal.addIntParameter("resolution", resolution, false);
    addEnumParameter(journal, "mode", AlgoEnum::SmartHiddenType, mode);
}

} // namespace

void createVisibilityInformationFromViewPoints(const CoreI::List<std::uint32_t>& occurrences,
                                               const GeomI::Point3List& cameraPositions,
                                               const GeomI::Point3List& cameraDirections,
                                               const GeomI::Point3List& cameraUps, std::int32_t resolution,
                                               double fovX, bool considerTransparentOpaque) {
    CoreI::journalledEntry(
        "algo", "createVisibilityInformationFromViewPoints", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            recordVisibilityCameras(journal, cameraPositions, cameraDirections, cameraUps);
            journal.addIntParameter("resolution", resolution, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
        },
        [&] {
            requireVisibilityHook(Algo::visibilityHooks().createVisibilityInformationFromViewPoints)(
                visibilityTargets(occurrences), GeomI::toPointVector(cameraPositions),
                GeomI::toPointVector(cameraDirections), GeomI::toPointVector(cameraUps), resolution, fovX,
                considerTransparentOpaque);
        });
}

CoreI::List<std::uint32_t> getHiddenOccurrences(const CoreI::List<std::uint32_t>& occurrences,
                                                std::int32_t resolution, std::int32_t sphereCount, double fovX,
                                                bool considerTransparentOpaque) {
    return CoreI::journalledEntry(
        "algo", "getHiddenOccurrences", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            journal.addIntParameter("resolution", resolution, false);
            journal.addIntParameter("sphereCount", sphereCount, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
        },
        [&] {
            const std::vector<Scene::Occurrence*> hidden = requireVisibilityHook(
                Algo::visibilityHooks().getHiddenOccurrences)(visibilityTargets(occurrences), resolution,
                                                               sphereCount, fovX, considerTransparentOpaque);
            CoreI::List<std::uint32_t> ids;
            ids.allocate(hidden.size());
            for (std::size_t i = 0; i < hidden.size(); ++i)
                ids[i] = hidden[i]->getId();
            return ids;
        });
}

CoreI::List<bool> hiddenRemoval(const CoreI::List<std::uint32_t>& occurrences, std::int32_t level,
                                std::int32_t resolution, std::int32_t sphereCount, double fovX,
                                bool considerTransparentOpaque, std::int32_t adjacencyDepth) {
    return CoreI::journalledEntry(
        "algo", "hiddenRemoval", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            addEnumParameter(journal, "level", AlgoEnum::SelectionLevel, level);
            journal.addIntParameter("resolution", resolution, false);
            journal.addIntParameter("sphereCount", sphereCount, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
            journal.addIntParameter("adjacencyDepth", adjacencyDepth, false);
        },
        [&] {
            return viewedFlagList(requireVisibilityHook(Algo::visibilityHooks().hiddenRemoval)(
                visibilityTargets(occurrences), level, resolution, sphereCount, fovX, considerTransparentOpaque,
                adjacencyDepth));
        });
}

CoreI::List<bool> hiddenRemovalCamera(const CoreI::List<std::uint32_t>& occurrences, std::int32_t level,
                                      const GeomI::Point3List& cameraPositions, std::int32_t resolution,
                                      std::int32_t sphereCount, double fovX, bool considerTransparentOpaque,
                                      std::int32_t adjacencyDepth) {
    return CoreI::journalledEntry(
        "algo", "hiddenRemovalCamera", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            addEnumParameter(journal, "level", AlgoEnum::SelectionLevel, level);
            journal.addPointListParameter("cameraPositions", cameraPositions, false);
            journal.addIntParameter("resolution", resolution, false);
            journal.addIntParameter("sphereCount", sphereCount, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
            journal.addIntParameter("adjacencyDepth", adjacencyDepth, false);
        },
        [&] {
            return viewedFlagList(requireVisibilityHook(Algo::visibilityHooks().hiddenRemovalCamera)(
                visibilityTargets(occurrences), level, GeomI::toPointVector(cameraPositions), resolution,
                sphereCount, fovX, considerTransparentOpaque, adjacencyDepth));
        });
}

CoreI::List<bool> hiddenRemovalViewPoints(const CoreI::List<std::uint32_t>& occurrences, std::int32_t level,
                                          const GeomI::Point3List& cameraPositions,
                                          const GeomI::Point3List& cameraDirections,
                                          const GeomI::Point3List& cameraUps, std::int32_t resolution, double fovX,
                                          bool considerTransparentOpaque, std::int32_t adjacencyDepth) {
    return CoreI::journalledEntry(
        "algo", "hiddenRemovalViewPoints", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            addEnumParameter(journal, "level", AlgoEnum::SelectionLevel, level);
            recordVisibilityCameras(journal, cameraPositions, cameraDirections, cameraUps);
            journal.addIntParameter("resolution", resolution, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
            journal.addIntParameter("adjacencyDepth", adjacencyDepth, false);
        },
        [&] {
            return viewedFlagList(requireVisibilityHook(Algo::visibilityHooks().hiddenRemovalViewPoints)(
                visibilityTargets(occurrences), level, GeomI::toPointVector(cameraPositions),
                GeomI::toPointVector(cameraDirections), GeomI::toPointVector(cameraUps), resolution, fovX,
                considerTransparentOpaque, adjacencyDepth));
        });
}

void hiddenSelection(const CoreI::List<std::uint32_t>& occurrences, std::int32_t resolution, std::int32_t sphereCount,
                     double fovX, bool considerTransparentOpaque) {
    CoreI::journalledEntry(
        "algo", "hiddenSelection", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            journal.addIntParameter("resolution", resolution, false);
            journal.addIntParameter("sphereCount", sphereCount, false);
            journal.addDoubleParameter("fovX", fovX, false);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
        },
        [&] {
            requireVisibilityHook(Algo::visibilityHooks().hiddenSelection)(
                visibilityTargets(occurrences), resolution, sphereCount, fovX, considerTransparentOpaque);
        });
}

void smartHiddenCreateVisibilityInformation(const CoreI::List<std::uint32_t>& occurrences, double voxelSize,
                                            double minimumCavityVolume, std::int32_t resolution, std::int32_t mode,
                                            bool considerTransparentOpaque) {
    CoreI::journalledEntry(
        "algo", "smartHiddenCreateVisibilityInformation", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            recordSmartVisibility(journal, voxelSize, minimumCavityVolume, resolution, mode);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
        },
        [&] {
            requireVisibilityHook(Algo::visibilityHooks().smartHiddenCreateVisibilityInformation)(
                visibilityTargets(occurrences), voxelSize, minimumCavityVolume, resolution,
                checkedSmartHiddenType(mode), considerTransparentOpaque);
        });
}

CoreI::List<bool> smartHiddenRemoval(const CoreI::List<std::uint32_t>& occurrences, std::int32_t level,
                                     double voxelSize, double minimumCavityVolume, std::int32_t resolution,
                                     std::int32_t mode, bool considerTransparentOpaque, std::int32_t adjacencyDepth) {
    return CoreI::journalledEntry(
        "algo", "smartHiddenRemoval", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            addEnumParameter(journal, "level", AlgoEnum::SelectionLevel, level);
            recordSmartVisibility(journal, voxelSize, minimumCavityVolume, resolution, mode);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
            journal.addIntParameter("adjacencyDepth", adjacencyDepth, false);
        },
        [&] {
            return viewedFlagList(requireVisibilityHook(Algo::visibilityHooks().smartHiddenRemoval)(
                visibilityTargets(occurrences), level, voxelSize, minimumCavityVolume, resolution,
                checkedSmartHiddenType(mode), considerTransparentOpaque, adjacencyDepth));
        });
}

void smartHiddenSelection(const CoreI::List<std::uint32_t>& occurrences, double voxelSize, double minimumCavityVolume,
                          std::int32_t resolution, std::int32_t mode, bool considerTransparentOpaque) {
    CoreI::journalledEntry(
        "algo", "smartHiddenSelection", {},
        [&](VisibilityJournal& journal) {
            recordVisibilityOccurrences(journal, occurrences);
            recordSmartVisibility(journal, voxelSize, minimumCavityVolume, resolution, mode);
            journal.addBoolParameter("considerTransparentOpaque", considerTransparentOpaque, false);
        },
        [&] {
            requireVisibilityHook(Algo::visibilityHooks().smartHiddenSelection)(
                visibilityTargets(occurrences), voxelSize, minimumCavityVolume, resolution,
                checkedSmartHiddenType(mode), considerTransparentOpaque);
        });
}

} // namespace Ormel::AlgoI
