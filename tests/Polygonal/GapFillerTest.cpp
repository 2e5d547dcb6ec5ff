// Gap filling: loops of points split into triangles ear by ear, and holes of
// a tessellation closed with triangles that join the patches around them
// and take their corner values from the polygons outside the hole.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/OtherPatches.h"
#include "Polygonal/Editing/GapFiller.h"
#include "Polygonal/Editing/PolygonGapFiller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace Ormel::Polygonal {
namespace {

using Triple = IGapFillerNormal::Triple;
const double pi = std::acos(-1.0);

double cross2(const Geom::Point3& o, const Geom::Point3& a, const Geom::Point3& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double loopArea(const std::vector<Geom::Point3>& points) {
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// Faults of a triangulation of a planar counter-clockwise loop, checked by
// brute force: the count, every triangle turning the loop's way, the areas
// adding up to the loop's, and no two diagonals crossing.
std::string triangulationFaults(const std::vector<Geom::Point3>& points, const std::vector<Triple>& triangles) {
    const auto n = static_cast<std::int32_t>(points.size());
    if (static_cast<std::int32_t>(triangles.size()) != n - 2)
        return "triangle count " + std::to_string(triangles.size());
    double area = 0;
    std::set<std::pair<std::int32_t, std::int32_t>> diagonals;
    for (const Triple& t : triangles) {
        const double doubled = cross2(points[t[0]], points[t[1]], points[t[2]]);
        if (doubled <= 0)
            return "triangle turning the wrong way";
        area += doubled / 2;
        for (int k = 0; k < 3; ++k) {
            std::int32_t a = t[k], b = t[(k + 1) % 3];
            if (a > b)
                std::swap(a, b);
            if (b - a != 1 && !(a == 0 && b == n - 1))
                diagonals.insert({a, b});
        }
    }
    if (std::fabs(area - loopArea(points)) > 1e-9 * std::max(1.0, loopArea(points)))
        return "areas do not add up";
    const std::vector<std::pair<std::int32_t, std::int32_t>> list(diagonals.begin(), diagonals.end());
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const auto [a, b] = list[i];
            const auto [c, d] = list[j];
            if (a == c || a == d || b == c || b == d)
                continue;
            const double s1 = cross2(points[a], points[b], points[c]), s2 = cross2(points[a], points[b], points[d]);
            const double s3 = cross2(points[c], points[d], points[a]), s4 = cross2(points[c], points[d], points[b]);
            if (s1 * s2 < 0 && s3 * s4 < 0)
                return "diagonals cross";
        }
    return "";
}

std::vector<Geom::Point3> upNormals(std::size_t n) {
    return std::vector<Geom::Point3>(n, Geom::Point3{0, 0, 1});
}

std::vector<Geom::Point3> regularPolygon(std::int32_t n) {
    std::vector<Geom::Point3> points;
    for (std::int32_t i = 0; i < n; ++i)
        points.push_back({std::cos(2 * pi * i / n), std::sin(2 * pi * i / n), 0});
    return points;
}

// Convex but irregular: an ellipse sampled at sorted random angles.
std::vector<Geom::Point3> irregularConvexPolygon(std::int32_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> angle(0, 2 * pi);
    std::vector<double> angles;
    for (std::int32_t i = 0; i < n; ++i)
        angles.push_back(angle(random));
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    std::vector<Geom::Point3> points;
    for (double a : angles)
        points.push_back({3 * std::cos(a), std::sin(a), 0});
    return points;
}

std::string fill(const std::vector<Geom::Point3>& points) {
    PointGapFillerNormal filler(points, upNormals(points.size()));
    std::vector<Triple> triangles;
    if (!filler.triangulate(triangles))
        return "not triangulated";
    return triangulationFaults(points, triangles);
}

TEST(GapFiller, EveryConvexPolygonFillsWithoutCrossingDiagonals) {
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = 5; n <= 64; ++n)
        sizes.push_back(n);
    for (std::int32_t n : {97, 128, 150, 199, 256, 300})
        sizes.push_back(n);
    for (std::int32_t n : sizes) {
        EXPECT_EQ(fill(regularPolygon(n)), "") << "regular, " << n << " corners";
        const auto irregular = irregularConvexPolygon(n, static_cast<unsigned>(n));
        EXPECT_EQ(fill(irregular), "") << "irregular, " << irregular.size() << " corners";
    }
}

TEST(GapFiller, ConcaveLoopsFillInsideThemselves) {
    const std::vector<std::vector<Geom::Point3>> loops = {
        // An L.
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
        // A comb of three teeth.
        {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0},
         {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
        // A star.
        {{2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}, {-0.5, 0.5, 0}, {-2, 0, 0}, {-0.5, -0.5, 0}, {0, -2, 0},
         {0.5, -0.5, 0}},
    };
    for (std::size_t i = 0; i < loops.size(); ++i)
        EXPECT_EQ(fill(loops[i]), "") << "loop " << i;
}

TEST(GapFiller, SmallLoops) {
    std::vector<Triple> triangles;
    PointGapFillerNormal three({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, upNormals(3));
    EXPECT_TRUE(three.triangulate(triangles));
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0], (Triple{0, 1, 2}));

    triangles.clear();
    PointGapFillerNormal two({{0, 0, 0}, {1, 0, 0}}, upNormals(2));
    EXPECT_TRUE(two.triangulate(triangles));
    EXPECT_TRUE(triangles.empty());
}

// Normals against the loop's turn put every diagonal outside the corners'
// tangent sectors: only a relaxed filler finds triangles.
TEST(GapFiller, DiagonalsOutsideTheSectorsNeedARelaxedFiller) {
    const std::vector<Geom::Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Geom::Point3> down(4, Geom::Point3{0, 0, -1});
    std::vector<Triple> triangles;
    PointGapFillerNormal strict(square, down);
    EXPECT_FALSE(strict.triangulate(triangles));
    EXPECT_TRUE(triangles.empty());

    PointGapFillerNormal relaxed(square, down, true);
    EXPECT_TRUE(relaxed.triangulate(triangles));
    EXPECT_EQ(triangles.size(), 2u);
}

TEST(GapFiller, LoopsAboveTheLimitAreRefused) {
    const auto points = regularPolygon(IGapFillerNormal::maxLoopSize + 1);
    PointGapFillerNormal filler(points, upNormals(points.size()));
    std::vector<Triple> triangles;
    EXPECT_FALSE(filler.triangulate(triangles));
    EXPECT_TRUE(triangles.empty());
    EXPECT_TRUE(filler.allowed.empty());
}

// A 4 x 4 grid of vertices (v(i, j) at (i, j)) with its nine unit quadrangles
// but the middle one: the hole's loop is 5 6 10 9, counter-clockwise.
class HoleFixture : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                grid.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (i != 1 || j != 1)
                    quads.push_back(Tessellation::createQuadrangle(mesh, v(i, j), v(i + 1, j), v(i + 1, j + 1),
                                                                   v(i, j + 1)));
    }
    Vertex* v(int i, int j) { return grid[static_cast<std::size_t>(i + 4 * j)]; }
    std::vector<Vertex*> hole() { return {v(1, 1), v(2, 1), v(2, 2), v(1, 2)}; }

    Tessellation* mesh = nullptr;
    std::vector<Vertex*> grid;
    std::vector<Polygon*> quads;
};

TEST_F(HoleFixture, HoleClosesWithTrianglesThatTakeTheOutsideCornerValues) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    for (Polygon* quad : quads)
        for (std::int32_t k = 0; k < 4; ++k) {
            Vertex* corner = quad->getVertex(k);
            uv->setValue(quad, corner, UVCoords(float(corner->position.x) / 4, float(corner->position.y) / 4));
        }
    auto* patch = new PatchAttribute("", mesh);
    for (Polygon* quad : quads)
        patch->setFlag(quad);

    PolygonGapFillerNormal filler(mesh, hole(), {});
    filler.setManageAttributes(true);
    ASSERT_EQ(filler.getHolePatches().size(), 1u);
    EXPECT_EQ(filler.getHolePatches()[0], patch);
    std::vector<Polygon*> created;
    ASSERT_TRUE(filler.fillHole(created));
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_TRUE(mesh->getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::NONMANIFOLD}).empty());
    EXPECT_EQ(mesh->getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::BOUNDARY}).size(), 12u);
    for (Polygon* triangle : created) {
        EXPECT_TRUE(patch->isFlagged(triangle));
        EXPECT_NEAR(triangle->computeNormal().z, 1.0, 1e-12);
        for (std::int32_t k = 0; k < 3; ++k) {
            Vertex* corner = triangle->getVertex(k);
            const UVCoords value = uv->getValue(triangle, corner);
            EXPECT_FLOAT_EQ(value.u, float(corner->position.x) / 4);
            EXPECT_FLOAT_EQ(value.v, float(corner->position.y) / 4);
        }
    }
    EXPECT_EQ(mesh->findAttributeOfExactType(TypeCode::ColoredPatchAttribute), nullptr);
}

TEST_F(HoleFixture, ABorderInTwoPatchesGivesAHolePatchOfTheLongerMaterial) {
    Mtl::OrmelMaterial::instance();
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* blue = new Mtl::Material("blue", nullptr, false);
    // Red on the bottom row and the left quadrangle of the middle row: the
    // hole's bottom and left sides (2); blue above: its top and right (2),
    // but the right middle quadrangle is in no patch, so blue borders 1.
    auto* redPatch = new ColoredPatchAttribute("", mesh, red, 1);
    auto* bluePatch = new ColoredPatchAttribute("", mesh, blue, 2);
    for (Polygon* quad : quads) {
        const Geom::Point3 centre = quad->centroid();
        if (centre.y < 1 || (centre.y < 2 && centre.x < 1))
            redPatch->setFlag(quad);
        else if (centre.y > 2)
            bluePatch->setFlag(quad);
    }
    PolygonGapFillerNormal filler(mesh, hole(), {});
    filler.setManageAttributes(true);
    ASSERT_EQ(filler.getHolePatches().size(), 1u);
    auto* holePatch = dynamic_cast<ColoredPatchAttribute*>(filler.getHolePatches()[0]);
    ASSERT_NE(holePatch, nullptr);
    EXPECT_EQ(holePatch->getName(), "Hole");
    EXPECT_EQ(holePatch->getMaterial(), red);
    std::vector<Polygon*> created;
    ASSERT_TRUE(filler.fillHole(created));
    for (Polygon* triangle : created) {
        EXPECT_TRUE(holePatch->isFlagged(triangle));
        EXPECT_FALSE(redPatch->isFlagged(triangle));
    }
}

TEST_F(HoleFixture, AGivenMaterialPutsTheTrianglesInANewHolePatch) {
    Mtl::OrmelMaterial::instance();
    auto* green = new Mtl::Material("green", nullptr, false);
    PolygonGapFillerNormal filler(mesh, hole(), {});
    std::vector<Polygon*> created;
    ASSERT_TRUE(filler.fillHole(created, green));
    auto* holePatch = dynamic_cast<ColoredPatchAttribute*>(mesh->findAttributeOfExactType(TypeCode::ColoredPatchAttribute));
    ASSERT_NE(holePatch, nullptr);
    EXPECT_EQ(holePatch->getName(), "Hole");
    EXPECT_EQ(holePatch->getMaterial(), green);
    ASSERT_EQ(created.size(), 2u);
    for (Polygon* triangle : created)
        EXPECT_TRUE(holePatch->isFlagged(triangle));
}

TEST_F(HoleFixture, AFailedFillMakesNothing) {
    // The loop run clockwise against upward normals: every diagonal leaves
    // the sectors.
    std::vector<Vertex*> loop = hole();
    std::reverse(loop.begin(), loop.end());
    PolygonGapFillerNormal filler(mesh, loop, std::vector<Geom::Point3>(4, Geom::Point3{0, 0, 1}));
    std::vector<Polygon*> created;
    EXPECT_FALSE(filler.fillHole(created));
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(mesh->quadrangleCount(), 8);
    EXPECT_EQ(mesh->triangleCount(), 0);
}

} // namespace
} // namespace Ormel::Polygonal
