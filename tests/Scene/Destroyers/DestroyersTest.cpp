// Destroying lists of occurrences and selections: entries taken with an
// earlier entry's sub-tree are skipped, prototypes leave their instances
// their content, and sub-element items never reach a destroyed occurrence
// or a destroyed B-rep entity.

#include "Scene/Editing/EditingTestSupport.h"

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/TopologyTestSupport.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Destroyers/SelectionDestroyer.h"
#include "Scene/Selection/PartSelection.h"
#include "Scene/Shapes/BRepShape.h"

namespace Ormel::Scene {
namespace {

using Testing::meshPart;

class DestroyersTest : public Testing::SceneSession {
protected:
    // a > b > c, and d beside a.
    void SetUp() override {
        SceneSession::SetUp();
        a = child(root(), "a");
        b = child(a, "b");
        c = child(b, "c");
        d = child(root(), "d");
    }
    std::vector<std::string> rootChildren() const {
        std::vector<std::string> names;
        for (Occurrence* occurrence : root()->getChildren())
            names.push_back(occurrence->getName());
        return names;
    }

    Occurrence* a = nullptr;
    Occurrence* b = nullptr;
    Occurrence* c = nullptr;
    Occurrence* d = nullptr;
};

TEST_F(DestroyersTest, EntriesTakenWithAnEarlierSubTreeAreSkippedInEitherOrder) {
    struct ListCase {
        const char* label;
        std::vector<int> order;  // 0 a, 1 b, 2 c, 3 d
    };
    const std::vector<ListCase> cases{
        {"ancestor first", {0, 2, 1}},
        {"descendant first", {2, 1, 0}},
        {"duplicates", {1, 1, 0, 1}},
        {"with a sibling", {3, 0, 2}},
    };
    for (const ListCase& listCase : cases) {
        SetUp();
        std::vector<Occurrence*> all{a, b, c, d};
        std::vector<Occurrence*> list;
        for (int index : listCase.order)
            list.push_back(all[static_cast<std::size_t>(index)]);
        OccurrencesDestroyer destroyer(list);
        destroyer.run();
        EXPECT_TRUE(destroyer.remainingOccurrences().empty()) << listCase.label;
        std::vector<std::string> expected;
        if (std::find(listCase.order.begin(), listCase.order.end(), 3) == listCase.order.end())
            expected.push_back("d");
        EXPECT_EQ(rootChildren(), expected) << listCase.label;
        TearDown();
    }
}

TEST_F(DestroyersTest, APrototypeLeavesItsInstancesTheirContent) {
    Occurrence* prototype = child(root(), "prototype");
    meshPart(prototype);
    prototype->setMaterial(new Mtl::Material("paint", nullptr, true));
    Occurrence* first = child(a, "first", prototype);
    Occurrence* second = child(d, "second", prototype);
    OccurrencesDestroyer destroyer({prototype});
    destroyer.run();
    for (Occurrence* instance : {first, second}) {
        EXPECT_EQ(instance->getPrototype(), nullptr);
        auto* part = dynamic_cast<Part*>(instance->getComponent(TypeCode::Part, false));
        ASSERT_NE(part, nullptr);
        ASSERT_NE(part->getTessellatedShape(), nullptr);
        EXPECT_EQ(part->getTessellatedShape()->getMesh()->triangleCount(), 1);
        ASSERT_NE(instance->getMaterial(), nullptr);
        EXPECT_EQ(instance->getMaterial()->getName(), "paint");
    }
    EXPECT_EQ(rootChildren(), (std::vector<std::string>{"a", "d"}));
}

TEST_F(DestroyersTest, AnItemOfAnOccurrenceDestroyedEarlierIsSkipped) {
    // The whole occurrence comes first (lower id); the sub-element item of
    // its child's part must not reach the destroyed child.
    meshPart(b);
    Selection selection;
    auto* triangles = new Part::PartSelection();
    triangles->editMeshSelection().indices.triangles = {0};
    selection.add(std::vector<Selectioned>{Selectioned(a), Selectioned(b, triangles)});
    SelectionDestroyer destroyer(&selection);
    destroyer.run();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(rootChildren(), (std::vector<std::string>{"d"}));
}

TEST_F(DestroyersTest, SubElementItemsDestroyOnlyTheSelectedTriangles) {
    Part* part = createPart(d);
    auto* mesh = Testing::makeStaticTriangle({0, 0, 0});
    mesh->editVertices().push_back({5, 5, 5});
    mesh->editTriangles().push_back({1, 2, 3});
    new TessellatedShape(part, mesh);
    Selection selection;
    auto* triangles = new Part::PartSelection();
    triangles->editMeshSelection().indices.triangles = {1};
    selection.add(std::vector<Selectioned>{Selectioned(a), Selectioned(d, triangles)});
    SelectionDestroyer destroyer(&selection);
    destroyer.run();
    EXPECT_EQ(rootChildren(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(part->getTessellatedShape()->getMesh()->triangleCount(), 1);
}

class BRepSelectionDestroyTest : public Testing::SceneSession {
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
    CAD::Face* square() {
        std::vector<CAD::Vertex*> corners{new CAD::Vertex({0, 0, 0}), new CAD::Vertex({1, 0, 0}),
                                          new CAD::Vertex({1, 1, 0}), new CAD::Vertex({0, 1, 0})};
        std::vector<CAD::CoEdge*> coedges;
        for (std::size_t i = 0; i < 4; ++i) {
            auto* line = new CAD::SegmentCurve(corners[i]->getPosition(), corners[(i + 1) % 4]->getPosition());
            coedges.push_back(new CAD::CoEdge(
                new CAD::Edge(line, line->getBounds(), corners[i], corners[(i + 1) % 4], nullptr), true));
        }
        return new CAD::Face(plane, {new CAD::Loop(coedges)}, true, true);
    }

    CAD::Testing::PlaneDouble* plane = nullptr;
};

TEST_F(BRepSelectionDestroyTest, ABodyAndOneOfItsFacesAreDestroyedOnce) {
    Occurrence* occurrence = child(root(), "solid");
    Part* part = createPart(occurrence);
    auto* model = new CAD::Model(0.01);
    CAD::Face* face = square();
    auto* body = new CAD::Body(new CAD::ClosedShell({{face, true}}), {});
    model->addShape(body);
    CAD::Face* other = square();
    model->addShape(other);
    new BRepShape(part, model);

    Selection selection;
    auto* faces = new Part::PartSelection();
    faces->editBRepEntities() = {body, face, face->getCoEdges().front()->getEdge()};
    selection.add(Selectioned(occurrence, faces));
    SelectionDestroyer destroyer(&selection);
    destroyer.run();
    std::vector<CAD::Face*> left;
    model->getAllFaces(left, true, nullptr);
    EXPECT_EQ(left, std::vector<CAD::Face*>{other});
    EXPECT_TRUE(model->getBodies().empty());
}

} // namespace
} // namespace Ormel::Scene
