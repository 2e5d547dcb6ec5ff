// Flag attributes and patches: the shared marker's count and release, patch
// seams and borders, compatibility of the kinds, region growing, patch
// removal and the tessellation's material answers.

#include "ErrorMessages.h"
#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/EdgeFlagKinds.h"
#include "Polygonal/Attributes/Fields/VertexValueFields.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/OtherPatches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

// A 3x3 grid of vertices (0-8, row by row) covered by four quadrangles:
// q[0] = 0 1 4 3, q[1] = 1 2 5 4, q[2] = 3 4 7 6, q[3] = 4 5 8 7.
class FlagAttributeTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        for (int i = 0; i < 9; ++i)
            v.push_back(Tessellation::createVertex(mesh, {double(i % 3), double(i / 3), 0}));
        const int corners[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
        for (const auto& c : corners)
            q.push_back(Tessellation::createQuadrangle(mesh, v[c[0]], v[c[1]], v[c[2]], v[c[3]]));
    }
    void TearDown() override {
        EXPECT_FALSE(mesh->checkFlags());
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
        mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Edge* edge(int a, int b) const { return v[a]->getEdgeTo(v[b]); }
    // Whether any record on the element belongs to the attribute.
    static bool holds(const Element* element, const TessellationAttribute* attribute) {
        for (auto* node = element->getAttributeRecords(); node != nullptr; node = node->next)
            if (node->value->getAttribute() == attribute)
                return true;
        return false;
    }

    Tessellation* mesh = nullptr;
    std::vector<Vertex*> v;
    std::vector<Polygon*> q;
};

TEST_F(FlagAttributeTest, OneMarkerCountsTheFlaggedElements) {
    auto* patch = new PatchAttribute("", mesh);
    EXPECT_EQ(patch->getName(), "Patch");
    EXPECT_EQ(patch->getFlaggedCount(), 0);
    EXPECT_TRUE(patch->isEmpty());

    patch->setFlag(q[0]);
    patch->setFlag(q[0]);
    patch->setFlag(q[2]);
    EXPECT_EQ(patch->getFlaggedCount(), 2);
    // Both polygons hold the same record object.
    EXPECT_EQ(q[0]->getElementAttribute(patch), q[2]->getElementAttribute(patch));
    patch->unflag(q[1]);
    EXPECT_EQ(patch->getFlaggedCount(), 2);
    EXPECT_EQ(patch->getFlaggedElements(), (std::vector<Element*>{q[2], q[0]}));

    // The last release deletes the marker (ASan watches); the next flag makes
    // a new one.
    patch->unflag(q[0]);
    patch->unflag(q[2]);
    EXPECT_EQ(patch->getFlaggedCount(), 0);
    EXPECT_FALSE(holds(q[0], patch));
    patch->setFlag(q[3]);
    EXPECT_EQ(patch->getFlaggedCount(), 1);

    // Destroyed with detach: no element keeps the marker.
    patch->setFlag(q[1]);
    patch->destroyIfRequested(Core::Entity::deletion);
    for (Polygon* polygon : q)
        EXPECT_EQ(polygon->getAttributeRecords(), nullptr);
    EXPECT_EQ(mesh->getAttributeCount(), 0);
}

TEST_F(FlagAttributeTest, AMarkerOutlivesItsAttributeUntilItsLastElement) {
    auto* flagger = new VertexFlaggerAttribute("picked", mesh);
    flagger->setFlags({v[0], v[4]});
    // Destroyed without detach: the elements keep the ownerless marker.
    mesh->removeAttributeFromList(flagger);
    flagger->destroyIfRequested({true, false, true});
    ASSERT_NE(v[0]->getAttributeRecords(), nullptr);
    EXPECT_EQ(v[0]->getAttributeRecords()->value->getAttribute(), nullptr);
    v[0]->clearAttributes(false);
    v[4]->clearAttributes(false);
    EXPECT_EQ(v[4]->getAttributeRecords(), nullptr);
}

TEST_F(FlagAttributeTest, EdgeFlagsListFreeEdgesToo) {
    FreeEdge* line = Tessellation::createFreeEdge(mesh, Tessellation::createVertex(mesh, {5, 5, 0}),
                                                  Tessellation::createVertex(mesh, {6, 5, 0}));
    auto* lines = new LinesOfInterestAttribute("", mesh);
    EXPECT_EQ(lines->getName(), "LinesOfInterest");
    lines->setFlag(line);
    lines->setFlag(edge(1, 4));
    EXPECT_EQ(lines->getFlaggedElements(), (std::vector<Element*>{edge(1, 4), line}));
    EXPECT_TRUE(lines->isSeam(edge(1, 4)));
    EXPECT_FALSE(lines->isSeam(edge(4, 5)));
    lines->detachAll();
    EXPECT_EQ(lines->getFlaggedCount(), 0);
    EXPECT_EQ(line->getAttributeRecords(), nullptr);
}

TEST_F(FlagAttributeTest, PatchSeamsAndBorders) {
    auto* patch = new PatchAttribute("p", mesh);
    struct Case {
        std::vector<int> flagged;
        bool innerSeam;
    };
    // Edge 1-4 lies between q[0] and q[1]; edge 0-1 is on the boundary.
    for (const Case& c : std::vector<Case>{{{}, false}, {{0}, true}, {{0, 1}, false}, {{1, 2}, true}}) {
        patch->detachAll();
        for (int i : c.flagged)
            patch->setFlag(q[static_cast<std::size_t>(i)]);
        EXPECT_EQ(patch->isSeam(edge(1, 4)), c.innerSeam) << c.flagged.size();
        EXPECT_TRUE(patch->isSeam(edge(0, 1)));
    }
    // Flagged now: q[1] and q[2], which touch at vertex 4 only. Every edge of
    // both is a seam; each polygon is listed once.
    EXPECT_EQ(patch->getBoundaryEdges().size(), 8u);
    EXPECT_EQ(patch->getBoundaryPolygons(), (std::vector<Polygon*>{q[2], q[1]}));
}

TEST_F(FlagAttributeTest, CompatibilityOfTheKinds) {
    Mtl::OrmelMaterial::instance();
    auto* other = new Tessellation();
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* sameRed = new Mtl::Material("red too", nullptr, false);
    struct Case {
        const char* name;
        std::function<bool()> answer;
        bool expected;
    };
    auto compatible = [](TessellationAttribute* a, TessellationAttribute* b) { return a->isCompatibleWith(b); };
    const std::vector<Case> cases = {
        {"patches with one name", [&] { return compatible(new PatchAttribute("a", mesh), new PatchAttribute("a", other)); }, true},
        {"patches with two names", [&] { return compatible(new PatchAttribute("a", mesh), new PatchAttribute("b", other)); }, false},
        {"patch and smoothing group",
         [&] { return compatible(new PatchAttribute("a", mesh), new SmoothingGroupPatchAttribute("a", other)); }, false},
        {"coloured patches with equivalent materials",
         [&] {
             return compatible(new ColoredPatchAttribute("c", mesh, red, 0), new ColoredPatchAttribute("c", other, sameRed, 0));
         },
         true},
        {"coloured patch without material",
         [&] {
             return compatible(new ColoredPatchAttribute("c", mesh, red, 0), new ColoredPatchAttribute("c", other, nullptr, 0));
         },
         false},
        {"identified patches with two identifiers",
         [&] {
             auto* b = new IdentifiedPatchAttribute("i", other);
             b->identifier = 2;
             return compatible(new IdentifiedPatchAttribute("i", mesh), b);
         },
         false},
        {"vertex flaggers with one name",
         [&] { return compatible(new VertexFlaggerAttribute("f", mesh), new VertexFlaggerAttribute("f", other)); }, true},
        {"lines of interest on two meshes",
         [&] { return compatible(new LinesOfInterestAttribute("l", mesh), new LinesOfInterestAttribute("l", other)); }, true},
        {"line styles with two styles",
         [&] {
             LineStyleAttribute::Style wide;
             wide.width = 3;
             return compatible(new LineStyleAttribute("s", mesh, {}, 0), new LineStyleAttribute("s", other, wide, 0));
         },
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer(), c.expected) << c.name;
        mesh->destroyAttributes();
        other->destroyAttributes();
    }
    other->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(FlagAttributeTest, GrowPatchStopsAtFeatureEdgesAndTakenPolygons) {
    mesh->setProcessMarks(true, false, false, false, false);
    // q[1] is cut off from q[0] and q[3] by feature edges.
    edge(1, 4)->setFlag(Element::FeatureMark);
    edge(4, 5)->setFlag(Element::FeatureMark);
    auto* first = new CADPatchAttribute("", mesh);
    growPatch(mesh, q[0], first);
    EXPECT_EQ(first->getFlaggedCount(), 3);
    EXPECT_FALSE(first->isFlagged(q[1]));
    EXPECT_TRUE(q[1]->hasProcessFlag(Element::ProcessMark1));
    auto* second = new CADPatchAttribute("CAD 1", mesh);
    growPatch(mesh, q[1], second);
    EXPECT_EQ(second->getFlaggedElements(), (std::vector<Element*>{q[1]}));
    edge(1, 4)->clearFlag(Element::FeatureMark);
    edge(4, 5)->clearFlag(Element::FeatureMark);
    for (Polygon* polygon : q)
        EXPECT_FALSE(polygon->hasProcessFlag(Element::ProcessMark1));
    // The border between the two patches: the feature edges and the outer
    // boundary (eight edges).
    const std::vector<Edge*> borders = mesh->getPatchBorderEdges();
    EXPECT_EQ(borders.size(), 10u);
    EXPECT_NE(std::find(borders.begin(), borders.end(), edge(1, 4)), borders.end());
    EXPECT_EQ(std::find(borders.begin(), borders.end(), edge(3, 4)), borders.end());
}

TEST_F(FlagAttributeTest, PatchBordersNeedACADPatch) {
    new PatchAttribute("", mesh);
    EXPECT_TRUE(mesh->getPatchBorderEdges().empty());
}

TEST_F(FlagAttributeTest, RemovePatchesLeavesNoneOfTheKind) {
    auto* coloured = new ColoredPatchAttribute("", mesh, nullptr, 0);
    EXPECT_EQ(coloured->getName(), "ColoredPatch");
    coloured->setFlags({q[0], q[1]});
    new ColoredPatchAttribute("empty", mesh, nullptr, 0);
    auto* kept = new PatchAttribute("kept", mesh);
    kept->setFlag(q[0]);
    mesh->removePatches(TypeCode::ColoredPatchAttribute);
    EXPECT_EQ(mesh->getAllAttributes(), (std::vector<TessellationAttribute*>{kept}));
    EXPECT_EQ(q[1]->getAttributeRecords(), nullptr);
    EXPECT_TRUE(kept->isFlagged(q[0]));
}

TEST_F(FlagAttributeTest, MaterialAnswersGoThroughThePatches) {
    Mtl::OrmelMaterial::instance();
    auto* material = new Mtl::Material("m", nullptr, false);
    auto* coloured = new ColoredPatchAttribute("", mesh, nullptr, 0);
    auto* cad = new CADPatchAttribute("", mesh);
    new PatchAttribute("", mesh);
    coloured->setFlag(q[0]);
    mesh->setMaterial(material);
    EXPECT_EQ(coloured->getMaterial(), material);
    EXPECT_EQ(cad->getMaterial(), material);
    std::set<Mtl::Material*> materials;
    mesh->collectMaterials(materials);
    EXPECT_EQ(materials, std::set<Mtl::Material*>{material});
    std::vector<Mtl::IMaterialOwner*> owners;
    mesh->collectMaterialOwners(owners);
    EXPECT_EQ(owners.size(), 2u);

    // Grouped by material patch: q[0] under the coloured patch, the rest
    // under the empty key (the CAD patch flags nothing).
    const auto groups = mesh->groupPolygonsByMaterialPatch(false);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.begin()->first, nullptr);
    EXPECT_EQ(groups.begin()->second.size(), 3u);
    EXPECT_EQ(groups.at(coloured), std::vector<Polygon*>{q[0]});
}

TEST_F(FlagAttributeTest, TheMaterialPropertyTakesIdsOfMaterialsOnly) {
    Mtl::OrmelMaterial::instance();
    auto* material = new Mtl::Material("m", nullptr, false);
    auto* coloured = new ColoredPatchAttribute("", mesh, nullptr, 0);
    auto property = [&] {
        std::vector<Core::PropertyHandle> properties;
        coloured->listProperties(properties);
        return properties.back();
    };
    const std::string id = std::to_string(material->getId());
    struct Case {
        std::string text;
        bool accepted;
        Mtl::Material* after;
    };
    for (const Case& c : std::vector<Case>{{" 00" + id, true, material},
                                           {"0", true, nullptr},
                                           {id + "a", false, nullptr},
                                           {"0x" + id, false, nullptr},
                                           {std::to_string(mesh->getId()), false, nullptr},
                                           {"99999999999", false, nullptr}}) {
        coloured->setMaterialProperty(nullptr);
        EXPECT_EQ(property().setValueAsString(c.text, false, false), c.accepted) << c.text;
        EXPECT_EQ(coloured->getMaterial(), c.after) << c.text;
    }
}

TEST_F(FlagAttributeTest, WithoutPatchesOneGroupHoldsEveryPolygon) {
    const auto groups = mesh->groupPolygonsByMaterialPatch(false);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.at(nullptr), (std::vector<Polygon*>{q[3], q[2], q[1], q[0]}));
}

TEST_F(FlagAttributeTest, GroupsByPatchKindAndLineStyle) {
    auto* smoothing = new SmoothingGroupPatchAttribute("", mesh);
    auto* plain = new PatchAttribute("", mesh);
    smoothing->setFlags({q[0], q[1]});
    plain->setFlag(q[1]);
    const auto byKind = mesh->groupPolygonsByPatchKind(TypeCode::SmoothingGroupPatchAttribute);
    ASSERT_EQ(byKind.size(), 2u);
    EXPECT_EQ(byKind.at(smoothing), (std::vector<Polygon*>{q[1], q[0]}));
    EXPECT_EQ(byKind.at(nullptr), (std::vector<Polygon*>{q[3], q[2]}));
    // Every patch kind: q[1] is in both groups.
    const auto anyPatch = mesh->groupPolygonsByPatchKind(TypeCode::PatchAttribute);
    EXPECT_EQ(anyPatch.at(plain), std::vector<Polygon*>{q[1]});
    EXPECT_EQ(anyPatch.at(smoothing).size(), 2u);

    FreeEdge* first = Tessellation::createFreeEdge(mesh, v[0], Tessellation::createVertex(mesh, {-1, 0, 0}));
    FreeEdge* second = Tessellation::createFreeEdge(mesh, v[2], Tessellation::createVertex(mesh, {3, 0, 0}));
    auto* style = new LineStyleAttribute("", mesh, {}, 0);
    style->setFlag(second);
    const auto byStyle = mesh->groupFreeEdgesByLineStyle();
    ASSERT_EQ(byStyle.size(), 2u);
    EXPECT_EQ(byStyle.begin()->second, std::vector<FreeEdge*>{first});
    EXPECT_EQ(byStyle.at(style), std::vector<FreeEdge*>{second});
}

TEST_F(FlagAttributeTest, AccessorsTakeTheNewestMatch) {
    auto* older = new TextureCoordinatesAttribute(mesh, "", 1);
    auto* newer = new TextureCoordinatesAttribute(mesh, "", 1);
    new TextureCoordinatesAttribute(mesh, "", 0);
    auto* weights = new VertexWeightAttribute("", mesh);
    EXPECT_EQ(mesh->getTextureCoordinatesAttribute(1), newer);
    EXPECT_NE(mesh->getTextureCoordinatesAttribute(1), older);
    EXPECT_EQ(mesh->getTextureCoordinatesAttribute(2), nullptr);
    EXPECT_EQ(mesh->getTextureCoordinatesAttributes().size(), 3u);
    EXPECT_TRUE(mesh->hasTextureCoordinates());
    EXPECT_EQ(mesh->getVertexWeightAttribute(), weights);
    EXPECT_EQ(mesh->getFreeVertexColorAttribute(), nullptr);
    EXPECT_FALSE(mesh->hasFreeVertexColors());
    EXPECT_FALSE(mesh->hasSkinning());
    EXPECT_EQ(mesh->getAttributesOfType(TypeCode::TessellationVertexFieldAttribute).size(), 4u);
    EXPECT_EQ(mesh->getAllAttributes().front(), weights);
    EXPECT_EQ(mesh->findAttributeOfType(TypeCode::TessellationFieldAttribute), nullptr);
    EXPECT_EQ(mesh->findAttributeOfKind(TypeCode::TessellationFieldAttribute), weights);
}

TEST_F(FlagAttributeTest, FlagsPassToAnEmptyAttribute) {
    auto* from = new PatchAttribute("from", mesh);
    auto* to = new PatchAttribute("to", mesh);
    from->setFlags({q[0], q[3]});
    from->transferFlagsTo(to);
    EXPECT_EQ(from->getFlaggedCount(), 0);
    EXPECT_EQ(to->getFlaggedElements(), (std::vector<Element*>{q[3], q[0]}));
    EXPECT_FALSE(from->isFlagged(q[0]));
    from->setFlag(q[1]);
    EXPECT_EQ(Tests::messageOf<ExceptionNotYetImplemented>([&] { from->transferFlagsTo(to); }),
              "Not yet implemented");
    from->transferFlagsTo(from);
    EXPECT_EQ(from->getFlaggedCount(), 1);
}

// A material deleted while a coloured patch uses it: the patch drops it, so
// a save writes no id of a gone entity.
TEST_F(FlagAttributeTest, ADeletedMaterialLeavesThePatchesThatUsedIt) {
    Mtl::OrmelMaterial::instance();
    auto* doomed = new Mtl::Material("doomed", nullptr, false);
    auto* coloured = new ColoredPatchAttribute("", mesh, doomed, 0);
    auto* cad = new CADPatchAttribute("", mesh);
    cad->setMaterial(doomed);
    std::vector<Core::PropertyHandle> properties;
    coloured->listProperties(properties);
    ASSERT_FALSE(properties.empty());
    EXPECT_EQ(properties.back().getName(), "Material");
    EXPECT_EQ(properties.back().getValueAsString(), std::to_string(doomed->getId()));

    std::unique_ptr<TessellationAttributeStaticMeshPrivate> twin(coloured->makeStaticMeshStorage());
    auto& patchTwin = static_cast<MaterialPatchStaticMeshPrivate&>(*twin);
    EXPECT_EQ(patchTwin.material, doomed);

    Core::OrmelCore::instance()->getDataBase().deleteEntities({doomed});
    EXPECT_EQ(patchTwin.material, nullptr);
    EXPECT_EQ(coloured->getMaterial(), nullptr);
    EXPECT_EQ(cad->getMaterial(), nullptr);
    properties.clear();
    coloured->listProperties(properties);
    EXPECT_EQ(properties.back().getValueAsString(), "0");
    // Saved, the patch's record ends with no material (id 0).
    Core::Testing::MemoryStream stream;
    {
        Core::Serializer serializer(stream);
        coloured->saveTo(serializer, false);
    }
    std::uint32_t materialId = 1;
    std::memcpy(&materialId, stream.bytes.data() + stream.bytes.size() - 4, 4);
    EXPECT_EQ(materialId, 0u);
}

} // namespace
} // namespace Ormel::Polygonal
