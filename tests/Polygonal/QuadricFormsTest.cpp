// The dense quadric (plane quadric, evaluation, optimum, stored form), the
// compact and weighted forms and the module's self-test. Expected values are
// worked out by hand from Q(v) = vᵀAv + 2bᵀv + c.

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Startup/UnitTestCase.h"
#include "Geom/Point3.h"
#include "Polygonal/Attributes/Quadrics/AttributeQuadric.h"
#include "Polygonal/Module/OrmelPolygonal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Vector = Quadric::Vector;

Vector vec3(const Geom::Point3& p) {
    Vector v(3);
    v << p.x, p.y, p.z;
    return v;
}

std::vector<std::uint8_t> bytesOf(const std::function<void(Core::Serializer&)>& write) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    write(serializer);
    return stream.bytes;
}

TEST(QuadricTest, PlaneQuadricMeasuresTheSquaredDistance) {
    const Geom::Point3 p(1, 2, 3);
    const Geom::Point3 n = p.normalized();
    const Quadric q(p, n);
    EXPECT_NEAR(q.evaluate(vec3(p)), 0, 1e-12);
    EXPECT_NEAR(q.evaluate(vec3(p + n)), 1, 1e-12);
    EXPECT_NEAR(q.evaluate(vec3(p + n * -2.5)), 6.25, 1e-12);
    // Moving along the plane costs nothing: (2, -1, 0) is orthogonal to n.
    EXPECT_NEAR(q.evaluate(vec3(p + Geom::Point3(2, -1, 0))), 0, 1e-12);
    EXPECT_DOUBLE_EQ(q.evaluate(Vector()), q.c);
    EXPECT_NEAR(q.c, 14.0, 1e-12); // d = -(n·p) = -sqrt(14)
}

TEST(QuadricTest, ThreeIndependentPlanesMeetAtTheirCommonPoint) {
    const Geom::Point3 corner(0.5, -2, 7);
    Quadric sum(corner, Geom::Point3(1, 0, 0));
    for (const Geom::Point3& normal : {Geom::Point3(0, 1, 0), Geom::Point3(0, 0.6, 0.8)}) {
        const Quadric plane(corner, normal);
        sum.A += plane.A;
        sum.b += plane.b;
        sum.c += plane.c;
    }
    Vector x;
    double error = 0;
    ASSERT_TRUE(sum.findOptimum(x, &error));
    ASSERT_EQ(x.size(), 3);
    EXPECT_NEAR(x(0), 0.5, 1e-9);
    EXPECT_NEAR(x(1), -2, 1e-9);
    EXPECT_NEAR(x(2), 7, 1e-9);
    EXPECT_NEAR(error, 0, 1e-9);

    // One plane alone has no single optimum.
    const Quadric single(corner, Geom::Point3(1, 0, 0));
    EXPECT_FALSE(single.findOptimum(x, &error));
    EXPECT_EQ(x.size(), 0);
    EXPECT_EQ(error, -1);
    EXPECT_FALSE(Quadric().findOptimum(x, &error));
}

TEST(QuadricTest, EqualityToleratesOnlyTheConstant) {
    const Quadric q(Geom::Point3(1, 2, 3), Geom::Point3(0, 0, 1));
    Quadric close = q;
    close.c += 1e-13;
    EXPECT_TRUE(q == close);
    Quadric far = q;
    far.c += 1e-11;
    EXPECT_FALSE(q == far);
    Quadric ulp = q;
    ulp.b(2) = std::nextafter(ulp.b(2), 1e9);
    EXPECT_FALSE(q == ulp);
    Quadric nan = q;
    nan.A(1, 1) = std::nan("");
    EXPECT_FALSE(nan == nan);
    const Quadric scaled = q * 2;
    EXPECT_DOUBLE_EQ(scaled.c, 2 * q.c);
    EXPECT_DOUBLE_EQ(scaled.A(2, 2), 2);
}

TEST(QuadricTest, StoredFormRoundTripsAndDamagedFormsAreRefused) {
    const Quadric q(Geom::Point3(1, 2, 3), Geom::Point3(0.6, 0, 0.8));
    const auto bytes = bytesOf([&](Core::Serializer& s) { q.write(s); });
    EXPECT_EQ(bytes.size(), 4u + 4u + 9u * 8u + 4u + 3u * 8u + 8u);
    Core::Testing::MemoryStream input(bytes);
    Core::Serializer reader(input);
    Quadric back;
    back.read(reader);
    EXPECT_TRUE(back == q);

    struct Damaged {
        const char* what;
        std::int32_t rows, cols, length;
    };
    const Damaged cases[] = {
        {"3 x 4", 3, 4, 3},
        {"2^30 rows", 1 << 30, 1 << 30, 0},
        {"b of length 5 for 3 rows", 3, 3, 5},
        {"negative rows", -3, -3, 0},
    };
    for (const Damaged& damaged : cases) {
        const auto form = bytesOf([&](Core::Serializer& s) {
            s.writeInt32(damaged.rows).writeInt32(damaged.cols);
            // Only the coefficients a 3 x 3 matrix would have.
            for (int i = 0; i < 9; ++i)
                s.writeDouble(1);
            s.writeInt32(damaged.length);
            for (int i = 0; i < 3; ++i)
                s.writeDouble(1);
            s.writeDouble(0);
        });
        Core::Testing::MemoryStream stream(form);
        Core::Serializer serializer(stream);
        Quadric target = q;
        EXPECT_THROW(target.read(serializer), Exception) << damaged.what;
        EXPECT_TRUE(target == q) << damaged.what;
    }
}

// The 6 by 6 matrix of the self-test: 5·I, the plane's block, couplings
// 1..9 row by row.
Quadric::Matrix coupledMatrix(const Quadric& plane, double alpha) {
    Quadric::Matrix m = Quadric::Matrix::Identity(6, 6) * alpha;
    m.topLeftCorner(3, 3) = plane.A;
    for (int row = 3; row < 6; ++row)
        for (int col = 0; col < 3; ++col)
            m(row, col) = m(col, row) = (row - 3) * 3 + col + 1;
    return m;
}

TEST(QuadricTest, CompactFormKeepsOnlyAScalarAttributeBlock) {
    const Quadric plane(Geom::Point3(1, 2, 3), Geom::Point3(1, 2, 3).normalized());
    const QuadricMemOpt geometric(plane);
    EXPECT_TRUE(geometric.gradients.empty());
    EXPECT_EQ(geometric.alpha, 1.0);
    EXPECT_TRUE(geometric.toMatrix() == plane.A);

    const Quadric::Matrix m = coupledMatrix(plane, 5);
    const QuadricMemOpt compact(Quadric(m, Vector::Zero(6), 0));
    EXPECT_EQ(compact.alpha, 5);
    ASSERT_EQ(compact.gradients.size(), 3u);
    EXPECT_EQ(compact.gradients[1], (std::array<double, 3>{4, 5, 6}));
    EXPECT_TRUE(compact.toMatrix() == m);

    Quadric::Matrix uneven = m;
    uneven(4, 4) = 6;
    EXPECT_FALSE(QuadricMemOpt(Quadric(uneven, Vector::Zero(6), 0)).toMatrix() == uneven);
    Quadric::Matrix offDiagonal = m;
    offDiagonal(3, 4) = offDiagonal(4, 3) = 0.5;
    EXPECT_FALSE(QuadricMemOpt(Quadric(offDiagonal, Vector::Zero(6), 0)).toMatrix() == offDiagonal);
}

TEST(QuadricTest, WeightedSumsScaleAndRefuseMismatchedForms) {
    const Quadric plane(Geom::Point3(0, 0, 1), Geom::Point3(0, 0, 1));
    const AttributeQuadric set(plane, 2.0);
    const AttributeQuadric unset;
    EXPECT_TRUE((set + unset) == set);
    EXPECT_TRUE((unset + set) == set);
    EXPECT_EQ((unset + unset).weight, 1.0);
    EXPECT_FALSE((unset + unset).hasVector());

    const AttributeQuadric twice = set + set;
    EXPECT_EQ(twice.weight, 4.0);
    EXPECT_EQ(twice.A.a33, 2.0);
    EXPECT_EQ(twice.b[2], -2.0);
    EXPECT_EQ(twice.c, 2.0);

    const AttributeQuadric half = twice.scaled(0.5);
    EXPECT_TRUE(half == AttributeQuadric(plane, 2.0));

    // Two gradients against none; then equal gradient counts but b lengths
    // that differ (a damaged value): both refused, the left side unchanged.
    const AttributeQuadric coupled(Quadric(coupledMatrix(plane, 5).topLeftCorner(5, 5), Vector::Zero(5), 0),
                                   1.0);
    AttributeQuadric left = set;
    EXPECT_EQ(Testing::errorOf([&] { left += coupled; }), "incompatible matrices");
    EXPECT_TRUE(left == set);
    AttributeQuadric shortB = set;
    shortB.b.pop_back();
    EXPECT_EQ(Testing::errorOf([&] { left += shortB; }), "incompatible matrices");
    EXPECT_TRUE(left == set);
    QuadricMemOpt matrix = set.A;
    EXPECT_EQ(Testing::errorOf([&] { matrix += coupled.A; }), "incompatible matrices");
}

TEST(QuadricTest, WeightedValueStreamsWithoutItsWeight) {
    const Quadric::Matrix m = coupledMatrix(Quadric(Geom::Point3(1, 1, 1), Geom::Point3(0, 1, 0)), 3);
    Vector b(6);
    b << 1, 2, 3, 4, 5, 6;
    const AttributeQuadric value(Quadric(m, b, 7), 9.0);
    const auto bytes = bytesOf([&](Core::Serializer& s) { value.write(s); });
    Core::Testing::MemoryStream input(bytes);
    Core::Serializer reader(input);
    AttributeQuadric back;
    back.read(reader);
    EXPECT_EQ(back.weight, 1.0);
    EXPECT_TRUE(back.A == value.A);
    EXPECT_EQ(back.b, value.b);
    EXPECT_EQ(back.c, 7);

    // A vector of 4 for three gradients is no quadric.
    const auto damaged = bytesOf([&](Core::Serializer& s) {
        value.A.write(s);
        s.writeInt32(4);
        for (int i = 0; i < 4; ++i)
            s.writeDouble(0);
        s.writeDouble(0);
    });
    Core::Testing::MemoryStream stream(damaged);
    Core::Serializer serializer(stream);
    EXPECT_EQ(Testing::errorOf([&] { back.read(serializer); }), "invalid quadric");
}

TEST(QuadricTest, TheModuleSelfTestPasses) {
    OrmelPolygonal::instance();
    Core::UnitTestCase* test = OrmelPolygonal::instance()->getUnitTest(0);
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->run());
}

} // namespace
} // namespace Ormel::Polygonal
