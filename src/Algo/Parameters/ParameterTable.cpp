#include "Algo/Parameters/ParameterTable.h"

#include "Algo/Parameters/ParameterKinds.h"
#include "Core/Entities/PropertyKinds.h"
#include "Geom/GeomProperties.h"

#include <algorithm>

namespace Ormel::Algo {

namespace {

using SpecKind = ParameterKind;

// Names and kinds as the modifiers list them. Deviations from what the
// scripting arguments suggest are deliberate: MapBakerModifier's ShareMaps
// is an Integer, IdentifyPatchesModifier lists SharpAngle third and
// NormalMapConversionModifier lists ReplaceMap last.
constexpr ParameterSpec assembleCADParameters[] = {{"Tolerance", SpecKind::Distance},
                                                   {"RemoveDuplicatedFaces", SpecKind::Boolean}};
constexpr ParameterSpec bodyExplodeParameters[] = {{"GroupOpenShells", SpecKind::Boolean}};
constexpr ParameterSpec boundarySewerParameters[] = {{"Tolerance", SpecKind::Distance}};
constexpr ParameterSpec crackEdgesParameters[] = {{"UseAttributesFilter", SpecKind::Boolean},
                                                  {"UseSharpEdgeFilter", SpecKind::Boolean},
                                                  {"SharpAngle", SpecKind::Angle},
                                                  {"UseNonManifoldFilter", SpecKind::Boolean}};
constexpr ParameterSpec decimateParameters[] = {{"SurfacicTolerance", SpecKind::Distance},
                                                {"LineicTolerance", SpecKind::Distance},
                                                {"NormalTolerance", SpecKind::Angle},
                                                {"UvTolerance", SpecKind::Double},
                                                {"ReleaseConstraintOnSmallArea", SpecKind::Boolean}};
constexpr ParameterSpec decimateQuadricQualityParameters[] = {{"ErrorMax", SpecKind::Double}};
constexpr ParameterSpec decimateQuadricTargetParameters[] = {{"CreateLODChain", SpecKind::Boolean}};
constexpr ParameterSpec maxDiameterOnlyParameters[] = {{"MaxDiameter", SpecKind::Distance}};
constexpr ParameterSpec toleranceOnlyParameters[] = {{"Tolerance", SpecKind::Distance}};
constexpr ParameterSpec maxIterationsOnlyParameters[] = {{"MaxIterations", SpecKind::Integer}};
constexpr ParameterSpec featureListerParameters[] = {{"ThroughHoles", SpecKind::Boolean},
                                                     {"BlindHoles", SpecKind::Boolean},
                                                     {"MaxDiameter", SpecKind::Distance}};
constexpr ParameterSpec identifyPatchesParameters[] = {{"UseAttributesFilter", SpecKind::Boolean},
                                                       {"UseSharpEdgeFilter", SpecKind::Boolean},
                                                       {"SharpAngle", SpecKind::Angle},
                                                       {"UseBoundaryFilter", SpecKind::Boolean},
                                                       {"UseNonManifoldFilter", SpecKind::Boolean},
                                                       {"UseLineEdgeFilter", SpecKind::Boolean},
                                                       {"UseQuadLineFilter", SpecKind::Boolean}};
constexpr ParameterSpec radiusOnlyParameters[] = {{"Radius", SpecKind::Distance}};
constexpr ParameterSpec mapBakerParameters[] = {{"Channel", SpecKind::Integer},
                                                {"Resolution", SpecKind::Integer},
                                                {"Padding", SpecKind::Integer},
                                                {"ShareMaps", SpecKind::Integer},
                                                {"MapSuffix", SpecKind::String}};
constexpr ParameterSpec moebiusStripCrackParameters[] = {{"MaxEdgeCount", SpecKind::Integer}};
constexpr ParameterSpec noiseMeshParameters[] = {{"MaxAmplitude", SpecKind::Distance}};
constexpr ParameterSpec normalCreationParameters[] = {
    {"SharpAngle", SpecKind::Angle}, {"Override", SpecKind::Boolean}, {"AreaWeighting", SpecKind::Boolean}};
constexpr ParameterSpec normalMapConversionParameters[] = {{"SourceMap", SpecKind::Image},
                                                           {"Channel", SpecKind::Integer},
                                                           {"SourceIsObjectSpace", SpecKind::Boolean},
                                                           {"DestinationIsObjectSpace", SpecKind::Boolean},
                                                           {"SourceIsRightHanded", SpecKind::Boolean},
                                                           {"DestinationIsRightHanded", SpecKind::Boolean},
                                                           {"Resolution", SpecKind::Integer},
                                                           {"Padding", SpecKind::Integer},
                                                           {"ReplaceMap", SpecKind::Boolean}};
constexpr ParameterSpec normalizeUVParameters[] = {{"SourceChannel", SpecKind::Integer},
                                                   {"DestinationChannel", SpecKind::Integer},
                                                   {"Uniform", SpecKind::Boolean},
                                                   {"Shared", SpecKind::Boolean},
                                                   {"IgnoreNullIslands", SpecKind::Boolean}};
constexpr ParameterSpec orientParameters[] = {{"MakeOrientable", SpecKind::Boolean},
                                              {"UseArea", SpecKind::Boolean}};
constexpr ParameterSpec patchesRemoverParameters[] = {{"KeepOnePatchByMaterial", SpecKind::Boolean}};
constexpr ParameterSpec voxelSizeOnlyParameters[] = {{"VoxelSize", SpecKind::Distance}};
constexpr ParameterSpec removeHolesParameters[] = {{"ThroughHoles", SpecKind::Boolean},
                                                   {"BlindHoles", SpecKind::Boolean},
                                                   {"SurfacicHoles", SpecKind::Boolean},
                                                   {"MaxDiameter", SpecKind::Distance}};
constexpr ParameterSpec repackUVParameters[] = {
    {"Channel", SpecKind::Integer},       {"ShareMap", SpecKind::Boolean},
    {"Resolution", SpecKind::Integer},    {"Padding", SpecKind::Integer},
    {"UniformRatio", SpecKind::Boolean},  {"Iterations", SpecKind::Integer},
    {"RemoveOverlaps", SpecKind::Boolean}};
constexpr ParameterSpec repairCADParameters[] = {{"Tolerance", SpecKind::Distance},
                                                 {"Orient", SpecKind::Boolean}};
constexpr ParameterSpec repairParameters[] = {{"Tolerance", SpecKind::Distance},
                                              {"CrackNonManifold", SpecKind::Boolean},
                                              {"Orient", SpecKind::Boolean}};
constexpr ParameterSpec requadifyParameters[] = {{"ForceFullQuad", SpecKind::Boolean}};
constexpr ParameterSpec sawWithAABBParameters[] = {
    {"AABB", SpecKind::AABB}, {"InnerSuffix", SpecKind::String}, {"OuterSuffix", SpecKind::String}};
constexpr ParameterSpec sawWithOBBParameters[] = {
    {"OBB", SpecKind::OBB}, {"InnerSuffix", SpecKind::String}, {"OuterSuffix", SpecKind::String}};
constexpr ParameterSpec sawWithPlaneParameters[] = {{"PlaneOrigin", SpecKind::Point3},
                                                    {"PlaneNormal", SpecKind::Vector3},
                                                    {"InnerSuffix", SpecKind::String},
                                                    {"OuterSuffix", SpecKind::String}};
constexpr ParameterSpec segmentationParameters[] = {{"CrackSharpEdges", SpecKind::Boolean},
                                                    {"PreSegment", SpecKind::Boolean},
                                                    {"SegmentationMethod", SpecKind::Integer}};
constexpr ParameterSpec iterationsOnlyParameters[] = {{"Iterations", SpecKind::Integer}};
constexpr ParameterSpec channelOnlyParameters[] = {{"Channel", SpecKind::Integer}};
constexpr ParameterSpec sweepParameters[] = {{"Radius", SpecKind::Distance},
                                             {"Sides", SpecKind::Integer},
                                             {"CreateNormals", SpecKind::Boolean},
                                             {"KeepLines", SpecKind::Boolean},
                                             {"GenerateUV", SpecKind::Boolean}};
constexpr ParameterSpec tangentCreationParameters[] = {{"SharpAngle", SpecKind::Angle},
                                                       {"UVChannel", SpecKind::Integer}};
constexpr ParameterSpec tessellateParameters[] = {{"MaxSag", SpecKind::Distance},
                                                  {"MaxLength", SpecKind::Distance},
                                                  {"MaxAngle", SpecKind::Angle},
                                                  {"CreateNormals", SpecKind::Boolean},
                                                  {"UVMode", SpecKind::UVGenerationMode},
                                                  {"UVChannel", SpecKind::Integer},
                                                  {"UVPadding", SpecKind::Double},
                                                  {"CreateTangents", SpecKind::Boolean},
                                                  {"CreateFreeEdges", SpecKind::Boolean},
                                                  {"KeepBRepShape", SpecKind::Boolean},
                                                  {"OverrideExistingTessellation", SpecKind::Boolean}};
constexpr ParameterSpec uvChannelSwapperParameters[] = {{"FirstChannel", SpecKind::Integer},
                                                        {"SecondChannel", SpecKind::Integer}};
constexpr ParameterSpec uvCopyParameters[] = {{"SourceChannel", SpecKind::Integer},
                                              {"DestinationChannel", SpecKind::Integer}};
constexpr ParameterSpec uvMapGeneratorParameters[] = {{"Channel", SpecKind::Integer},
                                                      {"MaxAngleDistorsion", SpecKind::Double},
                                                      {"MaxAreaDistorsion", SpecKind::Double},
                                                      {"SharpToSeam", SpecKind::Boolean},
                                                      {"ForbidOverlapping", SpecKind::Boolean}};
constexpr ParameterSpec uvMapperAABBParameters[] = {{"UseLocalAABB", SpecKind::Boolean},
                                                    {"UV3dSize", SpecKind::Distance},
                                                    {"Channel", SpecKind::Integer},
                                                    {"OverrideExistingUVs", SpecKind::Boolean}};
constexpr ParameterSpec channelAndOverrideParameters[] = {{"Channel", SpecKind::Integer},
                                                          {"OverrideExistingUVs", SpecKind::Boolean}};
constexpr ParameterSpec uvMapperCustomAABBParameters[] = {{"AABB", SpecKind::AABB},
                                                          {"UV3dSize", SpecKind::Distance},
                                                          {"Channel", SpecKind::Integer},
                                                          {"OverrideExistingUVs", SpecKind::Boolean}};
constexpr ParameterSpec uvMapperMBBParameters[] = {{"UseLocalOBB", SpecKind::Boolean},
                                                   {"UV3dSize", SpecKind::Distance},
                                                   {"Channel", SpecKind::Integer},
                                                   {"OverrideExistingUVs", SpecKind::Boolean}};
constexpr ParameterSpec uvSmoothParameters[] = {{"Channel", SpecKind::Integer},
                                                {"Iterations", SpecKind::Integer}};
constexpr ParameterSpec uvTransformerParameters[] = {{"Matrix", SpecKind::Matrix4},
                                                     {"Channel", SpecKind::Integer}};
constexpr ParameterSpec vertexAttributeBakerParameters[] = {{"SkinnedMesh", SpecKind::Boolean},
                                                            {"Positions", SpecKind::Boolean}};
constexpr ParameterSpec vertexCountExplodeParameters[] = {{"MaxVertexCount", SpecKind::Integer},
                                                          {"MaxTriangleCount", SpecKind::Integer},
                                                          {"CountMergedVerticesOnce", SpecKind::Boolean}};
constexpr ParameterSpec vertexMergerParameters[] = {{"MaxDistance", SpecKind::Distance}};
constexpr ParameterSpec vertexOffsetParameters[] = {{"Offset", SpecKind::Distance}};

// Sorted by class name.
constexpr ModifierParameterList parameterLists[] = {
    {"AssembleCADModifier", assembleCADParameters},
    {"BodyExplodeModifier", bodyExplodeParameters},
    {"BoundarySewerModifier", boundarySewerParameters},
    {"CrackEdgesModifier", crackEdgesParameters},
    {"DecimateModifier", decimateParameters},
    {"DecimateQuadricQualityModifier", decimateQuadricQualityParameters},
    {"DecimateQuadricTargetModifier", decimateQuadricTargetParameters},
    {"DefeatureModifier", maxDiameterOnlyParameters},
    {"DegeneratedPolygonRemoverModifier", toleranceOnlyParameters},
    {"EquilateralizeModifier", maxIterationsOnlyParameters},
    {"FeatureLister", featureListerParameters},
    {"IdentifyPatchesModifier", identifyPatchesParameters},
    {"LineToCydModifier", radiusOnlyParameters},
    {"MapBakerModifier", mapBakerParameters},
    {"MoebiusStripCrackModifier", moebiusStripCrackParameters},
    {"NeutralAxisExtractorModifier", maxDiameterOnlyParameters},
    {"NoiseMeshModifier", noiseMeshParameters},
    {"NormalCreationModifier", normalCreationParameters},
    {"NormalMapConversionModifier", normalMapConversionParameters},
    {"NormalizeUVModifier", normalizeUVParameters},
    {"OrientModifier", orientParameters},
    {"PatchesRemoverModifier", patchesRemoverParameters},
    {"PointCloudVoxelizationModifier", voxelSizeOnlyParameters},
    {"RemoveHolesModifier", removeHolesParameters},
    {"RepackUVModifier", repackUVParameters},
    {"RepairCADModifier", repairCADParameters},
    {"RepairModifier", repairParameters},
    {"RequadifyModifier", requadifyParameters},
    {"SawWithAABBModifier", sawWithAABBParameters},
    {"SawWithOBBModifier", sawWithOBBParameters},
    {"SawWithPlaneModifier", sawWithPlaneParameters},
    {"SegmentationModifier", segmentationParameters},
    {"SmoothAngleModifier", maxIterationsOnlyParameters},
    {"SmoothModifier", iterationsOnlyParameters},
    {"StitchUVModifier", channelOnlyParameters},
    {"SurfacicHoleRemesherModifier", maxDiameterOnlyParameters},
    {"SweepModifier", sweepParameters},
    {"TangentCreationModifier", tangentCreationParameters},
    {"TessellateModifier", tessellateParameters},
    {"TexCoordRemoverModifier", channelOnlyParameters},
    {"UVChannelSwapper", uvChannelSwapperParameters},
    {"UVCopyModifier", uvCopyParameters},
    {"UVMapGenerator", uvMapGeneratorParameters},
    {"UVMapperAABB", uvMapperAABBParameters},
    {"UVMapperBox", channelAndOverrideParameters},
    {"UVMapperCustomAABB", uvMapperCustomAABBParameters},
    {"UVMapperCylinder", channelAndOverrideParameters},
    {"UVMapperMBB", uvMapperMBBParameters},
    {"UVMapperPlane", channelAndOverrideParameters},
    {"UVMapperSphere", channelAndOverrideParameters},
    {"UVRemoverModifier", channelOnlyParameters},
    {"UVSmoothModifier", uvSmoothParameters},
    {"UVTransformer", uvTransformerParameters},
    {"VertexAttributeBakerModifier", vertexAttributeBakerParameters},
    {"VertexCountExplodeModifier", vertexCountExplodeParameters},
    {"VertexMergerModifier", vertexMergerParameters},
    {"VertexOffsetModifier", vertexOffsetParameters},
    {"VoxelExplodeModifier", voxelSizeOnlyParameters},
};

} // namespace

std::span<const ModifierParameterList> modifierParameterLists() {
    return parameterLists;
}

const ModifierParameterList* findModifierParameters(std::string_view modifier) {
    for (const ModifierParameterList& list : parameterLists)
        if (modifier == list.modifier)
            return &list;
    return nullptr;
}

std::int32_t typeCodeOf(ParameterKind kind) {
    switch (kind) {
    case SpecKind::String:
        return Core::StringProperty::typeCode;
    case SpecKind::Integer:
        return Core::IntegerProperty::typeCode;
    case SpecKind::Boolean:
        return Core::BooleanProperty::typeCode;
    case SpecKind::Double:
        return Core::DoubleProperty::typeCode;
    case SpecKind::Angle:
        return Geom::AngleProperty::typeCode;
    case SpecKind::Distance:
        return DistanceProperty::typeCode;
    case SpecKind::Point3:
        return Point3Property::typeCode;
    case SpecKind::Vector3:
        return Vector3Property::typeCode;
    case SpecKind::Matrix4:
        return Geom::Matrix4Property::typeCode;
    case SpecKind::Image:
        return ImageRefProperty::typeCode;
    case SpecKind::AABB:
        return AABBProperty::typeCode;
    case SpecKind::OBB:
        return OBBProperty::typeCode;
    case SpecKind::UVGenerationMode:
        return UVGenerationModeProperty::typeCode;
    }
    return Core::PropertyTypeCode::None;
}

std::int32_t secondTypeCodeOf(ParameterKind kind) {
    return kind == SpecKind::Image ? ImageRefProperty::secondInteger : 0;
}

std::string defaultTextOf(ParameterKind kind) {
    switch (kind) {
    case SpecKind::String:
        return Core::StringProperty::toString({});
    case SpecKind::Integer:
        return Core::IntegerProperty::toString(0);
    case SpecKind::Boolean:
        return Core::BooleanProperty::toString(false);
    case SpecKind::Double:
        return Core::DoubleProperty::toString(0.0);
    case SpecKind::Angle:
        return Geom::AngleProperty::toString(Geom::Angle{});
    case SpecKind::Distance:
        return DistanceProperty::toString(0.0);
    case SpecKind::Point3:
    case SpecKind::Vector3:
        return Point3Property::toString(Geom::Point3());
    case SpecKind::Matrix4:
        return Geom::Matrix4Property::toString(Geom::Matrix4());
    case SpecKind::Image:
        return ImageRefProperty::toString(nullptr);
    case SpecKind::AABB:
        return AABBProperty::toString(AABBProperty::zeroValue());
    case SpecKind::OBB:
        return OBBProperty::toString(Geom::OBB());
    case SpecKind::UVGenerationMode:
        return UVGenerationModeProperty::toString(0);
    }
    return {};
}

} // namespace Ormel::Algo
