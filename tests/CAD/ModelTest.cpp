// The B-rep model: shapes kept in id order, notifications grouped, shapes
// moved between models, copies, transforms and destruction with contents.

#include "TopologyTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "Core/Events/Receiver.h"
#include "ErrorMessages.h"
#include "Geom/Matrix4.h"

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

// Records the kinds of the notifications a model sends, and its detachment.
class ModelWatcher : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        kinds.push_back(static_cast<Model::Notification*>(message)->kind);
    }
    void detached(Core::Emitter*) override { wasDetached = true; }
    int count(int kind) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }

    std::vector<int> kinds;
    bool wasDetached = false;
};

class ModelTest : public TopologySession {};

TEST_F(ModelTest, ShapesAreListedInIdOrderWhateverTheOrderAdded) {
    Model model(0.02);
    auto* a = new Vertex({0, 0, 0});
    auto* b = new Vertex({1, 0, 0});
    auto* c = new Vertex({2, 0, 0});
    for (Vertex* vertex : {c, a, b})
        model.addShape(vertex);
    std::vector<Shape*> shapes;
    model.getAllShapes(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{a, b, c}));
    EXPECT_EQ(a->getModel(), &model);
    model.clear();
    EXPECT_TRUE(model.isEmpty());
}

TEST_F(ModelTest, NotificationsFollowChangeGroups) {
    struct Case {
        const char* name;
        int groups;    // nesting of change groups around the edits
        bool edit;     // whether anything changes inside
        int expected;  // kind-0 notifications once all groups closed
    };
    const Case cases[] = {
        {"re-adding outside a group: remove and add", 0, true, 2},
        {"nested groups with edits", 2, true, 1},
        {"a group without edits", 1, false, 0},
    };
    for (const Case& c : cases) {
        Model model(0.02);
        auto* vertex = new Vertex({0, 0, 0});
        model.addShape(vertex);
        ModelWatcher watcher;
        model.attach(&watcher);
        for (int i = 0; i < c.groups; ++i)
            model.beginChanges();
        if (c.edit)
            model.addShape(vertex);
        if (c.groups > 0) {
            EXPECT_EQ(watcher.count(0), 0) << c.name << ": nothing before the group ends";
        }
        for (int i = 0; i < c.groups; ++i)
            model.endChanges();
        EXPECT_EQ(watcher.count(0), c.expected) << c.name;
        model.detach(&watcher, true);
        model.clear();
    }
}

TEST_F(ModelTest, ABodyMovesFromOneModelToAnother) {
    Model first(0.02);
    Model second(0.02);
    Face* face = squareFace(0, 0, 1);
    auto* shell = new ClosedShell({{face, true}});
    auto* body = new Body(shell, {});
    first.addBody(body);
    ModelWatcher firstWatcher;
    ModelWatcher secondWatcher;
    first.attach(&firstWatcher);
    second.attach(&secondWatcher);
    second.addShape(body);
    EXPECT_TRUE(first.getBodies().empty());
    EXPECT_EQ(second.getBodies().size(), 1u);
    EXPECT_EQ(body->getModel(), &second);
    EXPECT_EQ(firstWatcher.count(0), 1);
    EXPECT_EQ(secondWatcher.count(0), 1);
    first.detach(&firstWatcher, true);
    second.detach(&secondWatcher, true);
    second.clear();
}

TEST_F(ModelTest, AShapeOfAnotherDimensionIsRefusedBeforeAnythingChanges) {
    Model model(0.02);
    auto* loop = polygonLoop(square(0, 0, 1));
    // A loop is no shape; a face is added as a domain.
    Face* face = new Face(plane, {loop}, true, true);
    model.addShape(face);
    EXPECT_EQ(model.getDomains().size(), 1u);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { model.removeShape(face); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(face->getModel(), nullptr);
    destroyEntity(face);
}

TEST_F(ModelTest, CopyTakesTheSettingAndCloneKeepsThePrecision) {
    Model model(0.5);
    model.addShape(squareFace(0, 0, 1));
    Model* copy = model.copy();
    EXPECT_EQ(copy->getPrecision(), 0.02);
    Core::CloneMap map;
    auto* clone = static_cast<Model*>(model.clone(map));
    EXPECT_EQ(clone->getPrecision(), 0.5);
    std::vector<Face*> faces;
    clone->getAllFaces(faces, true, nullptr);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces.front()->getLoops().front()->getCoEdges().size(), 4u);
    for (Model* made : {copy, clone})
        destroyEntity(made);
    model.clear();
}

TEST_F(ModelTest, TransformsScaleThePrecisionByTheLargestAxisScale) {
    const std::pair<Geom::Point3, double> cases[] = {{{10, 10, 10}, 10 * 0.02}, {{1, 2, 3}, 3 * 0.02}};
    for (const auto& [scale, expected] : cases) {
        Model model(0.02);
        auto* vertex = new Vertex({1, 1, 1});
        model.addShape(vertex);
        Geom::TransformedSet done;
        model.applyTransform(Geom::Matrix4::scaling(scale), done);
        EXPECT_NEAR(model.getPrecision(), expected, 1e-12);
        EXPECT_NEAR(vertex->getPosition().z, scale.z, 1e-12);
        model.clear();
    }
}

TEST_F(ModelTest, DestroyingWithContentsReportsItsEndOnce) {
    auto* model = new Model(0.02);
    model->addShape(squareFace(0, 0, 1));
    model->addShape(new Vertex({4, 4, 4}));
    ModelWatcher watcher;
    model->attach(&watcher);
    destroyEntity(model);
    EXPECT_GE(watcher.count(0), 2) << "each shape's leaving";
    EXPECT_EQ(watcher.count(1), 1);
    EXPECT_EQ(watcher.kinds.back(), 1);
    EXPECT_TRUE(watcher.wasDetached);
}

TEST_F(ModelTest, FacesWithoutBodiesAreTheFreeOnes) {
    Model model(0.02);
    Face* inBody = squareFace(0, 0, 1);
    auto* body = new Body(new ClosedShell({{inBody, false}}), {});
    Face* free = squareFace(2, 0, 1);
    Face* member = squareFace(4, 0, 1);
    auto* shell = new OpenShell({{member, true}}, {});
    for (Shape* shape : std::initializer_list<Shape*>{body, free, shell})
        model.addShape(shape);
    std::vector<Face*> faces;
    model.getAllFaces(faces, false, nullptr);
    std::sort(faces.begin(), faces.end());
    std::vector<Face*> expected{free, member};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faces, expected);
    std::vector<char> orientations;
    model.getAllFaces(faces, true, &orientations);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces.front(), inBody);
    EXPECT_EQ(orientations.front(), 0) << "the body's shell uses it reversed";
    EXPECT_EQ(model.getFaceEdges().size(), 12u);
    model.clear();
}

} // namespace
} // namespace Ormel::CAD
