// The Algo module object's setting and the size check of script-sized
// buffers.

#include "AlgoTestSupport.h"

#include "Algo/Framework/ExceptionAlgo.h"
#include "Algo/Module/OrmelAlgo.h"
#include "Core/Events/Receiver.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Ormel::Algo {
namespace {

class OrmelAlgoModule : public Testing::AlgoSession {};

TEST_F(OrmelAlgoModule, DisableGPUAlgorithmsIsAHiddenRemovalSettingOffAtStart) {
    OrmelAlgo* module = OrmelAlgo::instance();
    EXPECT_EQ(module, OrmelAlgo::instance());
    EXPECT_EQ(module->getModuleName(), "Algo");
    Core::PropertyHandle setting = module->getProperty("DisableGPUAlgorithms");
    ASSERT_TRUE(setting.isBound());
    EXPECT_EQ(setting.getGroup(), "HiddenRemoval");
    EXPECT_EQ(setting.getDefaultValue(), "False");
    EXPECT_EQ(setting.getTypeCode(), 9);
    EXPECT_FALSE(module->getDisableGPUAlgorithms());
    ASSERT_TRUE(setting.setValueAsString("True", false, false));
    EXPECT_TRUE(module->getDisableGPUAlgorithms());
    ASSERT_TRUE(setting.setValueAsString("False", false, false));
}

class AlgoModuleMessages : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const OrmelAlgo::Message*>(message))
            names.push_back(typed->propertyName);
    }
    std::vector<std::string> names;
};

TEST_F(OrmelAlgoModule, EachChangeOfTheSettingSendsOneMessage) {
    OrmelAlgo* module = OrmelAlgo::instance();
    std::vector<Core::PropertyHandle> listed;
    module->listProperties(listed);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().getName(), "DisableGPUAlgorithms");

    Core::PropertyHandle setting = module->getProperty("DisableGPUAlgorithms");
    AlgoModuleMessages messages;
    module->attach(&messages);
    // As the module-property functions set it: with the change notifications.
    EXPECT_TRUE(setting.setValueAsString("True", true, false));
    EXPECT_TRUE(setting.setValueAsString("True", true, false));
    EXPECT_EQ(messages.names, std::vector<std::string>{"DisableGPUAlgorithms"});
    EXPECT_TRUE(setting.setValueAsString("False", true, false));
    module->detach(&messages, true);
    EXPECT_EQ(messages.names, (std::vector<std::string>{"DisableGPUAlgorithms", "DisableGPUAlgorithms"}));
}

TEST_F(OrmelAlgoModule, OversizedOrOverflowingRequestsAreRefused) {
    EXPECT_EQ(checkAllocationSize(1000, 16), 16000u);
    EXPECT_EQ(checkAllocationSize(0, std::numeric_limits<std::uint64_t>::max()), 0u);
    struct RefusedCase {
        std::uint64_t count;
        std::uint64_t bytes;
        const char* message;
    };
    const RefusedCase refused[] = {
        {std::uint64_t(1) << 33, std::uint64_t(1) << 31,
         "Requested size is too large (8589934592 x 2147483648 bytes)"},
        {std::uint64_t(1) << 40, 1u << 20, "Requested size is too large (1099511627776 x 1048576 bytes)"},
    };
    for (const RefusedCase& request : refused) {
        try {
            checkAllocationSize(request.count, request.bytes);
            ADD_FAILURE() << "accepted " << request.count << " x " << request.bytes;
        } catch (const ExceptionAlgo& error) {
            EXPECT_EQ(error.getMessage(), request.message);
        }
    }
}

} // namespace
} // namespace Ormel::Algo
