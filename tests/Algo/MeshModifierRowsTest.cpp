// The decimation and normals modifiers answer as their catalogue rows say
// and list their parameters by name, in order.

#include "AlgoTestSupport.h"

#include "Algo/Catalogue/ModifierCatalogue.h"
#include "Algo/Modifiers/DecimateQuadricModifiers.h"
#include "Algo/Modifiers/NormalModifiers.h"

namespace Ormel::Algo {
namespace {

void expectMeshModifierRow(Modifier& modifier, const char* className, const std::string& parameters) {
    SCOPED_TRACE(className);
    using Row = ModifierCatalogueRow;
    const Row* row = findCatalogueRow(className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(modifier.getProgressLabel(), row->label);
    EXPECT_EQ(modifier.keepsInputOccurrences(), (row->flags & Row::KeepsInput) != 0);
    EXPECT_EQ(modifier.acceptsBRepParts(), (row->flags & Row::AcceptsBRep) != 0);
    EXPECT_EQ(modifier.acceptsMeshParts(), (row->flags & Row::AcceptsMesh) != 0);
    EXPECT_EQ(modifier.processesByInstance(), (row->flags & Row::ByInstance) != 0);
    EXPECT_EQ(modifier.processesByOccurrence(), (row->flags & Row::ByOccurrence) != 0);
    std::vector<Core::PropertyHandle> list;
    modifier.listProperties(list);
    std::string names;
    for (const Core::PropertyHandle& handle : list)
        names += (names.empty() ? "" : " ") + handle.getName();
    EXPECT_EQ(names, parameters);
}

class MeshModifierRows : public Testing::AlgoSession {};

TEST_F(MeshModifierRows, DecimationAndNormalsClassesAnswerAsTheirRows) {
    EdgeContractionParameters parameters;
    DecimateQuadricQualityModifier quality({}, 0.1, parameters);
    expectMeshModifierRow(quality, "DecimateQuadricQualityModifier", "ErrorMax");
    DecimateQuadricTargetModifier target({}, std::int64_t{100}, parameters);
    expectMeshModifierRow(target, "DecimateQuadricTargetModifier", "CreateLODChain");
    EXPECT_FALSE(target.createLODChain());
    DecimateQuadricTargetModifier chain({}, std::vector<std::int64_t>{10, 5}, parameters);
    EXPECT_TRUE(chain.createLODChain());
    EXPECT_EQ(chain.targetCount, 0);

    NormalCreationModifier normals({}, 0.5, true, false);
    expectMeshModifierRow(normals, "NormalCreationModifier", "SharpAngle Override AreaWeighting");
    TangentCreationModifier tangents({}, 0.5, 0, true);
    expectMeshModifierRow(tangents, "TangentCreationModifier", "SharpAngle UVChannel");
    DeleteNormalModifier deletion(std::vector<Scene::Occurrence*>{});
    expectMeshModifierRow(deletion, "DeleteNormalModifier", "");
    NormalOrientModifier orientation(std::vector<Scene::Occurrence*>{});
    expectMeshModifierRow(orientation, "NormalOrientModifier", "");
    NullNormalCreatorModifier repair(std::vector<Scene::Occurrence*>{});
    expectMeshModifierRow(repair, "NullNormalCreatorModifier", "");
}

// The penalty follows protectTopology, whatever the caller put there.
TEST_F(MeshModifierRows, TheTopologyPenaltyFollowsProtectTopology) {
    EdgeContractionParameters parameters;
    parameters.topologyPenalty = 5;
    parameters.protectTopology = true;
    EXPECT_EQ(DecimateQuadricTargetModifier({}, std::int64_t{1}, parameters).parameters.topologyPenalty, 1e12);
    parameters.protectTopology = false;
    EXPECT_EQ(DecimateQuadricQualityModifier({}, 1, parameters).parameters.topologyPenalty, 0);
}

} // namespace
} // namespace Ormel::Algo
