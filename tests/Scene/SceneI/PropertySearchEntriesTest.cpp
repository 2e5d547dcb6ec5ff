// Searching the tree by metadata and property values, and properties
// inherited down the parent links, through the scene entries.

#include "Core/Entities/PropertyHandle.h"
#include "Scene/Components/Component.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class ScenePropertySearchEntries : public Scene::Testing::SceneSession {
protected:
    static void giveMetadata(Occurrence* occurrence, const char* name, const std::string& value) {
        std::uint32_t metadata = getComponent(idOf(occurrence), 5, false);
        if (metadata == 0)
            metadata = addComponent(idOf(occurrence), 5);
        addMetadata(metadata, CoreI::String(name), CoreI::String(value));
    }
    static void giveCustom(Occurrence* occurrence, const char* name, const char* quotedValue) {
        occurrence->addUserProperty(name, 0).setValueAsString(quotedValue, false, false);
    }
};

TEST_F(ScenePropertySearchEntries, MetadataMatchesTheWholeValueWithCase) {
    Occurrence* steel = child(root(), "Steel");
    Occurrence* capital = child(root(), "Capital");
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* instance = child(steel, "I", prototype);
    giveMetadata(steel, "material", "stainless steel");
    giveMetadata(capital, "material", "Stainless");
    giveMetadata(prototype, "material", "steel");
    child(root(), "None");

    struct SearchRow {
        const char* expression;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<SearchRow> rows = {
        {".*steel.*", {idOf(steel), idOf(instance)}},
        {"steel", {idOf(instance)}},            // only the whole value matches
        {"s.*", {idOf(steel), idOf(instance)}}, // case counts
        {"S.*", {idOf(capital)}},
        {"", {}},
    };
    for (const SearchRow& row : rows)
        EXPECT_EQ(items(findByMetadata(CoreI::String("material"), CoreI::String(row.expression), ids({}))),
                  row.expected)
            << row.expression;

    // Each given root is searched in turn; identifiers of nothing are dropped.
    EXPECT_EQ(items(findByMetadata(CoreI::String("material"), CoreI::String(".*"),
                                   ids({idOf(capital), 0, idOf(steel), idOf(instance)}))),
              std::vector<std::uint32_t>({idOf(capital), idOf(steel), idOf(instance), idOf(instance)}));
}

TEST_F(ScenePropertySearchEntries, PropertiesIncludeInheritedNames) {
    Occurrence* prototype = child(nullptr, "Bolt");
    Occurrence* instance = child(root(), "", prototype);
    Occurrence* named = child(root(), "Nut");
    instance->getProperty("Name").unset();
    giveCustom(named, "grade", "\"8.8\"");
    // Invalid roots only: the whole main tree.
    EXPECT_EQ(items(findByProperty(CoreI::String("Name"), CoreI::String("Bolt"), ids({4242}))),
              std::vector<std::uint32_t>({idOf(instance)}));
    EXPECT_EQ(items(findByProperty(CoreI::String("grade"), CoreI::String("8\\.8"), ids({}))),
              std::vector<std::uint32_t>({idOf(named)}));
}

TEST_F(ScenePropertySearchEntries, BadAndCostlyExpressionsFailCleanly) {
    Occurrence* occurrence = child(root(), "A");
    giveMetadata(occurrence, "long", std::string(1000000, 'a'));
    const auto search = [](const std::string& expression) {
        return entryError([&] { findByMetadata(CoreI::String("long"), CoreI::String(expression), ids({})); });
    };
    EXPECT_NE(search("("), "no error");
    EXPECT_NE(search("[a-"), "no error");
    EXPECT_NE(search(std::string(1001, 'a')), "no error");
    // Either an answer or a message; no crash, no exhausted stack.
    const std::string costly = search("(a|b)*c");
    EXPECT_TRUE(costly == "no error" || !costly.empty()) << costly;
    EXPECT_EQ(search("a*"), "no error");
    EXPECT_EQ(items(findByMetadata(CoreI::String("long"), CoreI::String("a*"), ids({}))),
              std::vector<std::uint32_t>({idOf(occurrence)}));
}

TEST_F(ScenePropertySearchEntries, ActivePropertyFromTheParents) {
    Occurrence* grandparent = child(root(), "G");
    Occurrence* parent = child(grandparent, "P");
    Occurrence* leaf = child(parent, "L");
    giveCustom(grandparent, "finish", "\"say \\\"matte\\\"\"");

    EXPECT_EQ(std::string(getActivePropertyValue(idOf(leaf), CoreI::String("finish"), false).view()),
              "say \"matte\"");
    const CoreI::List<CoreI::String> raw =
        getActivePropertyValues(ids({idOf(leaf), 0, idOf(root())}), CoreI::String("finish"), false);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(std::string(raw[0].view()), "\"say \\\"matte\\\"\"");
    EXPECT_EQ(std::string(raw[1].view()), "");
    EXPECT_FALSE(leaf->findUserProperty("finish").isBound());

    getActivePropertyValue(idOf(leaf), CoreI::String("finish"), true);
    EXPECT_EQ(parent->findUserProperty("finish").getValueAsString(), "\"say \\\"matte\\\"\"");
    EXPECT_EQ(leaf->findUserProperty("finish").getValueAsString(), "\"say \\\"matte\\\"\"");

    // Built-in properties answer for the occurrence itself; Id is unquoted.
    EXPECT_EQ(std::string(getActivePropertyValue(idOf(leaf), CoreI::String("Id"), false).view()), "");
    EXPECT_EQ(std::string(getActivePropertyValues(ids({idOf(leaf)}), CoreI::String("Id"), false)[0].view()),
              std::to_string(idOf(leaf)));
    EXPECT_EQ(std::string(getActivePropertyValue(idOf(leaf), CoreI::String("absent"), false).view()), "");
    EXPECT_EQ(entryError([] { getActivePropertyValue(0, CoreI::String("Id"), false); }),
              "invalid occurrence identifier");
}

} // namespace
} // namespace Ormel::SceneI::Testing
