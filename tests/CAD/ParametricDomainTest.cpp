// The face's boundary in its parameter plane: iso-line crossings, point
// classification against a brute-force even-odd ray test, loop orientation,
// hole grouping and area; then the domain a face builds from its loops.

#include "TopologyTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Topology/ParametricDomain.h"
#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "ErrorMessages.h"

namespace Ormel::CAD {
namespace {

using Polyline2D = std::vector<Geom::Point2>;

Polyline2D unitSquare() {
    return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}

Polyline2D squareAt(double x, double y, double size, bool counterClockwise) {
    Polyline2D points{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (!counterClockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

ParametricDomain domainOf(const std::vector<Polyline2D>& loops, double tolerance = 1e-6) {
    ParametricDomain domain(tolerance, tolerance);
    for (const Polyline2D& loop : loops)
        domain.addPolyline(loop);
    return domain;
}

TEST(ParametricDomainTest, UnitSquareCrossingsClassesOrientationAndArea) {
    const ParametricDomain domain = domainOf({unitSquare()});
    int segment = 7;
    EXPECT_EQ(domain.isoIntersect(0, 0.5, 0, true, &segment), (std::vector<double>{0, 1}));
    EXPECT_EQ(segment, 0);
    // Lines through vertices and along sides record each crossing once.
    EXPECT_EQ(domain.isoIntersect(1, 0, 0, true), (std::vector<double>{0, 1}));
    EXPECT_TRUE(domain.isoIntersect(1, 2, 0, true).empty());
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { domain.isoIntersect(0, 0.5, -1, true, &segment); }),
              "cannot call isoIntersect on all loops and asking for indices");

    struct ClassRow {
        Geom::Point2 uv;
        int expected;
    };
    const ClassRow rows[] = {{{0.5, 0.5}, 0}, {{0.5, 0}, 2},       {{0, 0}, 2},   {{1, 0.3}, 2},
                             {{2, 0.5}, 1},   {{0.5, 1 + 1e-3}, 1}, {{0.999, 0.5}, 0}};
    for (const ClassRow& row : rows)
        EXPECT_EQ(domain.classify(row.uv, 0), row.expected) << row.uv.x << ", " << row.uv.y;
    EXPECT_TRUE(domain.isCounterClockwise(0));
    EXPECT_TRUE(domain.isLoopWellOriented(0));
    EXPECT_DOUBLE_EQ(domain.computeArea(), 1);

    Polyline2D reversed = unitSquare();
    std::reverse(reversed.begin(), reversed.end());
    const ParametricDomain clockwise = domainOf({reversed});
    EXPECT_FALSE(clockwise.isCounterClockwise(0));
    EXPECT_DOUBLE_EQ(clockwise.computeArea(), -1);
    // A lone clockwise loop has the domain on its right.
    EXPECT_FALSE(clockwise.isLoopWellOriented(0));

    const ParametricDomain flat = domainOf({{{0, 0}, {1, 0}}});
    EXPECT_THROW(flat.isCounterClockwise(0), ExceptionShouldNotHappen);
}

TEST(ParametricDomainTest, HolesJoinTheOuterLoopThatHoldsThem) {
    const ParametricDomain domain =
        domainOf({squareAt(0, 0, 4, true), squareAt(1, 1, 1, false), squareAt(10, 10, 1, false)});
    std::vector<int> unassigned;
    EXPECT_EQ(domain.groupLoops(&unassigned), (std::vector<std::vector<int>>{{0, 1}}));
    EXPECT_EQ(unassigned, (std::vector<int>{2}));
    const ParametricDomain withHole = domainOf({squareAt(0, 0, 4, true), squareAt(1, 1, 1, false)});
    EXPECT_DOUBLE_EQ(withHole.computeArea(), 15);
    // A well-oriented hole runs clockwise; reversed, it no longer is.
    EXPECT_TRUE(withHole.isLoopWellOriented(1));
    ParametricDomain badHole = domainOf({squareAt(0, 0, 4, true), squareAt(1, 1, 1, true)});
    EXPECT_FALSE(badHole.isLoopWellOriented(1));
    badHole.reverseLoop(1);
    EXPECT_TRUE(badHole.isLoopWellOriented(1));
    // Two separate outer loops, each with its own hole.
    const ParametricDomain twoGroups = domainOf(
        {squareAt(0, 0, 4, true), squareAt(10, 0, 4, true), squareAt(11, 1, 1, false), squareAt(1, 1, 1, false)});
    EXPECT_EQ(twoGroups.groupLoops(), (std::vector<std::vector<int>>{{0, 3}, {1, 2}}));
}

// Even-odd parity of a ray towards +u over every polyline: the oracle.
bool insideByRay(const std::vector<Polyline2D>& loops, const Geom::Point2& p) {
    bool inside = false;
    for (const Polyline2D& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Geom::Point2& a = loop[i];
            const Geom::Point2& b = loop[(i + 1) % loop.size()];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    return inside;
}

double distanceToLoops(const std::vector<Polyline2D>& loops, const Geom::Point2& p) {
    double best = 1e300;
    for (const Polyline2D& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Geom::Point2& a = loop[i];
            const Geom::Point2& b = loop[(i + 1) % loop.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double f = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(a.x + f * dx - p.x, a.y + f * dy - p.y));
        }
    return best;
}

double shoelace(const std::vector<Polyline2D>& loops) {
    double area = 0;
    for (const Polyline2D& loop : loops)
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Geom::Point2& a = loop[i];
            const Geom::Point2& b = loop[(i + 1) % loop.size()];
            area += (a.x * b.y - b.x * a.y) * 0.5;
        }
    return area;
}

TEST(ParametricDomainTest, ClassificationAgreesWithARayTestOnStarShapedFacesWithHoles) {
    std::mt19937 random(55);
    std::uniform_real_distribution<double> radius(7, 10);
    std::uniform_real_distribution<double> coordinate(-11, 11);
    constexpr double tolerance = 1e-6;
    int checked = 0;
    for (int holeCount : {0, 1, 7, 13, 20}) {
        std::vector<Polyline2D> loops;
        // A star-shaped outer loop: one random radius per direction.
        Polyline2D outer;
        for (int i = 0; i < 48; ++i) {
            const double angle = 2 * M_PI * i / 48;
            const double r = radius(random);
            outer.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        loops.push_back(outer);
        // Holes on a grid well inside the smallest radius, clockwise, some
        // of them diamonds so that vertices sit on the probe lines.
        for (int h = 0; h < holeCount; ++h) {
            const double cx = -4.5 + 1.8 * (h % 5) + 0.3;
            const double cy = -4.5 + 1.8 * (h / 5) + 0.2;
            Polyline2D hole;
            const int sides = h % 3 == 0 ? 4 : 7;
            for (int i = sides - 1; i >= 0; --i) {
                const double angle = 2 * M_PI * i / sides;
                hole.push_back({cx + 0.6 * std::cos(angle), cy + 0.6 * std::sin(angle)});
            }
            loops.push_back(hole);
        }
        const ParametricDomain domain = domainOf(loops, tolerance);
        EXPECT_NEAR(domain.computeArea(), shoelace(loops), 1e-9) << holeCount;
        for (int i = 0; i < 20000; ++i) {
            Geom::Point2 p{coordinate(random), coordinate(random)};
            // Every 50th point is put on a vertex's horizontal or vertical
            // line, where crossings meet vertices.
            if (i % 50 == 0) {
                const Polyline2D& loop = loops[static_cast<std::size_t>(i / 50) % loops.size()];
                const Geom::Point2& vertex = loop[static_cast<std::size_t>(i) % loop.size()];
                (i % 100 == 0 ? p.y : p.x) = i % 100 == 0 ? vertex.y : vertex.x;
            }
            const int verdict = domain.classify(p, -1);
            if (distanceToLoops(loops, p) <= 2 * tolerance)
                continue;
            ASSERT_EQ(verdict, insideByRay(loops, p) ? 0 : 1) << p.x << ", " << p.y << " holes " << holeCount;
            ++checked;
        }
    }
    EXPECT_GT(checked, 99000);
}

TEST(ParametricDomainTest, ReadingChecksBoxesAndTakesOldTolerancesFromTheDomain) {
    const ParametricDomain domain = domainOf({unitSquare(), squareAt(0.2, 0.2, 0.2, false)}, 0.01);
    Core::Testing::MemoryStream stream;
    Core::Serializer writer(&stream);
    domain.write(writer);
    Core::Serializer reader(&stream);
    ParametricDomain back;
    back.read(reader);
    EXPECT_EQ(back.getPolylines().size(), 2u);
    EXPECT_EQ(back.getToleranceU(), 0.01);
    EXPECT_EQ(back.classify({0.3, 0.3}), 1);
    EXPECT_EQ(back.classify({0.7, 0.7}), 0);

    // Before 19020017 the tolerances are not stored; counts are 32-bit.
    Core::Testing::MemoryStream old;
    Core::Serializer oldWriter(&old);
    oldWriter.writeUInt32(1).writeUInt32(4);
    for (const Geom::Point2& p : unitSquare())
        oldWriter.writeDouble(p.x).writeDouble(p.y);
    oldWriter.writeUInt32(1).writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
    oldWriter.writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
    old.formatVersion = 19020016;
    Core::Serializer oldReader(&old);
    ParametricDomain kept(0.5, 0.25);
    kept.read(oldReader);
    EXPECT_EQ(kept.getToleranceU(), 0.5);
    EXPECT_EQ(kept.getToleranceV(), 0.25);
    EXPECT_EQ(old.position, old.bytes.size());

    // One box for two loops: refused before any query walks past the end.
    Core::Testing::MemoryStream missing;
    Core::Serializer missingWriter(&missing);
    missingWriter.writeUInt64(2);
    for (int k = 0; k < 2; ++k) {
        missingWriter.writeUInt64(4);
        for (const Geom::Point2& p : unitSquare())
            missingWriter.writeDouble(p.x).writeDouble(p.y);
    }
    missingWriter.writeUInt64(1).writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1);
    missingWriter.writeDouble(0).writeDouble(0).writeDouble(1).writeDouble(1).writeDouble(1e-6).writeDouble(1e-6);
    Core::Serializer missingReader(&missing);
    EXPECT_THROW(back.read(missingReader), ExceptionCAD);
    EXPECT_EQ(back.getLoopCount(), 0u);
}

class FaceDomainTest : public Testing::TopologySession {};

TEST_F(FaceDomainTest, AFaceBuildsItsDomainFromItsLoopsInLoopOrder) {
    // Loop edges given clockwise: the face turns the loop round.
    Face* face = new Face(plane, {polygonLoop(square(0, 0, 2, false)), polygonLoop(square(0.3, 0.4, 0.5, true))},
                          true, true);
    const ParametricDomain& domain = face->getParametricDomain();
    ASSERT_EQ(domain.getLoopCount(), 2u);
    EXPECT_TRUE(domain.isCounterClockwise(0));
    EXPECT_FALSE(domain.isCounterClockwise(1));
    EXPECT_NEAR(domain.computeArea(), 4 - 0.25, 1e-9);
    EXPECT_EQ(face->classify({1.5, 1.5}), 0);
    EXPECT_EQ(face->classify({0.6, 0.6}), 1);
    EXPECT_EQ(face->classify({0, 1}), 2);
    // The tolerances come from the surface at the CAD precision.
    EXPECT_EQ(domain.getToleranceU(), 0.02);
}

} // namespace
} // namespace Ormel::CAD
