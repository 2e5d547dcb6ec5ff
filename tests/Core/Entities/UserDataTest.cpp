#include "Core/Entities/UserData.h"

#include "Core/Exception.h"
#include "Core/Memory/Singleton.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Ormel::Core {
namespace {

// Records every value handed back when an owner dies.
class RecordingModule : public UserDataModule {
public:
    void releaseUserData(UserDataManager* /*manager*/, std::uint32_t id, void* value) override {
        released.emplace_back(id, value);
    }
    std::vector<std::pair<std::uint32_t, void*>> released;
};

class TestOwnerManager : public UserDataManager, public Singleton<TestOwnerManager> {
    friend class Singleton<TestOwnerManager>;
    TestOwnerManager() = default;
};

class TestOwner : public UserDataOwner<TestOwnerManager> {};

TEST(UserDataManager, ReusesTheLastReleasedIdFirst) {
    UserDataManager manager;
    RecordingModule module;
    EXPECT_EQ(manager.allocateId(&module), 0u);
    EXPECT_EQ(manager.allocateId(&module), 1u);
    EXPECT_EQ(manager.allocateId(&module), 2u);
    manager.releaseId(1);
    manager.releaseId(0);
    EXPECT_EQ(manager.allocateId(&module), 0u);
    EXPECT_EQ(manager.allocateId(&module), 1u);
    EXPECT_EQ(manager.allocateId(&module), 3u);
}

TEST(UserDataManager, RefusesIdsItDoesNotHold) {
    UserDataManager manager;
    RecordingModule module;
    manager.allocateId(&module);
    try {
        manager.releaseId(7);
        FAIL() << "releasing an id never handed out";
    } catch (const ExceptionCore& exception) {
        EXPECT_EQ(exception.getMessage(), "invalid identifier 7");
    }
    manager.releaseId(0);
    EXPECT_THROW(manager.releaseId(0), ExceptionCore);
}

TEST(UserDataOwner, BlockGrowsOnSetAndGoesWithTheLastValue) {
    RecordingModule module;
    int a = 0;
    int b = 0;
    {
        TestOwner owner;
        EXPECT_EQ(owner.getUserData(0), nullptr);
        owner.setUserData(5, &a);
        ASSERT_NE(owner.getUserDataBlock(), nullptr);
        EXPECT_EQ(owner.getUserDataBlock()->size(), 6u);
        EXPECT_EQ(owner.getUserData(5), &a);
        EXPECT_EQ(owner.getUserData(2), nullptr);
        EXPECT_EQ(owner.getUserData(100), nullptr);
        owner.setUserData(1, &b);
        owner.removeUserData(5);
        EXPECT_NE(owner.getUserDataBlock(), nullptr);
        owner.removeUserData(1);
        EXPECT_EQ(owner.getUserDataBlock(), nullptr);
        EXPECT_EQ(owner.getUserData(1), nullptr);
        owner.removeUserData(9);
        owner.setUserData(0, &a);
        EXPECT_EQ(owner.getUserData(0), &a);
        owner.removeUserData(0);
    }
    EXPECT_TRUE(module.released.empty());
}

TEST(UserDataOwner, DyingOwnerHandsValuesBackToTheirModules) {
    UserDataManager& manager = *TestOwnerManager::instance();
    RecordingModule first;
    RecordingModule second;
    RecordingModule gone;
    const std::uint32_t firstId = manager.allocateId(&first);
    const std::uint32_t goneId = manager.allocateId(&gone);
    const std::uint32_t secondId = manager.allocateId(&second);
    int a = 0;
    int b = 0;
    int c = 0;
    {
        TestOwner owner;
        owner.setUserData(secondId, &b);
        owner.setUserData(firstId, &a);
        owner.setUserData(goneId, &c);
        // A module that gave its id back gets no callback.
        manager.releaseId(goneId);
    }
    ASSERT_EQ(first.released.size(), 1u);
    EXPECT_EQ(first.released[0], std::make_pair(firstId, static_cast<void*>(&a)));
    ASSERT_EQ(second.released.size(), 1u);
    EXPECT_EQ(second.released[0], std::make_pair(secondId, static_cast<void*>(&b)));
    EXPECT_TRUE(gone.released.empty());
    manager.releaseId(firstId);
    manager.releaseId(secondId);
}

TEST(UserDataOwner, CallbacksComeInSlotOrder) {
    UserDataManager manager;
    std::vector<std::uint32_t> order;
    class OrderModule : public UserDataModule {
    public:
        explicit OrderModule(std::vector<std::uint32_t>& order) : order_(order) {}
        void releaseUserData(UserDataManager*, std::uint32_t id, void*) override { order_.push_back(id); }

    private:
        std::vector<std::uint32_t>& order_;
    } module(order);
    for (int i = 0; i < 4; ++i)
        manager.allocateId(&module);
    int value = 0;
    {
        UserData block(&manager);
        block.set(3, &value);
        block.set(0, &value);
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 3}));
}

} // namespace
} // namespace Ormel::Core
