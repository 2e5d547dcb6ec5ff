// The quadric decimation entries: each part to an error bound, the whole
// selection to a target, or a chain of levels of detail.

#include "Algo/Module/AlgoInterfaceImpl.h"

#include "Algo/Modifiers/DecimateQuadricModifiers.h"
#include "Geom/Units.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Statistics/PolygonCount.h"

#include <memory>
#include <vector>

namespace Ormel::AlgoI {

namespace {

std::vector<Scene::Occurrence*> decimationPartOccurrences(const CoreI::List<std::uint32_t>& ids) {
    return Scene::collectPartOccurrences(std::vector<std::uint32_t>(ids.begin(), ids.end()));
}

// The record of the target entries: vertex weights and forced targets on,
// no deviation limit.
Algo::EdgeContractionParameters targetContractionParameters(bool useVertexWeights, double boundaryWeight,
                                                            double normalWeight, double UVWeight,
                                                            double sharpNormalWeight, double UVSeamWeight,
                                                            bool forbidUVFoldovers, bool protectTopology) {
    Algo::EdgeContractionParameters parameters;
    parameters.useVertexWeights = useVertexWeights;
    parameters.boundaryWeight = boundaryWeight;
    parameters.normalWeight = normalWeight;
    parameters.UVWeight = UVWeight;
    parameters.sharpNormalWeight = sharpNormalWeight;
    parameters.UVSeamWeight = UVSeamWeight;
    parameters.forceTarget = true;
    parameters.protectTopology = protectTopology;
    parameters.forbidUVFoldovers = forbidUVFoldovers;
    parameters.UVSeamMaxDeviation = -1;
    parameters.UVMaxDeviation = -1;
    parameters.normalMaxDeviation = -1;
    return parameters;
}

} // namespace

void AlgoInterfaceImpl::decimateEdgeCollapse(const CoreI::List<std::uint32_t>& occurrences,
                                             double surfacicTolerance, double boundaryWeight, double normalWeight,
                                             double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                                             double normalMaxDeviation, bool forbidUVOverlaps,
                                             double UVMaxDeviation, double UVSeamMaxDeviation,
                                             bool protectTopology) {
    Algo::EdgeContractionParameters parameters =
        targetContractionParameters(true, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight,
                                    forbidUVOverlaps, protectTopology);
    parameters.UVSeamMaxDeviation = UVSeamMaxDeviation;
    parameters.UVMaxDeviation = UVMaxDeviation;
    parameters.normalMaxDeviation = Geom::Angle::fromDegrees(normalMaxDeviation);
    auto modifier = std::make_unique<Algo::DecimateQuadricQualityModifier>(decimationPartOccurrences(occurrences),
                                                                           surfacicTolerance, parameters);
    Algo::runModifier(modifier.get());
}

std::int64_t AlgoInterfaceImpl::decimateTargetCount(const CoreI::List<std::uint32_t>& occurrences,
                                                    const DecimateTarget& TargetStrategy) {
    switch (TargetStrategy._type) {
    case DecimateTarget::TRIANGLECOUNT:
        return TargetStrategy.triangleCount;
    case DecimateTarget::RATIO: {
        Scene::PolygonCountOptions options;
        options.asTriangleCount = true;
        options.countOnceEachInstance = false;
        options.countHidden = true;
        const std::int64_t count =
            Scene::getPolygonCount(std::vector<std::uint32_t>(occurrences.begin(), occurrences.end()), options);
        return Algo::ratioTargetCount(count, TargetStrategy.ratio);
    }
    default:
        return 0;
    }
}

void AlgoInterfaceImpl::decimateTarget(const CoreI::List<std::uint32_t>& occurrences,
                                       const DecimateTarget& TargetStrategy, double boundaryWeight,
                                       double normalWeight, double UVWeight, double sharpNormalWeight,
                                       double UVSeamWeight, bool forbidUVFoldovers, bool protectTopology) {
    const std::int64_t target = decimateTargetCount(occurrences, TargetStrategy);
    auto modifier = std::make_unique<Algo::DecimateQuadricTargetModifier>(
        decimationPartOccurrences(occurrences), target,
        targetContractionParameters(true, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight, UVSeamWeight,
                                    forbidUVFoldovers, protectTopology));
    Algo::runModifier(modifier.get());
}

void AlgoInterfaceImpl::decimateTargetLODChain(const CoreI::List<std::uint32_t>& occurrences,
                                               const CoreI::List<std::int32_t>& targetTriangleCounts,
                                               bool useVertexWeigths, double boundaryWeight, double normalWeight,
                                               double UVWeight, double sharpNormalWeight, double UVSeamWeight,
                                               bool forbidUVFoldovers, bool protectTopology) {
    std::vector<std::int64_t> counts(targetTriangleCounts.begin(), targetTriangleCounts.end());
    auto modifier = std::make_unique<Algo::DecimateQuadricTargetModifier>(
        decimationPartOccurrences(occurrences), std::move(counts),
        targetContractionParameters(useVertexWeigths, boundaryWeight, normalWeight, UVWeight, sharpNormalWeight,
                                    UVSeamWeight, forbidUVFoldovers, protectTopology));
    Algo::runModifier(modifier.get());
}

} // namespace Ormel::AlgoI
