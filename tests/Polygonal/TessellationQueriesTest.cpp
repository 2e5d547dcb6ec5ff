// The read-only walks of a tessellation: selections by category, visits of
// edges, marks on whole categories, counts and boundary loops. Every case
// also checks that the walk left no mark and the mesh stays consistent.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Geom/Matrix4.h"
#include "Polygonal/Chains/ChainBuilders.h"
#include "Polygonal/Chains/MeshChainFactories.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

// Vertices named by the digits 0-9, on a 3x3 grid (0-8) plus 9 off it; made
// on first use.
struct QueriesFixture {
    explicit QueriesFixture(Tessellation& mesh) : mesh(mesh) {}
    Tessellation& mesh;
    std::map<int, Vertex*> made;
    std::map<const Vertex*, int> names;

    Vertex* v(int i) {
        Vertex*& vertex = made[i];
        if (vertex == nullptr) {
            vertex = Tessellation::createVertex(&mesh, {double(i % 3), double(i / 3), i == 9 ? 1.0 : 0.0});
            names[vertex] = i;
        }
        return vertex;
    }
    void tri(int a, int b, int c) { Tessellation::createTriangle(&mesh, v(a), v(b), v(c)); }
    void quad(int a, int b, int c, int d) { Tessellation::createQuadrangle(&mesh, v(a), v(b), v(c), v(d)); }
    void line(int a, int b) { Tessellation::createFreeEdge(&mesh, v(a), v(b)); }
    void point(int i) {
        names[Tessellation::createFreeVertex(&mesh, {double(i), 5, 5})] = i;
    }

    std::string name(const Vertex* vertex) { return std::to_string(names.at(vertex)); }
    std::string name(const Edge* edge) { return name(edge->getFirstVertex()) + name(edge->getSecondVertex()); }
    template <class T> std::string names_(const std::vector<T*>& elements) {
        std::string text;
        for (const T* element : elements)
            text += (text.empty() ? "" : " ") + name(element);
        return text;
    }
};

struct QueriesCase {
    const char* name;
    std::function<std::string(QueriesFixture&)> run;
    std::string expected;
};

// Two triangles on the square 0 1 4 3, sharing the diagonal 4-0. The
// polygon list is newest first: the second triangle is walked first.
void square(QueriesFixture& f) {
    f.tri(0, 1, 4);
    f.tri(0, 4, 3);
}

const std::vector<QueriesCase> queriesCases = {
    {"BoundaryOfOneTriangleInEdgeOrder",
     [](QueriesFixture& f) {
         f.tri(0, 1, 3);
         return f.names_(f.mesh.getEdges({Dim::FACE, Con::BOUNDARY}));
     },
     "01 13 30"},
    {"SharedEdgeIsNotBoundary",
     [](QueriesFixture& f) {
         square(f);
         return f.names_(f.mesh.getEdges({Dim::FACE, Con::BOUNDARY})) + " / " +
                f.names_(f.mesh.getEdges({Dim::FACE, Con::MANIFOLD}));
     },
     "43 30 01 14 / 40"},
    {"EdgeSelectionTestsSupportEvenForEveryConnectivity",
     [](QueriesFixture& f) {
         f.tri(0, 1, 3);
         f.line(1, 2);
         return f.names_(f.mesh.getEdges({Dim::LINE, Con::ALL})) + " / " +
                f.names_(f.mesh.getEdges({Dim::FACE, Con::ALL})) + " / " +
                f.names_(f.mesh.getEdges({Dim::ALL, Con::ALL}));
     },
     "12 / 01 13 30 / 01 13 30 12"},
    {"VertexOfPolygonAndLineOnlyWithEveryConnectivity",
     [](QueriesFixture& f) {
         f.tri(0, 1, 3);
         f.line(1, 2);
         f.point(7);
         return f.names_(f.mesh.getVertices({Dim::LINE, Con::ALL})) + " / " +
                f.names_(f.mesh.getVertices({Dim::LINE, Con::ALL & ~Con::MANIFOLD})) + " / " +
                f.names_(f.mesh.getVertices({Dim::ALL, Con::ALL})) + " / " +
                f.names_(f.mesh.getVertices({Dim::VERTEX, Con::FREE}));
     },
     "1 2 / 2 / 0 1 3 2 7 / 7"},
    {"EdgesAndVerticesInOneWalk",
     [](QueriesFixture& f) {
         square(f);
         f.line(5, 8);
         f.point(7);
         std::vector<Edge*> edges;
         std::vector<Vertex*> vertices;
         f.mesh.getEdgesAndVertices(edges, vertices);
         return f.names_(edges) + " / " + f.names_(vertices);
     },
     "40 43 30 01 14 58 / 4 0 3 1 5 8 7"},
    {"ForEachEdgeVisitsPolygonEdgesOnce",
     [](QueriesFixture& f) {
         square(f);
         f.line(5, 8);
         std::vector<Edge*> seen;
         f.mesh.forEachEdge([&](Edge* edge) { seen.push_back(edge); });
         return f.names_(seen);
     },
     "40 43 30 01 14"},
    {"ForEachEdgeOnLinesOnlyCallsNothing",
     [](QueriesFixture& f) {
         f.line(5, 8);
         f.line(8, 7);
         int calls = 0;
         f.mesh.forEachEdge([&](Edge*) { ++calls; });
         return std::to_string(calls);
     },
     "0"},
    {"ForEachEdgeThatThrowsLeavesNoMark",
     [](QueriesFixture& f) {
         square(f);
         int calls = 0;
         std::string message;
         try {
             f.mesh.forEachEdge([&](Edge*) {
                 if (++calls == 2)
                     throw std::runtime_error("stop");
             });
         } catch (const std::runtime_error& error) {
             message = error.what();
         }
         // The next selection sees only what it selects.
         return message + " " + std::to_string(calls) + " " +
                f.names_(f.mesh.getEdges({Dim::FACE, Con::MANIFOLD}));
     },
     "stop 2 40"},
    {"EmptyFunctionIsABadCall",
     [](QueriesFixture& f) {
         square(f);
         try {
             f.mesh.forEachEdge({});
         } catch (const std::bad_function_call&) {
             return std::string("bad call");
         }
         return std::string("no error");
     },
     "bad call"},
    {"ProcessMarksOnEdgesCoverFreeEdges",
     [](QueriesFixture& f) {
         f.tri(0, 1, 3);
         f.line(5, 8);
         f.point(7);
         f.mesh.setProcessMarks(false, true, false, false, false);
         std::string marked;
         std::vector<Edge*> edges;
         std::vector<Vertex*> vertices;
         f.mesh.getEdgesAndVertices(edges, vertices);
         for (Edge* edge : edges)
             if (edge->hasProcessFlag(Element::ProcessMark1)) {
                 marked += f.name(edge) + " ";
                 edge->clearProcessFlag(Element::ProcessMark1);
             }
         for (Vertex* vertex : vertices)
             if (vertex->hasProcessFlag(Element::ProcessMark1))
                 marked += "vertex ";
         return marked + std::to_string(f.mesh.getPolygons().first()->hasProcessFlag(Element::ProcessMark1));
     },
     "01 13 30 58 0"},
    {"TessellationMarksOnVerticesCoverEveryVertex",
     [](QueriesFixture& f) {
         f.tri(0, 1, 3);
         f.line(5, 8);
         f.point(7);
         f.mesh.setTessellationMarks(false, false, true, false, false);
         std::string marked;
         for (auto& [index, vertex] : f.made)
             if (vertex->hasFlag(Element::TessellationMark))
                 marked += f.name(vertex);
         // The selection walk takes the marks away again.
         return marked + " " + f.names_(f.mesh.getVertices({Dim::ALL, Con::ALL}));
     },
     "01358 0 1 3 5 8 7"},
    {"RecountVerticesCountsCornersOnly",
     [](QueriesFixture& f) {
         square(f);
         f.point(7);
         f.mesh.recountVertices();
         return std::to_string(f.mesh.vertexCount());
     },
     "4"},
    {"TotalAreaThroughAMatrix",
     [](QueriesFixture& f) {
         square(f);
         f.quad(1, 2, 5, 4);
         const Geom::Matrix4 scale = Geom::Matrix4::scaling3(2, 3, 1);
         std::ostringstream text;
         text << f.mesh.getTotalArea() << " " << f.mesh.getTotalArea(&scale);
         return text.str();
     },
     "2 12"},
    {"NonManifoldVertexSplitIntoOnePerFan",
     [](QueriesFixture& f) {
         // Two squares touching at vertex 4 only.
         square(f);
         f.tri(4, 5, 8);
         f.tri(4, 8, 7);
         const std::string before = std::to_string(f.mesh.vertexCount());
         f.mesh.splitNonManifoldVertices();
         return before + " " + std::to_string(f.mesh.vertexCount()) + " " +
                std::to_string(f.mesh.getVertices({Dim::FACE, Con::NONMANIFOLD}).size());
     },
     "7 8 0"},
    {"FreeEdgeVectorInListOrder",
     [](QueriesFixture& f) {
         f.line(5, 8);
         f.line(8, 7);
         std::string text;
         for (FreeEdge* edge : f.mesh.getFreeEdgeVector())
             text += f.name(edge) + " ";
         return text;
     },
     "58 87 "},
};

class TessellationQueries : public Testing::MeshSession, public ::testing::WithParamInterface<QueriesCase> {};

TEST_P(TessellationQueries, AnswersAndLeavesNoMark) {
    auto* mesh = new Tessellation();
    QueriesFixture fixture(*mesh);
    EXPECT_EQ(GetParam().run(fixture), GetParam().expected);
    EXPECT_FALSE(mesh->checkFlags());
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    mesh->destroyIfRequested(Core::Entity::deletion);
}

INSTANTIATE_TEST_SUITE_P(Cases, TessellationQueries, ::testing::ValuesIn(queriesCases),
                         [](const ::testing::TestParamInfo<QueriesCase>& info) { return std::string(info.param.name); });

// Boundary loops, as the edge sets they hold (each loop sorted by name so
// that the start edge does not matter) and whether each is a closed walk.
struct LoopCase {
    const char* name;
    std::function<void(QueriesFixture&)> build;
    std::vector<std::string> loops;
};

const std::vector<LoopCase> loopCases = {
    {"SquareOfTwoTriangles", square, {"01 03 14 34"}},
    {"TwoSquaresTouchingAtACorner",
     [](QueriesFixture& f) {
         square(f);
         f.tri(4, 5, 8);
         f.tri(4, 8, 7);
         f.line(0, 2);
     },
     {"01 03 14 34", "45 47 58 78"}},
    {"GridOfFourQuadrangles",
     [](QueriesFixture& f) {
         // The inner vertex 4 is manifold: one loop of eight edges.
         f.quad(0, 1, 4, 3);
         f.quad(1, 2, 5, 4);
         f.quad(4, 5, 8, 7);
         f.quad(3, 4, 7, 6);
     },
     {"01 03 12 25 36 58 67 78"}},
    {"ClosedSurfaceHasNone",
     [](QueriesFixture& f) {
         f.tri(0, 1, 9);
         f.tri(1, 3, 9);
         f.tri(3, 0, 9);
         f.tri(0, 3, 1);
     },
     {}},
};

class BoundaryLoops : public Testing::MeshSession, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(BoundaryLoops, OneChainPerClosedLoop) {
    auto* mesh = new Tessellation();
    QueriesFixture f(*mesh);
    GetParam().build(f);
    MeshChainFactories factories;
    std::vector<MeshChain*> chains;
    mesh->getBoundaryChains(chains, factories);
    std::vector<std::string> loops;
    for (const MeshChain* chain : chains) {
        EXPECT_TRUE(chain->isClosed());
        // Each edge starts where the previous one ends, round the loop.
        const std::vector<OrientedEdge> edges = chain->getEdges(true);
        for (std::size_t i = 0; i < edges.size(); ++i)
            EXPECT_EQ(edges[i].getEndVertex(), edges[(i + 1) % edges.size()].getStartVertex()) << f.name(edges[i].edge);
        std::vector<std::string> names;
        for (const OrientedEdge& edge : edges) {
            std::string n = f.name(edge.edge);
            if (n[0] > n[1])
                std::swap(n[0], n[1]);
            names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& n : names)
            text += (text.empty() ? "" : " ") + n;
        loops.push_back(text);
    }
    std::sort(loops.begin(), loops.end());
    EXPECT_EQ(loops, GetParam().loops);
    EXPECT_FALSE(mesh->checkFlags());
    mesh->destroyIfRequested(Core::Entity::deletion);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundaryLoops, ::testing::ValuesIn(loopCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// Open chains with the same two ends join into one closed chain; an open
// chain without a partner is dropped.
using ChainComposer = Testing::MeshSession;

std::string queriesChainNames(QueriesFixture& f, const IMeshChain& chain) {
    std::vector<Edge*> edges;
    for (const OrientedEdge& edge : chain.getEdges(true))
        edges.push_back(edge.edge);
    return f.names_(edges);
}

TEST_F(ChainComposer, JoinsOpenChainsWithTheSameEnds) {
    auto* mesh = new Tessellation();
    QueriesFixture f(*mesh);
    f.line(0, 1);
    f.line(1, 2);
    f.line(0, 3);
    f.line(3, 2);
    f.line(5, 8);
    // 0 and 2 are stop vertices: chains 0-1-2, 0-3-2 and 5-8.
    std::vector<Edge*> edges;
    for (FreeEdge* edge : mesh->getFreeEdgeVector())
        edges.push_back(edge);
    MeshChainFactories factories;
    const std::vector<MeshChain*> built = buildMeshChains(edges, factories, {f.v(0), f.v(2)});
    ASSERT_EQ(built.size(), 3u);
    const std::vector<IMeshChain*> composed = buildClosedChains(factories, {built.begin(), built.end()});
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_TRUE(composed[0]->isClosed());
    EXPECT_EQ(queriesChainNames(f, *composed[0]), "01 12 32 03");
    EXPECT_FALSE(mesh->checkFlags());
    mesh->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Polygonal
