// The normals and tangents entries.

#include "Algo/Module/AlgoInterfaceImpl.h"

#include "Algo/Modifiers/NormalModifiers.h"
#include "Geom/Units.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <memory>
#include <vector>

namespace Ormel::AlgoI {

namespace {

std::vector<Scene::Occurrence*> normalsPartOccurrences(const CoreI::List<std::uint32_t>& ids) {
    return Scene::collectPartOccurrences(std::vector<std::uint32_t>(ids.begin(), ids.end()));
}

template <class NormalsModifier> void runNormalsModifier(const CoreI::List<std::uint32_t>& occurrences) {
    NormalsModifier modifier(normalsPartOccurrences(occurrences));
    Algo::runModifier(&modifier);
}

} // namespace

void AlgoInterfaceImpl::createNormals(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge,
                                      bool override, bool useAreaWeighting) {
    auto modifier = std::make_unique<Algo::NormalCreationModifier>(
        normalsPartOccurrences(occurrences), Geom::Angle::fromDegrees(sharpEdge), override, useAreaWeighting);
    Algo::runModifier(modifier.get());
}

void AlgoInterfaceImpl::createTangents(const CoreI::List<std::uint32_t>& occurrences, double sharpEdge,
                                       std::int32_t uvChannel, bool override) {
    auto modifier = std::make_unique<Algo::TangentCreationModifier>(
        normalsPartOccurrences(occurrences), Geom::Angle::fromDegrees(sharpEdge), uvChannel, override);
    Algo::runModifier(modifier.get());
}

void AlgoInterfaceImpl::deleteNormals(const CoreI::List<std::uint32_t>& occurrences) {
    runNormalsModifier<Algo::DeleteNormalModifier>(occurrences);
}

void AlgoInterfaceImpl::orientNormals(const CoreI::List<std::uint32_t>& occurrences) {
    runNormalsModifier<Algo::NormalOrientModifier>(occurrences);
}

void AlgoInterfaceImpl::repairNullNormals(const CoreI::List<std::uint32_t>& occurrences) {
    runNormalsModifier<Algo::NullNormalCreatorModifier>(occurrences);
}

} // namespace Ormel::AlgoI
