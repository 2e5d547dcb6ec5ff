// Where materials are used, and merging equivalent ones: uses hidden in a
// kept B-rep shape, an alternative tree outside every variant, instances
// and variant values all survive the merge and the clean-up of unused
// materials.

#include "Scene/Editing/EditingTestSupport.h"

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/TopologyTestSupport.h"
#include "Core/LogTestSupport.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/OrmelMaterial.h"
#include "Scene/Materials/MaterialAssignmentTraverser.h"
#include "Scene/Shapes/BRepShape.h"
#include "Scene/Variants/AlternativeTree.h"
#include "Scene/Variants/VariantDefinition.h"

namespace Ormel::Scene {
namespace {

class MaterialMergeTest : public Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        CAD::OrmelCAD::instance()->registerEntityMaker(
            CAD::Testing::planeDoubleCode, [] { return new CAD::Testing::PlaneDouble(Core::Entity::Unregistered{}); });
        plane = new CAD::Testing::PlaneDouble;
        plane->addPreventDestroy();
    }
    void TearDown() override {
        SceneSession::TearDown();
        CAD::OrmelCAD::instance()->registerEntityMaker(CAD::Testing::planeDoubleCode, nullptr);
    }
    Mtl::Material* colour(const std::string& name, float red) {
        return library().createColorMaterial(name, {red, 0.5f, 0.5f, 1}, true);
    }
    static Mtl::MaterialLibrary& library() { return Mtl::OrmelMaterial::instance()->getLibrary(); }
    CAD::Face* triangleFace() {
        std::vector<CAD::Vertex*> corners{new CAD::Vertex({0, 0, 0}), new CAD::Vertex({1, 0, 0}),
                                          new CAD::Vertex({0, 1, 0})};
        std::vector<CAD::CoEdge*> coedges;
        for (std::size_t i = 0; i < 3; ++i) {
            auto* line = new CAD::SegmentCurve(corners[i]->getPosition(), corners[(i + 1) % 3]->getPosition());
            coedges.push_back(new CAD::CoEdge(
                new CAD::Edge(line, line->getBounds(), corners[i], corners[(i + 1) % 3], nullptr), true));
        }
        return new CAD::Face(plane, {new CAD::Loop(coedges)}, true, true);
    }
    static bool alive(Mtl::Material* material, std::uint32_t id) {
        return material != nullptr && Core::getEntity(id) == material;
    }

    CAD::Testing::PlaneDouble* plane = nullptr;
};

TEST_F(MaterialMergeTest, UsesInKeptShapesAndAlternativeTreesSurviveTheMerge) {
    Mtl::Material* m = colour("M", 0.1f);
    Mtl::Material* mTwin = colour("M twin", 0.1f);
    Mtl::Material* n = colour("N", 0.2f);
    Mtl::Material* unused = colour("unused", 0.3f);
    const std::uint32_t mId = m->getId();
    const std::uint32_t nId = n->getId();

    // A part showing its tessellated shape and keeping a B-rep shape whose
    // face uses M.
    Occurrence* holder = child(root(), "part");
    Part* part = Testing::meshPart(holder);
    auto* model = new CAD::Model(0.01);
    CAD::Face* face = triangleFace();
    face->setDomainMaterial(m);
    model->addShape(face);
    new BRepShape(part, model);
    ASSERT_EQ(part->getActiveShape(), part->getTessellatedShape());
    // An instance inheriting the twin from its prototype.
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    prototype->setMaterial(mTwin);
    Occurrence* instance = child(root(), "instance", prototype);
    // An alternative tree outside every variant, using N.
    Occurrence* otherRoot = new Occurrence("other root", nullptr);
    child(otherRoot, "in the tree")->setMaterial(n);
    new AlternativeTree("other", otherRoot);

    std::string log;
    std::int32_t remaining = 0;
    {
        Core::Testing::ConsoleText console;
        remaining = mergeEquivalentMaterials(materialsOrAll({m, mTwin, n, unused}), true);
        log = console.text();
    }
    EXPECT_NE(log.find(std::to_string(library().getMaterialCount() + 1) + " materials were merged into " +
                       std::to_string(remaining) + " remaining materials\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(remaining, static_cast<std::int32_t>(library().getMaterialCount()));
    EXPECT_TRUE(alive(m, mId));
    EXPECT_TRUE(alive(n, nId));
    std::vector<Mtl::Material*> left;
    library().listMaterials(left);
    EXPECT_EQ(std::count(left.begin(), left.end(), unused), 0);
    EXPECT_EQ(instance->getMaterial(), m);
    EXPECT_TRUE(instance->isMaterialSet());
    EXPECT_EQ(prototype->getMaterial(), m);
    EXPECT_EQ(face->getOwnMaterial(), m);

    MaterialAssignmentTraverser usage;
    usage.traverse(root());
    usage.traverse(otherRoot);
    EXPECT_NE(usage.getUsage(m, false), nullptr);
    ASSERT_NE(usage.getUsage(n, false), nullptr);
    EXPECT_EQ(usage.getUsage(m, false)->materialOwners.size(), 1u);

    Core::Testing::ConsoleText console;
    mergeEquivalentMaterials(materialsOrAll({m, n}));
    EXPECT_NE(console.text().find("The scene contains no identical material\n"), std::string::npos)
        << console.text();
}

TEST_F(MaterialMergeTest, VariantValuesNameMaterialsOnlyByAWholeNonZeroId) {
    Mtl::Material* m = colour("M", 0.1f);
    const std::string id = std::to_string(m->getId());
    struct ReferenceCase {
        std::string text;
        bool names;
    };
    for (const ReferenceCase& referenceCase : {ReferenceCase{" 00" + id, true}, ReferenceCase{id, true},
                                               ReferenceCase{"0x" + id, false}, ReferenceCase{id + "ab", false},
                                               ReferenceCase{"0", false}, ReferenceCase{"", false}})
        EXPECT_EQ(materialFromReferenceText(referenceCase.text) == m, referenceCase.names) << referenceCase.text;
}

TEST_F(MaterialMergeTest, TheTraverserLeavesNoSlotBehind) {
    Mtl::Material* m = colour("M", 0.1f);
    Occurrence* holder = child(root(), "holder");
    holder->setMaterial(m);
    {
        MaterialAssignmentTraverser usage;
        usage.traverse(root());
        EXPECT_EQ(usage.getUsage(m, false)->occurrences, std::vector<Occurrence*>{holder});
    }
    EXPECT_EQ(holder->getUserDataBlock(), nullptr);
    EXPECT_EQ(m->getUserDataBlock(), nullptr);
}

} // namespace
} // namespace Ormel::Scene
