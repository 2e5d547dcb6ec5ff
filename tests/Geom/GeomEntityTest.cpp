// Geometric entities transformed in place: shared and cyclic references move
// once, the transformed set's order, placements, and clones.

#include "GeomTestSupport.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/GeomEntity.h"
#include "Geom/Matrix4.h"
#include "Geom/Transformable.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;

// A small family: surfaces own points; faces and models only reference.
class TestSurface : public GeomEntity {
public:
    explicit TestSurface(const Point3& origin) : origin(origin) {}
    explicit TestSurface(Unregistered unregistered) : GeomEntity(unregistered) {}
    AABB computeAABB() const override { return AABB(origin, origin); }
    Point3 getClosestPoint(const Point3&) override { return origin; }
    void applyTransform(const Matrix4& matrix, TransformedSet&) override {
        origin = matrix.transformPoint(origin);
        ++transformCount;
        invalidate();
    }
    Core::Entity* clone(Core::CloneMap&) const override { return new TestSurface(origin); }

    Point3 origin;
    int transformCount = 0;
};

class TestGroup : public GeomEntity {
public:
    AABB computeAABB() const override {
        AABB box;
        for (GeomEntity* member : members)
            box.add(member->getAABB());
        return box;
    }
    Point3 getClosestPoint(const Point3& point) override { return computeAABB().clamp(point); }
    void applyTransform(const Matrix4& matrix, TransformedSet& transformed) override {
        ++transformCount;
        for (GeomEntity* member : members)
            applyTransformOnce(member, matrix, transformed);
        invalidate();
    }

    std::vector<GeomEntity*> members;
    int transformCount = 0;
};

class Untransformable : public GeomEntity {
public:
    AABB computeAABB() const override { return AABB(); }
    Point3 getClosestPoint(const Point3& point) override { return point; }
};

TEST(GeomEntity, SharedSurfaceMovesOnce) {
    TestSurface surface({1, 0, 0});
    TestGroup faceA, faceB, model;
    faceA.members = {&surface};
    faceB.members = {&surface};
    model.members = {&faceA, &faceB};
    applyTransform(&model, Matrix4::translation({0, 5, 0}));
    EXPECT_EQ(surface.transformCount, 1);
    EXPECT_TRUE(near(surface.origin, {1, 5, 0}));
    EXPECT_TRUE(near(model.getAABB().low, {1, 5, 0}));
    // A second walk is a fresh set.
    applyTransform(&model, Matrix4::translation({0, 5, 0}));
    EXPECT_EQ(surface.transformCount, 2);
}

TEST(GeomEntity, CyclicReferencesEndTheWalk) {
    TestSurface surface({0, 0, 0});
    TestGroup a, b;
    a.members = {&b, &surface};
    b.members = {&a};
    applyTransform(&a, Matrix4::translation({1, 0, 0}));
    EXPECT_EQ(a.transformCount, 1);
    EXPECT_EQ(b.transformCount, 1);
    EXPECT_EQ(surface.transformCount, 1);
}

TEST(GeomEntity, KindTypeAndUnsupportedTransform) {
    Untransformable entity;
    EXPECT_TRUE(entity.isKindOf(1000));
    EXPECT_TRUE(entity.isKindOf(1));
    EXPECT_FALSE(entity.isKindOf(3000));
    EXPECT_TRUE(entity.isGeomEntity());
    EXPECT_EQ(static_cast<Localizable&>(entity).asEntity(), &entity);
    EXPECT_EQ(entity.asGeomEntity(), &entity);
    try {
        applyTransform(&entity, Matrix4());
        FAIL() << "no exception";
    } catch (const Ormel::Exception& error) {
        EXPECT_EQ(error.getMessage(),
                  "Matrix Transformation for this type of entity (GeomEntity) is not supported yet\n");
    }
}

TEST(GeomEntity, TransformedSetOrder) {
    TestSurface registered({0, 0, 0});
    TestSurface first(Core::Entity::Unregistered{}), second(Core::Entity::Unregistered{});
    ASSERT_NE(registered.getId(), 0u);
    TransformedSet set;
    EXPECT_TRUE(set.insert(&first).second);
    EXPECT_TRUE(set.insert(&second).second) << "unregistered entities told apart by address";
    EXPECT_TRUE(set.insert(&registered).second);
    EXPECT_FALSE(set.insert(&registered).second);
    EXPECT_TRUE(set.insert(nullptr).second);
    EXPECT_EQ(*set.begin(), nullptr);
}

TEST(GeomEntity, CloneTransformedLeavesTheSource) {
    TestSurface source({1, 1, 1});
    GeomEntity* clone = cloneTransformed(&source, Matrix4::translation({1, 0, 0}));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(near(source.origin, {1, 1, 1}));
    EXPECT_TRUE(near(static_cast<TestSurface*>(clone)->origin, {2, 1, 1}));
    delete clone;
}

TEST(Transformable, TransformComposesAndComparesExactly) {
    Transformable placed(Matrix4::translation({1, 0, 0}));
    EXPECT_FALSE(placed.isIdentity());
    placed.transform(Matrix4::scaling3(2, 2, 2));
    EXPECT_TRUE(near(placed.getMatrix().transformPoint({0, 0, 0}), {2, 0, 0})) << "m x T: m applies after T";
    // Back to nearly, not exactly, the identity.
    placed.setMatrix(Matrix4::translation({0.1, 0, 0}));
    placed.translate({0.2, 0, 0});
    placed.translate({-0.3, 0, 0});
    EXPECT_TRUE(placed.getMatrix().isEqual(Matrix4(), 1e-12));
    EXPECT_FALSE(placed.isIdentity());
    placed.setMatrix(Matrix4());
    EXPECT_TRUE(placed.isIdentity());
}

TEST(Transformable, FixedPlacementRefusesChangesAndSingularInverse) {
    class Fixed : public ITransformable {
    public:
        Matrix4 getMatrix() const override { return Matrix4::scaling3(1, 0, 1); }
    } fixed;
    EXPECT_FALSE(fixed.isSettable());
    EXPECT_THROW(fixed.translate({0, 0, 0}), ExceptionGeom);
    EXPECT_THROW(fixed.transform(Matrix4()), ExceptionGeom);
    try {
        fixed.getInverseMatrix();
        FAIL() << "no exception";
    } catch (const ExceptionGeom& error) {
        EXPECT_EQ(error.getMessage(), "matrix is not invertible");
    }
    EXPECT_TRUE(near(checkedInverse(Matrix4::scaling3(2, 4, 8)).transformPoint({2, 4, 8}), {1, 1, 1}));
}

} // namespace
} // namespace Ormel::Geom
