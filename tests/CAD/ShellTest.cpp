// Shells: membership and its referencer bookkeeping, faces with composed
// orientations through nested open shells, copies and the destroy cascade.

#include "TopologyTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "Core/Exception.h"
#include "ErrorMessages.h"
#include "Material/Material.h"

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class ShellTest : public TopologySession {
protected:
    static std::size_t referencerCount(const Domain* domain, const CADEntity* shell) {
        const std::vector<CADEntity*> referencers = domain->getReferencers();
        return static_cast<std::size_t>(std::count(referencers.begin(), referencers.end(), shell));
    }
};

TEST_F(ShellTest, AClosedShellTakesFreeFacesOutOfTheirModel) {
    auto* model = new Model(0.02);
    Face* a = squareFace(0, 0, 1);
    Face* b = squareFace(2, 0, 1);
    model->addShape(a);
    model->addShape(b);
    auto* shell = new ClosedShell({{a, true}, {b, false}});
    EXPECT_TRUE(model->getDomains().empty());
    for (Face* face : {a, b}) {
        EXPECT_EQ(face->getModel(), nullptr);
        EXPECT_EQ(face->getShells(), std::vector<Shell*>{shell});
    }
    // The shell itself lists neither referencers nor referenced entities.
    EXPECT_TRUE(shell->getReferencers().empty());
    EXPECT_TRUE(shell->getReferencedEntities().empty());
    EXPECT_EQ(shell->indexOf(b), 1);
    EXPECT_THROW(shell->indexOf(squareFace(5, 5, 1)), ExceptionShouldNotHappen);

    auto* empty = new ClosedShell(std::vector<OrientedDomain>{});
    EXPECT_FALSE(empty->computeAABB().isValid());
    std::vector<Face*> faces;
    empty->appendShellFaces(faces, nullptr);
    EXPECT_TRUE(faces.empty());
    destroyEntity(empty);
    destroyEntity(model);
}

TEST_F(ShellTest, ADomainListedTwiceHasTwoEntriesAndLosesOneAtATime) {
    Face* face = squareFace(0, 0, 1);
    Face* other = squareFace(3, 0, 1);
    auto* shell = new ClosedShell({{face, true}, {other, true}, {face, false}});
    EXPECT_EQ(referencerCount(face, shell), 2u);
    shell->removeDomain(face);
    EXPECT_EQ(referencerCount(face, shell), 1u);
    ASSERT_EQ(shell->getOrientedDomains().size(), 2u);
    EXPECT_EQ(shell->getOrientedDomains()[0].domain, other);
    EXPECT_FALSE(shell->getOrientedDomains()[1].orientation);
    // A non-member: nothing changes.
    shell->removeDomain(squareFace(9, 9, 1));
    EXPECT_EQ(shell->getOrientedDomains().size(), 2u);

    shell->addDomain({face, true});
    EXPECT_EQ(referencerCount(face, shell), 2u);
    // Replacing without release keeps the old member alive.
    Face* replacement = squareFace(6, 0, 1);
    shell->replaceDomain(0, {replacement, true}, false);
    EXPECT_EQ(shell->getOrientedDomains()[0].domain, replacement);
    EXPECT_TRUE(other->getReferencers().empty());
    EXPECT_FALSE(other->isDestroying());
    destroyEntity(other);
    destroyEntity(shell);
}

TEST_F(ShellTest, NestedOpenShellsComposeOrientations) {
    for (bool innerOrientation : {true, false}) {
        Face* face = squareFace(0, 0, 1);
        auto* inner = new OpenShell({{face, true}}, {});
        auto* outer = new OpenShell({{inner, innerOrientation}}, {});
        std::vector<Face*> faces;
        std::vector<char> orientations;
        outer->appendFaces(faces, &orientations);
        EXPECT_EQ(faces, std::vector<Face*>{face});
        EXPECT_EQ(orientations, std::vector<char>{static_cast<char>(innerOrientation ? 1 : 0)});
        EXPECT_EQ(outer->getReferencedEntities().back(), inner);
        destroyEntity(outer);
    }
    // A loop that belongs elsewhere fails the open shell before any member
    // is referenced.
    Face* owner = squareFace(0, 0, 1);
    Face* member = squareFace(2, 0, 1);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { new OpenShell({{member, true}}, {owner->getLoop(0)}); }),
              "Loop already has a domain");
    EXPECT_TRUE(member->getReferencers().empty());
    destroyEntity(owner);
    destroyEntity(member);
}

TEST_F(ShellTest, CopiesDropBoundariesAndKeepFlagAndMaterial) {
    auto* red = new Mtl::Material("red", nullptr, false);
    Face* face = squareFace(0, 0, 1);
    auto* open = new OpenShell({{face, false}}, {polygonLoop(square(0, 0, 1))});
    open->reverse(false);
    auto* body = new Body(new ClosedShell({{open, true}}), {});
    body->setBodyMaterial(red);
    Core::CloneMap map;
    auto* copy = dynamic_cast<OpenShell*>(open->clone(map));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLoopCount(), 0);
    EXPECT_FALSE(copy->getOrientation());
    EXPECT_EQ(copy->getOwnMaterial(), red) << "the inherited material becomes its own";
    ASSERT_EQ(copy->getOrientedDomains().size(), 1u);
    EXPECT_EQ(map.getSource(copy->getOrientedDomains()[0].domain), face);
    EXPECT_FALSE(copy->getOrientedDomains()[0].orientation);

    // A closed shell copied with a map reuses what the map already copied.
    Core::CloneMap shapes;
    auto* shapeCopy = dynamic_cast<OpenShell*>(open->cloneShape(shapes));
    ASSERT_NE(shapeCopy, nullptr);
    EXPECT_EQ(shapeCopy->getLoopCount(), 0);
    shapes.record(open, shapeCopy);
    auto* closedCopy = body->getShells().front()->cloneWithMap(shapes);
    EXPECT_EQ(closedCopy->getBody(), nullptr);
    EXPECT_EQ(closedCopy->getOrientedDomains()[0].domain, shapeCopy);
    // The copy of the closed shell is the open copy's only user.
    destroyEntity(closedCopy);
    destroyEntity(copy);
    destroyEntity(body);
}

TEST_F(ShellTest, DestroyingAClosedShellReleasesFacesNoOneElseUses) {
    Face* alone = squareFace(0, 0, 1);
    Face* shared = squareFace(2, 0, 1);
    auto* shell = new ClosedShell({{alone, true}, {shared, true}});
    auto* keeper = new ClosedShell({{shared, false}});
    const std::uint32_t aloneId = alone->getId();
    destroyEntity(shell);
    EXPECT_EQ(Core::getEntity(aloneId), nullptr);
    EXPECT_EQ(shared->getShells(), std::vector<Shell*>{keeper});
    destroyEntity(keeper);
}

TEST_F(ShellTest, CopyingAModelSharesCopiedEdgesBetweenCopiedFaces) {
    // Two squares side by side on one shared edge, in one body.
    std::vector<Edge*> leftEdges;
    Loop* left = polygonLoop(square(0, 0, 1), &leftEdges);
    Edge* shared = leftEdges[1];
    Vertex* low = shared->getStartVertex();
    Vertex* high = shared->getEndVertex();
    auto* farLow = new Vertex({2, 0, 0});
    auto* farHigh = new Vertex({2, 1, 0});
    Loop* right = new Loop({new CoEdge(segment(low, farLow), true), new CoEdge(segment(farLow, farHigh), true),
                            new CoEdge(segment(farHigh, high), true), new CoEdge(shared, false)},
                           false, true);
    Face* a = new Face(plane, {left}, true, false);
    Face* b = new Face(plane, {right}, true, false);
    auto* model = new Model(0.02);
    model->addShape(new Body(new ClosedShell({{a, true}, {b, false}}), {}));
    Model* copy = model->copy();
    ASSERT_EQ(copy->getBodies().size(), 1u);
    const Body* body = *copy->getBodies().begin();
    const std::vector<OrientedDomain>& members = body->getShells().front()->getOrientedDomains();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_FALSE(members[1].orientation);
    auto* copiedA = dynamic_cast<Face*>(members[0].domain);
    auto* copiedB = dynamic_cast<Face*>(members[1].domain);
    ASSERT_NE(copiedA, nullptr);
    ASSERT_NE(copiedB, nullptr);
    EXPECT_NE(copiedA, a);
    Edge* copiedShared = copiedA->getLoop(0)->getEdgeAt(1);
    EXPECT_NE(copiedShared, shared);
    EXPECT_EQ(copiedB->getLoop(0)->getEdgeAt(3), copiedShared);
    EXPECT_EQ(copiedShared->getCoEdges().size(), 2u);
    EXPECT_EQ(copiedA->classify({0.5, 0.5}), 0);
    destroyEntity(copy);
    destroyEntity(model);
}

} // namespace
} // namespace Ormel::CAD
