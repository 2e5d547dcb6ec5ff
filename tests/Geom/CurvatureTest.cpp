#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Curvature.h"
#include "Geom/Point2.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

std::vector<Point3> sphereRing(double radius, double polar, int count) {
    std::vector<Point3> ring;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * pi * i / count + 0.1;
        ring.emplace_back(radius * std::sin(polar) * std::cos(a), radius * std::sin(polar) * std::sin(a),
                          radius * std::cos(polar));
    }
    return ring;
}

// Ring around (0, 0, R) on the cylinder x^2 + z^2 = R^2 (axis y), regular in
// arc length and height, counter-clockwise seen from +z.
std::vector<Point3> cylinderRing(double radius, double step, int count) {
    std::vector<Point3> ring;
    for (int i = 0; i < count; ++i) {
        const double a = 2 * pi * i / count + 0.3;
        const double arc = step * std::cos(a);
        ring.emplace_back(radius * std::sin(arc / radius), step * std::sin(a), radius * std::cos(arc / radius));
    }
    return ring;
}

TEST(VertexCurvatureTest, FlatFanHasNoCurvature) {
    const std::vector<Point3> ring = sphereRing(1, pi / 2, 6);
    std::vector<Point3> flat;
    for (const Point3& p : ring)
        flat.emplace_back(p.x, p.y, 0);
    Point3 normal;
    double H = 9, K = 9, k1 = 9, k2 = 9;
    vertexCurvature(normal, {0, 0, 0}, flat, false, nullptr, &H, &K, &k1, &k2, nullptr, nullptr);
    EXPECT_TRUE(near(normal, {0, 0, 1}, 1e-12));
    EXPECT_NEAR(H, 0, 1e-12);
    EXPECT_NEAR(K, 0, 1e-12);
    EXPECT_NEAR(k1, 0, 1e-6);
    EXPECT_NEAR(k2, 0, 1e-6);
}

TEST(VertexCurvatureTest, SphereVertex) {
    const double R = 2;
    Point3 normal;
    double H = 0, K = 0, k1 = 0, k2 = 0;
    vertexCurvature(normal, {0, 0, R}, sphereRing(R, 0.05, 8), false, nullptr, &H, &K, &k1, &k2, nullptr, nullptr);
    EXPECT_TRUE(near(normal.normalized(), {0, 0, 1}, 1e-9));
    EXPECT_NEAR(H, 1 / R, 1e-3);
    EXPECT_NEAR(K, 1 / (R * R), 1e-3);
    EXPECT_NEAR(k1, 1 / R, 0.05);
    EXPECT_NEAR(k2, 1 / R, 0.05);
}

TEST(VertexCurvatureTest, CylinderVertexDirections) {
    const double R = 3;
    const Point3 p(0, 0, R);
    const Point3 outward(0, 0, 1);
    Point3 normal, dir1, dir2;
    double k1 = 0, k2 = 0;
    vertexCurvature(normal, p, cylinderRing(R, 0.05, 12), false, &outward, nullptr, nullptr, &k1, &k2, &dir1, &dir2);
    EXPECT_EQ(normal, outward);
    // The angle deficit of a chordal fan on a cylinder is not exactly zero.
    EXPECT_NEAR(k1, 1 / R, 0.04);
    EXPECT_NEAR(k2, 0, 0.04);
    // The larger curvature runs around the cylinder (x), the smaller along
    // its axis (y).
    EXPECT_NEAR(std::fabs(dir1.x), 1, 1e-3);
    EXPECT_NEAR(std::fabs(dir2.y), 1, 1e-3);

    // Turned by 90 degrees about z the diagonal tensor has its larger entry
    // on the frame's y axis: the directions must follow.
    std::vector<Point3> turned;
    for (const Point3& q : cylinderRing(R, 0.05, 12))
        turned.emplace_back(-q.y, q.x, q.z);
    vertexCurvature(normal, p, turned, false, &outward, nullptr, nullptr, &k1, &k2, &dir1, &dir2);
    EXPECT_NEAR(k1, 1 / R, 0.04);
    EXPECT_NEAR(std::fabs(dir1.y), 1, 1e-3);
    EXPECT_NEAR(std::fabs(dir2.x), 1, 1e-3);
}

TEST(VertexCurvatureTest, BoundaryVertexIsCompletedByMirrorImages) {
    const double R = 2;
    const std::vector<Point3> full = sphereRing(R, 0.05, 8);
    const std::vector<Point3> half(full.begin(), full.begin() + 5); // an open fan over half the disc
    const Point3 outward(0, 0, 1);
    Point3 normal;
    double H = 0, K = 0;
    vertexCurvature(normal, {0, 0, R}, half, true, &outward, &H, &K, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(H, 1 / R, 1e-2);
    EXPECT_NEAR(K, 1 / (R * R), 1e-2);
    Point3 fan;
    fanNormal(fan, {0, 0, R}, half, true);
    EXPECT_GT(fan.z, 0.99);
}

TEST(VertexCurvatureTest, VoronoiArea) {
    // Right isosceles triangle at the origin: the Voronoi part of the right
    // angle is the square up to the circumcentre.
    EXPECT_NEAR(voronoiArea({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), 1, 1e-12);
    const double h = std::sqrt(3.0);
    EXPECT_NEAR(voronoiArea({0, 0, 0}, {2, 0, 0}, {1, h, 0}), h / 3, 1e-12);
}

TEST(PrincipalCurvaturesTest, CylinderInBothNormalOrientations) {
    const double R = 2;
    const Point3 su(0, R, 0), sv(0, 0, 1), suu(-R, 0, 0), svv(0, 0, 0), suv(0, 0, 0);
    Point2 k;
    Point3 dirMin, dirMax;
    principalCurvatures(k, su, sv, suu, svv, suv, {-1, 0, 0}, &dirMin, &dirMax);
    EXPECT_TRUE(near(k, {0, 1 / R}));
    // Directions are unit vectors up to their sign.
    EXPECT_NEAR(std::fabs(dirMin.z), 1, 1e-12);
    EXPECT_NEAR(std::fabs(dirMax.y), 1, 1e-12);
    principalCurvatures(k, su, sv, suu, svv, suv, {3, 0, 0}, &dirMin, &dirMax);
    EXPECT_TRUE(near(k, {-1 / R, 0}));
    EXPECT_NEAR(std::fabs(dirMin.y), 1, 1e-12);
    EXPECT_NEAR(std::fabs(dirMax.z), 1, 1e-12);
}

TEST(PrincipalCurvaturesTest, SphereAndSaddle) {
    const double R = 3;
    Point2 k;
    Point3 dirMin, dirMax;
    principalCurvatures(k, {0, R, 0}, {0, 0, R}, {-R, 0, 0}, {-R, 0, 0}, {0, 0, 0}, {1, 0, 0}, &dirMin, &dirMax);
    EXPECT_TRUE(near(k, {-1 / R, -1 / R}));
    EXPECT_NEAR(dirMin.length(), 1, 1e-12);
    EXPECT_NEAR(dirMax.length(), 1, 1e-12);
    // z = x y at the origin: curvatures -1 and 1 along the diagonals.
    principalCurvatures(k, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, &dirMin, &dirMax);
    EXPECT_TRUE(near(k, {-1, 1}));
    EXPECT_NEAR(std::fabs(dirMax.dot(Point3(1, 1, 0).normalized())), 1, 1e-12);
    EXPECT_NEAR(std::fabs(dirMin.dot(Point3(1, -1, 0).normalized())), 1, 1e-12);
    // Directions only when both are asked for.
    Point3 untouched(7, 7, 7);
    principalCurvatures(k, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, &untouched, nullptr);
    EXPECT_EQ(untouched, Point3(7, 7, 7));
}

TEST(CurveCurvatureTest, CircleAndNullDerivative) {
    const double R = 4, t = 0.7;
    EXPECT_NEAR(curvatureFromDerivatives({-R * std::sin(t), R * std::cos(t), 0}, {-R * std::cos(t), -R * std::sin(t), 0}),
                1 / R, 1e-12);
    EXPECT_EQ(curvatureFromDerivatives({0, 0, 0}, {1, 0, 0}), 1e12);
}

TEST(NagataTest, CoefficientsAndPatchPoints) {
    Point3 c;
    nagataCoefficient(c, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1});
    EXPECT_EQ(c, Point3(0, 0, 0));
    // Normals tilted outwards bend the edge curve up from the chord, like a dome.
    const Point3 na = Point3(-1, 0, 1).normalized(), nb = Point3(1, 0, 1).normalized();
    nagataCoefficient(c, {0, 0, 0}, {2, 0, 0}, na, nb);
    const auto curve = [&c](double s) { return Point3(2, 0, 0) * s - c * s + c * (s * s); };
    const auto tangent = [&c](double s) { return Point3(2, 0, 0) - c + c * (2 * s); };
    EXPECT_NEAR(tangent(0).dot(na), 0, 1e-12);
    EXPECT_NEAR(tangent(1).dot(nb), 0, 1e-12);
    EXPECT_GT(curve(0.5).z, 0);

    Point3 out;
    const Point3 up(0, 0, 2);
    nagataPoint(out, {0.3, 0.2, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, up, up, up);
    EXPECT_TRUE(near(out, {0.3, 0.2, 0}, 1e-12));
    nagataPoint(out, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 1}, {1, 0, 1}, {0, 1, 1});
    EXPECT_TRUE(near(out, {1, 0, 0}, 1e-12));
}

TEST(CurvaturesTest, TolerantEquality) {
    const Curvatures base(0, -0.5, {1, 0, 0}, {0, 1, 0});
    struct Case {
        const char* name;
        Curvatures other;
        bool equal;
    };
    const Case cases[] = {
        {"same", base, true},
        {"k1 off by exactly 1e-12", {1e-12, -0.5, {1, 0, 0}, {0, 1, 0}}, true},
        {"k1 off by 1.5e-12", {1.5e-12, -0.5, {1, 0, 0}, {0, 1, 0}}, false},
        {"k2 off", {1, -0.5 - 2e-12, {1, 0, 0}, {0, 1, 0}}, false},
        {"v1 off within tolerance", {0, -0.5, {1, 1e-12, 0}, {0, 1, 0}}, true},
        {"v1 off", {0, -0.5, {1, 0, 3e-12}, {0, 1, 0}}, false},
        {"v2 off", {0, -0.5, {1, 0, 0}, {0, 1, -1e-11}}, false},
        {"v2 opposite", {0, -0.5, {1, 0, 0}, {0, -1, 0}}, false},
        {"NaN", {std::nan(""), -0.5, {1, 0, 0}, {0, 1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        EXPECT_EQ(c.other == base, c.equal);
        EXPECT_EQ(base != c.other, !c.equal);
    }
    EXPECT_EQ(Curvatures(), Curvatures(0, 0, {}, {}));
}

TEST(CurvaturesTest, ArithmeticOnAllEightNumbers) {
    const Curvatures a(2, 1, {1, 2, 3}, {4, 5, 6});
    const Curvatures b(-1, 0.5, {0.5, 0, -1}, {1, 1, 1});
    const Curvatures sum = a + b;
    EXPECT_EQ(sum.k1, 1);
    EXPECT_EQ(sum.k2, 1.5);
    EXPECT_EQ(sum.v1, Point3(1.5, 2, 2));
    EXPECT_EQ(sum.v2, Point3(5, 6, 7));
    const Curvatures scaled = a * 3;
    EXPECT_EQ(scaled.k1, 6);
    EXPECT_EQ(scaled.k2, 3);
    EXPECT_EQ(scaled.v1, Point3(3, 6, 9));
    EXPECT_EQ(scaled.v2, Point3(12, 15, 18));

    // Averaging keeps the arithmetic's direction lengths; division is the
    // product with the reciprocal, bit for bit.
    const Curvatures x(0.1, 0.7, {0.3, 1.0 / 3, 0.9}, {2.0 / 7, 0.11, 5});
    const Curvatures divided = x / 3;
    const Curvatures multiplied = x * (1.0 / 3);
    EXPECT_EQ(std::memcmp(&divided.k1, &multiplied.k1, sizeof(double)), 0);
    EXPECT_EQ(divided.k2, multiplied.k2);
    EXPECT_EQ(divided.v1, multiplied.v1);
    EXPECT_EQ(divided.v2, multiplied.v2);
    const Curvatures half = x / 2;
    const Curvatures timesHalf = x * 0.5;
    EXPECT_EQ(half.k1, timesHalf.k1);
    EXPECT_EQ(half.v2, timesHalf.v2);
    const Curvatures mean = (a + b) / 2;
    EXPECT_EQ(mean.v1, Point3(0.75, 1, 1));
}

TEST(CurvaturesTest, SortPutsTheLargerFirst) {
    Curvatures c(1, 2, {1, 0, 0}, {0, 1, 0});
    c.sort();
    EXPECT_EQ(c.k1, 2);
    EXPECT_EQ(c.k2, 1);
    EXPECT_EQ(c.v1, Point3(0, 1, 0));
    EXPECT_EQ(c.v2, Point3(1, 0, 0));
    c.sort(); // already ordered
    EXPECT_EQ(c.k1, 2);
    EXPECT_EQ(c.v1, Point3(0, 1, 0));

    Curvatures equal(1, 1, {1, 0, 0}, {0, 1, 0});
    equal.sort();
    EXPECT_EQ(equal.v1, Point3(1, 0, 0));
    Curvatures nan(std::nan(""), 5, {1, 0, 0}, {0, 1, 0});
    nan.sort();
    EXPECT_EQ(nan.k2, 5);
    EXPECT_EQ(nan.v1, Point3(1, 0, 0));
}

TEST(CurvaturesTest, BinaryForm) {
    const Curvatures c(0.25, -3, {1, 2, 3}, {-4, 5.5, 6});
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        Core::Testing::MemoryStream stream;
        stream.littleEndian = little;
        Core::Serializer serializer(stream);
        c.write(serializer);
        ASSERT_EQ(stream.bytes.size(), 64u);
        // k1, k2, v1.x ... v2.z at 8-byte steps in the stream's byte order.
        const double expected[8] = {0.25, -3, 1, 2, 3, -4, 5.5, 6};
        for (int i = 0; i < 8; ++i) {
            std::uint8_t bytes[8];
            std::memcpy(bytes, stream.bytes.data() + 8 * i, 8);
            if (!little)
                std::reverse(bytes, bytes + 8);
            double value;
            std::memcpy(&value, bytes, 8);
            EXPECT_EQ(value, expected[i]) << "field " << i;
        }
        Curvatures read;
        read.read(serializer);
        EXPECT_EQ(read, c);
        EXPECT_EQ(read.v2.y, 5.5);
    }

    // A short stream fails and leaves the record as it was.
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    c.write(serializer);
    stream.bytes.resize(60);
    Curvatures target(9, 9, {9, 9, 9}, {9, 9, 9});
    EXPECT_THROW(target.read(serializer), Exception);
    EXPECT_EQ(target, Curvatures(9, 9, {9, 9, 9}, {9, 9, 9}));
}

} // namespace
} // namespace Ormel::Geom
