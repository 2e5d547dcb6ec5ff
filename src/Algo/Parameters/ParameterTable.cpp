#include "Algo/Parameters/ParameterTable.h"

#include "Algo/Parameters/ParameterKinds.h"
#include "Core/Entities/PropertyKinds.h"
#include "Geom/GeomProperties.h"

#include <algorithm>

namespace Ormel::Algo {

namespace {

using K = ParameterKind;

// Names and kinds as the modifiers list them. Deviations from what the
// scripting arguments suggest are deliberate: MapBakerModifier's ShareMaps
// is an Integer, IdentifyPatchesModifier lists SharpAngle third and
// NormalMapConversionModifier lists ReplaceMap last.
constexpr ParameterSpec assembleCAD[] = {{"Tolerance", K::Distance}, {"RemoveDuplicatedFaces", K::Boolean}};
constexpr ParameterSpec bodyExplode[] = {{"GroupOpenShells", K::Boolean}};
constexpr ParameterSpec boundarySewer[] = {{"Tolerance", K::Distance}};
constexpr ParameterSpec crackEdges[] = {{"UseAttributesFilter", K::Boolean},
                                        {"UseSharpEdgeFilter", K::Boolean},
                                        {"SharpAngle", K::Angle},
                                        {"UseNonManifoldFilter", K::Boolean}};
constexpr ParameterSpec decimate[] = {{"SurfacicTolerance", K::Distance},
                                      {"LineicTolerance", K::Distance},
                                      {"NormalTolerance", K::Angle},
                                      {"UvTolerance", K::Double},
                                      {"ReleaseConstraintOnSmallArea", K::Boolean}};
constexpr ParameterSpec maxDiameterOnly[] = {{"MaxDiameter", K::Distance}};
constexpr ParameterSpec toleranceOnly[] = {{"Tolerance", K::Distance}};
constexpr ParameterSpec maxIterationsOnly[] = {{"MaxIterations", K::Integer}};
constexpr ParameterSpec featureLister[] = {
    {"ThroughHoles", K::Boolean}, {"BlindHoles", K::Boolean}, {"MaxDiameter", K::Distance}};
constexpr ParameterSpec identifyPatches[] = {{"UseAttributesFilter", K::Boolean},
                                             {"UseSharpEdgeFilter", K::Boolean},
                                             {"SharpAngle", K::Angle},
                                             {"UseBoundaryFilter", K::Boolean},
                                             {"UseNonManifoldFilter", K::Boolean},
                                             {"UseLineEdgeFilter", K::Boolean},
                                             {"UseQuadLineFilter", K::Boolean}};
constexpr ParameterSpec radiusOnly[] = {{"Radius", K::Distance}};
constexpr ParameterSpec mapBaker[] = {{"Channel", K::Integer},
                                      {"Resolution", K::Integer},
                                      {"Padding", K::Integer},
                                      {"ShareMaps", K::Integer},
                                      {"MapSuffix", K::String}};
constexpr ParameterSpec moebiusStripCrack[] = {{"MaxEdgeCount", K::Integer}};
constexpr ParameterSpec noiseMesh[] = {{"MaxAmplitude", K::Distance}};
constexpr ParameterSpec normalCreation[] = {
    {"SharpAngle", K::Angle}, {"Override", K::Boolean}, {"AreaWeighting", K::Boolean}};
constexpr ParameterSpec normalMapConversion[] = {{"SourceMap", K::Image},
                                                 {"Channel", K::Integer},
                                                 {"SourceIsObjectSpace", K::Boolean},
                                                 {"DestinationIsObjectSpace", K::Boolean},
                                                 {"SourceIsRightHanded", K::Boolean},
                                                 {"DestinationIsRightHanded", K::Boolean},
                                                 {"Resolution", K::Integer},
                                                 {"Padding", K::Integer},
                                                 {"ReplaceMap", K::Boolean}};
constexpr ParameterSpec normalizeUV[] = {{"SourceChannel", K::Integer},
                                         {"DestinationChannel", K::Integer},
                                         {"Uniform", K::Boolean},
                                         {"Shared", K::Boolean},
                                         {"IgnoreNullIslands", K::Boolean}};
constexpr ParameterSpec orient[] = {{"MakeOrientable", K::Boolean}, {"UseArea", K::Boolean}};
constexpr ParameterSpec patchesRemover[] = {{"KeepOnePatchByMaterial", K::Boolean}};
constexpr ParameterSpec voxelSizeOnly[] = {{"VoxelSize", K::Distance}};
constexpr ParameterSpec removeHoles[] = {{"ThroughHoles", K::Boolean},
                                         {"BlindHoles", K::Boolean},
                                         {"SurfacicHoles", K::Boolean},
                                         {"MaxDiameter", K::Distance}};
constexpr ParameterSpec repackUV[] = {{"Channel", K::Integer},       {"ShareMap", K::Boolean},
                                      {"Resolution", K::Integer},    {"Padding", K::Integer},
                                      {"UniformRatio", K::Boolean},  {"Iterations", K::Integer},
                                      {"RemoveOverlaps", K::Boolean}};
constexpr ParameterSpec repairCAD[] = {{"Tolerance", K::Distance}, {"Orient", K::Boolean}};
constexpr ParameterSpec repair[] = {
    {"Tolerance", K::Distance}, {"CrackNonManifold", K::Boolean}, {"Orient", K::Boolean}};
constexpr ParameterSpec requadify[] = {{"ForceFullQuad", K::Boolean}};
constexpr ParameterSpec sawWithAABB[] = {
    {"AABB", K::AABB}, {"InnerSuffix", K::String}, {"OuterSuffix", K::String}};
constexpr ParameterSpec sawWithOBB[] = {
    {"OBB", K::OBB}, {"InnerSuffix", K::String}, {"OuterSuffix", K::String}};
constexpr ParameterSpec sawWithPlane[] = {{"PlaneOrigin", K::Point3},
                                          {"PlaneNormal", K::Vector3},
                                          {"InnerSuffix", K::String},
                                          {"OuterSuffix", K::String}};
constexpr ParameterSpec segmentation[] = {
    {"CrackSharpEdges", K::Boolean}, {"PreSegment", K::Boolean}, {"SegmentationMethod", K::Integer}};
constexpr ParameterSpec iterationsOnly[] = {{"Iterations", K::Integer}};
constexpr ParameterSpec channelOnly[] = {{"Channel", K::Integer}};
constexpr ParameterSpec sweep[] = {{"Radius", K::Distance},
                                   {"Sides", K::Integer},
                                   {"CreateNormals", K::Boolean},
                                   {"KeepLines", K::Boolean},
                                   {"GenerateUV", K::Boolean}};
constexpr ParameterSpec tangentCreation[] = {{"SharpAngle", K::Angle}, {"UVChannel", K::Integer}};
constexpr ParameterSpec tessellate[] = {{"MaxSag", K::Distance},
                                        {"MaxLength", K::Distance},
                                        {"MaxAngle", K::Angle},
                                        {"CreateNormals", K::Boolean},
                                        {"UVMode", K::UVGenerationMode},
                                        {"UVChannel", K::Integer},
                                        {"UVPadding", K::Double},
                                        {"CreateTangents", K::Boolean},
                                        {"CreateFreeEdges", K::Boolean},
                                        {"KeepBRepShape", K::Boolean},
                                        {"OverrideExistingTessellation", K::Boolean}};
constexpr ParameterSpec uvChannelSwapper[] = {{"FirstChannel", K::Integer}, {"SecondChannel", K::Integer}};
constexpr ParameterSpec uvCopy[] = {{"SourceChannel", K::Integer}, {"DestinationChannel", K::Integer}};
constexpr ParameterSpec uvMapGenerator[] = {{"Channel", K::Integer},
                                            {"MaxAngleDistorsion", K::Double},
                                            {"MaxAreaDistorsion", K::Double},
                                            {"SharpToSeam", K::Boolean},
                                            {"ForbidOverlapping", K::Boolean}};
constexpr ParameterSpec uvMapperAABB[] = {{"UseLocalAABB", K::Boolean},
                                          {"UV3dSize", K::Distance},
                                          {"Channel", K::Integer},
                                          {"OverrideExistingUVs", K::Boolean}};
constexpr ParameterSpec channelAndOverride[] = {{"Channel", K::Integer}, {"OverrideExistingUVs", K::Boolean}};
constexpr ParameterSpec uvMapperCustomAABB[] = {{"AABB", K::AABB},
                                                {"UV3dSize", K::Distance},
                                                {"Channel", K::Integer},
                                                {"OverrideExistingUVs", K::Boolean}};
constexpr ParameterSpec uvMapperMBB[] = {{"UseLocalOBB", K::Boolean},
                                         {"UV3dSize", K::Distance},
                                         {"Channel", K::Integer},
                                         {"OverrideExistingUVs", K::Boolean}};
constexpr ParameterSpec uvSmooth[] = {{"Channel", K::Integer}, {"Iterations", K::Integer}};
constexpr ParameterSpec uvTransformer[] = {{"Matrix", K::Matrix4}, {"Channel", K::Integer}};
constexpr ParameterSpec vertexAttributeBaker[] = {{"SkinnedMesh", K::Boolean}, {"Positions", K::Boolean}};
constexpr ParameterSpec vertexCountExplode[] = {{"MaxVertexCount", K::Integer},
                                                {"MaxTriangleCount", K::Integer},
                                                {"CountMergedVerticesOnce", K::Boolean}};
constexpr ParameterSpec vertexMerger[] = {{"MaxDistance", K::Distance}};
constexpr ParameterSpec vertexOffset[] = {{"Offset", K::Distance}};

// Sorted by class name.
constexpr ModifierParameterList parameterLists[] = {
    {"AssembleCADModifier", assembleCAD},
    {"BodyExplodeModifier", bodyExplode},
    {"BoundarySewerModifier", boundarySewer},
    {"CrackEdgesModifier", crackEdges},
    {"DecimateModifier", decimate},
    {"DefeatureModifier", maxDiameterOnly},
    {"DegeneratedPolygonRemoverModifier", toleranceOnly},
    {"EquilateralizeModifier", maxIterationsOnly},
    {"FeatureLister", featureLister},
    {"IdentifyPatchesModifier", identifyPatches},
    {"LineToCydModifier", radiusOnly},
    {"MapBakerModifier", mapBaker},
    {"MoebiusStripCrackModifier", moebiusStripCrack},
    {"NeutralAxisExtractorModifier", maxDiameterOnly},
    {"NoiseMeshModifier", noiseMesh},
    {"NormalCreationModifier", normalCreation},
    {"NormalMapConversionModifier", normalMapConversion},
    {"NormalizeUVModifier", normalizeUV},
    {"OrientModifier", orient},
    {"PatchesRemoverModifier", patchesRemover},
    {"PointCloudVoxelizationModifier", voxelSizeOnly},
    {"RemoveHolesModifier", removeHoles},
    {"RepackUVModifier", repackUV},
    {"RepairCADModifier", repairCAD},
    {"RepairModifier", repair},
    {"RequadifyModifier", requadify},
    {"SawWithAABBModifier", sawWithAABB},
    {"SawWithOBBModifier", sawWithOBB},
    {"SawWithPlaneModifier", sawWithPlane},
    {"SegmentationModifier", segmentation},
    {"SmoothAngleModifier", maxIterationsOnly},
    {"SmoothModifier", iterationsOnly},
    {"StitchUVModifier", channelOnly},
    {"SurfacicHoleRemesherModifier", maxDiameterOnly},
    {"SweepModifier", sweep},
    {"TangentCreationModifier", tangentCreation},
    {"TessellateModifier", tessellate},
    {"TexCoordRemoverModifier", channelOnly},
    {"UVChannelSwapper", uvChannelSwapper},
    {"UVCopyModifier", uvCopy},
    {"UVMapGenerator", uvMapGenerator},
    {"UVMapperAABB", uvMapperAABB},
    {"UVMapperBox", channelAndOverride},
    {"UVMapperCustomAABB", uvMapperCustomAABB},
    {"UVMapperCylinder", channelAndOverride},
    {"UVMapperMBB", uvMapperMBB},
    {"UVMapperPlane", channelAndOverride},
    {"UVMapperSphere", channelAndOverride},
    {"UVRemoverModifier", channelOnly},
    {"UVSmoothModifier", uvSmooth},
    {"UVTransformer", uvTransformer},
    {"VertexAttributeBakerModifier", vertexAttributeBaker},
    {"VertexCountExplodeModifier", vertexCountExplode},
    {"VertexMergerModifier", vertexMerger},
    {"VertexOffsetModifier", vertexOffset},
    {"VoxelExplodeModifier", voxelSizeOnly},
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
    case K::String:
        return Core::StringProperty::typeCode;
    case K::Integer:
        return Core::IntegerProperty::typeCode;
    case K::Boolean:
        return Core::BooleanProperty::typeCode;
    case K::Double:
        return Core::DoubleProperty::typeCode;
    case K::Angle:
        return Geom::AngleProperty::typeCode;
    case K::Distance:
        return DistanceProperty::typeCode;
    case K::Point3:
        return Point3Property::typeCode;
    case K::Vector3:
        return Vector3Property::typeCode;
    case K::Matrix4:
        return Geom::Matrix4Property::typeCode;
    case K::Image:
        return ImageRefProperty::typeCode;
    case K::AABB:
        return AABBProperty::typeCode;
    case K::OBB:
        return OBBProperty::typeCode;
    case K::UVGenerationMode:
        return UVGenerationModeProperty::typeCode;
    }
    return Core::PropertyTypeCode::None;
}

std::int32_t secondTypeCodeOf(ParameterKind kind) {
    return kind == K::Image ? ImageRefProperty::secondInteger : 0;
}

std::string defaultTextOf(ParameterKind kind) {
    switch (kind) {
    case K::String:
        return Core::StringProperty::toString({});
    case K::Integer:
        return Core::IntegerProperty::toString(0);
    case K::Boolean:
        return Core::BooleanProperty::toString(false);
    case K::Double:
        return Core::DoubleProperty::toString(0.0);
    case K::Angle:
        return Geom::AngleProperty::toString(Geom::Angle{});
    case K::Distance:
        return DistanceProperty::toString(0.0);
    case K::Point3:
    case K::Vector3:
        return Point3Property::toString(Geom::Point3());
    case K::Matrix4:
        return Geom::Matrix4Property::toString(Geom::Matrix4());
    case K::Image:
        return ImageRefProperty::toString(nullptr);
    case K::AABB:
        return AABBProperty::toString(AABBProperty::zeroValue());
    case K::OBB:
        return OBBProperty::toString(Geom::OBB());
    case K::UVGenerationMode:
        return UVGenerationModeProperty::toString(0);
    }
    return {};
}

} // namespace Ormel::Algo
