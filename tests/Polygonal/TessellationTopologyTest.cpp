// Building and taking apart editable meshes: connectivity codes of edges and
// vertices, orientation, the removal cascade, free elements and list order.
// Every case ends with the consistency check of TessellationTestSupport.h.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/Matrix4.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

struct TopologyFixture {
    Tessellation& mesh;
    std::vector<Vertex*> made = std::vector<Vertex*>(6, nullptr);

    // Vertices 0-3 on the unit square, 4 above its centre, 5 below it; each
    // made on first use, so that every vertex of the mesh is used.
    Vertex* v(int i) {
        static const Geom::Point3 positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1},
                                                 {0.5, 0.5, -1}};
        Vertex*& vertex = made[static_cast<std::size_t>(i)];
        if (vertex == nullptr)
            vertex = Tessellation::createVertex(&mesh, positions[i]);
        return vertex;
    }
    Triangle* tri(int a, int b, int c) { return Tessellation::createTriangle(&mesh, v(a), v(b), v(c)); }
    Edge* edge(int a, int b) { return v(a)->getEdgeTo(v(b)); }
    // The connectivity codes of the vertices, e.g. "1101".
    std::string vertexCodes(std::initializer_list<int> indices) {
        std::string codes;
        for (int i : indices)
            codes += std::to_string(v(i)->getConnectivity());
        return codes;
    }
};

struct TopologyCase {
    const char* name;
    std::function<std::string(TopologyFixture&)> run;
    std::string expected;
};

using Testing::errorOf;

const std::vector<TopologyCase> topologyCases = {
    {"TwoTrianglesShareAManifoldEdge",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 2, 3);
         std::ostringstream text;
         text << f.edge(0, 2)->getConnectivity() << f.edge(0, 1)->getConnectivity() << ' '
              << f.edge(0, 2)->isConsistentlyOriented() << ' ' << f.vertexCodes({0, 1, 2, 3}) << ' '
              << f.mesh.vertexCount() << '/' << f.mesh.edgeCount() << '/' << f.mesh.triangleCount();
         return text.str();
     },
     "01 1 1111 4/5/2"},
    {"AClosedFanMakesItsCentreManifold",
     [](TopologyFixture& f) {
         for (int i = 0; i < 4; ++i)
             f.tri(4, i, (i + 1) % 4);
         f.tri(5, 1, 0);
         f.tri(5, 2, 1);
         f.tri(5, 3, 2);
         f.tri(5, 0, 3);
         std::ostringstream text;
         text << f.vertexCodes({0, 1, 2, 3, 4, 5}) << ' ' << f.edge(0, 1)->isConsistentlyOriented() << ' '
              << f.edge(4, 0)->supportCode();
         return text.str();
     },
     "000000 1 2"},
    {"AnInconsistentNeighbourIsNotConsistentlyOriented",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 3, 2);
         return std::to_string(f.edge(0, 2)->isConsistentlyOriented()) + std::to_string(f.edge(0, 2)->getConnectivity());
     },
     "00"},
    {"ThreePolygonsOnAnEdgeMakeItNonManifold",
     [](TopologyFixture& f) {
         f.tri(0, 1, 4);
         f.tri(1, 0, 5);
         f.tri(0, 1, 2);
         return std::to_string(f.edge(0, 1)->getConnectivity()) + f.vertexCodes({0, 1, 2});
     },
     "2221"},
    {"TwoFansThroughOneVertexMakeItNonManifold",
     [](TopologyFixture& f) {
         f.tri(4, 0, 1);
         f.tri(4, 2, 3);
         return f.vertexCodes({4, 0});
     },
     "21"},
    {"TwoTrianglesGluedOnEveryEdgeCloseEveryFan",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 2, 1);
         return f.vertexCodes({0, 1, 2}) + " " + std::to_string(f.edge(0, 1)->getConnectivity()) +
                std::to_string(f.edge(0, 1)->isConsistentlyOriented());
     },
     "000 01"},
    {"RemovingAPolygonKeepsSharedEdgesAndCascadesTheRest",
     [](TopologyFixture& f) {
         Triangle* first = f.tri(0, 1, 2);
         f.tri(0, 2, 3);
         std::vector<Element*> removed;
         first->remove(&removed, false);
         std::ostringstream text;
         for (Element* element : removed) {
             text << element->dimension();
             element->destroyIfRequested(Core::Entity::deletion);
         }
         text << ' ' << f.mesh.vertexCount() << '/' << f.mesh.edgeCount() << '/' << f.mesh.triangleCount() << ' '
              << f.edge(0, 2)->getConnectivity() << f.vertexCodes({0, 2});
         return text.str();
     },
     "1012 3/3/1 111"},
    {"RemovingTheLastPolygonRemovesEverything",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2)->remove(nullptr, true);
         std::ostringstream text;
         text << f.mesh.vertexCount() << '/' << f.mesh.edgeCount() << '/' << f.mesh.triangleCount();
         return text.str();
     },
     "0/0/0"},
    {"RemovingAnEdgeRemovesItsPolygons",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 2, 3);
         std::vector<Element*> removed;
         f.edge(0, 2)->remove(&removed, true);
         std::ostringstream text;
         text << removed.size() << ' ' << f.mesh.triangleCount() << '/' << f.mesh.edgeCount() << '/'
              << f.mesh.vertexCount();
         return text.str();
     },
     "11 0/0/0"},
    {"ARemovalWithoutDestructionLeavesDeletedElements",
     [](TopologyFixture& f) {
         Triangle* triangle = f.tri(0, 1, 2);
         std::vector<Element*> removed;
         triangle->remove(&removed, false);
         std::ostringstream text;
         text << removed.size() << ' ' << int(triangle->getFlags()) << ' ' << errorOf([&] { triangle->checkNotDeleted(); });
         for (Element* element : removed)
             element->destroyIfRequested(Core::Entity::deletion);
         return text.str();
     },
     "7 16 using a deleted element"},
    {"FreeEdgesAndFreeVerticesAreListedInCreationOrder",
     [](TopologyFixture& f) {
         FreeEdge* first = Tessellation::createFreeEdge(&f.mesh, f.v(0), f.v(1));
         Tessellation::createFreeEdge(&f.mesh, f.v(1), f.v(2));
         FreeVertex* a = Tessellation::createFreeVertex(&f.mesh, {5, 5, 5});
         FreeVertex* b = Tessellation::createFreeVertex(&f.mesh, {6, 6, 6});
         std::ostringstream text;
         text << (f.mesh.getFreeEdges().first() == first) << (f.mesh.getFreeVertices().first() == a)
              << (f.mesh.getFreeVertices().last() == b) << ' ' << first->getConnectivity() << first->supportCode()
              << a->supportCode() << ' ' << f.vertexCodes({0, 1}) << f.v(1)->supportCode() << ' '
              << f.mesh.lineSegmentCount() << f.mesh.freeVertexCount();
         return text.str();
     },
     "111 310 101 22"},
    {"TrianglesAreListedNewestFirst",
     [](TopologyFixture& f) {
         Triangle* a = f.tri(0, 1, 2);
         Triangle* b = f.tri(0, 2, 3);
         Triangle* c = f.tri(4, 0, 1);
         const Polygon* first = f.mesh.getPolygons().first();
         return std::to_string(first == c) + std::to_string(first->getNext() == b) +
                std::to_string(f.mesh.getPolygons().last() == a);
     },
     "111"},
    {"QuadranglesReuseEdgesInEitherDirection",
     [](TopologyFixture& f) {
         Quadrangle* quad = Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(1), f.v(2), f.v(3));
         Triangle* triangle = f.tri(0, 3, 4);
         std::ostringstream text;
         for (std::int32_t i = 0; i < 4; ++i)
             text << (quad->getVertex(i) == f.v(i));
         text << ' ' << (triangle->getVertex(1) == f.v(3)) << triangle->runsFromFirstVertex(0) << ' '
              << f.edge(0, 3)->isConsistentlyOriented() << ' ' << f.mesh.edgeCount() << f.mesh.quadrangleCount();
         return text.str();
     },
     "1111 10 1 61"},
    {"SplittingAnEdgeBetweenATriangleAndAQuadrangleGivesFiveTriangles",
     [](TopologyFixture& f) {
         Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(1), f.v(2), f.v(3));
         f.tri(1, 0, 5);
         Vertex* middle = f.edge(0, 1)->split(0.25, nullptr, false);
         std::ostringstream text;
         text << f.mesh.triangleCount() << f.mesh.quadrangleCount() << ' ' << middle->position.x << ' '
              << middle->getConnectivity() << ' ' << (f.edge(0, 1) == nullptr);
         for (const Polygon* p = f.mesh.getPolygons().first(); p != nullptr; p = p->getNext())
             text << ' ' << (p->computeNormal().z > 0 ? '+' : '-');
         return text.str();
     },
     // The quadrangle's three triangles (made last, listed first) face +z;
     // the triangle towards vertex 5 below the square faces down.
     "50 0.25 0 1 + + + - -"},
    {"SplitParametersOutsideTheEdgeOrNotANumberAreRefused",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         Edge* edge = f.edge(0, 1);
         return Testing::errorOf([&] { edge->split(std::nan(""), nullptr, false); }) + " / " +
                Testing::errorOf([&] { edge->split(1.5, nullptr, false); }) + " / " +
                std::to_string(f.mesh.triangleCount());
     },
     "invalid argument / invalid argument / 1"},
    {"SplittingAFreeEdgeGivesTwoFreeEdges",
     [](TopologyFixture& f) {
         Tessellation::createFreeEdge(&f.mesh, f.v(0), f.v(1));
         Vertex* middle = f.mesh.getFreeEdges().first()->split(0.5, nullptr, false);
         std::ostringstream text;
         text << f.mesh.lineSegmentCount() << ' ' << middle->getConnectivity() << middle->supportCode() << ' '
              << (f.edge(0, 1) == nullptr);
         return text.str();
     },
     "2 01 1"},
    {"SwappingTwiceRestoresTheDiagonal",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 2, 3);
         std::ostringstream text;
         Edge* diagonal = f.edge(0, 2);
         for (bool keepStart : {true, false}) {
             diagonal->swap(keepStart);
             text << (f.edge(0, 2) == diagonal) << (f.edge(1, 3) == diagonal) << diagonal->isConsistentlyOriented();
             for (const Polygon* p = f.mesh.getPolygons().first(); p != nullptr; p = p->getNext())
                 text << (p->computeNormal().z > 0 ? '+' : '-');
             text << ' ';
         }
         text << Testing::errorOf([&] { f.edge(0, 1)->swap(true); });
         return text.str();
     },
     "011++ 101++ unable to swap edge"},
    {"CollapsingARimVertexIntoTheCentreOfAFan",
     [](TopologyFixture& f) {
         Vertex* centre = Tessellation::createVertex(&f.mesh, {0, 0, 0});
         std::vector<Vertex*> rim;
         for (int i = 0; i < 6; ++i)
             rim.push_back(
                 Tessellation::createVertex(&f.mesh, {std::cos(i * std::numbers::pi / 3), std::sin(i * std::numbers::pi / 3), 0}));
         for (std::size_t i = 0; i < 6; ++i)
             Tessellation::createTriangle(&f.mesh, centre, rim[i], rim[(i + 1) % 6]);
         bool degenerate = true;
         std::vector<Element*> removed;
         centre->merge(rim[0], &removed, true, &degenerate, nullptr);
         std::ostringstream text;
         text << f.mesh.triangleCount() << ' ' << f.mesh.vertexCount() << ' ' << f.mesh.edgeCount() << ' '
              << degenerate << ' ' << centre->getConnectivity() << ' ' << (centre->getEdgeTo(rim[1]) != nullptr);
         return text.str();
     },
     "4 6 9 0 1 1"},
    {"CollapsingAcrossAQuadrangleLeavesItsOtherCorners",
     [](TopologyFixture& f) {
         Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(1), f.v(2), f.v(3));
         f.tri(1, 0, 5);
         Vertex* kept = f.v(1);
         Vertex* gone = f.v(0);
         f.made[0] = nullptr;
         kept->merge(gone, nullptr, true, nullptr, nullptr);
         std::ostringstream text;
         text << f.mesh.triangleCount() << f.mesh.quadrangleCount() << ' ' << f.mesh.vertexCount() << ' '
              << f.mesh.edgeCount() << ' ' << (f.mesh.getPolygons().first()->getVertex(0) == kept);
         f.made[5] = nullptr;
         return text.str();
     },
     "10 3 3 1"},
    {"ANonManifoldVertexSplitsIntoOneVertexPerFan",
     [](TopologyFixture& f) {
         f.tri(4, 0, 1);
         f.tri(4, 2, 3);
         std::vector<Vertex*> created;
         f.v(4)->splitNonManifold(&created);
         std::ostringstream text;
         text << created.size() << ' ' << f.v(4)->getConnectivity() << created[0]->getConnectivity() << ' '
              << f.mesh.vertexCount() << ' ' << (created[0]->position.z == 1);
         return text.str();
     },
     "1 11 6 1"},
    {"InvertingATriangleReversesItsCorners",
     [](TopologyFixture& f) {
         Triangle* triangle = f.tri(0, 1, 2);
         Quadrangle* quadrangle = Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(3), f.v(4), f.v(5));
         std::ostringstream text;
         triangle->invertOrientation(true);
         text << (triangle->getVertex(0) == f.v(0)) << (triangle->getVertex(1) == f.v(2))
              << (triangle->getVertex(2) == f.v(1)) << (triangle->computeNormal().z < 0) << ' ';
         f.mesh.invertOrientation();
         text << (triangle->computeNormal().z > 0) << (quadrangle->getVertex(1) == f.v(5))
              << (quadrangle->getVertex(3) == f.v(3));
         return text.str();
     },
     "1111 111"},
    {"CuttingADiagonalSeparatesTheTriangles",
     [](TopologyFixture& f) {
         f.tri(0, 1, 2);
         f.tri(0, 2, 3);
         std::vector<Edge*> created;
         f.edge(0, 2)->cut(&created);
         std::ostringstream text;
         text << created.size() << ' ' << created[0]->getConnectivity() << created[1]->getConnectivity() << ' '
              << f.mesh.vertexCount() << ' ' << f.mesh.edgeCount() << ' ' << f.vertexCodes({0, 2});
         f.edge(0, 1)->cut(nullptr);
         text << ' ' << f.mesh.edgeCount();
         return text.str();
     },
     "2 11 6 6 11 6"},
    {"SplittingANonManifoldEdgeOfThreePolygonsKeepsTheBestPair",
     [](TopologyFixture& f) {
         // Two triangles folded over the edge 0-1 and a flat one; the folded
         // pair agree best and keep the edge.
         Triangle* up = f.tri(0, 1, 4);
         Triangle* down = f.tri(1, 0, 5);
         Triangle* flat = f.tri(0, 1, 2);
         Edge* edge = f.edge(0, 1);
         const std::vector<Edge*> created = edge->splitNonManifold();
         std::ostringstream text;
         text << created.size() << ' ' << edge->getConnectivity() << ' ' << (edge->getOtherPolygon(up) == down)
              << ' ' << (flat->indexOfEdge(created[0]) >= 0) << ' ' << f.mesh.vertexCount() << ' '
              << f.mesh.triangleCount();
         return text.str();
     },
     "1 0 1 1 7 3"},
    {"PairingTwoTrianglesMakesAQuadrangle",
     [](TopologyFixture& f) {
         Triangle* first = f.tri(0, 1, 2);
         Triangle* second = f.tri(0, 2, 3);
         Triangle* partner = first->findMergePartner(std::numbers::pi / 4, 0.1, 3.0);
         std::ostringstream text;
         text << (partner == second) << (first->findMergePartner(std::numbers::pi / 4, 1.6, 3.0) == nullptr) << ' ';
         Quadrangle* quadrangle = first->mergeWithTriangle(partner, true, nullptr);
         text << f.mesh.triangleCount() << f.mesh.quadrangleCount() << ' ' << (quadrangle->computeNormal().z > 0)
              << (f.edge(0, 2) == nullptr) << (quadrangle->mergeWithTriangle(nullptr, true, nullptr) == nullptr);
         return text.str();
     },
     "11 01 111"},
    {"AFlatQuadrangleSplitsAlongTheDiagonalThroughCorner1",
     [](TopologyFixture& f) {
         Quadrangle* quadrangle = Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(1), f.v(2), f.v(3));
         quadrangle->splitIntoTriangles();
         std::ostringstream text;
         text << f.mesh.triangleCount() << f.mesh.quadrangleCount() << ' ' << (f.edge(1, 3) != nullptr)
              << (f.edge(0, 2) == nullptr) << f.edge(1, 3)->isConsistentlyOriented();
         return text.str();
     },
     "20 111"},
    {"AQuadrangleSplitsIntoAFanAroundAnInnerVertex",
     [](TopologyFixture& f) {
         Quadrangle* quadrangle = Tessellation::createQuadrangle(&f.mesh, f.v(0), f.v(1), f.v(2), f.v(3));
         Vertex* centre = Tessellation::createVertex(&f.mesh, {0.5, 0.5, 0});
         std::vector<Polygon*> created;
         quadrangle->splitAtVertex(centre, &created, true);
         std::ostringstream text;
         text << created.size() << ' ' << f.mesh.triangleCount() << f.mesh.quadrangleCount() << ' '
              << centre->getConnectivity();
         for (Polygon* triangle : created)
             text << (triangle->computeNormal().z > 0);
         return text.str();
     },
     "4 40 01111"},
    {"PolygonsFromEdgesAndTheirRefusals",
     [](TopologyFixture& f) {
         Edge* e01 = Tessellation::createEdge(&f.mesh, f.v(0), f.v(1));
         Edge* e12 = Tessellation::createEdge(&f.mesh, f.v(1), f.v(2));
         Edge* e02 = Tessellation::createEdge(&f.mesh, f.v(0), f.v(2));
         std::ostringstream text;
         text << Testing::errorOf([&] { createPolygonFromEdges({e01, e12}, {1}); }) << " / "
              << Testing::errorOf([&] { createPolygonFromEdges({e01, e12}, {1, 1}); }) << " / "
              << Testing::errorOf([&] { createPolygonFromEdges({e01, e01, e02}, {1, 0, 0}); }) << " / "
              << e01->incidentElementCount() << " / ";
         Polygon* triangle = createPolygonFromEdges({e01, e12, e02}, {1, 1, 0});
         Tessellation::addElement(&f.mesh, triangle);
         text << (triangle->getVertex(2) == f.v(2)) << (e02->getFirstPolygon() == triangle) << ' '
              << f.mesh.triangleCount() << ' ' << (e01->getCommonVertex(e12) == f.v(1))
              << (e01->getPolygonSharedWith(e12) == triangle) << (e01->getPolygonWithOrientation(true) == triangle)
              << ' ' << e02->getLength() * e02->getLength() << ' ' << e02->getVector(false).x;
         return text.str();
     },
     "edges.size() != orientations.size() / Not yet implemented / invalid polygon / 0 / 11 1 111 2 -1"},
    {"AFreeEdgeUnderATriangleBecomesAnOrdinaryEdge",
     [](TopologyFixture& f) {
         FreeEdge* free = Tessellation::createFreeEdge(&f.mesh, f.v(0), f.v(1));
         Triangle* triangle = f.tri(0, 1, 2);
         std::ostringstream text;
         text << (triangle->getEdge(0) == free) << ' ';
         Edge* edge = free->toEdge();
         text << (triangle->getEdge(0) == edge) << edge->isFree() << ' ' << f.mesh.lineSegmentCount() << ' '
              << f.mesh.edgeCount() << ' ' << edge->getConnectivity();
         return text.str();
     },
     "1 10 0 3 1"},
    {"TheAngleSumOfAFlatInteriorVertexIsAFullTurn",
     [](TopologyFixture& f) {
         Vertex* centre = Tessellation::createVertex(&f.mesh, {0, 0, 0});
         std::vector<Vertex*> rim;
         for (int i = 0; i < 5; ++i)
             rim.push_back(Tessellation::createVertex(
                 &f.mesh, {std::cos(i * 2 * std::numbers::pi / 5), std::sin(i * 2 * std::numbers::pi / 5), 0}));
         for (std::size_t i = 0; i < 5; ++i)
             Tessellation::createTriangle(&f.mesh, centre, rim[i], rim[(i + 1) % 5]);
         std::ostringstream text;
         text << (std::fabs(centre->getAngleSum() - 2 * std::numbers::pi) < 1e-12) << ' '
              << Testing::errorOf([&] { rim[0]->getAngleSum(); });
         const Geom::AABB moved = f.mesh.computeBoundingBox(Geom::Matrix4::translation({10, 0, 0}));
         const Geom::AABB still = f.mesh.computeBoundingBox(Geom::Matrix4());
         text << ' ' << moved.low.x - still.low.x << ' ' << (still.high.x == 1);
         return text.str();
     },
     "1 the vertex is not manifold 10 1"},
    {"BadCornersAreRefused",
     [](TopologyFixture& f) {
         const std::string errors =
             errorOf([&] { f.tri(0, 0, 1); }) + " / " +
             errorOf([&] { Tessellation::createTriangle(&f.mesh, f.v(0), nullptr, f.v(1)); }) + " / " +
             errorOf([&] { Tessellation::createEdge(&f.mesh, f.v(1), f.v(1)); }) + " / " +
             errorOf([&] { Tessellation::createEdge(&f.mesh, nullptr, f.v(1)); });
         // The refused calls made no edge: a triangle now uses the vertices.
         f.tri(0, 1, 2);
         return errors + " / " + std::to_string(f.mesh.edgeCount());
     },
     "invalid polygon / invalid argument / vertex1 == vertex2 / vertex1 == nullptr / 3"},
};

class TessellationTopology : public Testing::MeshSession, public ::testing::WithParamInterface<TopologyCase> {};

TEST_P(TessellationTopology, LeavesAConsistentMesh) {
    auto* mesh = new Tessellation();
    TopologyFixture fixture{*mesh};
    EXPECT_EQ(GetParam().run(fixture), GetParam().expected);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    mesh->destroyIfRequested(Core::Entity::deletion);
}

INSTANTIATE_TEST_SUITE_P(Cases, TessellationTopology, ::testing::ValuesIn(topologyCases),
                         [](const ::testing::TestParamInfo<TopologyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ormel::Polygonal
