// The UV channel tables and the joint list of a static mesh, one table of
// channelsCases: each case works on a fresh mesh with two placeholder joints A and B
// and describes the state it leaves; the expected texts are worked out by
// hand from the channel and joint rules.

#include "PolygonalTestSupport.h"

#include "Core/Exception.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

struct Context {
    StaticMesh& mesh;
    IJoint* a;
    IJoint* b;
    Testing::CountingReceiver& receiver;

    // "channels 2 7 | slots -1 1 | arrays 2"
    std::string uvTables() const {
        std::ostringstream text;
        text << "channels";
        for (std::int32_t channel : mesh.getUVChannels())
            text << ' ' << channel;
        text << " | slots";
        for (std::int32_t slot : mesh.getUVSlots())
            text << ' ' << slot;
        text << " | arrays " << mesh.getUVs().size();
        return text.str();
    }
    // "B | 0:0.5 1:0.25 0:0 0:0": the joints, then vertex 0's influences.
    std::string jointState() const {
        std::ostringstream text;
        for (IJoint* joint : mesh.getJoints())
            text << (joint == a ? "A" : joint == b ? "B" : "?");
        text << " |";
        if (!mesh.getJointIndices().empty()) {
            const Geom::Vector4I& i = mesh.getJointIndices()[0];
            const Geom::Vector4F& w = mesh.getJointWeights()[0];
            text << ' ' << i.x << ':' << w.x << ' ' << i.y << ':' << w.y << ' ' << i.z << ':' << w.z << ' ' << i.w
                 << ':' << w.w;
        }
        return text.str();
    }
    std::string notifications() const { return "notified " + std::to_string(receiver.changed); }
};

using Testing::errorOf;

struct ChannelsCase {
    const char* name;
    std::function<std::string(Context&)> run;
    std::string expected;
};

Geom::Matrix4 withOffset(double offset) {
    Geom::Matrix4 matrix;
    matrix.m[3] += offset;
    return matrix;
}

void skinOneVertex(StaticMesh& mesh, const Geom::Vector4I& indices, const Geom::Vector4F& weights) {
    mesh.editVertices().assign(1, Geom::Point3());
    mesh.editJointIndices().assign(1, indices);
    mesh.editJointWeights().assign(1, weights);
}

const std::vector<ChannelsCase> channelsCases = {
    {"MinusOneTakesTheNextSlotNumber",
     [](Context& c) {
         c.mesh.addUVChannel(-1);
         c.mesh.addUVChannel(-1);
         return c.uvTables();
     },
     "channels 0 1 | slots 0 1 | arrays 2"},
    {"AChannelBeyondTheTableGrowsItWithUnusedEntries",
     [](Context& c) {
         c.mesh.addUVChannel(3);
         c.mesh.addUVChannel(-1);
         return c.uvTables();
     },
     "channels 3 1 | slots -1 1 -1 0 | arrays 2"},
    {"MinusOneDoesNotLookForAFreeNumber",
     [](Context& c) {
         c.mesh.addUVChannel(1);
         c.mesh.addUVChannel(2);
         return errorOf([&] { c.mesh.addUVChannel(-1); }) + " / " + c.uvTables();
     },
     "channel 2 already used / channels 1 2 | slots -1 0 1 | arrays 2"},
    {"UnknownChannelsHaveNoSlot",
     [](Context& c) {
         c.mesh.addUVChannel(2);
         return errorOf([&] { c.mesh.getUVSlot(-1); }) + " / " + errorOf([&] { c.mesh.getUVSlot(5); }) + " / " +
                errorOf([&] { c.mesh.getUVSlot(0); }) + " / " + std::to_string(c.mesh.getUVSlot(2)) + " / " +
                std::to_string(c.mesh.hasUVChannel(-1)) + std::to_string(c.mesh.hasUVChannel(9));
     },
     "invalid channel / invalid channel / invalid channel / 0 / 00"},
    {"ChannelsAbove1023AreRefused",
     [](Context& c) {
         const std::string refused = errorOf([&] { c.mesh.addUVChannel(1024); });
         c.mesh.addUVChannel(1023);
         return refused + " / " + std::to_string(c.mesh.getUVSlots().size()) + " / " +
                std::to_string(c.mesh.getUVSlot(1023));
     },
     "invalid channel / 1024 / 0"},
    {"RemovingAChannelMovesTheLaterSlotsDown",
     [](Context& c) {
         c.mesh.addUVChannel(2);
         c.mesh.addUVChannel(5);
         c.mesh.addUVChannel(7);
         c.mesh.removeUVChannel(5);
         const std::string afterRemoval = c.uvTables();
         c.mesh.addUVChannel(5);
         return afterRemoval + " / " + c.uvTables();
     },
     "channels 2 7 | slots -1 -1 0 -1 -1 -1 -1 1 | arrays 2 / channels 2 7 5 | slots -1 -1 0 -1 -1 2 -1 1 | arrays 3"},
    {"RemovingAMissingChannelIsQuiet",
     [](Context& c) {
         c.mesh.removeUVChannel(4);
         c.mesh.transformUVChannel(Geom::Matrix4::scaling3(2, 2, 2), 0);
         return c.notifications() + " / " + c.uvTables();
     },
     "notified 0 / channels | slots | arrays 0"},
    {"RemovingAllChannelsOfAMeshWithoutChannelsStillNotifies",
     [](Context& c) {
         c.mesh.removeAllUVChannels();
         return c.notifications();
     },
     "notified 1"},
    {"AJointIsReusedWhenItsMatrixMatchesWithin1e5",
     [](Context& c) {
         const std::int32_t first = c.mesh.addJoint(c.a, Geom::Matrix4(), true);
         const std::int32_t reused = c.mesh.addJoint(c.a, withOffset(1e-6), true);
         const std::int32_t added = c.mesh.addJoint(c.a, withOffset(1e-4), true);
         const std::int32_t notReused = c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         return std::to_string(first) + std::to_string(reused) + std::to_string(added) +
                std::to_string(notReused) + " / " + c.jointState();
     },
     "0012 / AAA |"},
    {"AddingAJointNotifiesTwiceOutsideALockAndOnceUnderOne",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         const std::string outside = c.notifications();
         c.mesh.lockChanges();
         c.mesh.addJoint(c.b, Geom::Matrix4(), false);
         const std::string under = c.notifications();
         c.mesh.resetChanged();
         c.mesh.unlockChanges();
         return outside + " / " + under;
     },
     "notified 2 / notified 3"},
    {"RemovingAJointRenumbersTheInfluences",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         c.mesh.addJoint(c.b, Geom::Matrix4(), false);
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         skinOneVertex(c.mesh, {1, 0, 2, 0}, {0.5f, 0.25f, 0.25f, 0.0f});
         c.mesh.removeJoint(c.a);
         return c.jointState() + " / " + std::to_string(c.mesh.getInverseBindMatricesList().size());
     },
     "B | 0:0.5 0:0 0:0 0:0 / 1"},
    {"ZeroWeightsOnARemovedJointDoNotKeepAnIndexPastTheList",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         c.mesh.addJoint(c.b, Geom::Matrix4(), false);
         skinOneVertex(c.mesh, {1, 0, 1, 0}, {1.0f, 0.0f, 0.0f, 0.0f});
         c.mesh.removeJoint(c.a);
         return c.jointState();
     },
     "B | 0:1 0:0 0:0 0:0"},
    {"RemovingAJointTheMeshDoesNotUseSignalsNothing",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         c.receiver.changed = 0;
         c.mesh.removeJoint(c.b);
         return c.notifications() + " / " + c.jointState();
     },
     "notified 0 / A |"},
    {"ClearKeepsTheJointsAndClearJointsEmptiesThem",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         c.mesh.clear();
         const std::string afterClear = c.jointState();
         c.mesh.clearJoints();
         return afterClear + " / " + c.jointState() + " / " + std::to_string(c.mesh.getFollowedJoints().size());
     },
     "A | /  | / 0"},
    {"ADestroyedJointLeavesTheMeshesThatUsedIt",
     [](Context& c) {
         c.mesh.addJoint(c.a, Geom::Matrix4(), false);
         c.mesh.addJoint(c.b, Geom::Matrix4(), false);
         skinOneVertex(c.mesh, {0, 1, 0, 0}, {0.5f, 0.5f, 0.0f, 0.0f});
         IJoint* a = c.a;
         c.a = nullptr;
         a->destroyIfRequested(Core::Entity::deletion);
         return c.jointState() + " / " + std::to_string(c.mesh.getFollowedJoints().size());
     },
     "B | 0:0 0:0.5 0:0 0:0 / 1"},
};

class StaticMeshChannelsAndJoints : public Testing::MeshSession, public ::testing::WithParamInterface<ChannelsCase> {};

TEST_P(StaticMeshChannelsAndJoints, LeavesTheExpectedState) {
    auto* mesh = new StaticMesh();
    Testing::CountingReceiver receiver;
    receiver.follow(*mesh);
    Context context{*mesh, new PlaceholderJoint(), new PlaceholderJoint(), receiver};
    EXPECT_EQ(GetParam().run(context), GetParam().expected);
    mesh->destroyIfRequested(Core::Entity::deletion);
    for (IJoint* joint : {context.a, context.b})
        if (joint != nullptr)
            joint->destroyIfRequested(Core::Entity::deletion);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticMeshChannelsAndJoints, ::testing::ValuesIn(channelsCases),
                         [](const ::testing::TestParamInfo<ChannelsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ormel::Polygonal
