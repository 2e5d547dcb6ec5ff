#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/FloatVectors.h"
#include "Geom/ParseDoubleList.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Geom/Vector4F.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

TEST(ParseDoubleListTest, ReadsNumbersAndInfinityForms) {
    std::vector<double> numbers = {9};
    ASSERT_TRUE(parseDoubleList("[1, -2.5, 1.#INF00, -3.#INF00]", numbers));
    EXPECT_EQ(numbers, (std::vector<double>{9, 1, -2.5, 1e12, -1e12}));
    for (const char* bad : {"1, 2", "[1, ,2]", "[1, 2x]", "[1e999]", "[1.#INF0]"}) {
        std::vector<double> untouched = {9};
        EXPECT_FALSE(parseDoubleList(bad, untouched)) << bad;
        EXPECT_EQ(untouched, std::vector<double>{9}) << bad;
    }
    std::vector<std::vector<double>> rows;
    ASSERT_TRUE(parseDoubleLists("[[1, 2], [3]]", rows));
    EXPECT_EQ(rows, (std::vector<std::vector<double>>{{1, 2}, {3}}));
}

TEST(Point3Test, TolerancesOfNullEqualAndSingleComponent) {
    EXPECT_TRUE(Point3(1e-7, 0, 0).isNull());
    EXPECT_FALSE(Point3(1e-5, 0, 0).isNull());
    EXPECT_TRUE(Point3().isEqual({1e-12, 0, 0}));
    EXPECT_FALSE(Point3().isEqual({2e-12, 0, 0}));
    EXPECT_TRUE(Point3(0, 1, 0).isLess({1e-15, 0, 0}));
    EXPECT_FALSE(Point3(1e-15, 0, 0).isLess({0, 1, 0}));
    EXPECT_TRUE(Point3(0, 5, 1e-13).hasSingleComponent());
    EXPECT_FALSE(Point3(1, 1, 0).hasSingleComponent());
    EXPECT_FALSE(Point3().hasSingleComponent());
    EXPECT_EQ(Point3(1, 2, 3)[0], 1);
    EXPECT_EQ(Point3(1, 2, 3)[7], 3);
}

TEST(Point3Test, NormalisingShortVectorsGivesNullNeverNaN) {
    Point3 p(1e-7, 0, 0);
    p.normalize();
    EXPECT_TRUE(near(p, {1, 0, 0}, 1e-15));
    Point3 tiny(1e-13, 0, 0);
    tiny.normalize();
    EXPECT_EQ(tiny, Point3(0, 0, 0));
    Point3 out(5, 5, 5);
    Point3(0, 3, 4).normalized(out);
    EXPECT_TRUE(near(out, {0, 0.6, 0.8}));
    Point3 scaled(0, 3, 4);
    scaled.setLength(10);
    EXPECT_TRUE(near(scaled, {0, 6, 8}));
    Point3 zero;
    zero.setLength(3);
    EXPECT_EQ(zero, Point3(0, 0, 0));
}

TEST(Point3Test, Angles) {
    EXPECT_DOUBLE_EQ(angleBetween({1, 0, 0}, {0, 0, 0}), pi / 2);
    EXPECT_DOUBLE_EQ(angleBetween({1, 0, 0}, {-2, 0, 0}), pi);
    EXPECT_DOUBLE_EQ(lineAngle({1, 0, 0}, {-1, 0, 0}), 0);
    EXPECT_NEAR(lineAngle({1, 0, 0}, {-1, 1, 0}), pi / 4, 1e-12);
    EXPECT_DOUBLE_EQ(cosineBetween({1, 0, 0}, {1, 1e-9, 0}), 1);
    struct Case {
        Point3 axis;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 1}, pi / 2}, {{0, 0, -1}, -pi / 2}, {{1, 0, 0}, -pi / 2}})
        EXPECT_DOUBLE_EQ(signedAngle({1, 0, 0}, {0, 1, 0}, c.axis), c.expected);
    EXPECT_DOUBLE_EQ(signedAngle({1, 0, 0}, {-1, 0, 0}, {0, 0, 1}), -pi);
}

TEST(Point3Test, TextForm) {
    EXPECT_EQ(Point3(1, 2.5, -3).toString(), "[1.000000, 2.500000, -3.000000]");
    struct Case {
        const char* text;
        bool ok;
        Point3 expected;
    };
    const Point3 before(7, 8, 9);
    const std::vector<Case> cases = {
        {"[1, 2, 3]", true, {1, 2, 3}},
        {"[1, 2]", true, {1, 2, 0}},
        {"[]", true, {0, 0, 0}},
        {"[1.#INF00, 0, 0]", true, {1e12, 0, 0}},
        {"[1, 2, 3, 4]", false, before},
        {"1, 2, 3", false, before},
        {"[1, a, 3]", false, before},
    };
    for (const Case& c : cases) {
        Point3 p = before;
        EXPECT_EQ(p.fromString(c.text), c.ok) << c.text;
        EXPECT_EQ(p, c.expected) << c.text;
    }
    std::vector<Point3> list;
    ASSERT_TRUE(parsePoint3List("[[1, 2, 3], [4, 5, 6]]", list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], Point3(4, 5, 6));
    std::vector<Point3> bad;
    EXPECT_FALSE(parsePoint3List("[[1, 2, 3], [4, 5, 6, 7]]", bad));
    EXPECT_TRUE(toPoint2List({}).empty());
    const std::vector<Point2> flat = toPoint2List({{1, 2, 3}});
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0], Point2(1, 2));
}

TEST(Point3Test, SerialisationRoundTripsInBothByteOrders) {
    for (bool little : {true, false}) {
        Core::Testing::MemoryStream stream;
        stream.littleEndian = little;
        Core::Serializer serializer(stream);
        Point3(1.5, -2.25, 1e300).serialize(serializer);
        Vector3F(1.5f, 2.5f, -3.5f).serialize(serializer);
        Vector4F(1.0f, 2.0f, 3.0f, 4.0f).write(serializer);
        EXPECT_EQ(stream.bytes.size(), 24u + 12u + 16u);
        Point3 p;
        Vector3F v;
        Vector4F w;
        p.deserialize(serializer);
        v.deserialize(serializer);
        w.read(serializer);
        EXPECT_EQ(p, Point3(1.5, -2.25, 1e300));
        EXPECT_EQ(v.x, 1.5f);
        EXPECT_EQ(v.z, -3.5f);
        EXPECT_EQ(w.w, 4.0f);
        EXPECT_THROW(p.deserialize(serializer), Ormel::Exception);
    }
}

TEST(FloatVectorTest, TolerantComparisonsAndConversions) {
    EXPECT_TRUE(Vector3F(1, 2, 3) == Vector3F(1.009f, 2, 3));
    EXPECT_TRUE(Vector3F(1, 2, 3) != Vector3F(1.02f, 2, 3));
    EXPECT_TRUE(Vector4F(1.0f, 0.0f, 0.0f, 1.0f).isEqual(Vector4F(1.01f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Vector4F(1.0f, 0.0f, 0.0f, 1.0f).isDifferent(Vector4F(1.02f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Vector4F(0.0f, 0.0f, 0.0f, 1.0f).isDifferent(Vector4F(0.0f, 0.0f, 0.0f, 1.02f)));

    const Vector4F fromPoint(Point3(1, 2, 3), 0.5);
    EXPECT_EQ(fromPoint.x, 1.0f);
    EXPECT_EQ(fromPoint.z, 3.0f);
    EXPECT_EQ(fromPoint.w, 0.5f);
    const Point4 wide = Vector4F(Point4{0.1, 0.2, 0.3, 0.4}).toPoint4();
    EXPECT_EQ(wide.x, double(0.1f));
    EXPECT_TRUE(Point4::isEqual(Point4::fromVector4F(Vector4F(0.5, 1.5, 2.5, 3.5)), Point4{0.5, 1.5, 2.5, 3.5}));
    const Vector4F scaled = Vector4F(1.0f, 2.0f, 3.0f, 4.0f).scaled(0.5);
    EXPECT_EQ(scaled.y, 1.0f);
    const Vector4F sum = Vector4F(1.0f, 2.0f, 3.0f, 4.0f).plus(Vector4F(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(sum.w, 5.0f);

    Vector3F half;
    Vector3F(1, 2, 3).scaled(half, 0.5);
    EXPECT_EQ(half.x, 0.5f);
    EXPECT_EQ(half.z, 1.5f);
    EXPECT_EQ(Point3::fromVector3F(Vector3F(Point3(0.25, 0.5, 4))), Point3(0.25, 0.5, 4));
    const Vector2F v2 = Vector2F::fromPoint2({0.5, 2});
    EXPECT_EQ(Point2::fromVector2F(v2), Point2(0.5, 2));
}

TEST(Point2Test, OperationsAndParse) {
    EXPECT_TRUE(Point2::isEqual({0, 0}, {1e-12, -1e-12}));
    EXPECT_FALSE(Point2::isEqual({0, 0}, {2e-12, 0}));
    EXPECT_TRUE(Point2::isLess({0, 0}, {0, 1}));
    EXPECT_FALSE(Point2::isLess({0, 0}, {1e-13, 1e-13}));
    EXPECT_TRUE(Point2::isLess({1e-13, 0}, {0, 1}));
    EXPECT_TRUE(Point2::isLess({0, 0}, {1e-13, 1e-11}));
    EXPECT_DOUBLE_EQ(Point2::distance({0, 0}, {3, 4}), 5);
    Point2 tiny(1e-13, 0);
    tiny.normalize();
    EXPECT_EQ(tiny, Point2(0, 0));
    Point2 p(3, 4);
    p.setLength(10);
    EXPECT_TRUE(near(p, {6, 8}));
    EXPECT_TRUE(isCounterClockwise2D({1, 0}, {0, 1}));
    EXPECT_FALSE(isCounterClockwise2D({0, 1}, {1, 0}));

    Point2 q(7, 7);
    ASSERT_TRUE(q.parse("[3]"));
    EXPECT_EQ(q, Point2(3, 0));
    EXPECT_FALSE(q.parse("[1, 2, 3]"));
    EXPECT_EQ(q, Point2(3, 0));
}

} // namespace
} // namespace Ormel::Geom
