// Bodies, domains, faces and edges on the plane double: materials and their
// inheritance, loops, orientation, containment, projection, edge
// construction, chaining, splitting, merging and release.

#include "TopologyTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Topology/EdgeSplitter.h"
#include "Core/Events/Receiver.h"
#include "ErrorMessages.h"
#include "Material/Material.h"

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class TopologyTest : public TopologySession {
protected:
    static Mtl::Material* material(const char* name) { return new Mtl::Material(name, nullptr, false); }
};

// ---------------------------------------------------------------- body

TEST_F(TopologyTest, ABodyKeepsItsShellsInOrderAndTheirFacesInheritItsMaterial) {
    auto* outer = new ClosedShell({{squareFace(0, 0, 4), true}});
    auto* first = new ClosedShell({{squareFace(1, 1, 1), false}});
    auto* second = new ClosedShell({{squareFace(2, 2, 1), false}});
    auto* body = new Body(outer, {first, second});
    EXPECT_EQ(body->getShells(), (std::vector<ClosedShell*>{outer, first, second}));
    for (ClosedShell* shell : body->getShells())
        EXPECT_EQ(shell->getBody(), body);
    EXPECT_EQ(body->getLowerShapes().size(), 3u);

    Mtl::Material* m = material("m");
    body->setBodyMaterial(m);
    auto* face = static_cast<Face*>(outer->getDomains().front());
    EXPECT_EQ(face->getInheritedMaterial(), m);
    EXPECT_TRUE(face->hasMaterial());
    Mtl::Material* n = material("n");
    face->setDomainMaterial(n);
    EXPECT_EQ(face->getInheritedMaterial(), n);
    EXPECT_EQ(face->getOwnerKindName(), "Face " + std::to_string(face->getId()));
    destroyEntity(body);
}

TEST_F(TopologyTest, InheritanceLooksAtTheShellsInReferencerOrder) {
    Mtl::Material* m = material("m");
    struct Case {
        const char* name;
        bool openShellFirst;
        Mtl::Material* expectedInherited;
        bool expectedHas;
    };
    const Case cases[] = {
        // The shell registered last comes first: a body without material,
        // then one with M behind it.
        {"closed shells: first body bare, second with M", false, m, false},
        {"an open shell without material first", true, nullptr, false},
    };
    for (const Case& c : cases) {
        Face* face = squareFace(0, 0, 1);
        auto* withMaterial = new Body(new ClosedShell({{face, true}}), {});
        withMaterial->setBodyMaterial(m);
        Shape* front = nullptr;
        if (c.openShellFirst)
            front = new OpenShell({{face, true}}, {});
        else
            front = new Body(new ClosedShell({{face, true}}), {});
        EXPECT_EQ(face->getInheritedMaterial(), c.expectedInherited) << c.name;
        EXPECT_EQ(face->hasMaterial(), c.expectedHas) << c.name;
        destroyEntity(front);
        destroyEntity(withMaterial);
    }
}

TEST_F(TopologyTest, ADeletedMaterialIsForgottenByFacesAndBodies) {
    Mtl::Material* m = material("doomed");
    Face* face = squareFace(0, 0, 1);
    auto* body = new Body(new ClosedShell({{squareFace(3, 0, 1), true}}), {});
    face->setDomainMaterial(m);
    body->setBodyMaterial(m);
    m->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(face->getOwnMaterial(), nullptr);
    EXPECT_EQ(body->getMaterial(), nullptr);
    destroyEntity(face);
    destroyEntity(body);
}

// ---------------------------------------------------------------- domain

TEST_F(TopologyTest, LoopsBelongToOneDomain) {
    Face* face = squareFace(0, 0, 1);
    Loop* own = face->getLoops().front();
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { face->addLoop(own); }), "Loop already has a domain");
    Face* other = squareFace(5, 0, 1);
    EXPECT_EQ(face->getLoopIndex(other->getLoops().front()), -1);
    face->removeLoop(other->getLoops().front());
    EXPECT_EQ(other->getLoopCount(), 1) << "a loop of another domain stays";
    EXPECT_TRUE(face->hasCompatibleOrientation(face));
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { face->hasCompatibleOrientation(other); }),
              "The two domain's relative orientation cannot be determined because they have no common manifold edge");
    face->reverse(false);
    face->reverse(false);
    EXPECT_TRUE(face->getOrientation());
    destroyEntity(face);
    destroyEntity(other);
}

TEST_F(TopologyTest, NeighboursAlongOneEdgeRunItOppositeWays) {
    std::vector<Vertex*> corners = square(0, 0, 1);
    std::vector<Edge*> edges;
    Loop* left = polygonLoop(corners, &edges);
    // The right square shares the edge from (1, 0) to (1, 1), run backwards.
    auto* a = new Vertex({2, 0, 0});
    auto* b = new Vertex({2, 1, 0});
    Loop* right = new Loop({new CoEdge(segment(corners[1], a), true), new CoEdge(segment(a, b), true),
                            new CoEdge(segment(b, corners[2]), true), new CoEdge(edges[1], false)});
    Face* first = new Face(plane, {left}, true, true);
    Face* second = new Face(plane, {right}, true, true);
    EXPECT_TRUE(first->hasCompatibleOrientation(second));
    EXPECT_EQ(edges[1]->getDomains().size(), 2u);
    destroyEntity(first);
    EXPECT_EQ(edges[1]->getDomains(), (std::vector<Domain*>{second})) << "shared edge kept by the other face";
    destroyEntity(second);
}

TEST_F(TopologyTest, AnOpenShellAnswersEvaluationWithNotYetImplemented) {
    auto* shell = new OpenShell({{squareFace(0, 0, 1), true}}, {});
    EXPECT_EQ(Tests::messageOf<ExceptionNotYetImplemented>([&] { shell->evaluate({0.5, 0.5}); }),
              "Not yet implemented");
    EXPECT_EQ(Tests::messageOf<ExceptionNotYetImplemented>([&] { shell->evaluateMany({{0.5, 0.5}}); }),
              "Not yet implemented");
    destroyEntity(shell);
}

TEST_F(TopologyTest, ReleasingAFaceOfAShellTakesItOutAndTellsOnce) {
    struct MessageCounter : Core::SynchronousReceiver {
        int messages = 0;
        void handleMessage(Core::Emitter*, Core::Emitter::IMessage*) override { ++messages; }
    } counter;
    Face* face = squareFace(0, 0, 1);
    Face* kept = squareFace(2, 0, 1);
    auto* shell = new ClosedShell({{face, true}, {kept, true}});
    face->attach(&counter);
    Mtl::Material* m = material("kept");
    face->setDomainMaterial(m);
    destroyEntity(face);
    EXPECT_EQ(counter.messages, 1);
    EXPECT_EQ(shell->getDomains(), (std::vector<Domain*>{kept}));
    EXPECT_NE(Core::getEntity(m->getId()), nullptr) << "the material is not the face's";
    destroyEntity(shell);
}

// ---------------------------------------------------------------- face

TEST_F(TopologyTest, ClassificationInsideOutsideAndOnTheBoundary) {
    auto* hole = polygonLoop(square(1, 1, 1));
    Face* face = new Face(plane, {polygonLoop(square(0, 0, 3)), hole}, true, true);
    const std::pair<Geom::Point2, int> cases[] = {
        {{0.5, 0.5}, 0}, {{1.5, 1.5}, 1}, {{5, 5}, 1}, {{0, 1.5}, 2}, {{1, 1.5}, 2}, {{2.5, 2.9}, 0},
    };
    for (const auto& [uv, expected] : cases)
        EXPECT_EQ(face->classify(uv), expected) << uv.x << ", " << uv.y;
    const Bounds2D bounds = face->getParametricBounds();
    EXPECT_NEAR(bounds.u.min, 0, 1e-9);
    EXPECT_NEAR(bounds.v.max, 3, 1e-9);
    destroyEntity(face);
}

TEST_F(TopologyTest, OrientationChecksReverseLoopsOrTheFace) {
    // An inner loop given in the outer loop's sense is reversed.
    Loop* inner = polygonLoop(square(1, 1, 1));
    Face* withSurfaceOrientation = new Face(plane, {polygonLoop(square(0, 0, 3)), inner}, true, true);
    EXPECT_TRUE(withSurfaceOrientation->getOrientation());
    EXPECT_FALSE(inner->getCoEdges().front()->getOrientation());
    EXPECT_TRUE(withSurfaceOrientation->getParametricDomain().isLoopWellOriented(1));
    // A clockwise outer loop turns the face over instead.
    Loop* clockwise = polygonLoop(square(0, 0, 3, false));
    Loop* untouched = polygonLoop(square(1, 1, 1));
    Face* turned = new Face(plane, {clockwise, untouched}, false, true);
    EXPECT_FALSE(turned->getOrientation());
    EXPECT_TRUE(clockwise->getCoEdges().front()->getOrientation());
    EXPECT_TRUE(untouched->getCoEdges().front()->getOrientation());
    destroyEntity(withSurfaceOrientation);
    destroyEntity(turned);
}

TEST_F(TopologyTest, ProjectionIntoAHoleLandsOnTheHolesLoop) {
    Face* face = new Face(plane, {polygonLoop(square(0, 0, 3)), polygonLoop(square(1, 1, 1))}, true, true);
    Geom::Point3 projected;
    const Geom::Point2 uv = face->projectPoint({1.4, 1.5, 7}, &projected);
    EXPECT_NEAR(uv.x, 1.0, 1e-9);
    EXPECT_NEAR(uv.y, 1.5, 1e-9);
    EXPECT_NEAR(projected.x, 1.0, 1e-9);
    const Geom::Point2 inside = face->projectPoint({0.5, 2.5, -3}, &projected);
    EXPECT_NEAR(inside.x, 0.5, 1e-12);
    EXPECT_NEAR(projected.z, 0, 1e-12);
    Face* empty = new Face(plane, {}, true, false);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { empty->projectOnLoops({0, 0, 0}, nullptr, nullptr, nullptr); }),
              "unable to project a point on loops (probably a Face without loop)");
    destroyEntity(face);
    destroyEntity(empty);
}

TEST_F(TopologyTest, AReversedFaceNegatesDuAndDuvAndItsNormal) {
    Face* face = squareFace(0, 0, 1);
    std::vector<Geom::Point3> normals, du, dv;
    face->evaluateMany({{0.5, 0.5}}, &normals, &du, &dv);
    EXPECT_EQ(normals.front(), Geom::Point3(0, 0, 1));
    face->reverse(false);
    face->evaluateMany({{0.5, 0.5}}, &normals, &du, &dv);
    EXPECT_EQ(normals.front(), Geom::Point3(0, 0, -1));
    EXPECT_EQ(du.front(), Geom::Point3(-1, 0, 0));
    EXPECT_EQ(dv.front(), Geom::Point3(0, 1, 0));
    destroyEntity(face);
}

TEST_F(TopologyTest, FirstRayHitSkipsHolesWithinTheLimit) {
    Face* face = new Face(plane, {polygonLoop(square(0, 0, 3)), polygonLoop(square(1, 1, 1))}, true, true);
    double distance = 0;
    Geom::Point3 hit;
    EXPECT_TRUE(face->firstRayHit({{0.5, 0.5, 2}, {0, 0, -1}}, 10, &distance, &hit));
    EXPECT_NEAR(distance, 2, 1e-12);
    // Down through the hole: the plane is met once, inside the hole.
    EXPECT_FALSE(face->firstRayHit({{1.5, 1.5, 2}, {0, 0, -1}}, 10, &distance, &hit));
    EXPECT_FALSE(face->firstRayHit({{0.5, 0.5, 20}, {0, 0, -1}}, 10, &distance, &hit)) << "beyond the limit";
    destroyEntity(face);
}

TEST_F(TopologyTest, BuildingFacesOnAPlaneMakesOneFace) {
    std::vector<Face*> faces;
    buildFacesOnSurface(faces, plane, {polygonLoop(square(0, 0, 2)), polygonLoop(square(0.5, 0.5, 1))}, nullptr);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces.front()->getLoopCount(), 2);
    EXPECT_EQ(faces.front()->classify({1, 1}), 1);
    destroyEntity(faces.front());
}

// ---------------------------------------------------------------- edge

TEST_F(TopologyTest, EdgeConstructionFindsBoundsAndDirection) {
    auto* a = new Vertex({0, 0, 0});
    auto* b = new Vertex({2, 0, 0});
    auto* line = new LineCurve({0, 0, 0}, {1, 0, 0});
    auto* forward = new Edge(line, a, b);
    EXPECT_EQ(forward->getCurve(), line);
    EXPECT_NEAR(forward->getBounds().min, 0, 1e-12);
    EXPECT_NEAR(forward->getBounds().max, 2, 1e-12);
    EXPECT_NEAR(forward->getLength(), 2, 1e-9);
    // b before a along the line: the edge runs on a reversed copy.
    auto* backward = new Edge(line, b, a);
    EXPECT_NE(backward->getCurve(), line);
    EXPECT_LT(backward->getBounds().min, backward->getBounds().max);
    EXPECT_NEAR(backward->evaluate(backward->getBounds().min).x, 2, 1e-9);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { forward->computePolyline(); }), "Polyline already computed");
    EXPECT_EQ(forward->getVertexParameter(a), forward->getBounds().min);
    EXPECT_FALSE(forward->isClosed(true));
    destroyEntity(forward);
    destroyEntity(backward);
}

TEST_F(TopologyTest, ChainsStopWhereMoreThanTwoEdgesMeet) {
    std::vector<Edge*> first;
    std::vector<Edge*> second;
    // Two squares sharing the corner (1, 1).
    std::vector<Vertex*> a = square(0, 0, 1);
    std::vector<Vertex*> b{a[2], new Vertex({2, 1, 0}), new Vertex({2, 2, 0}), new Vertex({1, 2, 0})};
    Loop* left = polygonLoop(a, &first);
    Loop* right = polygonLoop(b, &second);
    std::set<Edge*, Core::EntityIdLess> one(first.begin(), first.end());
    const auto square1 = Edge::buildChains(one);
    ASSERT_EQ(square1.size(), 1u);
    EXPECT_EQ(square1.front().size(), 4u);
    for (const auto& [edge, forward] : square1.front())
        EXPECT_TRUE(forward);
    std::set<Edge*, Core::EntityIdLess> both(first.begin(), first.end());
    both.insert(second.begin(), second.end());
    const auto chains = Edge::buildChains(both);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_EQ(chains[0].size(), 4u);
    EXPECT_EQ(chains[1].size(), 4u);
    destroyEntity(left);
    destroyEntity(right);
}

TEST_F(TopologyTest, SplittingReplacesEveryCoEdgeInLoopOrder) {
    std::vector<Vertex*> corners = square(0, 0, 1);
    std::vector<Edge*> edges;
    Loop* loop = polygonLoop(corners, &edges);
    Face* face = new Face(plane, {loop}, true, true);
    Edge* bottom = edges[0];
    EdgeLineStyle style;
    style.width = 3;
    bottom->setLineStyle(&style);
    EdgeSplitMap splits;
    std::vector<CoEdge*> made;
    const std::vector<Vertex*> vertices = bottom->splitAtParameters({0.25, 0.5}, false, &splits, &made);
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_NEAR(vertices[0]->getPosition().x, 0.25, 1e-12);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(loop->getCoEdges().size(), 6u);
    for (std::size_t i = 0; i < loop->getCoEdges().size(); ++i)
        EXPECT_EQ(loop->getCoEdges()[i]->getIndex(), static_cast<std::int32_t>(i));
    ASSERT_EQ(splits[bottom].size(), 3u);
    EXPECT_EQ(splits[bottom][1]->getStartVertex(), vertices[0]);
    EXPECT_EQ(splits[bottom][2]->getLineStyle()->width, 3);
    EXPECT_TRUE(bottom->getCoEdges().empty()) << "the source survives without coedges";
    EXPECT_EQ(face->classify({0.5, 0.5}), 0);
    const std::vector<std::vector<double>> refused = {{0.5, 0.25}, {0}, {1.5}, {0.3, 0.3}};
    for (const std::vector<double>& parameters : refused)
        EXPECT_EQ(Tests::messageOf<ExceptionCAD>(
                      [&] { splits[bottom][2]->splitAtParameters(parameters, true, nullptr, nullptr); }),
                  "Invalid split parameters");
    destroyEntity(face);
    destroyEntity(bottom);
}

TEST_F(TopologyTest, SplittingWithReleaseLetsTheSourceGo) {
    std::vector<Edge*> edges;
    Loop* loop = polygonLoop(square(0, 0, 1), &edges);
    Face* face = new Face(plane, {loop}, true, true);
    const std::uint32_t id = edges[2]->getId();
    EdgeSplitMap splits;
    edges[2]->splitAt(0.5, true, &splits, nullptr);
    EXPECT_EQ(Core::getEntity(id), nullptr);
    EXPECT_TRUE(splits.empty());
    EXPECT_EQ(loop->getCoEdges().size(), 5u);
    destroyEntity(face);
}

TEST_F(TopologyTest, AnEdgeInNoLoopIsReleasedAndSplitWithoutWaiting) {
    Edge* edge = segment(new Vertex({0, 0, 0}), new Vertex({1, 0, 0}));
    auto* loose = new CoEdge(edge, true);
    const std::uint32_t looseId = loose->getId();
    std::vector<CoEdge*> made;
    edge->splitAt(0.5, false, nullptr, &made);
    EXPECT_EQ(Core::getEntity(looseId), nullptr);
    EXPECT_EQ(made.size(), 2u);
    Edge* piece = made.front()->getEdge();
    const std::uint32_t madeId = made.front()->getId();
    destroyEntity(piece);
    EXPECT_EQ(Core::getEntity(madeId), nullptr) << "destroyed with its edge";
    destroyEntity(edge);
}

TEST_F(TopologyTest, MergingMovesCoEdgesAndTurnsThemToTheSurvivor) {
    auto* a = new Vertex({0, 0, 0});
    auto* b = new Vertex({1, 0, 0});
    Edge* keep = segment(a, b);
    Edge* other = segment(b, a);
    auto* coedge = new CoEdge(other, true);
    keep->merge(other, false);
    EXPECT_EQ(coedge->getEdge(), keep);
    EXPECT_FALSE(coedge->getOrientation());
    EXPECT_TRUE(other->getCoEdges().empty());
    Edge* stranger = segment(a, new Vertex({5, 0, 0}));
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { keep->merge(stranger, false); }),
              "Vertices must be merged to merge two edges");
    keep->setLineStyle(nullptr);
    EdgeLineStyle style;
    keep->setLineStyle(&style);
    EXPECT_TRUE(keep->hasLineStyle());
    keep->setLineStyle(nullptr);
    EXPECT_FALSE(keep->hasLineStyle());
    for (Core::Entity* entity : std::initializer_list<Core::Entity*>{coedge, other, stranger})
        destroyEntity(static_cast<CADEntity*>(entity));
}

} // namespace
} // namespace Ormel::CAD
