// Polygon orientation: consistency walks and the choice of the outward side
// by each strategy, on cubes, fans and plates whose right answer is known.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "OrientationTestMeshes.h"

#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Orientation/PolygonOrienter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Strategy = PolygonOrienter::Strategy;

class PolygonOrienterTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    int outwardCount() {
        int outward = 0;
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            outward += Testing::facesAwayFrom(p, {0.5, 0.5, 0.5}) ? 1 : 0;
        return outward;
    }
    // The z component signs of the polygon normals: +1 count minus -1 count.
    int upMinusDown() {
        int balance = 0;
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            balance += p->computeNormal().z > 0 ? 1 : -1;
        return balance;
    }
    // A closed fan of triangles around the origin in the plane z = 0; the
    // triangles listed in `down` face -z. Triangle k spans `spans[k]`.
    std::vector<Polygon*> fan(const std::vector<double>& spans, const std::vector<int>& down) {
        Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
        std::vector<Vertex*> rim;
        double angle = 0;
        for (double span : spans) {
            rim.push_back(Tessellation::createVertex(mesh, {std::cos(angle), std::sin(angle), 0}));
            angle += span;
        }
        std::vector<Polygon*> polygons;
        for (std::size_t k = 0; k < rim.size(); ++k) {
            Vertex* a = rim[k];
            Vertex* b = rim[(k + 1) % rim.size()];
            const bool flip = std::find(down.begin(), down.end(), int(k)) != down.end();
            polygons.push_back(flip ? Tessellation::createTriangle(mesh, centre, b, a)
                                    : Tessellation::createTriangle(mesh, centre, a, b));
        }
        return polygons;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(PolygonOrienterTest, CubesEndOutward) {
    struct CubeCase {
        const char* name;
        bool inward;
        std::vector<int> flipped;
        std::int32_t strategy;
    };
    const CubeCase cases[] = {
        {"inward cube, exterior only", true, {}, Strategy::ExteriorOnly},
        {"inward cube, visibility or exterior without counts", true, {}, Strategy::VisibilityOrExterior},
        {"outward cube with one face inwards", false, {3}, Strategy::ExteriorOnly},
        {"inward cube with one face outwards", true, {7}, Strategy::ExteriorOnly},
        // Half of the triangles disagree with the (inward) seed: a tie.
        {"majority tie goes to the exterior vote", true, {1, 3, 5, 7, 9, 11}, Strategy::ConformToMajority},
        // Consistent but inward: by count the seed's side stays.
        {"consistent inward cube conforms to itself", true, {}, Strategy::ConformToMajority},
    };
    for (const CubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::clearEntities();
        mesh = new Tessellation();
        std::vector<Polygon*> polygons = Testing::buildCube(mesh);
        if (c.inward)
            for (Polygon* p : polygons)
                p->invertOrientation(true);
        for (int index : c.flipped)
            polygons[static_cast<std::size_t>(index)]->invertOrientation(true);
        PolygonOrienter(*mesh).orient(c.strategy, false);
        const bool staysInward = c.inward && c.flipped.empty() && c.strategy == Strategy::ConformToMajority;
        EXPECT_EQ(outwardCount(), staysInward ? 0 : 12);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(PolygonOrienterTest, MajorityByCountAndByArea) {
    // Three wide triangles facing +z, seven narrow ones facing -z: the seven
    // are the majority by count, the three by area (3 sin 1.5 against
    // 7 sin 0.255).
    std::vector<double> spans(10, (2 * M_PI - 4.5) / 7);
    spans[0] = spans[4] = spans[7] = 1.5;
    const std::vector<int> down{1, 2, 3, 5, 6, 8, 9};

    fan(spans, down);
    PolygonOrienter(*mesh).orient(Strategy::ConformToMajority, false);
    EXPECT_EQ(upMinusDown(), -10);

    Testing::clearEntities();
    mesh = new Tessellation();
    fan(spans, down);
    PolygonOrienter(*mesh).orient(Strategy::ConformToMajority, true);
    EXPECT_EQ(upMinusDown(), 10);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(PolygonOrienterTest, VisibilityCountsDecide) {
    std::vector<Polygon*> polygons = Testing::buildCube(mesh);
    auto* visibility = new VisibilityAttribute("", mesh);
    // Mostly seen from the back: the cube is turned inwards.
    for (Polygon* p : polygons)
        visibility->getVisibility(p)->back = 2;
    visibility->getVisibility(polygons[0])->front = 5;
    PolygonOrienter(*mesh).orient(Strategy::VisibilityOrExterior, false);
    EXPECT_EQ(outwardCount(), 0);
    // The counts went with the polygons: now more front than back.
    PolygonOrienter(*mesh).orient(Strategy::VisibilityOrExterior, false);
    EXPECT_EQ(outwardCount(), 0);

    // Per polygon: only the one seen more from the back is turned.
    Testing::clearEntities();
    mesh = new Tessellation();
    polygons = Testing::buildCube(mesh);
    visibility = new VisibilityAttribute("", mesh);
    visibility->getVisibility(polygons[4])->back = 1;
    PolygonOrienter(*mesh).orient(Strategy::VisibilityByPolygon, false);
    EXPECT_EQ(outwardCount(), 11);
    EXPECT_FALSE(Testing::facesAwayFrom(polygons[4], {0.5, 0.5, 0.5}));

    // Equal counts fall back to the exterior vote.
    Testing::clearEntities();
    mesh = new Tessellation();
    polygons = Testing::buildCube(mesh);
    for (Polygon* p : polygons)
        p->invertOrientation(true);
    visibility = new VisibilityAttribute("", mesh);
    for (Polygon* p : polygons)
        visibility->getVisibility(p)->front = visibility->getVisibility(p)->back = 3;
    PolygonOrienter(*mesh).orient(Strategy::VisibilityOrExterior, false);
    EXPECT_EQ(outwardCount(), 12);
}

TEST_F(PolygonOrienterTest, VisibilityStrategiesWithoutCountsChangeNothing) {
    std::vector<Polygon*> polygons = Testing::buildCube(mesh);
    polygons[2]->invertOrientation(true);
    for (std::int32_t strategy : {Strategy::VisibilityByConnected, Strategy::VisibilityByPolygon}) {
        PolygonOrienter(*mesh).orient(strategy, false);
        EXPECT_EQ(outwardCount(), 11);
    }
}

TEST_F(PolygonOrienterTest, FlatPlateKeepsItsSideRunAfterRun) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "plate facing -z" : "plate facing +z");
        Testing::clearEntities();
        mesh = new Tessellation();
        std::vector<Vertex*> v;
        for (int i = 0; i < 9; ++i)
            v.push_back(Tessellation::createVertex(mesh, {double(i % 3), double(i / 3), 0}));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                Vertex* a = v[static_cast<std::size_t>(3 * y + x)];
                Vertex* b = v[static_cast<std::size_t>(3 * y + x + 1)];
                Vertex* c = v[static_cast<std::size_t>(3 * y + x + 4)];
                Vertex* d = v[static_cast<std::size_t>(3 * y + x + 3)];
                if (down)
                    Tessellation::createQuadrangle(mesh, a, d, c, b);
                else
                    Tessellation::createQuadrangle(mesh, a, b, c, d);
            }
        for (int run = 0; run < 2; ++run) {
            PolygonOrienter(*mesh).orient(Strategy::ExteriorOnly, false);
            EXPECT_EQ(upMinusDown(), down ? -4 : 4);
        }
    }
}

TEST_F(PolygonOrienterTest, OrientFromFaceKeepsTheSeedsSide) {
    std::vector<Polygon*> cube = Testing::buildCube(mesh);
    // Inward cube whose seed face is turned outwards: the piece follows it.
    for (Polygon* p : cube)
        p->invertOrientation(true);
    cube[5]->invertOrientation(true);
    // A second piece, inconsistent on purpose, must not be touched.
    Vertex* a = Tessellation::createVertex(mesh, {5, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {6, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {6, 1, 0});
    Vertex* d = Tessellation::createVertex(mesh, {5, 1, 0});
    Polygon* up = Tessellation::createTriangle(mesh, a, b, c);
    Polygon* down = Tessellation::createTriangle(mesh, a, c, d);
    down->invertOrientation(true);

    PolygonOrienter(*mesh).orientFromPolygon(*cube[5]);
    int outward = 0;
    for (Polygon* p : cube)
        outward += Testing::facesAwayFrom(p, {0.5, 0.5, 0.5}) ? 1 : 0;
    EXPECT_EQ(outward, 12);
    EXPECT_GT(up->computeNormal().z, 0);
    EXPECT_LT(down->computeNormal().z, 0);

    // Seeded on an inward face, the whole cube ends inward.
    PolygonOrienter(*mesh).orient(Strategy::ExteriorOnly, false);
    cube[0]->invertOrientation(true);
    PolygonOrienter(*mesh).orientFromPolygon(*cube[0]);
    outward = 0;
    for (Polygon* p : cube)
        outward += Testing::facesAwayFrom(p, {0.5, 0.5, 0.5}) ? 1 : 0;
    EXPECT_EQ(outward, 0);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
