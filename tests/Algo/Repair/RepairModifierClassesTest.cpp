// The repair and topology modifier classes: each answers as its catalogue
// row says and lists the parameters of its row; the edge cracker's
// negative angle becomes the Polygonal module's sharp angle.

#include "RepairTestSupport.h"

#include "Algo/Catalogue/ModifierCatalogue.h"
#include "Algo/Modifiers/Repair/MeshCleanupModifiers.h"
#include "Algo/Modifiers/Repair/TopologyModifiers.h"
#include "Algo/Modifiers/Repair/ToleranceRepairModifiers.h"
#include "Geom/Units.h"
#include "Polygonal/Module/OrmelPolygonal.h"

namespace Ormel::Algo {
namespace {

using CatalogueRow = ModifierCatalogueRow;

void expectRepairModifierAgreesWithRow(Modifier& modifier, const char* className,
                                       const std::vector<std::string>& parameters) {
    SCOPED_TRACE(className);
    const CatalogueRow* row = findCatalogueRow(className);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(modifier.getProgressLabel(), row->label);
    EXPECT_EQ(modifier.keepsInputOccurrences(), (row->flags & CatalogueRow::KeepsInput) != 0);
    EXPECT_EQ(modifier.acceptsBRepParts(), (row->flags & CatalogueRow::AcceptsBRep) != 0);
    EXPECT_EQ(modifier.acceptsMeshParts(), (row->flags & CatalogueRow::AcceptsMesh) != 0);
    EXPECT_EQ(modifier.processesByInstance(), (row->flags & CatalogueRow::ByInstance) != 0);
    EXPECT_EQ(modifier.processesByOccurrence(), (row->flags & CatalogueRow::ByOccurrence) != 0);
    std::vector<Core::PropertyHandle> handles;
    modifier.listProperties(handles);
    std::vector<std::string> names;
    for (const Core::PropertyHandle& handle : handles)
        names.push_back(handle.getName());
    EXPECT_EQ(names, parameters);
}

class RepairModifierClasses : public Testing::AlgoSession {};

TEST_F(RepairModifierClasses, EachAnswersAsItsRowAndListsItsParameters) {
    RepairModifier repair({}, 0.1, true, true);
    expectRepairModifierAgreesWithRow(repair, "RepairModifier", {"Tolerance", "CrackNonManifold", "Orient"});
    CrackEdgesModifier crack({}, true, false, 0.5, false);
    expectRepairModifierAgreesWithRow(crack, "CrackEdgesModifier",
                                      {"UseAttributesFilter", "UseSharpEdgeFilter", "SharpAngle",
                                       "UseNonManifoldFilter"});
    VertexMergerModifier merger({}, 0.1, {});
    expectRepairModifierAgreesWithRow(merger, "VertexMergerModifier", {"MaxDistance"});
    BoundarySewerModifier sewer({}, 0.1);
    expectRepairModifierAgreesWithRow(sewer, "BoundarySewerModifier", {"Tolerance"});
    DegeneratedPolygonRemoverModifier degenerated({}, 0.1);
    expectRepairModifierAgreesWithRow(degenerated, "DegeneratedPolygonRemoverModifier", {"Tolerance"});
    SurfacicHoleRemesherModifier holes({}, 0.1);
    expectRepairModifierAgreesWithRow(holes, "SurfacicHoleRemesherModifier", {"MaxDiameter"});
    MoebiusStripCrackModifier strips({}, 3);
    expectRepairModifierAgreesWithRow(strips, "MoebiusStripCrackModifier", {"MaxEdgeCount"});

    const std::vector<Scene::Occurrence*> none;
    RemoveMultiplePolygonModifier multiple(none);
    expectRepairModifierAgreesWithRow(multiple, "RemoveMultiplePolygonModifier", {});
    NonManifoldVerticesCrackerModifier vertices(none);
    expectRepairModifierAgreesWithRow(vertices, "NonManifoldVerticesCrackerModifier", {});
    ManifoldSeparatorModifier separator(none);
    expectRepairModifierAgreesWithRow(separator, "ManifoldSeparatorModifier", {});
    MoebiusCrackerModifier moebius(none);
    expectRepairModifierAgreesWithRow(moebius, "MoebiusCrackerModifier", {});
    FlagsCheckerModifier flags(none);
    expectRepairModifierAgreesWithRow(flags, "FlagsCheckerModifier", {});
    FreeVerticesDestructor freeVertices(none);
    expectRepairModifierAgreesWithRow(freeVertices, "FreeVerticesDestructor", {});
    LinesDestructor lines(none);
    expectRepairModifierAgreesWithRow(lines, "LinesDestructor", {});
    PolygonsDestructor polygons(none);
    expectRepairModifierAgreesWithRow(polygons, "PolygonsDestructor", {});
    InvertOrientModifier invert(none);
    expectRepairModifierAgreesWithRow(invert, "InvertOrientModifier", {});
    EXPECT_FALSE(flags.foundFlags());
}

TEST_F(RepairModifierClasses, ANegativeSharpAngleReadsThePolygonalSetting) {
    const double setting = Polygonal::OrmelPolygonal::instance()->getSharpAngle();
    EXPECT_NEAR(setting, Geom::Angle::fromDegrees(45), 1e-12);
    CrackEdgesModifier fallback({}, false, true, -Geom::Angle::fromDegrees(1), false);
    EXPECT_DOUBLE_EQ(fallback.sharpAngle().value, setting);
    EXPECT_EQ(fallback.getProperty("SharpAngle").getValueAsString(),
              Polygonal::OrmelPolygonal::instance()->getProperty("SharpAngle").getValueAsString());
    CrackEdgesModifier given({}, false, true, 0, false);
    EXPECT_DOUBLE_EQ(given.sharpAngle().value, 0);
}

} // namespace
} // namespace Ormel::Algo
