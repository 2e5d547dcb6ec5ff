// Modifier parameters as properties: every catalogue modifier's listing
// (names in order, type codes, default texts, flags) against the table
// transcribed here, and the text forms of each kind through the handles and
// free-standing copies.

#include "AlgoTestSupport.h"

#include "Algo/Modifiers/DecimateModifier.h"
#include "Algo/Modifiers/TessellateModifier.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Core/Entities/Property.h"
#include "Core/Image/Image.h"
#include "Geom/Units.h"
#include "Material/Images/ImageRef.h"
#include "Material/Material.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace Ormel::Algo {
namespace {

using Testing::AlgoSession;

// A parameter as written below: its name, then its kind's letter.
//   S String, I Integer, B Boolean, F Double, A Angle, D Distance, P Point3,
//   V Vector3, M Matrix4, R image reference, X AABB, O OBB, U UV mode.
struct ExpectedKind {
    std::int32_t typeCode;
    std::int32_t secondCode;
    const char* defaultText;
};

ExpectedKind expectedKind(char letter) {
    static const std::string zeroPoint = "[0.000000, 0.000000, 0.000000]";
    switch (letter) {
    case 'S':
        return {0, 0, "\"\""};
    case 'I':
        return {2, 0, "0"};
    case 'B':
        return {9, 0, "False"};
    case 'F':
        return {11, 0, "0.000000"};
    case 'A':
        return {17, 0, "0.000000"};
    case 'D':
        return {18, 0, "0.000000"};
    case 'P':
        return {23, 0, "[0.000000, 0.000000, 0.000000]"};
    case 'V':
        return {25, 0, "[0.000000, 0.000000, 0.000000]"};
    case 'M':
        return {29, 0,
                "[[1.000000, 0.000000, 0.000000, 0.000000], [0.000000, 1.000000, 0.000000, 0.000000], "
                "[0.000000, 0.000000, 1.000000, 0.000000], [0.000000, 0.000000, 0.000000, 1.000000]]"};
    case 'R':
        return {36, 11003, "0"};
    case 'X':
        return {38, 0,
                "[[1000000000000.000000, 1000000000000.000000, 1000000000000.000000],"
                "[-1000000000000.000000, -1000000000000.000000, -1000000000000.000000]]"};
    case 'O':
        return {39, 0,
                "[[0.000000, 0.000000, 0.000000],[0.000000, 0.000000, 0.000000],"
                "[0.000000, 0.000000, 0.000000],[0.000000, 0.000000, 0.000000]]"};
    case 'U':
        return {51, 0, "NoUV"};
    }
    ADD_FAILURE() << "no kind " << letter;
    return {-1, 0, ""};
}

struct ExpectedListing {
    const char* modifier;
    const char* parameters;
};

const ExpectedListing expectedListings[] = {
    {"AssembleCADModifier", "Tolerance:D RemoveDuplicatedFaces:B"},
    {"BodyExplodeModifier", "GroupOpenShells:B"},
    {"BoundarySewerModifier", "Tolerance:D"},
    {"CrackEdgesModifier", "UseAttributesFilter:B UseSharpEdgeFilter:B SharpAngle:A UseNonManifoldFilter:B"},
    {"DecimateModifier", "SurfacicTolerance:D LineicTolerance:D NormalTolerance:A UvTolerance:F "
                         "ReleaseConstraintOnSmallArea:B"},
    {"DecimateQuadricQualityModifier", "ErrorMax:F"},
    {"DecimateQuadricTargetModifier", "CreateLODChain:B"},
    {"DefeatureModifier", "MaxDiameter:D"},
    {"DegeneratedPolygonRemoverModifier", "Tolerance:D"},
    {"EquilateralizeModifier", "MaxIterations:I"},
    {"FeatureLister", "ThroughHoles:B BlindHoles:B MaxDiameter:D"},
    {"IdentifyPatchesModifier", "UseAttributesFilter:B UseSharpEdgeFilter:B SharpAngle:A UseBoundaryFilter:B "
                                "UseNonManifoldFilter:B UseLineEdgeFilter:B UseQuadLineFilter:B"},
    {"LineToCydModifier", "Radius:D"},
    {"MapBakerModifier", "Channel:I Resolution:I Padding:I ShareMaps:I MapSuffix:S"},
    {"MoebiusStripCrackModifier", "MaxEdgeCount:I"},
    {"NeutralAxisExtractorModifier", "MaxDiameter:D"},
    {"NoiseMeshModifier", "MaxAmplitude:D"},
    {"NormalCreationModifier", "SharpAngle:A Override:B AreaWeighting:B"},
    {"NormalMapConversionModifier", "SourceMap:R Channel:I SourceIsObjectSpace:B DestinationIsObjectSpace:B "
                                    "SourceIsRightHanded:B DestinationIsRightHanded:B Resolution:I Padding:I "
                                    "ReplaceMap:B"},
    {"NormalizeUVModifier", "SourceChannel:I DestinationChannel:I Uniform:B Shared:B IgnoreNullIslands:B"},
    {"OrientModifier", "MakeOrientable:B UseArea:B"},
    {"PatchesRemoverModifier", "KeepOnePatchByMaterial:B"},
    {"PointCloudVoxelizationModifier", "VoxelSize:D"},
    {"RemoveHolesModifier", "ThroughHoles:B BlindHoles:B SurfacicHoles:B MaxDiameter:D"},
    {"RepackUVModifier",
     "Channel:I ShareMap:B Resolution:I Padding:I UniformRatio:B Iterations:I RemoveOverlaps:B"},
    {"RepairCADModifier", "Tolerance:D Orient:B"},
    {"RepairModifier", "Tolerance:D CrackNonManifold:B Orient:B"},
    {"RequadifyModifier", "ForceFullQuad:B"},
    {"SawWithAABBModifier", "AABB:X InnerSuffix:S OuterSuffix:S"},
    {"SawWithOBBModifier", "OBB:O InnerSuffix:S OuterSuffix:S"},
    {"SawWithPlaneModifier", "PlaneOrigin:P PlaneNormal:V InnerSuffix:S OuterSuffix:S"},
    {"SegmentationModifier", "CrackSharpEdges:B PreSegment:B SegmentationMethod:I"},
    {"SmoothAngleModifier", "MaxIterations:I"},
    {"SmoothModifier", "Iterations:I"},
    {"StitchUVModifier", "Channel:I"},
    {"SurfacicHoleRemesherModifier", "MaxDiameter:D"},
    {"SweepModifier", "Radius:D Sides:I CreateNormals:B KeepLines:B GenerateUV:B"},
    {"TangentCreationModifier", "SharpAngle:A UVChannel:I"},
    {"TessellateModifier",
     "MaxSag:D MaxLength:D MaxAngle:A CreateNormals:B UVMode:U UVChannel:I UVPadding:F "
     "CreateTangents:B CreateFreeEdges:B KeepBRepShape:B OverrideExistingTessellation:B"},
    {"TexCoordRemoverModifier", "Channel:I"},
    {"UVChannelSwapper", "FirstChannel:I SecondChannel:I"},
    {"UVCopyModifier", "SourceChannel:I DestinationChannel:I"},
    {"UVMapGenerator",
     "Channel:I MaxAngleDistorsion:F MaxAreaDistorsion:F SharpToSeam:B ForbidOverlapping:B"},
    {"UVMapperAABB", "UseLocalAABB:B UV3dSize:D Channel:I OverrideExistingUVs:B"},
    {"UVMapperBox", "Channel:I OverrideExistingUVs:B"},
    {"UVMapperCustomAABB", "AABB:X UV3dSize:D Channel:I OverrideExistingUVs:B"},
    {"UVMapperCylinder", "Channel:I OverrideExistingUVs:B"},
    {"UVMapperMBB", "UseLocalOBB:B UV3dSize:D Channel:I OverrideExistingUVs:B"},
    {"UVMapperPlane", "Channel:I OverrideExistingUVs:B"},
    {"UVMapperSphere", "Channel:I OverrideExistingUVs:B"},
    {"UVRemoverModifier", "Channel:I"},
    {"UVSmoothModifier", "Channel:I Iterations:I"},
    {"UVTransformer", "Matrix:M Channel:I"},
    {"VertexAttributeBakerModifier", "SkinnedMesh:B Positions:B"},
    {"VertexCountExplodeModifier", "MaxVertexCount:I MaxTriangleCount:I CountMergedVerticesOnce:B"},
    {"VertexMergerModifier", "MaxDistance:D"},
    {"VertexOffsetModifier", "Offset:D"},
    {"VoxelExplodeModifier", "VoxelSize:D"},
};

// Stands for a modifier whose class is not built yet.
class ParameterOwner : public Core::PropertiesOwner {
public:
    explicit ParameterOwner(const char* modifier) : parameters(modifier) {}
    void listProperties(std::vector<Core::PropertyHandle>& list) override {
        Core::PropertiesOwner::listProperties(list);
        parameters.listProperties(this, list);
    }
    Core::PropertyHandle handle(const std::string& name) {
        std::vector<Core::PropertyHandle> list;
        listProperties(list);
        for (const Core::PropertyHandle& entry : list)
            if (entry.getName() == name)
                return entry;
        ADD_FAILURE() << "no parameter " << name;
        return {};
    }
    ModifierParameters parameters;
};

void expectListing(Core::PropertiesOwner& owner, const ExpectedListing& expected) {
    SCOPED_TRACE(expected.modifier);
    std::vector<Core::PropertyHandle> list;
    owner.listProperties(list);
    std::istringstream words(expected.parameters);
    std::size_t index = 0;
    for (std::string word; words >> word; ++index) {
        ASSERT_LT(index, list.size());
        const Core::PropertyHandle& handle = list[index];
        const ExpectedKind kind = expectedKind(word.back());
        EXPECT_EQ(handle.getName(), word.substr(0, word.size() - 2));
        EXPECT_EQ(handle.getTypeCode(), kind.typeCode) << word;
        EXPECT_EQ(handle.getSecondInteger(), kind.secondCode) << word;
        EXPECT_EQ(handle.getDefaultValue(), kind.defaultText) << word;
        EXPECT_TRUE(handle.isEditable());
        EXPECT_FALSE(handle.isVirtual());
        EXPECT_FALSE(handle.isTextStored());
        EXPECT_EQ(handle.getGroup(), "");
        EXPECT_EQ(handle.getOwner(), &owner);
    }
    EXPECT_EQ(list.size(), index);
}

class ParameterListing : public AlgoSession {};

TEST_F(ParameterListing, EveryModifierListsItsParametersWithTheirKindsZeroTexts) {
    ASSERT_EQ(modifierParameterLists().size(), std::size(expectedListings));
    for (const ExpectedListing& expected : expectedListings) {
        ParameterOwner owner(expected.modifier);
        expectListing(owner, expected);
    }
    // The built classes list through the same table, whatever values their
    // members hold.
    TessellateModifier tessellate({}, 0.2, -1, -1, true, 2, 1, 0.5, false, false, true, false);
    expectListing(tessellate, expectedListings[38]);
    DecimateModifier decimate({}, 1, 0.1, 0.1, -1, true);
    expectListing(decimate, expectedListings[4]);
    EXPECT_TRUE(ModifierParameters("LinesToTextureModifier").size() == 0);
}

// A handle over a built modifier reads and writes its member.
TEST_F(ParameterListing, HandlesReadAndWriteTheModifiersMembers) {
    TessellateModifier tessellate({}, 0.2, -1, -1, true, 0, 1, 0, false, false, true, false);
    std::vector<Core::PropertyHandle> list;
    tessellate.listProperties(list);
    EXPECT_EQ(list[0].getValueAsString(), "0.200000");
    EXPECT_EQ(list[0].getValueAddress(), &tessellate.maxSag());
    ASSERT_TRUE(list[2].setValueAsString("30", false, false));
    EXPECT_NEAR(tessellate.maxAngle().value, M_PI / 6, 1e-12);
    EXPECT_EQ(list[2].getValueAsString(), "30.000000");
    EXPECT_FALSE(list[4].setValueAsString("fastuv", false, false));
    ASSERT_TRUE(list[4].setValueAsString("FastUV", false, false));
    EXPECT_EQ(tessellate.uvMode(), 1);

    // A copy keeps its value when the member changes afterwards.
    std::unique_ptr<Core::VirtualProperty> copy(list[0].cloneValue());
    tessellate.maxSag() = 7;
    EXPECT_EQ(copy->toString(), "0.200000");
    EXPECT_EQ(copy->getName(), "MaxSag");
    Core::PropertyHandle held = copy->makeHandle(&tessellate);
    EXPECT_TRUE(held.isVirtual());
    EXPECT_EQ(held.getDefaultValue(), "0.000000");
    EXPECT_EQ(held.getTypeCode(), 18);
}

TEST_F(ParameterListing, ParametersOfOneNameOnTwoClassesHaveTheirOwnTools) {
    ParameterOwner assemble("AssembleCADModifier");
    ParameterOwner sewer("BoundarySewerModifier");
    ParameterOwner otherSewer("BoundarySewerModifier");
    Core::PropertyHandle assembleTolerance = assemble.handle("Tolerance");
    Core::PropertyHandle sewerTolerance = sewer.handle("Tolerance");
    EXPECT_NE(assembleTolerance.getTool(), sewerTolerance.getTool());
    EXPECT_EQ(sewerTolerance.getTool(), otherSewer.handle("Tolerance").getTool());
    ASSERT_TRUE(sewerTolerance.setValueAsString("0.5", false, false));
    EXPECT_EQ(assembleTolerance.getValueAsString(), "0.000000");
    EXPECT_EQ(otherSewer.handle("Tolerance").getValueAsString(), "0.000000");
}

// Text forms by kind: what a handle accepts and how it reads back; a
// refused text leaves the value as it was.
TEST_F(ParameterListing, TextFormsOfTheKinds) {
    struct TextCase {
        const char* modifier;
        const char* parameter;
        const char* text;
        const char* readBack; // null: refused
    };
    const TextCase cases[] = {
        {"EquilateralizeModifier", "MaxIterations", "007", "7"},
        {"EquilateralizeModifier", "MaxIterations", "010", "10"},
        {"EquilateralizeModifier", "MaxIterations", "-3", "-3"},
        {"EquilateralizeModifier", "MaxIterations", "0x1A", nullptr},
        {"EquilateralizeModifier", "MaxIterations", "12abc", nullptr},
        {"EquilateralizeModifier", "MaxIterations", "", nullptr},
        {"OrientModifier", "UseArea", "TRUE", "True"},
        {"OrientModifier", "UseArea", "1", "True"},
        {"OrientModifier", "UseArea", "yes", nullptr},
        {"UVMapGenerator", "MaxAreaDistorsion", "-1.#INF00", "-1000000000000.000000"},
        {"UVMapGenerator", "MaxAreaDistorsion", "1.5x", nullptr},
        {"UVMapGenerator", "MaxAreaDistorsion", "1e999", nullptr},
        {"NoiseMeshModifier", "MaxAmplitude", "2.5", "2.500000"},
        {"NoiseMeshModifier", "MaxAmplitude", "2.5#INF00", "1000000000000.000000"},
        {"MapBakerModifier", "MapSuffix", "abc", nullptr},
        {"MapBakerModifier", "MapSuffix", "\"a\\\"b\"", "\"a\\\"b\""},
        {"SawWithPlaneModifier", "PlaneOrigin", "[1, 2]", "[1.000000, 2.000000, 0.000000]"},
        {"SawWithPlaneModifier", "PlaneNormal", "[1, 2, 3, 4]", nullptr},
        {"SawWithAABBModifier", "AABB", "[[0, 0, 0], [1, 2, 3]]",
         "[[0.000000, 0.000000, 0.000000],[1.000000, 2.000000, 3.000000]]"},
        {"SawWithAABBModifier", "AABB", "[[0, 0, 0]]", nullptr},
        {"SawWithOBBModifier", "OBB", "[[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]",
         "[[0.000000, 0.000000, 0.000000],[1.000000, 0.000000, 0.000000],[0.000000, 1.000000, 0.000000],"
         "[0.000000, 0.000000, 1.000000]]"},
        {"SawWithOBBModifier", "OBB", "[[0, 0, 0], [1, 0, 0], [0, 1, 0]]", nullptr},
        {"UVTransformer", "Matrix", "[[2, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]",
         "[[2.000000, 0.000000, 0.000000, 0.000000], [0.000000, 1.000000, 0.000000, 0.000000], "
         "[0.000000, 0.000000, 1.000000, 0.000000], [0.000000, 0.000000, 0.000000, 1.000000]]"},
        {"UVTransformer", "Matrix", "[[1, 0, 0], [0, 1, 0], [0, 0, 1]]", nullptr},
        {"TessellateModifier", "UVMode", "UniformUV", "UniformUV"},
        {"TessellateModifier", "UVMode", "NOUV", nullptr},
    };
    for (const TextCase& textCase : cases) {
        SCOPED_TRACE(std::string(textCase.modifier) + "." + textCase.parameter + " <- " + textCase.text);
        ParameterOwner owner(textCase.modifier);
        Core::PropertyHandle handle = owner.handle(textCase.parameter);
        const std::string before = handle.getValueAsString();
        EXPECT_EQ(handle.setValueAsString(textCase.text, false, false), textCase.readBack != nullptr);
        EXPECT_EQ(handle.getValueAsString(), textCase.readBack != nullptr ? textCase.readBack : before);
        // A free-standing copy parses the same way.
        std::unique_ptr<Core::VirtualProperty> copy(handle.cloneValue());
        const std::string copyBefore = copy->toString();
        EXPECT_EQ(copy->fromString(textCase.text), textCase.readBack != nullptr);
        EXPECT_EQ(copy->toString(), textCase.readBack != nullptr ? textCase.readBack : copyBefore);
    }
}

// An image reference: the handle takes none for 0 or an unknown id, a
// free-standing copy only an existing image; both refuse other entities.
TEST_F(ParameterListing, ImageReferencesNameAnImageById) {
    auto* image = new Mtl::ImageRef("normal map", Core::Image());
    auto* paint = new Mtl::Material("paint", nullptr, false);
    const std::string id = std::to_string(image->getId());
    ParameterOwner owner("NormalMapConversionModifier");
    Core::PropertyHandle handle = owner.handle("SourceMap");

    ASSERT_TRUE(handle.setValueAsString("  00" + id, false, false));
    EXPECT_EQ(owner.parameters.value<Mtl::ImageRef*>(0), image);
    EXPECT_EQ(handle.getValueAsString(), id);
    EXPECT_FALSE(handle.setValueAsString(id + "ab", false, false));
    EXPECT_FALSE(handle.setValueAsString(std::to_string(paint->getId()), false, false));
    EXPECT_FALSE(handle.setValueAsString("", false, false));
    EXPECT_EQ(owner.parameters.value<Mtl::ImageRef*>(0), image);

    std::unique_ptr<Core::VirtualProperty> copy(handle.cloneValue());
    EXPECT_EQ(copy->toString(), id);
    EXPECT_FALSE(copy->fromString("0"));
    EXPECT_FALSE(copy->fromString("999999"));
    EXPECT_EQ(copy->toString(), id);

    ASSERT_TRUE(handle.setValueAsString("0", false, false));
    EXPECT_EQ(handle.getValueAsString(), "0");
    std::unique_ptr<Core::VirtualProperty> none(handle.cloneValue());
    EXPECT_EQ(none->toString(), "");
    ASSERT_TRUE(handle.setValueAsString("999999", false, false));
    EXPECT_EQ(owner.parameters.value<Mtl::ImageRef*>(0), nullptr);
}

} // namespace
} // namespace Ormel::Algo
