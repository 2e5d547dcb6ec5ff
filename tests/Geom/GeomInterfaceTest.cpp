// The geometry interface values: journal texts, conversions to and from the
// engine's values, and the entries on real geometric entities.

#include "Core/CoreI/Exception.h"
#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/Curvature.h"
#include "Geom/GeomEntity.h"
#include "Geom/GeomI/GeomApi.h"
#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point4.h"
#include "Geom/Vector4F.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace Ormel::GeomI {
namespace {

TEST(GeomInterfaceValues, JournalTexts) {
    EXPECT_EQ((Point3{1, 2, 3}).toString(), "Point3(1.000000, 2.000000, 3.000000)");
    EXPECT_EQ((AABB{{0, 0, 0}, {1, 1, 1}}).toString(),
              "AABB(Point3(0.000000, 0.000000, 0.000000), Point3(1.000000, 1.000000, 1.000000))");
    EXPECT_EQ((Point2{1, -2}).toString(), "Point2(1.000000, -2.000000)");
    EXPECT_EQ((Point4{1, 2, 3, 4}).toString(), "Point4(1.000000, 2.000000, 3.000000, 4.000000)");
    EXPECT_EQ((Vector4I{1, -2, 3, 4}).toString(), "Vector4I(1, -2, 3, 4)");
    EXPECT_EQ((Ray{{0, 0, 0}, {0, 0, 1}}).toString(),
              "Ray(Point3(0.000000, 0.000000, 0.000000), Point3(0.000000, 0.000000, 1.000000))");
    EXPECT_EQ((ExtendedBox{{1, 2, 3}, 1, 1, 2}).toString(),
              "ExtendedBox(Point3(1.000000, 2.000000, 3.000000), 1.000000, 1.000000, 2.000000)");
    EXPECT_EQ(Affine{}.toString(),
              "Affine(Point3(0.000000, 0.000000, 0.000000), Point3(1.000000, 0.000000, "
              "0.000000), Point3(0.000000, 1.000000, 0.000000), Point3(0.000000, 0.000000, "
              "1.000000))");
    EXPECT_EQ((Curvatures{1, 2, {}, {}}).toString().substr(0, 34), "Curvatures(1.000000, 2.000000, Poi");
    EXPECT_EQ(planeToString(0), "geom.Plane.YZ");
    EXPECT_EQ(planeToString(2), "geom.Plane.XY");
    try {
        planeToString(3);
        FAIL() << "no exception";
    } catch (const Ormel::Exception& error) {
        EXPECT_EQ(error.getMessage(), "invalid value 3 for enum type Geom.Plane");
    }
}

TEST(GeomInterfaceValues, Conversions) {
    const Geom::AABB box = toEngine(ExtendedBox{{1, 2, 3}, 1, 1, 2});
    EXPECT_EQ(box.low, Geom::Point3(0, 1, 1));
    EXPECT_EQ(box.high, Geom::Point3(2, 3, 5));

    const Geom::Matrix4 engine = Geom::Matrix4::translation({1, 2, 3}) * Geom::Matrix4::scaling3(2, 3, 4);
    const Matrix4 matrix = toInterface(engine);
    EXPECT_EQ(matrix[0][3], 1);
    EXPECT_EQ(matrix[1][1], 3);
    EXPECT_TRUE(toEngine(matrix).isEqual(engine, 0));

    // Floats narrow, then widen to the nearest doubles of those floats.
    const Point4List list{{0.1, 0.2, 0.3, 0.4}};
    const Point4List back = toPoint4List(toFloatVector(list));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NE(back[0].x, 0.1);
    EXPECT_EQ(back[0].x, static_cast<double>(0.1f));

    const Matrix4List matrices{toInterface(engine), toInterface(Geom::Matrix4())};
    const std::vector<Geom::Matrix4> asVector = toMatrixVector(matrices);
    const std::list<Geom::Matrix4> asList = toMatrixLinkedList(matrices);
    ASSERT_EQ(asVector.size(), 2u);
    ASSERT_EQ(asList.size(), 2u);
    EXPECT_TRUE(asVector[0].isEqual(engine, 0));
    EXPECT_TRUE(asList.back().isIdentity());
    EXPECT_EQ(toMatrix4List(asList).size(), 2u);

    const Point3ListList nested = toPoint3ListList({{{1, 0, 0}, {2, 0, 0}}, {}, {{3, 0, 0}}});
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[0].size(), 2u);
    EXPECT_EQ(nested[1].size(), 0u);
    EXPECT_EQ(nested[1].data(), nullptr);
    EXPECT_EQ(nested[2][0].x, 3);
    EXPECT_EQ(toPoint3List({}).size(), 0u);
    EXPECT_EQ(toPoint2ListList({{{1, 2}}})[0][0].y, 2);

    const CurvaturesList curvatures = toCurvaturesList({Geom::Curvatures(1, 2, {1, 0, 0}, {0, 1, 0})});
    EXPECT_EQ(curvatures[0].k2, 2);
    EXPECT_EQ(curvatures[0].v2.y, 1);
}

class Marker : public Geom::GeomEntity {
public:
    Geom::AABB computeAABB() const override { return Geom::AABB(at, at + Geom::Point3(1, 1, 1)); }
    Geom::Point3 getClosestPoint(const Geom::Point3& point) override { return computeAABB().clamp(point); }
    void applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) override {
        at = matrix.transformPoint(at);
        invalidate();
    }
    Geom::Point3 at;
};

TEST(GeomApiEntries, EntitiesAndErrors) {
    Marker marker;
    const Matrix4 moveBy = toInterface(Geom::Matrix4::translation({1, 2, 3}));
    applyTransform(marker.getId(), moveBy);
    const AABB box = getEntityAABB(marker.getId());
    EXPECT_EQ(box.low.z, 3);
    EXPECT_EQ(box.high.x, 2);
    drawDebug(marker.getId());

    for (const std::uint32_t bad : {0u, marker.getId() + 1000})
        try {
            getEntityAABB(bad);
            FAIL() << "no exception";
        } catch (const CoreI::Exception& error) {
            EXPECT_STREQ(error.getMessage().c_str(), "Invalid GeomEntity");
        }
    EXPECT_THROW(invertMatrix(toInterface(Geom::Matrix4::scaling3(0, 1, 1))), CoreI::Exception);
    EXPECT_THROW(fromTRS({}, {}, {}), CoreI::Exception);
    const Vector3List trs = toTRS(toInterface(Geom::Matrix4()));
    ASSERT_EQ(trs.size(), 3u);
    EXPECT_EQ(trs[2].y, 1);
}

} // namespace
} // namespace Ormel::GeomI
