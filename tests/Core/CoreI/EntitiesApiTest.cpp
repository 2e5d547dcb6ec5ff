// Entities reached by identifier: bulk deletion that skips unknown ids,
// cloning, type queries and the table's contents.

#include "CoreApiTestSupport.h"

#include "Core/CoreI/EntitiesApi.h"

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;

std::vector<std::uint32_t> ids(const CoreI::EntityList& list) {
    return std::vector<std::uint32_t>(list.begin(), list.end());
}

TEST_F(CoreApiTest, DeleteEntitiesSkipsUnknownIdentifiers) {
    auto* a = new Thing();
    auto* b = new Thing();
    auto* c = new TaggedEntity();
    const std::uint32_t keep = b->getId();
    Thing::destroyedCount = 0;
    CoreI::deleteEntities(CoreI::EntityList{a->getId(), 0, 777, c->getId(), a->getId()});
    EXPECT_EQ(ids(CoreI::getAllEntities()), (std::vector<std::uint32_t>{keep}));
    EXPECT_EQ(Thing::destroyedCount, 1);
    EXPECT_TRUE(Thing::lastRequest.explicitDeletion);
}

TEST_F(CoreApiTest, CloneAndTypesOfEntities) {
    auto* original = new Thing();
    original->value = 41;
    const std::uint32_t cloneId = CoreI::cloneEntity(original->getId());
    ASSERT_NE(cloneId, original->getId());
    auto* clone = dynamic_cast<Thing*>(getEntity(cloneId));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->value, 41);
    auto* tagged = new TaggedEntity();
    EXPECT_EQ(CoreI::getEntityType(cloneId), Thing::typeCode);
    EXPECT_EQ(CoreI::getEntityTypeString(tagged->getId()).str(), "Tagged");
    // The result's size counts the terminating NUL.
    EXPECT_EQ(CoreI::getEntityTypeString(tagged->getId()).size(), 7u);
}

TEST_F(CoreApiTest, TableContentsAscendByIdentifierAndTypeCode) {
    EXPECT_TRUE(CoreI::getAllEntities().empty());
    EXPECT_TRUE(CoreI::getTypeStats().empty());
    auto* t1 = new TaggedEntity();
    auto* a = new Thing();
    auto* t2 = new TaggedEntity();
    (void)t1;
    (void)a;
    (void)t2;
    EXPECT_EQ(ids(CoreI::getAllEntities()), (std::vector<std::uint32_t>{1, 2, 3}));
    const CoreI::IntListList stats = CoreI::getTypeStats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(std::vector<std::int32_t>(stats[0].begin(), stats[0].end()),
              (std::vector<std::int32_t>{Thing::typeCode, 1}));
    EXPECT_EQ(std::vector<std::int32_t>(stats[1].begin(), stats[1].end()),
              (std::vector<std::int32_t>{TaggedEntity::typeCode, 2}));
}

} // namespace
} // namespace Ormel::Core::Testing
