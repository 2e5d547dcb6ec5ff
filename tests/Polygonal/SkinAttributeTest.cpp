// The skin attribute: the blend of two vertices' joint influences, and the
// joints it follows.

#include "PolygonalTestSupport.h"
#include "TessellationRoundTrip.h"

#include "Polygonal/Attributes/Skin/SkinTessellationAttribute.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

using Influences = std::array<std::pair<std::uint32_t, float>, 4>;

class SkinAttributeTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        skin = new SkinTessellationAttribute(mesh, {}, {});
        a = Tessellation::createVertex(mesh, {0, 0, 0});
        b = Tessellation::createVertex(mesh, {1, 0, 0});
        target = Tessellation::createVertex(mesh, {0.5, 1, 0});
        // Reachable from the mesh, as the vertices of a skinned mesh are.
        Tessellation::createTriangle(mesh, a, b, target);
    }
    void give(Vertex* vertex, const Influences& influences) {
        auto* record = skin->newDefaultRecord(vertex);
        for (std::size_t k = 0; k < 4; ++k) {
            record->jointIndices[k] = influences[k].first;
            (k == 0 ? record->weights.x : k == 1 ? record->weights.y : k == 2 ? record->weights.z : record->weights.w) =
                influences[k].second;
        }
    }
    Influences of(Vertex* vertex) {
        const auto* record = skin->getJointRecord(vertex);
        const float weights[4] = {record->weights.x, record->weights.y, record->weights.z, record->weights.w};
        Influences result;
        for (std::size_t k = 0; k < 4; ++k)
            result[k] = {record->jointIndices[k], weights[k]};
        return result;
    }

    Tessellation* mesh = nullptr;
    SkinTessellationAttribute* skin = nullptr;
    Vertex *a = nullptr, *b = nullptr, *target = nullptr;
};

TEST_F(SkinAttributeTest, BlendKeepsTheFourLargestTotalsLargestFirst) {
    give(a, {{{1, 0.5f}, {2, 0.5f}, {0, 0}, {0, 0}}});
    give(b, {{{3, 1}, {0, 0}, {0, 0}, {0, 0}}});
    skin->setInterpolatedValue(target, a, b, 0.5);
    const Influences result = of(target);
    EXPECT_EQ(result[0].first, 3u);
    EXPECT_FLOAT_EQ(result[0].second, 0.5f);
    EXPECT_EQ((std::set<std::uint32_t>{result[1].first, result[2].first}), (std::set<std::uint32_t>{1, 2}));
    EXPECT_FLOAT_EQ(result[1].second, 0.25f);
    EXPECT_FLOAT_EQ(result[2].second, 0.25f);
    EXPECT_EQ(result[3].first, 0u);
    EXPECT_EQ(result[3].second, 0.0f);
}

TEST_F(SkinAttributeTest, BlendCases) {
    struct Case {
        const char* name;
        Influences a;
        bool aHasRecord;
        Influences b;
        double t;
        Influences expected;
    };
    const std::vector<Case> cases = {
        {"the same joint on both adds up", {{{4, 0.6f}, {5, 0.4f}, {0, 0}, {0, 0}}}, true,
         {{{4, 1}, {0, 0}, {0, 0}, {0, 0}}}, 0.5, {{{4, 0.8f}, {5, 0.2f}, {0, 0}, {0, 0}}}},
        {"only the four largest of six survive, renormalised", {{{1, 0.4f}, {2, 0.3f}, {3, 0.2f}, {4, 0.1f}}}, true,
         {{{5, 0.5f}, {6, 0.5f}, {0, 0}, {0, 0}}}, 0.5,
         // Totals 0.2 0.15 0.1 0.05 0.25 0.25: keep 5, 6, 1, 2 (sum 0.85).
         {{{5, 0.25f / 0.85f}, {6, 0.25f / 0.85f}, {1, 0.2f / 0.85f}, {2, 0.15f / 0.85f}}}},
        {"a vertex without record counts as weight 1 on joint 0", {}, false, {{{7, 1}, {0, 0}, {0, 0}, {0, 0}}}, 0.25,
         {{{0, 0.75f}, {7, 0.25f}, {0, 0}, {0, 0}}}},
        {"t = 0 gives a's influences normalised", {{{2, 2}, {3, 2}, {0, 0}, {0, 0}}}, true,
         {{{9, 1}, {0, 0}, {0, 0}, {0, 0}}}, 0.0, {{{2, 0.5f}, {3, 0.5f}, {0, 0}, {0, 0}}}},
        {"a weight of 2e-12 stays beside one of 1", {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}, true,
         {{{2, 4e-12f}, {0, 0}, {0, 0}, {0, 0}}}, 0.5, {{{1, 1}, {2, 4e-12f}, {0, 0}, {0, 0}}}},
        {"a weight of 1e-13 is dropped", {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}, true,
         {{{2, 2e-13f}, {0, 0}, {0, 0}, {0, 0}}}, 0.5, {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}},
        // Nothing reaches the threshold: the default record, not a division
        // by zero.
        {"no influence at all gives the default record", {{{1, 0}, {2, 0}, {0, 0}, {0, 0}}}, true,
         {{{3, 0}, {0, 0}, {0, 0}, {0, 0}}}, 0.5, {{{0, 0}, {0, 0}, {0, 0}, {0, 1}}}},
    };
    for (const Case& test : cases) {
        for (Vertex* vertex : {a, b, target})
            if (auto* record = skin->getJointRecord(vertex))
                vertex->removeElementAttribute(record);
        if (test.aHasRecord)
            give(a, test.a);
        give(b, test.b);
        skin->setInterpolatedValue(target, a, b, test.t);
        const Influences result = of(target);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(result[k].first, test.expected[k].first) << test.name << ", position " << k;
            EXPECT_NEAR(result[k].second, test.expected[k].second, 1e-6) << test.name << ", position " << k;
        }
    }
}

TEST_F(SkinAttributeTest, ADestroyedJointLeavesTheListAndTheInfluencesAreRenumbered) {
    auto* hip = new PlaceholderJoint();
    auto* knee = new PlaceholderJoint();
    auto* foot = new PlaceholderJoint();
    Geom::Matrix4 kneeBind;
    kneeBind.m[3] = 7;
    skin->setJoints({hip, knee, foot}, {Geom::Matrix4(), kneeBind, Geom::Matrix4()});
    give(a, {{{1, 0.75f}, {2, 0.25f}, {0, 0}, {0, 0}}});
    give(b, {{{0, 1}, {1, 0}, {2, 0}, {0, 0}}});

    hip->destroyIfRequested(Core::Entity::deletion);
    ASSERT_EQ(skin->getJoints().size(), 2u);
    EXPECT_EQ(skin->getJoints()[0], knee);
    EXPECT_EQ(skin->getJoints()[1], foot);
    ASSERT_EQ(skin->getInverseBindMatrices().size(), 2u);
    EXPECT_EQ(skin->getInverseBindMatrices()[0].m[3], 7);
    const Influences first = of(a);
    EXPECT_EQ(first[0], (std::pair<std::uint32_t, float>{0, 0.75f}));
    EXPECT_EQ(first[1], (std::pair<std::uint32_t, float>{1, 0.25f}));
    const Influences second = of(b);
    EXPECT_EQ(second[0], (std::pair<std::uint32_t, float>{0, 0.0f}));   // was on the hip
    EXPECT_EQ(second[1].first, 0u);
    EXPECT_EQ(second[2].first, 1u);

    // The attribute going first leaves the remaining joints without a
    // receiver that points at it.
    skin->destroyIfRequested(Core::Entity::deletion);
    knee->destroyIfRequested(Core::Entity::deletion);
    foot->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(SkinAttributeTest, EmptyCopyKeepsTheListsButNoRecords) {
    auto* joint = new PlaceholderJoint();
    skin->setJoints({joint}, {Geom::Matrix4()});
    give(a, {{{0, 1}, {0, 0}, {0, 0}, {0, 0}}});
    auto* other = new Tessellation();
    auto* copy = static_cast<SkinTessellationAttribute*>(skin->createEmptyCopy(other));
    EXPECT_EQ(copy->getName(), "SkinTessellationAttribute");
    EXPECT_EQ(copy->getJoints(), skin->getJoints());
    EXPECT_EQ(copy->getInverseBindMatrices().size(), 1u);
    EXPECT_EQ(copy->getJointRecord(a), nullptr);
    joint->destroyIfRequested(Core::Entity::deletion);
    EXPECT_TRUE(copy->getJoints().empty());
    EXPECT_TRUE(skin->getJoints().empty());
}

TEST_F(SkinAttributeTest, SavedAndReadBackWithJointsMatricesAndRecords) {
    auto* hip = new PlaceholderJoint(11, Geom::Matrix4());
    auto* knee = new PlaceholderJoint(12, Geom::Matrix4());
    Geom::Matrix4 kneeBind;
    kneeBind.m[7] = -2.5;
    skin->setJoints({hip, knee}, {Geom::Matrix4(), kneeBind});
    give(a, {{{1, 0.75f}, {0, 0.25f}, {0, 0}, {0, 0}}});
    give(target, {{{0, 1}, {0, 0}, {0, 0}, {0, 0}}});

    Tessellation* read = Testing::roundTrip(*mesh);
    ASSERT_NE(read, nullptr);
    auto* readSkin = dynamic_cast<SkinTessellationAttribute*>(read->getSkinAttribute());
    ASSERT_NE(readSkin, nullptr);
    ASSERT_EQ(readSkin->getJoints().size(), 2u);
    EXPECT_NE(readSkin->getJoints()[0], nullptr);
    EXPECT_NE(readSkin->getJoints()[1], nullptr);
    ASSERT_EQ(readSkin->getInverseBindMatrices().size(), 2u);
    EXPECT_EQ(readSkin->getInverseBindMatrices()[1].m[7], -2.5);
    int withRecord = 0;
    for (Vertex* vertex : collectTessellationVertices(*read)) {
        const auto* record = readSkin->getJointRecord(vertex);
        if (record == nullptr)
            continue;
        ++withRecord;
        if (vertex->position.x == 0) {
            EXPECT_EQ(record->jointIndices[0], 1u);
            EXPECT_EQ(record->weights.x, 0.75f);
            EXPECT_EQ(record->weights.y, 0.25f);
        } else {
            EXPECT_EQ(record->jointIndices[0], 0u);
            EXPECT_EQ(record->weights.x, 1.0f);
        }
    }
    EXPECT_EQ(withRecord, 2);
    // The read attribute follows its joints too.
    readSkin->getJoints()[0]->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(readSkin->getJoints().size(), 1u);
}

} // namespace
} // namespace Ormel::Polygonal
