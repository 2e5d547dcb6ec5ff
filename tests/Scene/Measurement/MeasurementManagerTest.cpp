// The measurement manager's block of the Scene section, its messages and
// its refusal of unknown kinds.

#include "Scene/SceneTestSupport.h"

#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "ErrorMessages.h"
#include "Scene/Measurement/MeasurementManager.h"
#include "Scene/Persistence/ProjectBytes.h"

namespace Ormel::Scene {
namespace {

class MeasurementMessages : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const MeasurementManager::Message*>(message))
            kinds.push_back(typed->kind);
    }
    std::vector<std::int32_t> kinds;
};

class TestMeasurement : public Measurement {
public:
    Kind getKind() const override { return Angle; }
    void write(Core::Serializer& serializer) const override { serializer.writeUInt32(77); }
    void read(Core::Serializer&) override {}
};

void readAndReport(const Testing::Bytes& bytes, MeasurementManager& manager, std::string& failure) {
    Core::ReadBuffer buffer(bytes.data(), bytes.size());
    Core::Serializer serializer(&buffer, nullptr);
    failure = Tests::messageOf([&] { manager.read(serializer); });
}

class MeasurementManagerTest : public Testing::SceneSession {};

TEST_F(MeasurementManagerTest, TheBlockCountsAndClearsItsMeasurements) {
    MeasurementManager manager;
    MeasurementMessages messages;
    manager.attach(&messages);
    EXPECT_EQ(manager.add(std::make_unique<TestMeasurement>()), 1u);
    EXPECT_EQ(manager.add(std::make_unique<TestMeasurement>()), 2u);
    Testing::ByteWriter expected;
    expected.put(std::uint32_t{2}).put(std::uint32_t{1}).put(std::uint32_t{77}).put(std::uint32_t{1}).put(
        std::uint32_t{77});
    Core::WriteBuffer written;
    {
        Core::Serializer serializer(nullptr, &written);
        manager.write(serializer);
    }
    EXPECT_EQ(Testing::Bytes(written.getData(), written.getData() + written.getSize()), expected.bytes);
    manager.clear();
    EXPECT_EQ(messages.kinds, (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(manager.count(), 0u);
    EXPECT_EQ(manager.add(std::make_unique<TestMeasurement>()), 1u);
    manager.detach(&messages, true);
}

TEST_F(MeasurementManagerTest, AnEmptyBlockReadsWithoutMessagesAndUnknownKindsAreRefused) {
    MeasurementManager manager;
    MeasurementMessages messages;
    manager.attach(&messages);
    std::string failure;
    Testing::ByteWriter empty;
    empty.put(std::uint32_t{0});
    readAndReport(empty.bytes, manager, failure);
    EXPECT_EQ(failure, Tests::NO_EXCEPTION);
    EXPECT_TRUE(messages.kinds.empty());
    EXPECT_TRUE(manager.isLoaded());
    Testing::ByteWriter unknown;
    unknown.put(std::uint32_t{1}).put(std::int32_t{7});
    readAndReport(unknown.bytes, manager, failure);
    EXPECT_EQ(failure, "unknown measurement type (7)");
    manager.detach(&messages, true);
}

} // namespace
} // namespace Ormel::Scene
