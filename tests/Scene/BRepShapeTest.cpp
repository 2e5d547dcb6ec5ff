// B-rep shapes: a part holds a CAD model through one, follows the model's
// changes and end, shares cloned models, and keeps the model across a
// project file.

#include "SceneTestSupport.h"

#include "CAD/TopologyTestSupport.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/SystemTestSupport.h"
#include "Material/Material.h"
#include "Scene/Shapes/BRepShape.h"

#include <sstream>

namespace Ormel::Scene {
namespace {

using CAD::Testing::PlaneDouble;
using CAD::Testing::planeDoubleCode;

// Counts what the shape tells its owner.
class CountingOwner : public ShapeReferencer {
public:
    Core::Entity* getReferencerEntity() override { return nullptr; }
    void shapeChanged(Shape*) override { ++changes; }
    void unregisterShape(Shape*) override { ++unregistered; }
    int changes = 0;
    int unregistered = 0;
};

class BRepShapeTest : public Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        CAD::OrmelCAD::instance()->registerEntityMaker(
            planeDoubleCode, [] { return new PlaneDouble(Core::Entity::Unregistered{}); });
        plane = new PlaneDouble;
        plane->addPreventDestroy();
    }
    void TearDown() override {
        SceneSession::TearDown();
        CAD::OrmelCAD::instance()->registerEntityMaker(planeDoubleCode, nullptr);
    }

    static CAD::Edge* segment(CAD::Vertex* a, CAD::Vertex* b) {
        auto* line = new CAD::SegmentCurve(a->getPosition(), b->getPosition());
        return new CAD::Edge(line, line->getBounds(), a, b, nullptr);
    }
    CAD::Face* squareFace(double x, double y, double size) {
        std::vector<CAD::Vertex*> corners{new CAD::Vertex({x, y, 0}), new CAD::Vertex({x + size, y, 0}),
                                          new CAD::Vertex({x + size, y + size, 0}), new CAD::Vertex({x, y + size, 0})};
        std::vector<CAD::CoEdge*> coedges;
        for (std::size_t i = 0; i < 4; ++i)
            coedges.push_back(new CAD::CoEdge(segment(corners[i], corners[(i + 1) % 4]), true));
        return new CAD::Face(plane, {new CAD::Loop(coedges)}, true, true);
    }
    // Two bodies (one with a material), a free face with its own material,
    // a free edge with a line style.
    CAD::Model* buildModel() {
        auto* model = new CAD::Model(0.01);
        auto* steel = new Mtl::Material("steel", nullptr, false);
        auto* paint = new Mtl::Material("paint", nullptr, false);
        auto* first = new CAD::Body(new CAD::ClosedShell({{squareFace(0, 0, 2), true}}), {});
        first->setBodyMaterial(steel);
        auto* second = new CAD::Body(new CAD::ClosedShell({{squareFace(5, 0, 1), false}}), {});
        CAD::Face* free = squareFace(9, 0, 1);
        free->setDomainMaterial(paint);
        CAD::Edge* edge = segment(new CAD::Vertex({0, 5, 0}), new CAD::Vertex({3, 5, 0}));
        CAD::EdgeLineStyle style;
        style.width = 4;
        edge->setLineStyle(&style);
        for (CAD::Shape* shape : std::initializer_list<CAD::Shape*>{first, second, free, edge})
            model->addShape(shape);
        return model;
    }

    static std::string printout(const CAD::Model* model) {
        std::ostringstream out;
        out << "precision " << model->getPrecision() << "\n";
        for (const CAD::Body* body : model->getBodies()) {
            out << "body " << (body->getMaterial() ? body->getMaterial()->getName() : "-");
            for (const CAD::ClosedShell* shell : body->getShells())
                for (const CAD::OrientedDomain& member : shell->getOrientedDomains())
                    out << " member " << member.orientation << " box "
                        << member.domain->computeAABB().low.toString();
            out << "\n";
        }
        std::vector<CAD::Face*> faces;
        model->getAllFaces(faces, true, nullptr);
        for (const CAD::Face* face : faces)
            out << "face " << (face->getInheritedMaterial() ? face->getInheritedMaterial()->getName() : "-") << " "
                << face->getCoEdges().size() << " " << face->classify({0.5, 0.5}) << "\n";
        for (const CAD::Edge* edge : model->getEdges())
            out << "edge " << edge->getLength() << " style " << (edge->hasLineStyle() ? edge->getLineStyle()->width : 0)
                << "\n";
        return out.str();
    }

    PlaneDouble* plane = nullptr;
};

TEST_F(BRepShapeTest, AModelHeldByAPartSurvivesAProjectFile) {
    Occurrence* occurrence = child(root(), "body");
    Part* part = createPart(occurrence);
    EXPECT_TRUE(part->isEmpty());
    CAD::Model* model = buildModel();
    auto* shape = new BRepShape(part, model);
    EXPECT_EQ(part->getBRepShapeInitial(), shape);
    EXPECT_FALSE(part->isEmpty());
    const std::string before = printout(model);
    const std::uint32_t partId = part->getId();

    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "part.olm";
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();
    auto* loaded = dynamic_cast<Part*>(Core::getEntity(partId));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->getBRepShapeInitial(), nullptr);
    EXPECT_EQ(loaded->getBRepShapeInitial()->getReferencer(), loaded);
    CAD::Model* loadedModel = loaded->getBRepShapeInitial()->getModel();
    ASSERT_NE(loadedModel, nullptr);
    EXPECT_EQ(printout(loadedModel), before);
    EXPECT_FALSE(loaded->isEmpty());
    std::set<Mtl::Material*> materials;
    loaded->getBRepShapeInitial()->collectMaterials(materials);
    EXPECT_EQ(materials.size(), 2u);
    // The loaded shape follows its model again (on the plane read back).
    std::vector<CAD::Face*> faces;
    loadedModel->getAllFaces(faces, true, nullptr);
    plane = static_cast<PlaneDouble*>(faces.front()->getSurface());
    const std::string boxBefore = loaded->getBRepShapeInitial()->getAABB().high.toString();
    loadedModel->addShape(squareFace(20, 20, 1));
    EXPECT_NE(loaded->getBRepShapeInitial()->getAABB().high.toString(), boxBefore);
}

TEST_F(BRepShapeTest, TheShapeFollowsItsModelsChangesAndEnd) {
    CountingOwner owner;
    auto* model = new CAD::Model(0.02);
    auto* shape = new BRepShape(&owner, model);
    const int afterSetting = owner.changes;
    model->addShape(squareFace(0, 0, 1));
    EXPECT_GT(owner.changes, afterSetting);
    EXPECT_EQ(shape->computeAABB().high.x, 1);
    // Setting the same model again still goes through both notifications.
    const int beforeSame = owner.changes;
    shape->setModel(model);
    EXPECT_EQ(owner.changes, beforeSame + 1);
    model->addShape(squareFace(3, 0, 1));
    EXPECT_EQ(owner.changes, beforeSame + 2) << "observed once, not twice";
    CAD::destroyEntity(model);
    EXPECT_EQ(shape->getModel(), nullptr);
    EXPECT_FALSE(shape->computeAABB().isValid());
    shape->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(owner.unregistered, 1);
}

TEST_F(BRepShapeTest, DestroyingTheShapeWithOrWithoutUnlinking) {
    auto* kept = new CAD::Model(0.02);
    auto* loose = new BRepShape(nullptr, kept);
    loose->destroyIfRequested({false, false, true});
    ASSERT_NE(Core::getEntity(kept->getId()), nullptr);
    kept->addShape(squareFace(0, 0, 1)) /* no observer left to tell */;
    auto* owned = new CAD::Model(0.02);
    const std::uint32_t ownedId = owned->getId();
    auto* shape = new BRepShape(nullptr, owned);
    shape->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(ownedId), nullptr);
    CAD::destroyEntity(kept);
}

TEST_F(BRepShapeTest, ClonesThroughOneMapShareTheClonedModel) {
    auto* model = new CAD::Model(0.02);
    model->addShape(squareFace(0, 0, 1));
    auto* first = new BRepShape(nullptr, model);
    auto* second = new BRepShape(nullptr, model);
    Core::CloneMap map;
    auto* firstClone = static_cast<BRepShape*>(first->clone(map));
    auto* secondClone = static_cast<BRepShape*>(second->clone(map));
    EXPECT_NE(firstClone->getModel(), model);
    EXPECT_EQ(firstClone->getModel(), secondClone->getModel());
    EXPECT_EQ(firstClone->getModel()->getDomains().size(), 1u);
    // Merging moves the other model's shapes and lets the other shape go.
    auto* extra = new CAD::Model(0.02);
    extra->addShape(squareFace(4, 0, 1));
    auto* other = new BRepShape(nullptr, extra);
    const std::uint32_t otherId = other->getId();
    first->mergeFrom(other);
    EXPECT_EQ(model->getDomains().size(), 2u);
    EXPECT_EQ(Core::getEntity(otherId), nullptr);
}

} // namespace
} // namespace Ormel::Scene
