// Joint components: their joint and joint shape across project files, old
// records without a joint shape, clones and destruction.

#include "Scene/SceneTestSupport.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/SystemTestSupport.h"
#include "Scene/Components/JointComponent.h"
#include "Scene/Persistence/ProjectBytes.h"


namespace Ormel::Scene {
namespace {

class JointComponentTest : public Testing::SceneSession {
protected:
    Core::Entity* readRecord(const Testing::Bytes& bytes, std::int32_t version, std::size_t& consumed) {
        Core::ReadBuffer buffer(bytes.data(), bytes.size());
        buffer.setFormatVersion(version);
        Core::Serializer serializer(&buffer, nullptr);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        Core::Entity* entity = Core::readEntity(serializer);
        consumed = buffer.getPosition();
        serializer.runAfterDeserializationCallbacks();
        return entity;
    }

    Core::Testing::ScratchFolder folder;
};

TEST_F(JointComponentTest, AJointComponentSavesAndLoadsWithItsJointAndShape) {
    Occurrence* bone = child(root(), "bone");
    auto* component = new JointComponent(bone);
    const std::uint32_t jointId = component->getJoint()->getId();
    const std::uint32_t shapeId = component->getJointShape()->getId();
    Core::OrmelFile(folder / "joints.olm").save();
    core->resetSession(true);
    Core::OrmelFile(folder / "joints.olm").load();
    ASSERT_EQ(root()->getChildCount(), 1);
    JointComponent* read = getJointComponent(root()->getFirstChild());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getJoint(), nullptr);
    EXPECT_EQ(read->getJoint()->getId(), jointId);
    EXPECT_EQ(read->getJoint()->getComponent(), read);
    ASSERT_NE(read->getJointShape(), nullptr);
    EXPECT_EQ(read->getJointShape()->getId(), shapeId);
    EXPECT_EQ(read->getJointShape()->getReferencer(), read);
    EXPECT_EQ(read->getJointShape()->getShapeKind(), 2);
}

TEST_F(JointComponentTest, RecordsBefore20020017GetAFreshJointShape) {
    struct RecordCase {
        std::int32_t version;
        bool carriesShape;
    };
    for (const RecordCase& record : {RecordCase{20020016, false}, RecordCase{20020017, true}}) {
        Testing::ByteWriter writer;
        writer.put(std::uint32_t{TypeCode::JointComponent}).put(std::uint32_t(930000 + record.version % 100));
        writer.put(std::uint32_t{0}).put(std::uint32_t{0});
        if (record.carriesShape)
            writer.put(std::uint32_t{0});
        std::size_t consumed = 0;
        auto* component = dynamic_cast<JointComponent*>(readRecord(writer.bytes, record.version, consumed));
        ASSERT_NE(component, nullptr) << record.version;
        EXPECT_EQ(consumed, writer.bytes.size()) << record.version;
        EXPECT_EQ(component->getJointShape() != nullptr, !record.carriesShape) << record.version;
        if (component->getJointShape() != nullptr) {
            EXPECT_EQ(component->getJointShape()->getReferencer(), component);
        }
    }
}

TEST_F(JointComponentTest, InstancesFindThePrototypesJointAndClonesOwnTheirs) {
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    auto* component = new JointComponent(prototype);
    Occurrence* instance = child(root(), "instance", prototype);
    EXPECT_EQ(getJointComponent(instance), component);
    EXPECT_FALSE(hasJointComponent(nullptr));

    Core::CloneMap first;
    Core::CloneMap second;
    auto* a = dynamic_cast<JointComponent*>(component->clone(first));
    auto* b = dynamic_cast<JointComponent*>(component->clone(second));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->getJoint(), b->getJoint());
    EXPECT_NE(a->getJoint(), component->getJoint());
    EXPECT_NE(a->getJointShape(), b->getJointShape());
    EXPECT_EQ(a->getJoint()->getComponent(), a);

    const std::uint32_t jointId = a->getJoint()->getId();
    const std::uint32_t shapeId = a->getJointShape()->getId();
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(jointId), nullptr);
    EXPECT_EQ(Core::getEntity(shapeId), nullptr);
    b->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Scene
