#include "Algo/Module/AlgoInterfaceImpl.h"

#include "Algo/Modifiers/DecimateModifier.h"
#include "Algo/Modifiers/TessellateModifier.h"
#include "Geom/Units.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <memory>
#include <vector>

namespace Ormel::AlgoI {

namespace {

// An empty list is the whole scene under the active root.
std::vector<Scene::Occurrence*> partOccurrencesOf(const CoreI::List<std::uint32_t>& ids) {
    std::vector<std::uint32_t> roots(ids.begin(), ids.end());
    return Scene::collectPartOccurrences(roots);
}

} // namespace

void AlgoInterfaceImpl::tessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag,
                                   double maxLength, double maxAngle, bool createNormals, std::int32_t uvMode,
                                   std::int32_t uvChannel, double uvPadding, bool createTangents,
                                   bool createFreeEdges, bool keepBRepShape,
                                   bool overrideExistingTessellation) {
    auto modifier = std::make_unique<Algo::TessellateModifier>(
        partOccurrencesOf(occurrences), maxSag, maxLength, Geom::Angle::fromDegrees(maxAngle), createNormals,
        uvMode, uvChannel, uvPadding, createTangents, createFreeEdges, keepBRepShape,
        overrideExistingTessellation);
    Algo::runModifier(modifier.get());
}

void AlgoInterfaceImpl::retessellate(const CoreI::List<std::uint32_t>& occurrences, double maxSag,
                                     double maxLength, double maxAngle, bool createNormals,
                                     std::int32_t uvMode, std::int32_t uvChannel, double uvPadding,
                                     bool createTangents, bool createFreeEdges) {
    tessellate(occurrences, maxSag, maxLength, maxAngle, createNormals, uvMode, uvChannel, uvPadding,
               createTangents, createFreeEdges, true, true);
}

void AlgoInterfaceImpl::decimate(const CoreI::List<std::uint32_t>& occurrences, double surfacicTolerance,
                                 double lineicTolerance, double normalTolerance, double texCoordTolerance,
                                 bool releaseConstraintOnSmallArea) {
    auto modifier = std::make_unique<Algo::DecimateModifier>(
        partOccurrencesOf(occurrences), surfacicTolerance, lineicTolerance,
        Geom::Angle::fromDegrees(normalTolerance), texCoordTolerance, releaseConstraintOnSmallArea);
    Algo::runModifier(modifier.get());
}

} // namespace Ormel::AlgoI
