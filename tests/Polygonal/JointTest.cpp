// Joints and the meshes that follow them: placeholder joints' identity and
// saved form, and meshes destroyed while the session is loaded, cleared or
// undone, which must stop following their joints without touching them.

#include "PolygonalTestSupport.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Polygonal {
namespace {

class JointTest : public Testing::MeshSession {};

TEST_F(JointTest, PlaceholderIdentityAndProperties) {
    PlaceholderJoint joint(Core::Entity::Unregistered{});
    EXPECT_EQ(joint.getTypeId(), 4053);
    EXPECT_EQ(joint.getTypeName(), "PlaceholderJoint");
    for (std::int32_t code : {1, 4052, 4053})
        EXPECT_TRUE(joint.isKindOf(code)) << code;
    for (std::int32_t code : {1000, 4041, 0})
        EXPECT_FALSE(joint.isKindOf(code)) << code;
    EXPECT_TRUE(joint.getTransform().isIdentity());
    EXPECT_EQ(joint.getStoredValue(), 0u);
    EXPECT_TRUE(joint.getChildren().empty());

    std::vector<Core::PropertyHandle> properties;
    joint.listProperties(properties);
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].getName(), "Transform");
    EXPECT_EQ(properties[0].getTypeCode(), 29);
    EXPECT_EQ(properties[0].getGroup(), "Transform");
    EXPECT_EQ(properties[0].getDefaultValue(), Geom::Matrix4::identity().toString());
}

// The saved form: value and matrix after the entity's own part; streams
// older than 20020002 hold no matrix.
TEST_F(JointTest, PlaceholderSavedFormFollowsTheStreamVersion) {
    Geom::Matrix4 moved = Geom::Matrix4::translation({1, 2, 3});
    PlaceholderJoint written(0xFFFFFFFF00000007ull, moved);

    struct VersionCase {
        std::int32_t version;
        bool matrixRead;
    };
    for (const VersionCase& versionCase : {VersionCase{0, true}, VersionCase{20020002, true},
                                           VersionCase{20020001, false}}) {
        Core::Testing::MemoryStream stream;
        {
            Core::Serializer out(stream);
            written.write(out);
        }
        if (!versionCase.matrixRead)
            stream.bytes.resize(stream.bytes.size() - 16 * sizeof(double));
        stream.formatVersion = versionCase.version == 0 ? -1 : versionCase.version;
        Core::Serializer in(stream);
        PlaceholderJoint read(Core::Entity::Unregistered{});
        read.read(in);
        EXPECT_EQ(read.getStoredValue(), 0xFFFFFFFF00000007ull) << versionCase.version;
        EXPECT_EQ(read.getTransform().isEqual(moved), versionCase.matrixRead) << versionCase.version;
        EXPECT_EQ(read.getTransform().isIdentity(), !versionCase.matrixRead) << versionCase.version;
    }
}

// A mesh destroyed while the session state keeps it from releasing its
// joints still stops following them: a joint that emits afterwards, or goes
// away, reaches no freed mesh (AddressSanitizer watches).
TEST_F(JointTest, AMeshDestroyedInAQuietSessionStateLeavesNoReceiverOnItsJoints) {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    const std::vector<std::function<void(bool)>> states = {
        [core](bool on) { core->setLoading(on); },
        [core](bool on) { core->setUndoing(on); },
        [core](bool on) { core->setResetting(on); },
    };
    for (const auto& state : states) {
        auto* joint = new PlaceholderJoint();
        auto* mesh = new StaticMesh();
        mesh->addJoint(joint, Geom::Matrix4(), false);
        EXPECT_EQ(joint->getReceiverCount(), 1u);
        state(true);
        mesh->destroyIfRequested(Core::Entity::deletion);
        state(false);
        EXPECT_EQ(joint->getReceiverCount(), 0u);
        joint->sendMessage(new IJoint::Message());
        joint->destroyIfRequested(Core::Entity::deletion);
    }
}

// Outside those states the mesh lets its joints go through clearJoints.
TEST_F(JointTest, ADestroyedMeshReleasesItsJoints) {
    auto* joint = new PlaceholderJoint();
    auto* mesh = new StaticMesh();
    mesh->addJoint(joint, Geom::Matrix4(), false);
    mesh->addJoint(joint, Geom::Matrix4::scaling3(2, 2, 2), false);
    EXPECT_EQ(joint->getReceiverCount(), 1u);
    mesh->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(joint->getReceiverCount(), 0u);
    joint->destroyIfRequested(Core::Entity::deletion);
}

// A session reset destroys joints without their message: the meshes that
// follow them are detached all the same and forget them.
TEST_F(JointTest, ASessionResetInEitherOrderIsClean) {
    for (bool jointFirst : {true, false}) {
        auto* joint = new PlaceholderJoint();
        auto* mesh = new StaticMesh();
        mesh->addJoint(joint, Geom::Matrix4(), false);
        Core::OrmelCore::instance()->setResetting(true);
        if (jointFirst) {
            joint->destroyIfRequested(Core::Entity::massDestruction);
            EXPECT_TRUE(mesh->getFollowedJoints().empty());
            mesh->destroyIfRequested(Core::Entity::massDestruction);
        } else {
            mesh->destroyIfRequested(Core::Entity::massDestruction);
            joint->destroyIfRequested(Core::Entity::massDestruction);
        }
        Core::OrmelCore::instance()->setResetting(false);
    }
}

TEST_F(JointTest, ReattachFollowsEveryListedJointOnce) {
    auto* joint = new PlaceholderJoint();
    auto* mesh = new StaticMesh();
    mesh->addJoint(joint, Geom::Matrix4(), false);
    mesh->addJoint(nullptr, Geom::Matrix4(), false);
    mesh->reattachJoints();
    EXPECT_EQ(joint->getReceiverCount(), 1u);
    EXPECT_EQ(mesh->getFollowedJoints(), std::vector<IJoint*>{joint});
    mesh->destroyIfRequested(Core::Entity::deletion);
    joint->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Polygonal
