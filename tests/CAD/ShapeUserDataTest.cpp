// User data on the CAD shapes: one slot registry for every shape kind, and
// values given back to their module when the shape goes.

#include "TopologyTestSupport.h"

#include "CAD/Topology/ShapeUserData.h"

#include <functional>
#include <map>

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

// A client of shape user data: holds one slot and counts what it is given
// back, per value.
class SlotHolder : public Core::UserDataModule {
public:
    SlotHolder() : id(ShapeUserDataManager::instance()->allocateId(this)) {}
    ~SlotHolder() override { ShapeUserDataManager::instance()->releaseId(id); }
    void releaseUserData(Core::UserDataManager* manager, std::uint32_t slot, void* value) override {
        EXPECT_EQ(manager, ShapeUserDataManager::instance());
        EXPECT_EQ(slot, id);
        ++released[value];
    }

    const std::uint32_t id;
    std::map<void*, int> released;
};

class ShapeUserDataTest : public TopologySession {};

TEST_F(ShapeUserDataTest, EveryShapeKindTakesSlotsOfTheOneManager) {
    SlotHolder first;
    SlotHolder second;
    Face* face = squareFace(0, 0, 1);
    auto* body = new Body(new ClosedShell({{face, true}}), {});
    Edge* edge = face->getLoops()[0]->getCoEdges()[0]->getEdge();
    Vertex* vertex = edge->getStartVertex();
    int values[4] = {};
    const std::vector<Shape*> shapes{vertex, edge, face, body};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        shapes[i]->setUserData(first.id, &values[i]);
        EXPECT_EQ(shapes[i]->getUserData(second.id), nullptr);
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ(shapes[i]->getUserData(first.id), &values[i]) << shapes[i]->getTypeName();

    // A shape's block lives while one of its slots holds a value.
    vertex->setUserData(second.id, &values[3]);
    vertex->removeUserData(first.id);
    EXPECT_EQ(vertex->getUserData(second.id), &values[3]);
    vertex->removeUserData(second.id);
    EXPECT_EQ(vertex->getUserDataBlock(), nullptr);
    // Removing hands nothing back: the client took the value away itself.
    EXPECT_TRUE(first.released.empty());
    EXPECT_TRUE(second.released.empty());
    destroyEntity(body);
}

TEST_F(ShapeUserDataTest, ValuesGoBackToTheirModuleOnceWhenShapesGo) {
    struct Row {
        const char* what;
        // Makes shapes in a model, sets `values` on them, then makes them go.
        std::function<void(SlotHolder&, int*)> run;
        int expectedValues;
    };
    const Row rows[] = {
        {"a free vertex destroyed",
         [](SlotHolder& slot, int* values) {
             Model model(0.02);
             auto* vertex = new Vertex({0, 0, 0});
             model.addShape(vertex);
             vertex->setUserData(slot.id, &values[0]);
             destroyEntity(vertex);
             EXPECT_TRUE(model.isEmpty());
         },
         1},
        {"a model destroyed with its face and the face's edges",
         [this](SlotHolder& slot, int* values) {
             auto* model = new Model(0.02);
             Face* face = squareFace(0, 0, 1);
             model->addShape(face);
             face->setUserData(slot.id, &values[0]);
             int next = 1;
             for (CoEdge* coedge : face->getLoops()[0]->getCoEdges())
                 coedge->getEdge()->setUserData(slot.id, &values[next++]);
             destroyEntity(model);
         },
         5},
        {"shapes left to the session's end",
         [this](SlotHolder& slot, int* values) {
             Face* face = squareFace(0, 0, 1);
             face->setUserData(slot.id, &values[0]);
             face->getLoops()[0]->getCoEdges()[0]->getEdge()->getStartVertex()->setUserData(slot.id, &values[1]);
             core->resetSession(true);
         },
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SlotHolder slot;
        int values[8] = {};
        row.run(slot, values);
        EXPECT_EQ(static_cast<int>(slot.released.size()), row.expectedValues);
        for (int i = 0; i < row.expectedValues; ++i)
            EXPECT_EQ(slot.released[&values[i]], 1) << "value " << i;
    }
}

} // namespace
} // namespace Ormel::CAD
