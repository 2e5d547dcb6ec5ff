// Vertices (kinds and merges), loop edits and builders, coedge splits and
// edge moves, the edge splitter's record and shape neighbourhoods.

#include "TopologyTestSupport.h"

#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Topology/EdgeSplitter.h"
#include "ErrorMessages.h"
#include "Geom/Matrix4.h"

#include <functional>

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class LoopEditsTest : public TopologySession {
public:
    // A face on the plane whose single loop is the given coedges, taken as
    // they are (no orientation check).
    Face* faceOn(const std::vector<std::pair<Edge*, bool>>& uses) {
        std::vector<CoEdge*> coedges;
        for (const auto& [edge, orientation] : uses)
            coedges.push_back(new CoEdge(edge, orientation));
        return new Face(plane, {new Loop(coedges)}, false, false);
    }

    // A closed edge on the square path from `at` back to it.
    static Edge* closedEdgeAt(Vertex* at) {
        const Geom::Point3 p = at->getPosition();
        auto* path = new PolylineCurve({p, p + Geom::Point3(1, 0, 0), p + Geom::Point3(1, 1, 0),
                                        p + Geom::Point3(0, 1, 0), p},
                                       {0, 1, 2, 3, 4});
        return new Edge(path, path->getBounds(), at, at, nullptr);
    }

    static bool alive(std::uint32_t id) { return Core::getEntity(id) != nullptr; }

    // A loop of `count` free coedges on separate unit segments.
    static Loop* strip(int count, std::vector<CoEdge*>& coedges, std::vector<bool> orientations = {}) {
        for (int i = 0; i < count; ++i) {
            Edge* edge = segment(new Vertex({double(i), 0, 0}), new Vertex({double(i + 1), 0, 0}));
            coedges.push_back(new CoEdge(edge, orientations.empty() || orientations[static_cast<std::size_t>(i)]));
        }
        return new Loop(coedges);
    }
};

TEST_F(LoopEditsTest, VertexKindsFollowTheDomainsOfItsEdges) {
    struct KindCase {
        const char* name;
        std::function<void(LoopEditsTest&, Vertex*)> build;
        int kind;
    };
    auto far = [](double x, double y) { return new Vertex({x, y, 0}); };
    const KindCase cases[] = {
        {"no edge", [](LoopEditsTest&, Vertex*) {}, Vertex::NonManifold},
        {"one free edge", [&](LoopEditsTest&, Vertex* v) { segment(v, far(1, 0)); }, Vertex::Boundary},
        {"two free edges",
         [&](LoopEditsTest&, Vertex* v) {
             segment(v, far(1, 0));
             segment(far(0, 1), v);
         },
         Vertex::Regular},
        {"three free edges",
         [&](LoopEditsTest&, Vertex* v) {
             for (int i = 1; i <= 3; ++i)
                 segment(v, far(i, 1));
         },
         Vertex::NonManifold},
        {"a free and a face edge",
         [&](LoopEditsTest& t, Vertex* v) {
             segment(v, far(1, 0));
             t.faceOn({{segment(v, far(0, 1)), true}});
         },
         Vertex::NonManifold},
        {"a free closed edge", [](LoopEditsTest&, Vertex* v) { closedEdgeAt(v); }, Vertex::Regular},
        {"a closed edge bounding a face", [](LoopEditsTest& t, Vertex* v) { t.faceOn({{closedEdgeAt(v), true}}); },
         Vertex::Boundary},
        {"the corner of a square face",
         [](LoopEditsTest& t, Vertex* v) {
             t.faceOn({{segment(v, new Vertex({1, 0, 0})), true}, {segment(new Vertex({1, 0, 0}), v), true}});
         },
         Vertex::Boundary},
        {"one boundary edge and nothing else", [&](LoopEditsTest& t, Vertex* v) { t.faceOn({{segment(v, far(1, 0)), true}}); },
         Vertex::SingularBoundary},
        {"two boundary edges and a manifold one",
         [&](LoopEditsTest& t, Vertex* v) {
             Vertex* a = far(1, 0);
             Edge* shared = segment(v, a);
             t.faceOn({{shared, true}, {segment(a, v), true}});
             t.faceOn({{shared, false}, {segment(v, a), true}});
         },
         Vertex::Boundary},
        {"one boundary edge, the rest manifold",
         [&](LoopEditsTest& t, Vertex* v) {
             Edge* shared = segment(v, far(1, 0));
             t.faceOn({{shared, true}});
             t.faceOn({{shared, false}});
             t.faceOn({{segment(v, far(0, 1)), true}});
         },
         Vertex::SingularBoundary},
        {"three boundary edges",
         [&](LoopEditsTest& t, Vertex* v) {
             for (int i = 1; i <= 3; ++i)
                 t.faceOn({{segment(v, far(i, 2)), true}});
         },
         Vertex::NonManifold},
        {"an edge of three faces",
         [&](LoopEditsTest& t, Vertex* v) {
             Vertex* a = far(1, 0);
             Edge* shared = segment(v, a);
             for (int i = 0; i < 3; ++i)
                 t.faceOn({{shared, true}, {segment(a, v), true}});
         },
         Vertex::NonManifold},
    };
    for (const KindCase& c : cases) {
        auto* vertex = new Vertex({0, 0, 0});
        vertex->addPreventDestroy();
        c.build(*this, vertex);
        EXPECT_EQ(vertex->getTopologicalKind(), c.kind) << c.name;
    }
}

TEST_F(LoopEditsTest, MergingMovesEdgesAndDestroysWhatDegenerates) {
    // Into itself: nothing.
    auto* lone = new Vertex({0, 0, 0});
    Edge* kept = segment(lone, new Vertex({1, 0, 0}));
    EXPECT_FALSE(lone->merge(lone, true, true, nullptr));
    EXPECT_EQ(lone->getEdges().size(), 1u);

    // A free vertex of a model only leaves the model.
    auto* model = new Model(0.02);
    auto* free = new Vertex({5, 0, 0});
    model->addShape(free);
    EXPECT_FALSE(lone->merge(free, true, true, nullptr));
    EXPECT_EQ(free->getModel(), nullptr);
    EXPECT_TRUE(model->getVertices().empty());
    EXPECT_TRUE(alive(free->getId()));

    // The far end of a short free edge merged into its near end: the edge
    // degenerates and goes, and so does the near end, which had no other.
    auto* near = new Vertex({0, 0, 1});
    auto* farEnd = new Vertex({0.001, 0, 1});
    Edge* shortEdge = segment(near, farEnd);
    const std::uint32_t ids[] = {near->getId(), farEnd->getId(), shortEdge->getId()};
    std::list<Edge*> destroyed;
    EXPECT_TRUE(near->merge(farEnd, true, true, &destroyed));
    EXPECT_EQ(destroyed, std::list<Edge*>{shortEdge});
    for (std::uint32_t id : ids)
        EXPECT_FALSE(alive(id)) << id;

    // Without destroying degenerated edges the edge closes on the target,
    // listed twice; without release the source survives, empty.
    auto* target = new Vertex({0, 0, 2});
    auto* source = new Vertex({0.001, 0, 2});
    Edge* closing = segment(target, source);
    EXPECT_FALSE(target->merge(source, false, false, nullptr));
    EXPECT_EQ(target->getEdges(), (std::vector<Edge*>{closing, closing}));
    EXPECT_EQ(closing->getEndVertex(), target);
    EXPECT_TRUE(alive(source->getId()));
    EXPECT_TRUE(source->getEdges().empty());

    // A closed edge on the source (listed twice) moves whole.
    auto* ring = new Vertex({9, 9, 9});
    Edge* loopEdge = closedEdgeAt(ring);
    auto* onto = new Vertex({9, 9, 9});
    const std::uint32_t ringId = ring->getId();
    EXPECT_FALSE(onto->merge(ring, true, true, nullptr));
    EXPECT_EQ(loopEdge->getStartVertex(), onto);
    EXPECT_EQ(loopEdge->getEndVertex(), onto);
    EXPECT_EQ(onto->getEdges().size(), 2u);
    EXPECT_FALSE(alive(ringId));
    destroyEntity(kept);
    destroyEntity(model);
}

TEST_F(LoopEditsTest, BuildingALoopWeldsClonesOrRefuses) {
    // Three segments of a triangle, each with its own coincident ends.
    auto triangle = [] {
        const Geom::Point3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        std::vector<CoEdge*> coedges;
        for (int i = 0; i < 3; ++i)
            coedges.push_back(new CoEdge(segment(new Vertex(corners[i]), new Vertex(corners[(i + 1) % 3])), true));
        return coedges;
    };
    auto distinctVertices = [](const Loop* loop) {
        std::set<Vertex*> vertices;
        for (const CoEdge* coedge : loop->getCoEdges()) {
            vertices.insert(coedge->getEdge()->getStartVertex());
            vertices.insert(coedge->getEdge()->getEndVertex());
        }
        return vertices.size();
    };
    std::vector<CoEdge*> welded = triangle();
    std::vector<std::uint32_t> vertexIds;
    for (CoEdge* coedge : welded)
        vertexIds.push_back(coedge->getEdge()->getEndVertex()->getId());
    Loop* weldedLoop = new Loop(welded, true, true);
    EXPECT_EQ(distinctVertices(weldedLoop), 3u);
    for (const CoEdge* coedge : weldedLoop->getCoEdges())
        EXPECT_EQ(coedge->getEndVertex(), coedge->getNext()->getStartVertex());
    for (std::uint32_t id : vertexIds)
        EXPECT_FALSE(alive(id)) << "merged away and released";
    Loop* loose = new Loop(triangle(), false, true);
    EXPECT_EQ(distinctVertices(loose), 6u);

    // A coedge already in a loop is cloned, on a copy of its edge.
    CoEdge* taken = weldedLoop->getCoEdge(0);
    Loop* second = new Loop({taken}, false, true);
    EXPECT_NE(second->getCoEdge(0), taken);
    EXPECT_NE(second->getEdgeAt(0), taken->getEdge());
    EXPECT_EQ(taken->getLoop(), weldedLoop);
    EXPECT_EQ(weldedLoop->getCoEdgeCount(), 3u);

    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([] { new Loop(std::vector<CoEdge*>{}, false, true); }), "empty loop");
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { loose->setCoEdges({}, false, true); }), "empty loop");
    EXPECT_EQ(loose->getCoEdgeCount(), 3u);
    for (Loop* loop : {weldedLoop, loose, second})
        destroyEntity(loop);
}

TEST_F(LoopEditsTest, ReversingAndWalkingTheLoop) {
    std::vector<CoEdge*> c;
    Loop* loop = strip(3, c, {true, false, true});
    loop->reverse();
    EXPECT_EQ(loop->getCoEdges(), (std::vector<CoEdge*>{c[2], c[1], c[0]}));
    const bool expected[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loop->getOrientationAt(i), expected[i]);
        EXPECT_EQ(loop->getCoEdge(i)->getIndex(), i);
    }
    EXPECT_EQ(c[2]->getPrevious(), c[0]);
    EXPECT_EQ(c[0]->getNext(), c[2]);
    EXPECT_EQ(loop->getCoEdgeIndex(c[1]->getEdge(), true), 1);
    EXPECT_EQ(loop->getCoEdgeIndex(c[1]->getEdge(), false), -1);
    EXPECT_NEAR(loop->getLength(), 3, 1e-9);
    destroyEntity(loop);
}

TEST_F(LoopEditsTest, RemovingCoEdgesKeepsOrReleasesTheirEdges) {
    std::vector<CoEdge*> c;
    Loop* loop = strip(4, c);
    Edge* keptEdge = c[1]->getEdge();
    Edge* goneEdge = c[2]->getEdge();
    const std::uint32_t goneIds[] = {goneEdge->getId(), goneEdge->getEndVertex()->getId(), c[2]->getId()};
    loop->removeCoEdgeAt(1, false);
    EXPECT_TRUE(alive(keptEdge->getId()));
    EXPECT_TRUE(keptEdge->getCoEdges().empty());
    EXPECT_EQ(loop->getCoEdges(), (std::vector<CoEdge*>{c[0], c[2], c[3]}));
    EXPECT_EQ(c[2]->getIndex(), 1);
    loop->removeCoEdgeAt(1, true);
    for (std::uint32_t id : goneIds)
        EXPECT_FALSE(alive(id)) << id;
    // A coedge of another loop: refused, nothing changes.
    std::vector<CoEdge*> other;
    Loop* elsewhere = strip(1, other);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { loop->removeCoEdge(other[0], true); }),
              "The coEdge, which has to be removed, is not in the list");
    EXPECT_EQ(loop->getCoEdgeCount(), 2u);
    // Several at once, by index.
    loop->removeCoEdgesAt({0, 1}, true);
    EXPECT_EQ(loop->getCoEdgeCount(), 0u);
    destroyEntity(keptEdge);
    for (Loop* each : {loop, elsewhere})
        destroyEntity(each);
}

TEST_F(LoopEditsTest, ReplacementsTakeThePlaceInTheDirectionOfTravel) {
    std::vector<CoEdge*> c;
    Loop* loop = strip(3, c, {true, false, true});
    std::vector<CoEdge*> pieces;
    Loop* source = strip(3, pieces);
    source->clear(false);
    loop->replaceCoEdge(1, pieces, true);
    EXPECT_EQ(loop->getCoEdges(), (std::vector<CoEdge*>{c[0], pieces[2], pieces[1], pieces[0], c[2]}));
    for (std::size_t i = 0; i < loop->getCoEdgeCount(); ++i)
        EXPECT_EQ(loop->getCoEdge(static_cast<int>(i))->getIndex(), static_cast<int>(i));
    destroyEntity(loop);
    destroyEntity(source);

    struct RangeCase {
        int first, last;
        std::vector<int> left; // the coedges that stay, around the new one (-1)
    };
    const RangeCase ranges[] = {{3, 1, {-1, 2}}, {1, 2, {0, -1, 3, 4}}, {4, 0, {-1, 1, 2, 3}}, {2, 2, {0, 1, -1, 3, 4}}};
    for (const RangeCase& range : ranges) {
        std::vector<CoEdge*> five;
        Loop* ring = strip(5, five);
        auto* replacement = new CoEdge(segment(new Vertex({0, 5, 0}), new Vertex({1, 5, 0})), true);
        ring->replaceCoEdgeRange(range.first, range.last, replacement, true);
        std::vector<CoEdge*> expected;
        for (int i : range.left)
            expected.push_back(i < 0 ? replacement : five[static_cast<std::size_t>(i)]);
        EXPECT_EQ(ring->getCoEdges(), expected) << range.first << ".." << range.last;
        EXPECT_EQ(replacement->getLoop(), ring);
        destroyEntity(ring);
    }
}

TEST_F(LoopEditsTest, ALoopAlongAClosedCurveCutsItAtItsCorners) {
    // Nothing long enough: "empty loop", and no vertex left behind (ids are
    // handed out in order in a fresh session).
    auto* tiny = new PolylineCurve({{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 0}}, {0, 1, 2, 3});
    tiny->addPreventDestroy();
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { new Loop(tiny); }), "empty loop");
    auto* marker = new Vertex({0, 0, 0});
    for (std::uint32_t id = tiny->getId() + 1; id < marker->getId(); ++id)
        EXPECT_FALSE(alive(id)) << id;
    destroyEntity(marker);

    // A closed polyline through the corners of a square.
    auto* square = new PolylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {0, 1, 2, 3, 4});
    Loop* loop = new Loop(square);
    ASSERT_EQ(loop->getCoEdgeCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(loop->getOrientationAt(i));
        EXPECT_EQ(loop->getEdgeAt(i)->getCurve(), square);
        EXPECT_EQ(loop->getCoEdge(i)->getEndVertex(), loop->getCoEdge(i)->getNext()->getStartVertex());
    }
    EXPECT_NEAR(loop->getEdgeAt(1)->getBounds().min, 1 + 1e-12, 1e-15);
    std::vector<Vertex*> starts;
    loop->getStartVertices(starts);
    EXPECT_EQ(std::set<Vertex*>(starts.begin(), starts.end()).size(), 4u);
    EXPECT_EQ(loop->getEdgeAt(3)->getEndVertex(), loop->getEdgeAt(0)->getStartVertex());

    // A piece shorter than the precision is absorbed by the next one.
    auto* notched = new PolylineCurve({{0, 0, 0}, {1, 0, 0}, {1.005, 0.005, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
                                      {0, 1, 1.001, 2, 3, 4});
    Loop* absorbed = new Loop(notched);
    EXPECT_EQ(absorbed->getCoEdgeCount(), 4u);

    // A whole circle: one closed edge on the first vertex.
    auto* circle = new CircleCurve(1, Geom::Matrix4());
    auto* whole = new BoundedCurve(circle, {0, 2 * M_PI});
    Loop* ring = new Loop(whole);
    ASSERT_EQ(ring->getCoEdgeCount(), 1u);
    EXPECT_EQ(ring->getEdgeAt(0)->getStartVertex(), ring->getEdgeAt(0)->getEndVertex());

    for (Loop* each : {loop, absorbed, ring})
        destroyEntity(each);
}

TEST_F(LoopEditsTest, CopiesOnClonedEdgesAndLoopsOverTheSameEdges) {
    std::vector<Edge*> edges;
    Loop* loop = polygonLoop(square(0, 0, 1), &edges);
    Core::CloneMap map;
    Loop* copy = loop->copyOnClonedEdges(map);
    ASSERT_EQ(copy->getCoEdgeCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map.getSource(copy->getEdgeAt(i)), edges[static_cast<std::size_t>(i)]);
        EXPECT_EQ(copy->getOrientationAt(i), loop->getOrientationAt(i));
    }
    // A second copy through the same map reuses the copied edges.
    Loop* again = loop->copyOnClonedEdges(map);
    EXPECT_EQ(again->getEdgeAt(2), copy->getEdgeAt(2));
    EXPECT_EQ(again->getLoopsWithSameEdges(), (std::vector<Loop*>{copy, again}));
    EXPECT_EQ(loop->getLoopsWithSameEdges(), std::vector<Loop*>{loop});
    // A loop over some of the edges only is not the same.
    Loop* part = new Loop({new CoEdge(edges[0], false)}, false, true);
    EXPECT_EQ(part->getLoopsWithSameEdges(), std::vector<Loop*>{part});
    EXPECT_EQ(loop->getLoopsWithSameEdges(), std::vector<Loop*>{loop});
    for (Loop* each : {part, again, copy, loop})
        destroyEntity(each);
}

TEST_F(LoopEditsTest, CoEdgesFollowSplitsWithTheirCurvesAndSamplings) {
    Edge* edge = segment(new Vertex({0, 0, 0}), new Vertex({4, 0, 0}));
    const Bounds1D bounds = edge->getBounds();
    const double t = bounds.min + (bounds.max - bounds.min) * 0.25;
    auto* uv = new SegmentCurve({0, 0, 0}, {4, 0, 0});
    const Bounds1D uvBounds = uv->getBounds();
    auto* onPlane = new CoEdge(edge, false, plane, uv);
    auto* plain = new CoEdge(edge, true);
    std::vector<Edge*> pieces{segment(edge->getStartVertex(), new Vertex({1, 0, 0})),
                              segment(new Vertex({1, 0, 0}), edge->getEndVertex())};
    std::vector<CoEdge*> out;
    onPlane->splitAt(t, pieces, out);
    plain->split({t}, pieces, out);
    ASSERT_EQ(out.size(), 4u);
    // An empty sampling bounds the 2D curve at t itself.
    auto* first = dynamic_cast<BoundedCurve*>(out[0]->getCurve2D());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getBounds().min, uvBounds.min);
    EXPECT_EQ(first->getBounds().max, t);
    EXPECT_EQ(out[1]->getCurve2D()->getBounds().min, t);
    EXPECT_EQ(out[1]->getCurve2D()->getBounds().max, uvBounds.max);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(out[static_cast<std::size_t>(i)]->getOrientation());
        EXPECT_EQ(out[static_cast<std::size_t>(i)]->getLoop(), nullptr);
        EXPECT_EQ(out[static_cast<std::size_t>(i) + 2]->getSurface(), nullptr);
        EXPECT_TRUE(out[static_cast<std::size_t>(i) + 2]->getOrientation());
    }
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { plain->split({t, t + 0.1}, pieces, out); }),
              "A split coedge needs one piece more than split parameters");
    for (CoEdge* coedge : out)
        destroyEntity(coedge);
}

TEST_F(LoopEditsTest, MovingACoEdgeToATwinFlipsItWhenTheTwinRunsBack) {
    auto* a = new Vertex({0, 0, 0});
    auto* b = new Vertex({2, 0, 0});
    Edge* forward = segment(a, b);
    Edge* backward = segment(b, a);
    Edge* sameWay = segment(a, b);
    auto* uv = new SegmentCurve({0, 0, 0}, {2, 0, 0});
    auto* coedge = new CoEdge(forward, true, plane, uv);
    const std::uint32_t uvId = uv->getId();
    coedge->setEdge(forward, true);
    EXPECT_EQ(coedge->getEdge(), forward);
    coedge->setEdge(backward, false);
    EXPECT_TRUE(alive(forward->getId())) << "kept without release";
    EXPECT_FALSE(coedge->getOrientation());
    EXPECT_FALSE(alive(uvId)) << "the old 2D curve went with its last user";
    // The reversed 2D curve still runs with the new edge's parameter.
    const Geom::Point3 start = coedge->getCurve2D()->evaluate(coedge->getCurve2D()->getBounds().min);
    EXPECT_NEAR(start.x, 2, 1e-9);
    EXPECT_GE(coedge->getSampling().first.size(), 2u);
    EXPECT_EQ(coedge->getStartVertex(), a);

    auto* plain = new CoEdge(forward, true);
    const std::uint32_t forwardId = forward->getId();
    plain->setEdge(sameWay, true);
    EXPECT_TRUE(plain->getOrientation());
    EXPECT_FALSE(alive(forwardId)) << "released with its last coedge";
    EXPECT_TRUE(alive(a->getId())) << "its vertices still have edges";
    for (CoEdge* each : {coedge, plain})
        destroyEntity(each);
}

TEST_F(LoopEditsTest, TheSplitterRecordsPiecesAndDestroysWhatItSplit) {
    std::vector<std::uint32_t> splitIds;
    std::vector<std::uint32_t> currentIds;
    Loop* loop = nullptr;
    {
        EdgeSplitter splitter;
        Edge* edge = segment(new Vertex({0, 0, 0}), new Vertex({1, 0, 0}));
        const Bounds1D bounds = edge->getBounds();
        auto at = [&](double f) { return bounds.min + (bounds.max - bounds.min) * f; };
        loop = new Loop({new CoEdge(edge, true)}, false, true);
        EXPECT_EQ(splitter.split(edge, {at(0.3), at(0.6)}).size(), 2u);
        std::vector<Edge*> firstPieces;
        splitter.getSplitEdges(edge, firstPieces);
        ASSERT_EQ(firstPieces.size(), 3u);
        EXPECT_EQ(loop->getCoEdgeCount(), 3u);
        // A second split of the first edge goes to the middle piece only.
        const std::vector<Vertex*> made = splitter.split(edge, {at(0.45)});
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->getPosition().x, 0.45, 1e-12);
        std::vector<Edge*> pieces;
        splitter.getSplitEdges(edge, pieces);
        EXPECT_EQ(pieces.size(), 4u);
        EXPECT_EQ(pieces.front(), firstPieces.front());
        EXPECT_EQ(loop->getCoEdgeCount(), 4u);
        // Outside every piece: nothing.
        EXPECT_EQ(splitter.splitAt(edge, at(1.5)), nullptr);
        EXPECT_TRUE(splitter.split(edge, {}).empty());
        ASSERT_NE(splitter.splitAt(edge, at(0.8)), nullptr);
        EXPECT_EQ(loop->getCoEdgeCount(), 5u);
        // A split edge destroyed early is skipped by the splitter later.
        destroyEntity(firstPieces[1]);
        splitIds = {edge->getId(), firstPieces[2]->getId()};
        pieces.clear();
        splitter.getSplitEdges(firstPieces[0], pieces);
        splitter.getSplitEdges(firstPieces[2], pieces);
        for (Edge* piece : pieces)
            currentIds.push_back(piece->getId());
    }
    for (std::uint32_t id : splitIds)
        EXPECT_FALSE(alive(id)) << id;
    for (std::uint32_t id : currentIds)
        EXPECT_TRUE(alive(id)) << "a piece in use stays " << id;
    destroyEntity(loop);
}

TEST_F(LoopEditsTest, NeighboursShareALowerShape) {
    // Two squares side by side sharing the edge x = 1, and a third touching
    // the second only at a corner.
    auto* shared0 = new Vertex({1, 0, 0});
    auto* shared1 = new Vertex({1, 1, 0});
    Edge* middle = segment(shared0, shared1);
    auto side = [&](double x0, Vertex* low, Vertex* high, bool right) {
        auto* a = new Vertex({x0, 0, 0});
        auto* b = new Vertex({x0, 1, 0});
        std::vector<std::pair<Edge*, bool>> uses{{segment(right ? low : a, right ? a : low), true},
                                                 {segment(right ? a : b, right ? b : a), true},
                                                 {segment(right ? b : high, right ? high : b), true},
                                                 {middle, !right}};
        return faceOn(uses);
    };
    Face* left = side(0, shared0, shared1, false);
    Face* right = side(2, shared0, shared1, true);
    Face* corner = faceOn({{segment(shared1, new Vertex({1, 2, 0})), true}});
    EXPECT_EQ(Shape::getAdjacentShapes(left), (std::vector<Shape*>{right}));
    const std::vector<Shape*> aroundMiddle = Shape::getAdjacentShapes(middle);
    EXPECT_EQ(aroundMiddle.size(), 5u) << "two edges at each end of it, and the corner face's";
    EXPECT_TRUE(std::is_sorted(aroundMiddle.begin(), aroundMiddle.end(),
                               [](Shape* x, Shape* y) { return x->getId() < y->getId(); }));
    EXPECT_EQ(asEdge(shared0), nullptr);
    EXPECT_EQ(asEdge(middle), middle);
    EXPECT_EQ(asDomain(left), left);
    EXPECT_EQ(asDomain(middle), nullptr);
    for (Face* face : {left, right, corner})
        destroyEntity(face);
}

} // namespace
} // namespace Ormel::CAD
