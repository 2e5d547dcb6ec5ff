// Metadata entries through the scene entries: writing, reading back
// unchanged, removing, and components made from definitions.

#include "Scene/Components/Component.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

constexpr std::int32_t metadataComponentType = 5;

using Definition = CoreI::List<PropertyValue>;

Definition makeDefinition(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Definition definition;
    definition.allocate(pairs.size());
    std::size_t i = 0;
    for (const auto& [name, value] : pairs) {
        definition[i].name = CoreI::String(name);
        definition[i].value = CoreI::String(value);
        ++i;
    }
    return definition;
}

std::vector<std::pair<std::string, std::string>> pairsOf(const Definition& definition) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const PropertyValue& pair : definition)
        pairs.emplace_back(std::string(pair.name.view()), std::string(pair.value.view()));
    return pairs;
}

std::string notValidMetadata(std::uint32_t id) {
    return "The given identifier (" + std::to_string(id) + ") is not a valid metadata component";
}

class SceneMetadataEntries : public Scene::Testing::SceneSession {
protected:
    std::uint32_t metadataOn(Occurrence* occurrence) {
        return addComponent(idOf(occurrence), metadataComponentType);
    }
};

TEST_F(SceneMetadataEntries, ValuesReadBackUnchanged) {
    const std::uint32_t metadata = metadataOn(child(root(), "A"));
    const std::vector<std::string> values = {"plain", "say \"hi\"", "C:\\dir\\file",
                                             "\\\"",  "",           "ends with \\"};
    for (const std::string& value : values) {
        addMetadata(metadata, CoreI::String("key"), CoreI::String(value));
        EXPECT_EQ(std::string(getMetadata(metadata, CoreI::String("key")).view()), value);
        EXPECT_EQ(pairsOf(getMetadatasDefinitions(ids({metadata}))[0]),
                  (std::vector<std::pair<std::string, std::string>>{{"key", value}}));
    }

    // A rewritten entry keeps its place; a block ends with the last value of
    // a repeated name.
    addMetadata(metadata, CoreI::String("second"), CoreI::String("2"));
    addMetadataBlock(
        metadata,
        CoreI::List<CoreI::String>({CoreI::String("key"), CoreI::String("third"), CoreI::String("key")}),
        CoreI::List<CoreI::String>({CoreI::String("x"), CoreI::String("3"), CoreI::String("y")}));
    EXPECT_EQ(
        pairsOf(getMetadatasDefinitions(ids({metadata}))[0]),
        (std::vector<std::pair<std::string, std::string>>{{"key", "y"}, {"second", "2"}, {"third", "3"}}));

    // The built-in name Id is stored under a prefix; Id itself reads empty.
    addMetadata(metadata, CoreI::String("Id"), CoreI::String("mine"));
    EXPECT_EQ(std::string(getMetadata(metadata, CoreI::String("Id")).view()), "");
    EXPECT_EQ(std::string(getMetadata(metadata, CoreI::String("Custom:Id")).view()), "mine");
}

TEST_F(SceneMetadataEntries, FailuresAndRemoval) {
    Occurrence* occurrence = child(root(), "A");
    const std::uint32_t metadata = metadataOn(occurrence);
    addMetadata(metadata, CoreI::String("kept"), CoreI::String("1"));

    // The lengths are checked before the identifier.
    EXPECT_EQ(entryError([] {
                  addMetadataBlock(0, CoreI::List<CoreI::String>({CoreI::String("a"), CoreI::String("b")}),
                                   CoreI::List<CoreI::String>({CoreI::String("1")}));
              }),
              "The number of names must be equal to the number of values");
    EXPECT_EQ(entryError([&] { addMetadata(idOf(occurrence), CoreI::String("a"), CoreI::String("1")); }),
              notValidMetadata(idOf(occurrence)));
    EXPECT_EQ(entryError([&] { getMetadata(0, CoreI::String("a")); }), notValidMetadata(0));
    EXPECT_EQ(entryError([&] { getMetadata(metadata, CoreI::String("missing")); }), "Invalid property name");
    EXPECT_EQ(entryError([&] { removeMetadata(metadata, CoreI::String("missing")); }),
              "The metadata component of this occurrence don't have this property : missing");

    removeMetadata(metadata, CoreI::String("kept"));
    EXPECT_EQ(entryError([&] { getMetadata(metadata, CoreI::String("kept")); }), "Invalid property name");
    EXPECT_EQ(getMetadatasDefinitions(ids({metadata}))[0].size(), 0u);

    // Identifiers that name no metadata give empty definitions.
    const CoreI::List<Definition> definitions = getMetadatasDefinitions(ids({metadata, 0, idOf(occurrence)}));
    ASSERT_EQ(definitions.size(), 3u);
    EXPECT_EQ(definitions[1].size(), 0u);
    EXPECT_EQ(definitions[2].size(), 0u);
}

TEST_F(SceneMetadataEntries, DefinitionsCreateComponentsOrNothing) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B");
    Occurrence* c = child(root(), "C");
    CoreI::List<Definition> definitions;
    definitions.allocate(3);
    definitions[0] = makeDefinition({{"material", "stainless steel"}, {"mass", "2"}});
    definitions[2] = makeDefinition({{"quote", "a \"b\" \\c"}});

    // The third occurrence already holds metadata: nothing is created.
    metadataOn(c);
    EXPECT_EQ(entryError([&] {
                  createMetadatasFromDefinitions(ids({idOf(a), idOf(b), idOf(c)}), definitions);
              }),
              "The occurrence " + std::to_string(idOf(c)) + " already contains a component of type Metadata");
    EXPECT_FALSE(a->hasComponent(Scene::Metadata::typeCode, false));
    // The same occurrence twice is refused the same way.
    EXPECT_NE(entryError([&] {
                  createMetadatasFromDefinitions(ids({idOf(a), idOf(b), idOf(a)}), definitions);
              }),
              "no error");
    EXPECT_FALSE(a->hasComponent(Scene::Metadata::typeCode, false));
    EXPECT_EQ(entryError([&] { createMetadatasFromDefinitions(ids({idOf(a)}), definitions); }),
              "inconsitent size between occurrences and definitions list");

    deleteComponentByType(metadataComponentType, idOf(c), false);
    EXPECT_FALSE(hasComponent(idOf(c), metadataComponentType, true));
    const CoreI::List<std::uint32_t> created =
        createMetadatasFromDefinitions(ids({idOf(a), idOf(b), idOf(c)}), definitions);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[1], 0u);
    EXPECT_EQ(getComponent(idOf(a), metadataComponentType, false), created[0]);
    EXPECT_EQ(getComponentOccurrence(created[2]), idOf(c));
    const CoreI::List<Definition> readBack = getMetadatasDefinitions(created);
    EXPECT_EQ(pairsOf(readBack[0]), pairsOf(definitions[0]));
    EXPECT_EQ(pairsOf(readBack[2]), pairsOf(definitions[2]));
}

} // namespace
} // namespace Ormel::SceneI::Testing
