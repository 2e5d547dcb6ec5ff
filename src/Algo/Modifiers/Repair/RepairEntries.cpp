// The algo entries of the mesh repair and topology modifiers: each builds
// its modifier over the part occurrences of the listed ones (the whole
// scene for an empty list), runs it and destroys it.

#include "Algo/Module/AlgoInterfaceImpl.h"

#include "Algo/Modifiers/Repair/MeshCleanupModifiers.h"
#include "Algo/Modifiers/Repair/TopologyModifiers.h"
#include "Algo/Modifiers/Repair/ToleranceRepairModifiers.h"
#include "Geom/Units.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <memory>
#include <vector>

namespace Ormel::AlgoI {

namespace {

std::vector<Scene::Occurrence*> repairPartOccurrencesOf(const CoreI::List<std::uint32_t>& ids) {
    std::vector<std::uint32_t> roots(ids.begin(), ids.end());
    return Scene::collectPartOccurrences(roots);
}

// Builds M over the part occurrences and the further arguments, runs it and
// destroys it (also when the run throws).
template <class M, class... Arguments>
void runRepairModifier(const CoreI::List<std::uint32_t>& ids, Arguments&&... arguments) {
    auto modifier = std::make_unique<M>(repairPartOccurrencesOf(ids), std::forward<Arguments>(arguments)...);
    Algo::runModifier(modifier.get());
}

} // namespace

void AlgoInterfaceImpl::repairMesh(const CoreI::List<std::uint32_t>& occurrences, double tolerance,
                                   bool crackNonManifold, bool orient) {
    runRepairModifier<Algo::RepairModifier>(occurrences, tolerance, crackNonManifold, orient);
}

void AlgoInterfaceImpl::crackEdges(const CoreI::List<std::uint32_t>& occurrences, bool useAttributesFilter,
                                   bool useSharpEdgeFilter, double sharpAngleFilter, bool useNonManifoldFilter) {
    runRepairModifier<Algo::CrackEdgesModifier>(occurrences, useAttributesFilter, useSharpEdgeFilter,
                                                Geom::Angle::fromDegrees(sharpAngleFilter),
                                                useNonManifoldFilter);
}

void AlgoInterfaceImpl::mergeVertices(const CoreI::List<std::uint32_t>& occurrences, double maxDistance,
                                      const Polygonal::TopologyCategoryMask& mask) {
    runRepairModifier<Algo::VertexMergerModifier>(occurrences, maxDistance, mask);
}

void AlgoInterfaceImpl::sewBoundary(const CoreI::List<std::uint32_t>& occurrences, double maxDistance) {
    runRepairModifier<Algo::BoundarySewerModifier>(occurrences, maxDistance);
}

void AlgoInterfaceImpl::removeDegeneratedPolygons(const CoreI::List<std::uint32_t>& occurrences,
                                                  double tolerance) {
    runRepairModifier<Algo::DegeneratedPolygonRemoverModifier>(occurrences, tolerance);
}

void AlgoInterfaceImpl::removeMultiplePolygon(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::RemoveMultiplePolygonModifier>(occurrences);
}

void AlgoInterfaceImpl::crackNonManifoldVertices(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::NonManifoldVerticesCrackerModifier>(occurrences);
}

void AlgoInterfaceImpl::separateToManifold(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::ManifoldSeparatorModifier>(occurrences);
}

void AlgoInterfaceImpl::moebiusCracker(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::MoebiusCrackerModifier>(occurrences);
}

void AlgoInterfaceImpl::crackMoebiusStrips(const CoreI::List<std::uint32_t>& occurrences,
                                           std::int32_t maxEdgeCount) {
    runRepairModifier<Algo::MoebiusStripCrackModifier>(occurrences, maxEdgeCount);
}

void AlgoInterfaceImpl::remeshSurfacicHoles(const CoreI::List<std::uint32_t>& occurrences, double maxDiameter) {
    runRepairModifier<Algo::SurfacicHoleRemesherModifier>(occurrences, maxDiameter);
}

bool AlgoInterfaceImpl::checkTessellationFlags(const CoreI::List<std::uint32_t>& occurrences) {
    auto modifier = std::make_unique<Algo::FlagsCheckerModifier>(repairPartOccurrencesOf(occurrences));
    Algo::runModifier(modifier.get());
    return !modifier->foundFlags();
}

void AlgoInterfaceImpl::deleteFreeVertices(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::FreeVerticesDestructor>(occurrences);
}

void AlgoInterfaceImpl::deleteLines(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::LinesDestructor>(occurrences);
}

void AlgoInterfaceImpl::deletePolygons(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::PolygonsDestructor>(occurrences);
}

void AlgoInterfaceImpl::invertOrientation(const CoreI::List<std::uint32_t>& occurrences) {
    runRepairModifier<Algo::InvertOrientModifier>(occurrences);
}

} // namespace Ormel::AlgoI
