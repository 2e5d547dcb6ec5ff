// The UV entries of the algo functions: projections, fitted shapes and
// their proposals, channel editing, normalisation and stitching.

#include "Algo/Module/AlgoInterfaceImpl.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Modifiers/UV/FittingShapes.h"
#include "Algo/Modifiers/UV/UVChannelModifiers.h"
#include "Algo/Modifiers/UV/UVLayoutModifiers.h"
#include "Algo/Modifiers/UV/UVProjectionModifiers.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <memory>
#include <string>
#include <vector>

namespace Ormel::AlgoI {

namespace {

// An empty list is the whole scene under the active root.
std::vector<Scene::Occurrence*> uvPartOccurrencesOf(const CoreI::List<std::uint32_t>& ids) {
    std::vector<std::uint32_t> roots(ids.begin(), ids.end());
    return Scene::collectPartOccurrences(roots);
}

// The listed occurrences, not expanded; the scene root alone for none.
std::vector<Scene::Occurrence*> uvOccurrencesOrRoot(const CoreI::List<std::uint32_t>& ids) {
    std::vector<Scene::Occurrence*> occurrences = Scene::toOccurrences({ids.begin(), ids.end()});
    if (occurrences.empty())
        if (Scene::Occurrence* root = Scene::getSceneRoot())
            occurrences.push_back(root);
    return occurrences;
}

Geom::Affine uvAffine(const GeomI::Affine& frame) {
    return {GeomI::toEngine(frame.origin), GeomI::toEngine(frame.xAxis), GeomI::toEngine(frame.yAxis),
            GeomI::toEngine(frame.zAxis)};
}

GeomI::Affine uvAffine(const Geom::Affine& frame) {
    return {GeomI::toInterface(frame.origin), GeomI::toInterface(frame.xAxis),
            GeomI::toInterface(frame.yAxis), GeomI::toInterface(frame.zAxis)};
}

// The position frame with its axes scaled by the shape's sizes.
Geom::Affine uvSizedFrame(const GeomI::Affine& position, double x, double y, double z) {
    Geom::Affine frame = uvAffine(position);
    frame.xAxis = frame.xAxis * x;
    frame.yAxis = frame.yAxis * y;
    frame.zAxis = frame.zAxis * z;
    return frame;
}

void runUVModifier(std::unique_ptr<Algo::Modifier> modifier) {
    Algo::runModifier(modifier.get());
}

CoreI::StringPairList uvProposalPair(const char* name, const std::string& text) {
    CoreI::StringPairList pairs;
    pairs.allocate(1);
    pairs[0] = CoreI::StringPair(CoreI::String(name), CoreI::String(text));
    return pairs;
}

// The listed occurrences, or the function's error naming it.
std::vector<Scene::Occurrence*> fittingOccurrencesOrFail(const CoreI::List<std::uint32_t>& ids,
                                                         const char* function) {
    std::vector<Scene::Occurrence*> occurrences = Scene::toOccurrences({ids.begin(), ids.end()});
    if (occurrences.empty())
        throw Algo::ExceptionAlgo("The function %s needs at least one occurrence", "", "", 0, function);
    return occurrences;
}

} // namespace

// ------------------------------------------------------------ projections

void AlgoInterfaceImpl::mapUvOnAABB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalAABB,
                                    double uv3dSize, std::int32_t channel, bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperAABB>(uvPartOccurrencesOf(occurrences), useLocalAABB,
                                                       uv3dSize, channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnCubicAABB(const CoreI::List<std::uint32_t>& occurrences, double uv3dSize,
                                         std::int32_t channel, bool overrideExistingUVs) {
    std::vector<Scene::Occurrence*> parts = uvPartOccurrencesOf(occurrences);
    const Geom::AABB cube = Algo::cubicBoxOf(Algo::worldBoxOf(parts));
    runUVModifier(std::make_unique<Algo::UVMapperCustomAABB>(std::move(parts), cube, uv3dSize, channel,
                                                             overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnCustomAABB(const CoreI::List<std::uint32_t>& occurrences,
                                          const GeomI::AABB& aabb, double uv3dSize, std::int32_t channel,
                                          bool overrideExistingUVs) {
    // The corners as given, not reordered.
    const Geom::AABB box(GeomI::toEngine(aabb.low), GeomI::toEngine(aabb.high));
    runUVModifier(std::make_unique<Algo::UVMapperCustomAABB>(uvPartOccurrencesOf(occurrences), box, uv3dSize,
                                                             channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnMBB(const CoreI::List<std::uint32_t>& occurrences, bool useLocalMBB,
                                   double uv3dSize, std::int32_t channel, bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperMBB>(uvPartOccurrencesOf(occurrences), useLocalMBB, uv3dSize,
                                                      channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnBox(const CoreI::List<std::uint32_t>& occurrences,
                                   const GeomI::Affine& position, double length, double height, double depth,
                                   std::int32_t channel, bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperBox>(uvPartOccurrencesOf(occurrences),
                                                      uvSizedFrame(position, length, height, depth), channel,
                                                      overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnPlane(const CoreI::List<std::uint32_t>& occurrences,
                                     const GeomI::Affine& position, double length, double height,
                                     std::int32_t channel, bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperPlane>(uvPartOccurrencesOf(occurrences),
                                                        uvSizedFrame(position, length, height, 1), channel,
                                                        overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnSphere(const CoreI::List<std::uint32_t>& occurrences,
                                      const GeomI::Affine& position, double radius, std::int32_t channel,
                                      bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperSphere>(uvPartOccurrencesOf(occurrences),
                                                         uvSizedFrame(position, radius, radius, radius),
                                                         channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnCylinder(const CoreI::List<std::uint32_t>& occurrences,
                                        const GeomI::Affine& position, double radius, double length,
                                        std::int32_t channel, bool overrideExistingUVs) {
    runUVModifier(std::make_unique<Algo::UVMapperCylinder>(uvPartOccurrencesOf(occurrences),
                                                           uvSizedFrame(position, radius, radius, length),
                                                           channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnFittingCylinder(const CoreI::List<std::uint32_t>& occurrences,
                                               std::int32_t channel, bool overrideExistingUVs, bool useAABB) {
    const Geom::Affine cylinder =
        Algo::fittingCylinderOfBox(Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), useAABB));
    runUVModifier(std::make_unique<Algo::UVMapperCylinder>(uvPartOccurrencesOf(occurrences), cylinder,
                                                           channel, overrideExistingUVs));
}

void AlgoInterfaceImpl::mapUvOnFittingSphere(const CoreI::List<std::uint32_t>& occurrences,
                                             std::int32_t channel, bool overrideExistingUVs, bool useAABB) {
    const Geom::Affine sphere =
        Algo::fittingSphereOfBox(Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), useAABB));
    runUVModifier(std::make_unique<Algo::UVMapperSphere>(uvPartOccurrencesOf(occurrences), sphere, channel,
                                                         overrideExistingUVs));
}

CoreI::StringPairList AlgoInterfaceImpl::fitMapUvOnBox(const CoreI::List<std::uint32_t>& occurrences) {
    return uvProposalPair(
        "box", Algo::proposedBoxText(Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), false)));
}

CoreI::StringPairList AlgoInterfaceImpl::fitMapUvOnPlane(const CoreI::List<std::uint32_t>& occurrences) {
    return uvProposalPair(
        "plane", Algo::proposedPlaneText(Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), false)));
}

CoreI::StringPairList AlgoInterfaceImpl::fitMapUvOnSphere(const CoreI::List<std::uint32_t>& occurrences) {
    return uvProposalPair(
        "sphere", Algo::proposedSphereText(Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), false)));
}

CoreI::StringPairList AlgoInterfaceImpl::fitMapUvOnCylinder(const CoreI::List<std::uint32_t>& occurrences) {
    return uvProposalPair("cylinder", Algo::proposedCylinderText(
                                          Algo::computeFittingBox(uvOccurrencesOrRoot(occurrences), false)));
}

GeomI::Affine AlgoInterfaceImpl::getFittingCylinder(const CoreI::List<std::uint32_t>& occurrences,
                                                    bool useAABB) {
    return uvAffine(Algo::fittingCylinderOfBox(
        Algo::computeFittingBox(fittingOccurrencesOrFail(occurrences, "getFittingCylinder"), useAABB)));
}

GeomI::Affine AlgoInterfaceImpl::getFittingSphere(const CoreI::List<std::uint32_t>& occurrences,
                                                  bool useAABB) {
    return uvAffine(Algo::fittingSphereOfBox(
        Algo::computeFittingBox(fittingOccurrencesOrFail(occurrences, "getFittingSphere"), useAABB)));
}

// --------------------------------------------------------------- channels

void AlgoInterfaceImpl::applyUvTransform(const CoreI::List<std::uint32_t>& occurrences,
                                         const GeomI::Matrix4& matrix, std::int32_t channel) {
    runUVModifier(std::make_unique<Algo::UVTransformer>(uvPartOccurrencesOf(occurrences),
                                                        GeomI::toEngine(matrix), channel));
}

void AlgoInterfaceImpl::scaleUV(const CoreI::List<std::uint32_t>& occurrences, double scaleU, double scaleV,
                                std::int32_t channel) {
    Geom::Matrix4 scaling;
    scaling(0, 0) = scaleU;
    scaling(1, 1) = scaleV;
    runUVModifier(std::make_unique<Algo::UVTransformer>(uvPartOccurrencesOf(occurrences), scaling, channel));
}

void AlgoInterfaceImpl::copyUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t sourceChannel,
                               std::int32_t destinationChannel) {
    runUVModifier(std::make_unique<Algo::UVCopyModifier>(uvPartOccurrencesOf(occurrences), sourceChannel,
                                                         destinationChannel));
}

void AlgoInterfaceImpl::swapUvChannels(const CoreI::List<std::uint32_t>& occurrences,
                                       std::int32_t firstChannel, std::int32_t secondChannel) {
    runUVModifier(std::make_unique<Algo::UVChannelSwapper>(uvPartOccurrencesOf(occurrences), firstChannel,
                                                           secondChannel));
}

void AlgoInterfaceImpl::removeUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel) {
    runUVModifier(std::make_unique<Algo::UVRemoverModifier>(uvPartOccurrencesOf(occurrences), channel));
}

void AlgoInterfaceImpl::deleteTextureCoordinates(const CoreI::List<std::uint32_t>& occurrences,
                                                 std::int32_t channel) {
    runUVModifier(std::make_unique<Algo::TexCoordRemoverModifier>(uvPartOccurrencesOf(occurrences), channel));
}

void AlgoInterfaceImpl::smoothUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t iterations,
                                 std::int32_t channel) {
    runUVModifier(
        std::make_unique<Algo::UVSmoothModifier>(uvPartOccurrencesOf(occurrences), channel, iterations));
}

void AlgoInterfaceImpl::normalizeUV(const CoreI::List<std::uint32_t>& occurrences,
                                    std::int32_t sourceUVChannel, std::int32_t destinationUVChannel,
                                    bool uniform, bool sharedUVSpace, bool ignoreNullIslands) {
    runUVModifier(std::make_unique<Algo::NormalizeUVModifier>(uvPartOccurrencesOf(occurrences),
                                                              sourceUVChannel, destinationUVChannel, uniform,
                                                              sharedUVSpace, ignoreNullIslands));
}

void AlgoInterfaceImpl::stitchUV(const CoreI::List<std::uint32_t>& occurrences, std::int32_t channel) {
    runUVModifier(std::make_unique<Algo::StitchUVModifier>(uvPartOccurrencesOf(occurrences), channel));
}

} // namespace Ormel::AlgoI
