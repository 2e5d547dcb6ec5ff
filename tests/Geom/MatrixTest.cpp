#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Affine.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/FloatVectors.h"
#include "Geom/Matrix4.h"
#include "Geom/MatrixStack.h"
#include "Geom/Quaternion.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

template <typename F> std::string thrownMessage(F f) {
    try {
        f();
    } catch (const ExceptionGeom& e) {
        return e.getMessage();
    }
    return "";
}

TEST(Matrix4Test, TRSCompositionMovesPointsAsDocumented) {
    const Matrix4 m = Matrix4::fromTRS({1, 2, 3}, {0, 0, pi / 2}, {2, 2, 2});
    EXPECT_TRUE(near(m.transformPoint({1, 0, 0}), {1, 4, 3}));
    EXPECT_TRUE(near(Matrix4::fromTRS({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), Matrix4()));
    // Rotation about x applies first, then y, then z.
    const Matrix4 r = Matrix4::fromTRS({0, 0, 0}, {pi / 2, 0, pi / 2}, {1, 1, 1});
    EXPECT_TRUE(near(r.transformPoint({0, 1, 0}), {0, 0, 1}));
    EXPECT_TRUE(near(r.transformPoint({1, 0, 0}), {0, 1, 0}));
    const Matrix4 flat = Matrix4::fromTRS({0, 0, 0}, {0, 0, 0}, {1, 0, 1});
    EXPECT_FALSE(flat.isInvertible());
    EXPECT_EQ(thrownMessage([] { Matrix4::fromTRS({0, 0, 0}, {0, 0, 0}, {0, 0, 0}); }), "Scale vector is null");
}

TEST(Matrix4Test, DecomposeRoundTripsOnRandomMatrices) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> angle(-pi, pi);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    std::uniform_real_distribution<double> scale(0.1, 5);
    for (int i = 0; i < 500; ++i) {
        const Point3 t(coordinate(random), coordinate(random), coordinate(random));
        const Point3 r(angle(random), angle(random) / 2, angle(random));
        Point3 s(scale(random), scale(random), scale(random));
        if (i % 2 == 1)
            s = -s; // a mirror
        const Matrix4 m = Matrix4::fromTRS(t, r, s);
        Point3 t2, r2, s2;
        m.decompose(t2, r2, s2);
        EXPECT_TRUE(near(Matrix4::fromTRS(t2, r2, s2), m, 1e-9)) << i;
        EXPECT_TRUE(near(t2, t)) << i;
    }
}

TEST(Matrix4Test, DecomposeOfIdentityAndMirror) {
    Point3 t, r, s;
    Matrix4().decompose(t, r, s);
    EXPECT_TRUE(near(t, {0, 0, 0}));
    EXPECT_TRUE(near(r, {0, 0, 0}));
    EXPECT_TRUE(near(s, {1, 1, 1}));
    const Matrix4 mirror = Matrix4::scaling3(-1, 1, 1);
    mirror.decompose(t, r, s);
    EXPECT_TRUE(near(s, {-1, -1, -1}));
    EXPECT_TRUE(near(r, {pi, 0, 0}));
    EXPECT_TRUE(near(Matrix4::fromTRS(t, r, s), mirror));
}

TEST(Matrix4Test, ProductInverseAndApplication) {
    const Matrix4 a = Matrix4::fromTRS({1, -2, 3}, {0.3, -0.2, 1.1}, {2, 3, 0.5});
    const Matrix4 b = Matrix4::translation({5, 0, 0});
    Matrix4 ab;
    Matrix4::multiply(a, b, ab);
    // B applies first.
    EXPECT_TRUE(near(ab.transformPoint({1, 1, 1}), a.transformPoint(b.transformPoint({1, 1, 1}))));
    Matrix4 squared;
    Matrix4::multiply(a, a, squared);
    EXPECT_TRUE(near(squared.transformPoint({1, 0, 0}), a.transformPoint(a.transformPoint({1, 0, 0}))));
    EXPECT_TRUE(near(a * a.inverse(), Matrix4()));
    Matrix4 inPlace = a;
    inPlace.inverse(inPlace);
    EXPECT_TRUE(near(inPlace, a.inverse()));
    inPlace.invert();
    EXPECT_TRUE(near(inPlace, a));
    Matrix4 transposed = a;
    transposed.transpose();
    EXPECT_EQ(transposed(0, 3), a(3, 0));
    EXPECT_EQ(transposed(2, 1), a(1, 2));

    Matrix4 projective;
    projective(3, 2) = 1;
    projective(3, 3) = 0;
    EXPECT_TRUE(near(projective.transformPoint({2, 4, 2}), {1, 2, 1}));
    EXPECT_TRUE(near(projective.transformVector({2, 4, 2}), {2, 4, 2}));
    EXPECT_TRUE(near(Matrix4::translation({1, 1, 1}).transformVector({1, 2, 3}), {1, 2, 3}));
    EXPECT_TRUE(near(Matrix4::rotation(pi / 2, {0, 0, 1}).transformAround({1, 1, 0}, {2, 1, 0}), {1, 2, 0}));
    const Matrix4 singular = Matrix4::scaling3(1, 0, 1).inverse();
    bool anyNonFinite = false;
    for (double v : singular.m)
        anyNonFinite = anyNonFinite || !std::isfinite(v);
    EXPECT_TRUE(anyNonFinite);
}

TEST(Matrix4Test, RotationAndAxisConversions) {
    EXPECT_TRUE(near(Matrix4::rotation(pi / 2, {0, 0, 1}).transformPoint({1, 0, 0}), {0, 1, 0}));
    EXPECT_TRUE(near(Matrix4::rotation(0.7, {0, 0, 2}), Matrix4::rotation(0.7, {0, 0, 1})));
    EXPECT_EQ(thrownMessage([] { Matrix4::rotation(1, {0, 0, 1e-13}); }), "malformed rotation axis");

    EXPECT_TRUE(near(Matrix4::rotationXPlus90().transformPoint({0, 1, 0}), {0, 0, 1}));
    EXPECT_TRUE(near(Matrix4::rotationXMinus90().transformPoint({0, 0, 1}), {0, 1, 0}));
    EXPECT_TRUE(near(Matrix4::rotationZMinus90().transformPoint({1, 0, 0}), {0, -1, 0}));
    EXPECT_TRUE(Matrix4::upAxisConversion(2, 1).isEqual(Matrix4::rotationXMinus90()));
    EXPECT_TRUE(near(Matrix4::upAxisConversion(0, 2).transformPoint({1, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Matrix4::upAxisConversion(1, 1).isIdentity());
    EXPECT_TRUE(Matrix4::upAxisConversion(7, 1).isIdentity());
    for (int from : {0, 1, 2})
        for (int to : {0, 1, 2}) {
            Point3 up;
            up[from] = 1;
            Point3 expected;
            expected[to] = 1;
            EXPECT_TRUE(near(Matrix4::upAxisConversion(from, to).transformPoint(up), expected)) << from << to;
        }
}

TEST(Matrix4Test, Queries) {
    Matrix4 negativeZero;
    negativeZero(0, 1) = -0.0;
    EXPECT_FALSE(negativeZero.isIdentity());
    EXPECT_TRUE(negativeZero.isEqual(Matrix4()));

    Matrix4 a, b;
    for (double& v : b.m)
        v += 1e-13;
    EXPECT_FALSE(a.isLess(b));
    EXPECT_FALSE(b.isLess(a));
    b(0, 1) = 1;
    EXPECT_TRUE(a.isLess(b));
    EXPECT_FALSE(b.isLess(a));

    EXPECT_TRUE(Matrix4::scaling3(-1, 1, 1).isIndirect());
    EXPECT_FALSE(Matrix4::rotation(1, {1, 2, 3}).isIndirect());
    EXPECT_FALSE(Matrix4::rotation(1, {1, 2, 3}).hasScale());
    EXPECT_TRUE(Matrix4::scaling3(1, 2, 1).hasScale());
    EXPECT_TRUE((Matrix4::rotation(pi / 2, {0, 0, 1}) * Matrix4::scaling3(2, 3, 4)).isAxisAligned());
    EXPECT_FALSE(Matrix4::rotation(pi / 4, {0, 0, 1}).isAxisAligned());
    const Matrix4 scaled = Matrix4::scaling3(2, -3, 4);
    EXPECT_TRUE(near(scaled.getScale(), {2, 3, 4}));
    EXPECT_EQ(scaled.getMaxScale(), 4);
    EXPECT_EQ(scaled.getMinScale(), 2);
    EXPECT_TRUE(near(Matrix4::translation({1, 2, 3}).getColumn(3), {1, 2, 3}));
}

TEST(Matrix4Test, ConversionsKeepTheElementOrder) {
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = i;
    const Matrix4F f = m.toMatrix4F();
    EXPECT_EQ(f.m[4 * 3 + 0], 3.0f); // element (0, 3) at column 3
    double column[16];
    m.toColumnMajor(column);
    EXPECT_EQ(column[1], 4);
    float rowOrder[16];
    m.toFloatArray(rowOrder);
    EXPECT_EQ(Matrix4::fromFloatArray(rowOrder).m[7], 7);
    EXPECT_EQ(m.toMatrix3().m[3], 4);
    const Affine affine = m.toAffine();
    EXPECT_EQ(affine.origin, Point3(3, 7, 11));
    EXPECT_EQ(affine.yAxis, Point3(1, 5, 9));
    const Matrix4 back = Matrix4::fromAffine(affine);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back.m[i], m.m[i]);

    const Matrix4 ortho = Matrix4::orthographic(-1, 3, -2, 2, 1, 11);
    EXPECT_TRUE(near(ortho.transformPoint({3, 2, -11}), {1, 1, 1}));
    EXPECT_TRUE(near(ortho.transformPoint({-1, -2, -1}), {-1, -1, -1}));
}

TEST(Matrix4Test, TextFormAndParsing) {
    EXPECT_EQ(Matrix4().toString(), "[[1.000000, 0.000000, 0.000000, 0.000000], [0.000000, 1.000000, 0.000000, "
                                    "0.000000], [0.000000, 0.000000, 1.000000, 0.000000], [0.000000, 0.000000, "
                                    "0.000000, 1.000000]]");
    Matrix4 m;
    ASSERT_TRUE(m.fromString("[[1, 2, 3, 1.#INF00], [0, 1, 0, -1.#INF00], [0, 0, 1, 0], [0, 0, 0, 1]]"));
    EXPECT_EQ(m(0, 1), 2);
    EXPECT_EQ(m(0, 3), 1e12);
    EXPECT_EQ(m(1, 3), -1e12);
    Matrix4 copy;
    ASSERT_TRUE(copy.fromString(m.toString()));
    EXPECT_TRUE(copy.isEqual(m));

    // Any malformed text leaves the matrix as it was, rows before a bad row
    // included.
    const Matrix4 before = Matrix4::translation({1, 2, 3});
    for (const char* bad : {"[[1,0,0,0],[0,1,0,0],[0,0,1,0]]", "[[5,5,5,5],[6,6,6,6],[0,0,1],[0,0,0,1]]",
                            "[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,x]]", "not a matrix"}) {
        Matrix4 target = before;
        EXPECT_FALSE(target.fromString(bad)) << bad;
        EXPECT_TRUE(target.isIdentity() == false && target.isEqual(before)) << bad;
    }
}

TEST(Matrix4Test, SerialisationRoundTrip) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(stream);
    const Matrix4 m = Matrix4::fromTRS({1, 2, 3}, {0.1, 0.2, 0.3}, {1, 2, 3});
    m.serialize(serializer);
    EXPECT_EQ(stream.bytes.size(), 128u);
    Matrix4 read;
    read.deserialize(serializer);
    EXPECT_EQ(std::memcmp(read.m, m.m, sizeof(m.m)), 0);
}

TEST(AffineTest, FrameFromNormalAndTextForm) {
    const Affine up = Affine::fromOriginAndNormal({1, 2, 3}, {0, 0, 1});
    EXPECT_EQ(up.origin, Point3(1, 2, 3));
    EXPECT_TRUE(near(up.xAxis, {1, 0, 0}));
    EXPECT_TRUE(near(up.yAxis, {0, 1, 0}));
    const Affine y = Affine::fromOriginAndNormal({0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(near(y.xAxis, {0, 0, -1}));
    EXPECT_TRUE(near(y.yAxis, {-1, 0, 0}));
    EXPECT_TRUE(near(y.zAxis, {0, 1, 0}));
    const Affine null = Affine::fromOriginAndNormal({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(null.xAxis, Point3());
    EXPECT_EQ(null.yAxis, Point3());
    EXPECT_EQ(null.zAxis, Point3());
    const Affine tilted = Affine::fromOriginAndNormal({0, 0, 0}, {1, 2, 3});
    EXPECT_NEAR(tilted.xAxis.cross(tilted.yAxis).dot(tilted.zAxis), 1, 1e-12);

    EXPECT_EQ(Affine().toString(), "[[0.000000, 0.000000, 0.000000],[1.000000, 0.000000, 0.000000],[0.000000, "
                                   "1.000000, 0.000000],[0.000000, 0.000000, 1.000000]]");
    Affine parsed;
    ASSERT_TRUE(parsed.fromString("[[1,2,3],[4,5,6],[7,8,9],[1,1,1]]"));
    EXPECT_EQ(parsed.zAxis, Point3(1, 1, 1));
    EXPECT_FALSE(parsed.fromString("[[1,2,3],[4,5,6],[7,8,9]]"));
    EXPECT_EQ(parsed.origin, Point3(1, 2, 3));
}

TEST(MatrixStackTest, PushPopAndCaches) {
    MatrixStack stack;
    EXPECT_TRUE(stack.isTopIdentity());
    EXPECT_TRUE(stack.inverseTop().isIdentity());
    const Matrix4 t = Matrix4::translation({1, 0, 0});
    const Matrix4 r = Matrix4::rotation(pi / 2, {0, 0, 1});
    stack.push(t);
    stack.push(r);
    EXPECT_FALSE(stack.isTopIdentity());
    EXPECT_TRUE(near(stack.top().transformPoint({1, 0, 0}), {1, 1, 0}));
    EXPECT_TRUE(near(stack.inverseTop(), (t * r).inverse()));
    stack.pop();
    EXPECT_TRUE(near(stack.inverseTop(), t.inverse()));
    stack.pop();
    EXPECT_TRUE(stack.isTopIdentity());
    stack.pop();
    EXPECT_EQ(stack.size(), 0u);
    EXPECT_TRUE(stack.isTopIdentity());
    EXPECT_EQ(thrownMessage([&] { stack.pop(); }), "MatrixStack underflow");
}

TEST(Vector3FTest, TransformDirectionNormalises) {
    Vector3F v(1, 0, 0);
    v.transformDirection(Matrix4::scaling3(5, 1, 1) * Matrix4::rotation(pi / 2, {0, 0, 1}));
    EXPECT_NEAR(v.x, 0, 1e-7);
    EXPECT_NEAR(v.y, 1, 1e-7);
}

TEST(QuaternionTest, EulerRoundTripsAndPoles) {
    struct Case {
        double yaw, pitch, roll;
        double expectedYaw, expectedPitch, expectedRoll;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 0},
        {0.3, -0.7, 1.2, 0.3, -0.7, 1.2},
        {-2.5, 1.4, -3.0, -2.5, 1.4, -3.0},
        {0.3, pi / 2, 0.1, 0.2, pi / 2, 0},
        {-pi, 0.2, 0.5, pi, 0.2, 0.5},
        {0.4, 0.1, -pi, 0.4, 0.1, pi},
    };
    for (const Case& c : cases) {
        Quaternion q;
        Quaternion::fromEuler(q, c.yaw, c.pitch, c.roll);
        double yaw = 9, pitch = 9, roll = 9;
        q.toEuler(&yaw, &pitch, &roll);
        EXPECT_NEAR(yaw, c.expectedYaw, 1e-7) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(pitch, c.expectedPitch, 1e-7) << c.yaw << " " << c.pitch << " " << c.roll;
        EXPECT_NEAR(roll, c.expectedRoll, 1e-7) << c.yaw << " " << c.pitch << " " << c.roll;
    }
}

TEST(QuaternionTest, QuaternionEulerAndMatrixAgree) {
    struct Case {
        Point3 axis;
        double angle;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, pi / 2}, {{1, 0, 0}, pi}, {{0, 1, 0}, -0.4}, {{1, 1, 1}, 2.0}, {{-1, 2, 0.5}, 3.1}, {{0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        Quaternion q;
        Quaternion::fromAxisAngle(q, c.axis.normalized(), c.angle);
        Matrix4 fromQuaternion;
        q.toMatrix4(fromQuaternion);
        EXPECT_TRUE(near(fromQuaternion, Matrix4::rotation(c.angle, c.axis))) << c.angle;

        Quaternion back;
        Quaternion::fromRotationMatrix(back, fromQuaternion);
        // q and -q are the same rotation.
        const double sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1 : 1;
        EXPECT_NEAR(back.x * sign, q.x, 1e-9);
        EXPECT_NEAR(back.w * sign, q.w, 1e-9);

        double yaw, pitch, roll;
        q.toEuler(&yaw, &pitch, &roll);
        EXPECT_TRUE(near(Matrix4::fromTRS({0, 0, 0}, {roll, pitch, yaw}, {1, 1, 1}), fromQuaternion)) << c.angle;

        Point3 rotated;
        q.rotatePoint(rotated, {1, 2, 3});
        EXPECT_TRUE(near(rotated, fromQuaternion.transformPoint({1, 2, 3})));
    }
}

TEST(QuaternionTest, ProductConjugateAndSpecialMatrices) {
    Quaternion q;
    Quaternion::fromEuler(q, 0, 0, 0);
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.x, 0);
    Quaternion::fromEuler(q, pi / 2, 0, 0);
    Point3 p;
    q.rotatePoint(p, {1, 0, 0});
    EXPECT_TRUE(near(p, {0, 1, 0}));

    Quaternion unit;
    Quaternion::fromAxisAngle(unit, Point3(1, 2, 3).normalized(), 0.8);
    Quaternion conjugate, product;
    unit.conjugate(conjugate);
    unit.multiply(product, conjugate);
    EXPECT_NEAR(product.w, 1, 1e-12);
    EXPECT_NEAR(product.x, 0, 1e-12);
    // Composition: (a x b) rotates by b first.
    Quaternion a, b, ab;
    Quaternion::fromAxisAngle(a, {0, 0, 1}, pi / 2);
    Quaternion::fromAxisAngle(b, {1, 0, 0}, pi / 2);
    a.multiply(ab, b);
    ab.rotatePoint(p, {0, 1, 0});
    EXPECT_TRUE(near(p, {0, 0, 1}));

    Quaternion::fromRotationMatrix(q, Matrix4());
    EXPECT_EQ(q.w, 1);
    Quaternion::fromRotationMatrix(q, Matrix4::scaling3(1, -1, -1));
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.w, 0);
    Quaternion zeroAxis;
    Quaternion::fromAxisAngle(zeroAxis, {0, 0, 0}, pi);
    EXPECT_NEAR(zeroAxis.w, 0, 1e-15);
    EXPECT_EQ(zeroAxis.x, 0);
}

} // namespace
} // namespace Ormel::Geom
