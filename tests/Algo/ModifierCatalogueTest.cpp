// The catalogue of modifiers: one row per class, the built classes
// answering as their rows say, and the parameter table naming only
// catalogue classes.

#include "AlgoTestSupport.h"

#include "Algo/Catalogue/ModifierCatalogue.h"
#include "Algo/Modifiers/DecimateModifier.h"
#include "Algo/Modifiers/TessellateModifier.h"
#include "Algo/Parameters/ParameterTable.h"

#include <set>

namespace Ormel::Algo {
namespace {

using Row = ModifierCatalogueRow;

void expectAgreesWithRow(const Modifier& modifier, const char* className) {
    SCOPED_TRACE(className);
    const Row* row = findCatalogueRow(className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(modifier.getProgressLabel(), row->label);
    EXPECT_EQ(modifier.keepsInputOccurrences(), (row->flags & Row::KeepsInput) != 0);
    EXPECT_EQ(modifier.acceptsBRepParts(), (row->flags & Row::AcceptsBRep) != 0);
    EXPECT_EQ(modifier.acceptsMeshParts(), (row->flags & Row::AcceptsMesh) != 0);
    EXPECT_EQ(modifier.processesByInstance(), (row->flags & Row::ByInstance) != 0);
    EXPECT_EQ(modifier.processesByOccurrence(), (row->flags & Row::ByOccurrence) != 0);
}

class ModifierCatalogue : public Testing::AlgoSession {};

TEST_F(ModifierCatalogue, BuiltClassesAnswerAsTheirRows) {
    DecimateModifier decimate({}, 1, 0.1, 0.1, -1, false);
    expectAgreesWithRow(decimate, "DecimateModifier");
    TessellateModifier tessellate({}, 0.2, -1, -1, true, 0, 1, 0, false, false, true, false);
    expectAgreesWithRow(tessellate, "TessellateModifier");
    EXPECT_EQ(decimate.getOwnerName(), "Decimating meshes");
}

TEST_F(ModifierCatalogue, EveryClassHasOneRowAndEveryParameterListAClass) {
    std::set<std::string> names;
    for (const Row& row : modifierCatalogue())
        EXPECT_TRUE(names.insert(row.className).second) << row.className;
    EXPECT_EQ(names.size(), 106u);
    for (const ModifierParameterList& list : modifierParameterLists())
        EXPECT_EQ(names.count(list.modifier), 1u) << list.modifier;

    // Labels shared by design, and one spelled as the system spells it.
    EXPECT_STREQ(findCatalogueRow("SmoothModifier")->label, findCatalogueRow("SmoothAngleModifier")->label);
    EXPECT_STREQ(findCatalogueRow("RetopologyModifier")->label, "Retopologize");
    EXPECT_STREQ(findCatalogueRow("BasicRetopologyModifier")->label, "Retopologize");
    EXPECT_STREQ(findCatalogueRow("DecimateQuadricTargetModifier")->label, "Decimating");
    EXPECT_STREQ(findCatalogueRow("TessellationAttributesDestructor")->label,
                 "Deleting visibility attributes");
    EXPECT_STREQ(findCatalogueRow("ReplaceByOccurrenceModifier")->base, "InstanceModifier");
    EXPECT_EQ(findCatalogueRow("ReplaceByOccurrenceModifier")->flags, Row::KeepsInput | Row::ByInstance);
    EXPECT_EQ(findCatalogueRow("SawWithOBBModifier")->flags, Row::AcceptsMesh | Row::ByOccurrence);
    EXPECT_EQ(findCatalogueRow("ProxyMeshModifier")->flags, Row::AcceptsMesh);
}

} // namespace
} // namespace Ormel::Algo
