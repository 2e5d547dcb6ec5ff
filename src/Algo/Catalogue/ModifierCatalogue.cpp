#include "Algo/Catalogue/ModifierCatalogue.h"

namespace Ormel::Algo {

namespace {

using Flag = ModifierCatalogueRow::Flag;

// Class, family base, flags, progress label. Labels are the system's texts,
// spelling included.
constexpr ModifierCatalogueRow catalogueRows[] = {
    {"BoundarySewerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Sawing boundary"},
    {"CrackEdgesModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Cracking edges"},
    {"DecimateModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Decimating meshes"},
    {"DegeneratedPolygonRemoverModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Removing degenerated polygons"},
    {"DeleteNormalModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting normals"},
    {"EquilateralizeModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Equilateralizing"},
    {"FlagsCheckerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Checking tessellation flags"},
    {"FreeEdgesFromPatchesCreator", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating free edges from patches"},
    {"IdentifiedPatchCreatorModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating identified patch"},
    {"IdentifyPatchesModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Identifying Patches"},
    {"ManifoldSeparatorModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Separating manifold"},
    {"MoebiusCrackerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Cracking moebius"},
    {"MoebiusStripCrackModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Cracking moebius strips"},
    {"NeutralAxisExtractorModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Extracting neutral axis"},
    {"NonManifoldVerticesCrackerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Cracking non manifold vertices"},
    {"NormalCreationModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating normals"},
    {"OrientModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Orienting models"},
    {"PatchesRemoverModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting patches"},
    {"QuadrangularizeModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Quadifying"},
    {"RemoveMultiplePolygonModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Remonving multiple polygon"},
    {"RepairModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Repairing mesh"},
    {"ReplaceByBoxModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing replace by box"},
    {"ReplaceByPrimitiveModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing replace by primitive"},
    {"RequadifyModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Requadifying"},
    {"SegmentByDistorsionModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Segmenting by distorsion"},
    {"SegmentationModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing segmentation"},
    {"SmoothAngleModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Smoothing meshes"},
    {"SmoothModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Smoothing meshes"},
    {"SurfacicHoleRemesherModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Remeshing surfacic holes"},
    {"SweepModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Sweeping meshes"},
    {"TangentCreationModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating tangents"},
    {"TexCoordRemoverModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Removing texture cordinates"},
    {"TriangularizeModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Triangularizing"},
    {"UVMapGenerator", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping automatic UV"},
    {"UVMapperAABB", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on AABB"},
    {"UVMapperBox", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on box"},
    {"UVMapperCustomAABB", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on custom AABB"},
    {"UVMapperCylinder", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on cylinder"},
    {"UVMapperMBB", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on MBB"},
    {"UVMapperPlane", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on plane"},
    {"UVMapperSphere", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Mapping UV on sphere"},
    {"UVSmoothModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Smoothing UV"},
    {"UnfoldWeightSetter", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Transfering Visibility To Unfold Weight"},
    {"VertexMergerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Merging vertex"},
    {"VertexOffsetModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Offseting vertex"},
    {"VisibilityAttributesCreator", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating visibility attributes"},
    {"VisibilityPatchCreatorFromPatchModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Creating visibility patch"},
    {"VisibilityPatchesRemoverModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting visibility patches"},
    {"TransparentVisibilityAttributesFlaggerModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Flagging transparent visibility attributes"},
    {"TessellationAttributesDestructor", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting visibility attributes"},
    {"DecimateQuadricQualityModifier", "TessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Decimating"},
    {"FeatureLister", "ConnectedTessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Listing features"},
    {"RemoveHolesModifier", "ConnectedTessellationInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Removing holes"},
    {"AveragePointCloudVoxelModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Decimating point clouds"},
    {"InvertOrientModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Inverting orientation"},
    {"MapBakerModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Baking maps"},
    {"NoiseMeshModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Noising meshes"},
    {"NormalMapConversionModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Converting normal map"},
    {"NormalPointCloudCreatorModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Calculating normals in point clouds"},
    {"OptimizeForRenderingModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Optimizing for rendering"},
    {"OptimizeSubMeshModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Optimizing subMeshes"},
    {"ReplaceByChullModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing replace by convex hull"},
    {"UVCopyModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Copying UV"},
    {"UVRemoverModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Removing UV"},
    {"UVTransformer", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Applying UV transform"},
    {"VertexAttributeBakerModifier", "StaticMeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Baking vertex attributes"},
    {"FreeVerticesDestructor", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting free vertices"},
    {"LinesDestructor", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting lines"},
    {"NormalOrientModifier", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Orienting normals"},
    {"NullNormalCreatorModifier", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Repairing null normals"},
    {"PolygonsDestructor", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Deleting polygons"},
    {"UVChannelSwapper", "MeshInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Swapping UV channel"},
    {"AssembleCADModifier", "BRepInstanceModifier", Flag::AcceptsBRep | Flag::ByInstance, "Assembling CAD"},
    {"ConvertCADtoNURBSModifier", "BRepInstanceModifier", Flag::AcceptsBRep | Flag::ByInstance, "Converting CAD into NURBS"},
    {"DefeatureModifier", "BRepInstanceModifier", Flag::AcceptsBRep | Flag::ByInstance, "Defeaturing CAD"},
    {"OptimizeCADLoopsModifier", "BRepInstanceModifier", Flag::AcceptsBRep | Flag::ByInstance, "Optimizing CAD loops"},
    {"RepairCADModifier", "BRepInstanceModifier", Flag::AcceptsBRep | Flag::ByInstance, "Repairing CAD"},
    {"BackToInitialBRepModifier", "ShapeInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Returning to initial BRep"},
    {"LineToCydModifier", "ShapeInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing line to cylinder"},
    {"ReverseModifier", "ShapeInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing patch to surface"},
    {"ToEditableModifier", "ShapeInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Converting static meshes into editable meshes"},
    {"ToStaticModifier", "ShapeInstanceModifier", Flag::AcceptsMesh | Flag::ByInstance, "Coverting editable meshes into static meshes"},
    {"DeleteBRepModifier", "InstanceModifier", Flag::AcceptsBRep | Flag::AcceptsMesh | Flag::ByInstance, "Deleting BRep shapes"},
    {"ReplaceByOccurrenceModifier", "InstanceModifier", Flag::KeepsInput | Flag::ByInstance, "Computing replace by occurrence"},
    {"TessellateModifier", "InstanceModifier", Flag::AcceptsBRep | Flag::AcceptsMesh | Flag::ByInstance, "Tesselating models"},
    {"BodyExplodeModifier", "BRepExplosionModifier", Flag::AcceptsBRep | Flag::ByInstance, "Exploding bodies"},
    {"ConnectedMeshesExplodeModifier", "TessellationExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Exploding connected meshes"},
    {"VertexCountExplodeModifier", "TessellationExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Exploding vertex count"},
    {"ExplodeByMaterialsModifier", "MeshExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Exploding parts by materials"},
    {"PatchesExplodeModifier", "MeshExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Exploding patches"},
    {"ConvexDecompositionExplodeModifier", "StaticMeshExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Computing convec decomposition"},
    {"PointCloudVoxelizationModifier", "StaticMeshExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Voxelizing point clouds"},
    {"VoxelExplodeModifier", "StaticMeshExplosionModifier", Flag::AcceptsMesh | Flag::ByInstance, "Exploding voxels"},
    {"SawWithAABBModifier", "OccurrenceModifier", Flag::AcceptsMesh | Flag::ByOccurrence, "Sawing with AABB"},
    {"SawWithOBBModifier", "OccurrenceModifier", Flag::AcceptsMesh | Flag::ByOccurrence, "Sawing with OBB"},
    {"SawWithPlaneModifier", "OccurrenceModifier", Flag::AcceptsMesh | Flag::ByOccurrence, "Sawing with plane"},
    {"NormalizeUVModifier", "MultiInstancesModifier", Flag::AcceptsMesh | Flag::ByInstance, "Normalizing UV"},
    {"RepackUVModifier", "MultiInstancesModifier", Flag::AcceptsMesh | Flag::ByInstance, "Repacking UV"},
    {"StitchUVModifier", "MultiInstancesModifier", Flag::AcceptsMesh | Flag::ByInstance, "Stitching UV"},
    {"LinesToTextureModifier", "GlobalModifier", Flag::AcceptsMesh, "Swweping meshes"},
    {"VoxelizationModifier", "GlobalModifier", Flag::AcceptsMesh, "Voxalizing"},
    {"ProxyMeshModifier", "VoxelizationModifier", Flag::AcceptsMesh, "Computing marching cube"},
    {"RetopologyModifier", "GlobalModifier", Flag::AcceptsMesh, "Retopologize"},
    {"BasicRetopologyModifier", "GlobalModifier", Flag::AcceptsMesh, "Retopologize"},
    {"CavitiesVoxelizationModifier", "Modifier", Flag::AcceptsMesh, "Voxalizing cavities"},
    {"DecimateQuadricTargetModifier", "Modifier", Flag::AcceptsMesh, "Decimating"},
};

} // namespace

std::span<const ModifierCatalogueRow> modifierCatalogue() {
    return catalogueRows;
}

const ModifierCatalogueRow* findCatalogueRow(std::string_view className) {
    for (const ModifierCatalogueRow& row : catalogueRows)
        if (className == row.className)
            return &row;
    return nullptr;
}

} // namespace Ormel::Algo
