// Chains of edges: leaf and composed chains read both ways, their editing
// refusals, the pools they come from and the builders that link loose edges
// and chains. Edges are free edges between named points, so each expected
// walk is written out by hand.

#include "../PolygonalTestSupport.h"
#include "../../ErrorMessages.h"

#include "Polygonal/Chains/ChainBuilders.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

using Tests::messageOf;
using Tests::NO_EXCEPTION;

// Points named by letters; each edge a free edge from its first to its
// second letter. Positions are given where lengths matter.
class ChainTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    void TearDown() override {
        EXPECT_FALSE(mesh->checkFlags());
        MeshSession::TearDown();
    }

public:
    Vertex* at(char name, Geom::Point3 position = {0, 0, 0}) {
        Vertex*& vertex = points[name];
        if (vertex == nullptr) {
            if (position == Geom::Point3{0, 0, 0})
                position = {double(name - 'a'), double((name - 'a') * (name - 'a')), 0};
            vertex = Tessellation::createVertex(mesh, position);
            names[vertex] = name;
        }
        return vertex;
    }
    // "ab" is the edge from a to b, made once.
    Edge* edge(const std::string& ends) {
        Edge*& made = edges[ends];
        if (made == nullptr)
            made = Tessellation::createFreeEdge(mesh, at(ends[0]), at(ends[1]));
        return made;
    }
    // The walk as letters: "abc" for a to b to c.
    std::string walk(const IMeshChain& chain, bool forward = true) {
        std::string text;
        for (const Vertex* vertex : chain.getVertices(forward, true))
            text += names.at(vertex);
        return text;
    }
    // The oriented edges as "ab+ bc-" (+ along the stored edge).
    std::string oriented(const std::vector<OrientedEdge>& list) {
        std::string text;
        for (const OrientedEdge& e : list)
            text += std::string(text.empty() ? "" : " ") + names.at(e.edge->getFirstVertex()) +
                    names.at(e.edge->getSecondVertex()) + (e.forward ? "+" : "-");
        return text;
    }
    MeshChain* chainOf(const std::vector<std::string>& list) {
        MeshChain* chain = factories.newMeshChain();
        for (const std::string& ends : list)
            chain->pushBack(edge(ends));
        return chain;
    }

    Tessellation* mesh = nullptr;
    MeshChainFactories factories;
    std::map<char, Vertex*> points;
    std::map<const Vertex*, char> names;
    std::map<std::string, Edge*> edges;
};

TEST_F(ChainTest, OneEdgeAndItsReversedView) {
    MeshChain* chain = chainOf({"ab"});
    EXPECT_EQ(chain->getStartVertex(true), at('a'));
    EXPECT_EQ(chain->getEndVertex(true), at('b'));
    EXPECT_FALSE(chain->isClosed());
    const OrientedMeshChain reversed(chain, false);
    EXPECT_EQ(reversed.getStartVertex(true), at('b'));
    EXPECT_EQ(reversed.getEndVertex(true), at('a'));
    EXPECT_EQ(oriented(reversed.getEdges(true)), "ab-");
    // Read backwards, the reversed view is the chain itself.
    EXPECT_EQ(oriented(reversed.getEdges(false)), "ab+");
    EXPECT_EQ(reversed.getOtherEnd(at('b')), at('a'));
    EXPECT_EQ(reversed.getOtherEnd(at('c')), nullptr);
}

TEST_F(ChainTest, ClosedTriangleLoop) {
    at('a', {0, 0, 0});
    at('b', {3, 0, 0});
    at('c', {0, 4, 0});
    MeshChain* loop = chainOf({"ab", "bc", "ca"});
    EXPECT_TRUE(loop->isClosed());
    EXPECT_EQ(loop->getVertices(true, false).size(), 3u);
    EXPECT_EQ(walk(*loop), "abca");
    EXPECT_EQ(walk(*loop, false), "acba");
    EXPECT_DOUBLE_EQ(loop->getDiameter(), 5);
    EXPECT_DOUBLE_EQ(loop->getLength(), 12);
    EXPECT_EQ(loop->getOtherEnd(at('a')), at('a'));
    EXPECT_TRUE(loop->containsVertex(at('c')));

    loop->rotateToVertex(at('b'));
    EXPECT_EQ(walk(*loop), "bcab");
    // A vertex off the loop leaves the order as it is.
    loop->rotateToVertex(at('z'));
    EXPECT_EQ(walk(*loop), "bcab");
}

TEST_F(ChainTest, EmptyChainsAnswerEmpty) {
    MeshChain* empty = factories.newMeshChain();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->isClosed());
    EXPECT_EQ(empty->getLeafCount(), 1u);
    EXPECT_EQ(OrientedMeshChain(empty, true).getLeafCount(), 0u);
    EXPECT_EQ(empty->getFirstEdge(true).edge, nullptr);
    EXPECT_EQ(empty->getStartVertex(false), nullptr);
    EXPECT_EQ(empty->getOtherEnd(at('a')), nullptr);
    EXPECT_TRUE(empty->getVertices(true, true).empty());
    EXPECT_EQ(empty->getDiameter(), 0);
    EXPECT_EQ(empty->getLength(), 0);
    EXPECT_TRUE(OrientedMeshChain().isEmpty());
}

// Every refused edit names its reason and leaves the chain as it was.
TEST_F(ChainTest, RefusedEditsLeaveTheChainUnchanged) {
    struct Refusal {
        const char* what;
        std::vector<std::string> before;
        std::function<void(ChainTest&, MeshChain&)> edit;
        const char* message;
    };
    const std::vector<Refusal> refusals = {
        {"edge touching neither end", {"ab", "bc"}, [](ChainTest& t, MeshChain& c) { c.pushBack(t.edge("de")); },
         "invalid operation"},
        {"front edge touching neither end", {"ab"}, [](ChainTest& t, MeshChain& c) { c.pushFront(t.edge("cd")); },
         "invalid operation"},
        {"oriented edge not starting at the end", {"ab"},
         [](ChainTest& t, MeshChain& c) { c.pushBack(OrientedEdge{t.edge("bc"), false}); }, "invalid operation"},
        {"pop back of empty", {}, [](ChainTest&, MeshChain& c) { c.popBack(); }, "pop_back called on empty chain"},
        {"pop front of empty", {}, [](ChainTest&, MeshChain& c) { c.popFront(); },
         "pop_front called on empty chain"},
        {"no preferred end on empty", {}, [](ChainTest& t, MeshChain& c) { c.addEdge(t.edge("ab"), 2); },
         "ambiguity spotted"},
        {"no preferred end closing", {"ab", "bc"}, [](ChainTest& t, MeshChain& c) { c.addEdge(t.edge("ca"), 5); },
         "ambiguity spotted"},
        {"edge away from both ends", {"ab"}, [](ChainTest& t, MeshChain& c) { c.addEdge(t.edge("cd"), 0); },
         "unable to add edge on the chain"},
        {"rotate an open chain", {"ab", "bc"}, [](ChainTest& t, MeshChain& c) { c.rotateToVertex(t.at('b')); },
         "only call on closed chain"},
    };
    for (const Refusal& refusal : refusals) {
        MeshChain* chain = chainOf(refusal.before);
        const std::string before = oriented(chain->getEdges(true));
        EXPECT_EQ(messageOf<ExceptionPolygonal>([&] { refusal.edit(*this, *chain); }), refusal.message)
            << refusal.what;
        EXPECT_EQ(oriented(chain->getEdges(true)), before) << refusal.what;
    }
}

TEST_F(ChainTest, EdgesJoinAtTheEndTheyTouch) {
    // On an empty chain 0 and 1 both add forward.
    for (std::int32_t end : {0, 1}) {
        MeshChain* chain = factories.newMeshChain();
        chain->addEdge(edge("ab"), end);
        EXPECT_EQ(oriented(chain->getEdges(true)), "ab+");
    }
    // The direction follows from the shared vertex.
    MeshChain* chain = chainOf({"bc"});
    chain->addEdge(edge("ab"), 2);
    chain->addEdge(edge("dc"), 2);
    EXPECT_EQ(walk(*chain), "abcd");
    EXPECT_EQ(oriented(chain->getEdges(true)), "ab+ bc+ dc-");
    EXPECT_EQ(oriented(chain->getEdges(false)), "dc+ bc- ab-");
    // The closing edge goes where it is asked: 0 at the back, 1 in front.
    MeshChain* back = chainOf({"ab", "bc"});
    back->addEdge(edge("ca"), 0);
    EXPECT_EQ(oriented(back->getEdges(true)), "ab+ bc+ ca+");
    MeshChain* front = chainOf({"ab", "bc"});
    front->addEdge(edge("ca"), 1);
    EXPECT_EQ(oriented(front->getEdges(true)), "ca+ ab+ bc+");
    front->popFront();
    front->popBack();
    EXPECT_EQ(oriented(front->getEdges(true)), "ab+");
}

TEST_F(ChainTest, ComposedChainReadsItsPartsInTheirDirections) {
    MeshChain* first = chainOf({"ab", "bc"});
    MeshChain* second = chainOf({"dc"});
    ComposedMeshChain* composed = factories.newComposedMeshChain();
    composed->pushBack(OrientedMeshChain(first, true));
    composed->pushBack(OrientedMeshChain(second, false));
    EXPECT_EQ(oriented(composed->getEdges(true)), "ab+ bc+ dc-");
    EXPECT_EQ(oriented(composed->getEdges(false)), "dc+ bc- ab-");
    EXPECT_EQ(walk(*composed), "abcd");
    EXPECT_EQ(composed->getLeafCount(), 2u);
    EXPECT_EQ(composed->getEdgeCount(), 3u);
    EXPECT_EQ(composed->getLastLeaf(true), OrientedMeshChain(second, false));
    EXPECT_EQ(composed->getFirstLeaf(false), OrientedMeshChain(second, true));
    EXPECT_EQ(composed->getLastEdge(false), (OrientedEdge{edge("ab"), false}));
    ASSERT_EQ(first->getParents().size(), 1u);
    EXPECT_EQ(first->getParents()[0], composed);
    EXPECT_EQ(second->getParents()[0], composed);

    // A composed chain inside another: the leaves come through both views.
    ComposedMeshChain* outer = factories.newComposedMeshChain();
    outer->addChain(composed, 0);
    outer->addChain(chainOf({"de"}), 2);
    EXPECT_EQ(walk(*outer), "abcde");
    const std::vector<OrientedMeshChain> leaves = outer->getLeaves(false);
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[1], OrientedMeshChain(second, true));
    std::set<const MeshChainObject*> roots;
    first->collectRoots(roots);
    EXPECT_EQ(roots, (std::set<const MeshChainObject*>{outer}));

    EXPECT_EQ(messageOf<ExceptionPolygonal>([&] { outer->pushBack(chainOf({"ab"})); }), "invalid operation");
    EXPECT_EQ(walk(*outer), "abcde");
}

TEST_F(ChainTest, PoolsHandOutBlocksAndReuseTheLastReleased) {
    MeshChainFactories pools;
    std::vector<MeshChain*> taken;
    for (int i = 0; i < 128; ++i)
        taken.push_back(pools.newMeshChain());
    EXPECT_EQ(pools.chainFactory.getBlockCount(), 1u);
    taken.push_back(pools.newMeshChain());
    EXPECT_EQ(pools.chainFactory.getBlockCount(), 2u);
    EXPECT_EQ(pools.composedChainFactory.getBlockCount(), 0u);

    MeshChain* used = taken[5];
    used->pushBack(edge("ab"));
    used->mark = 1;
    pools.releaseChain(used);
    MeshChain* again = pools.newMeshChain();
    EXPECT_EQ(again, used);
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(again->mark, 0);
    EXPECT_EQ(again->getPrevious(), nullptr);
    EXPECT_EQ(again->getNext(), nullptr);

    // A composed chain goes back to its own pool.
    ComposedMeshChain* composed = pools.newComposedMeshChain();
    pools.releaseChain(composed);
    pools.releaseChain(nullptr);
    EXPECT_EQ(pools.newComposedMeshChain(), composed);
    EXPECT_NE(pools.newMeshChain(), static_cast<MeshChainObject*>(composed));

    pools.chainFactory.clear();
    EXPECT_EQ(pools.chainFactory.getBlockCount(), 0u);
    pools.newMeshChain();
    EXPECT_EQ(pools.chainFactory.getBlockCount(), 1u);
}

struct EdgeChainCase {
    const char* name;
    std::vector<std::string> edges;
    std::string stops;
    // Each chain's walk, in result order; a closed one repeats its start.
    std::vector<std::string> walks;
};

const std::vector<EdgeChainCase> edgeChainCases = {
    {"SeedInTheMiddle", {"bc", "ab", "cd"}, "", {"abcd"}},
    {"StopVertexBreaks", {"ab", "bc", "cd"}, "c", {"abc", "cd"}},
    {"JunctionBreaksEveryBranch", {"ab", "bc", "bd"}, "", {"ab", "bc", "bd"}},
    {"TriangleCloses", {"ab", "bc", "ca"}, "", {"abca"}},
    {"TwoLoopsTouchingAtAVertex", {"ab", "bc", "ca", "ad", "de", "ea"}, "", {"abca", "adea"}},
};

TEST_F(ChainTest, BuildsMeshChainsFromLooseEdges) {
    for (const EdgeChainCase& c : edgeChainCases) {
        std::vector<Edge*> input;
        for (const std::string& ends : c.edges)
            input.push_back(edge(ends));
        std::vector<Vertex*> stops;
        for (char name : c.stops)
            stops.push_back(at(name));
        std::vector<std::string> walks;
        for (const MeshChain* chain : buildMeshChains(input, factories, stops))
            walks.push_back(walk(*chain));
        EXPECT_EQ(walks, c.walks) << c.name;
        EXPECT_FALSE(mesh->checkFlags()) << c.name;
    }
}

TEST_F(ChainTest, ClosesOpenChainsShortestFirst) {
    // u = a, v = b; A and C run a to b, B b to a, L is a closed loop.
    at('a', {0, 0, 0});
    at('b', {1, 0, 0});
    at('c', {0, 3, 0});
    at('d', {1, 2, 0});
    at('e', {0, -5, 0});
    at('f', {5, 5, 0});
    at('g', {6, 5, 0});
    at('h', {6, 6, 0});
    MeshChain* chainA = chainOf({"ac", "cb"});                // length 3 + sqrt(10)
    MeshChain* chainB = chainOf({"be", "ea"});                // longer still
    MeshChain* chainC = chainOf({"ad", "db"});                // length sqrt(5) + 2
    MeshChain* loop = chainOf({"fg", "gh", "hf"});
    MeshChain* empty = factories.newMeshChain();
    ASSERT_LT(chainC->getLength(), chainA->getLength());
    ASSERT_LT(chainA->getLength(), chainB->getLength());
    const std::vector<IMeshChain*> closed =
        buildClosedChains(factories, {chainA, empty, chainB, loop, chainC});
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0], loop);
    // The shortest (C) takes the first partner in its end's order: A.
    EXPECT_EQ(walk(*closed[1]), "adbca");
    EXPECT_TRUE(closed[1]->isClosed());
    for (MeshChainObject* chain : std::vector<MeshChainObject*>{chainA, chainB, chainC, loop, empty})
        EXPECT_EQ(chain->mark, 0);
}

TEST_F(ChainTest, ComposesChainsThroughTwoChainEnds) {
    // a-b-c in two chains, then a junction at c with two more chains.
    MeshChain* ab = chainOf({"ab"});
    MeshChain* cb = chainOf({"cb"});
    MeshChain* cd = chainOf({"cd"});
    MeshChain* ce = chainOf({"ce"});
    const std::vector<ComposedMeshChain*> composed = buildComposedMeshChains({ab, cb, cd, ce}, factories, {});
    ASSERT_EQ(composed.size(), 3u);
    EXPECT_EQ(walk(*composed[0]), "abc");
    EXPECT_EQ(walk(*composed[1]), "cd");
    EXPECT_EQ(walk(*composed[2]), "ce");
    // With b as a stop vertex nothing joins.
    EXPECT_EQ(buildComposedMeshChains({ab, cb}, factories, {at('b')}).size(), 2u);
    for (MeshChainObject* chain : std::vector<MeshChainObject*>{ab, cb, cd, ce})
        EXPECT_EQ(chain->mark, 0);
}

TEST_F(ChainTest, BoundaryLoopsOfASquareWithAHole) {
    // A ring of four quadrangles round a square hole: two loops.
    std::vector<Vertex*> outer, inner;
    for (int i = 0; i < 4; ++i) {
        const double x[] = {0, 3, 3, 0}, y[] = {0, 0, 3, 3};
        outer.push_back(Tessellation::createVertex(mesh, {x[i], y[i], 0}));
        inner.push_back(Tessellation::createVertex(mesh, {1 + x[i] / 3, 1 + y[i] / 3, 0}));
    }
    for (int i = 0; i < 4; ++i)
        Tessellation::createQuadrangle(mesh, outer[i], outer[(i + 1) % 4], inner[(i + 1) % 4], inner[i]);
    std::vector<MeshChain*> loops;
    mesh->getBoundaryChains(loops, factories);
    ASSERT_EQ(loops.size(), 2u);
    std::vector<double> lengths;
    for (const MeshChain* loop : loops) {
        EXPECT_TRUE(loop->isClosed());
        EXPECT_EQ(loop->getEdgeCount(), 4u);
        lengths.push_back(loop->getLength());
    }
    std::sort(lengths.begin(), lengths.end());
    EXPECT_DOUBLE_EQ(lengths[0], 4);
    EXPECT_DOUBLE_EQ(lengths[1], 12);
}

} // namespace
} // namespace Ormel::Polygonal
