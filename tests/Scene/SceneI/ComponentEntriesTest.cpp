// Components through the scene entries: type mapping, lookups along the
// prototype chain, listing, deleting and moving.

#include "Scene/Components/Component.h"
#include "Scene/Components/VisualBehavior.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"
#include "Scene/Variants/VariantComponent.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

constexpr std::int32_t metadataType = 5;
constexpr std::int32_t partType = 0;
constexpr std::int32_t visualBehaviorType = 3;

// A component class that has no scripting type, as the spawn component.
class SpawnLikeComponent : public Scene::Component {
public:
    explicit SpawnLikeComponent(Occurrence* owner) : Scene::Component(owner) {}
    std::int32_t getTypeId() const override { return 12022; }
    std::string getTypeName() const override { return "SpawnComponent"; }
};

std::string notValidComponent(std::uint32_t id) {
    return "The given identifier (" + std::to_string(id) + ") is not a valid component";
}

class SceneComponentEntries : public Scene::Testing::SceneSession {};

TEST_F(SceneComponentEntries, AddingChecksTypeAndOnePerType) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* instance = child(root(), "I", prototype);
    const std::uint32_t inherited = addComponent(idOf(prototype), metadataType);

    // The prototype's metadata does not count: the instance gets its own,
    // which then hides the inherited one.
    const std::uint32_t own = addComponent(idOf(instance), metadataType);
    EXPECT_NE(own, inherited);
    EXPECT_EQ(getComponent(idOf(instance), metadataType, true), own);
    EXPECT_EQ(getComponentType(own), metadataType);
    EXPECT_EQ(getComponentOccurrence(own), idOf(instance));

    EXPECT_EQ(entryError([&] { addComponent(idOf(instance), metadataType); }),
              "The occurrence " + std::to_string(idOf(instance)) +
                  " already contains a component of type Metadata");
    EXPECT_EQ(entryError([&] { addComponent(idOf(instance), 9); }), "Invalid component type 12039");
    EXPECT_EQ(instance->listComponents(false).size(), 1u);
    EXPECT_EQ(entryError([&] { addComponent(idOf(instance), 10); }),
              "invalid value 10 for enum type Scene.ComponentType");
    EXPECT_EQ(entryError([&] { addComponent(own, metadataType); }),
              "The given identifier (" + std::to_string(own) + ") is not a valid occurrence");
}

TEST_F(SceneComponentEntries, LookupsAlongThePrototypeChain) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* instance = child(root(), "I", prototype);
    Occurrence* bare = child(root(), "B");
    const std::uint32_t shared = addComponent(idOf(prototype), metadataType);

    EXPECT_TRUE(hasComponent(idOf(instance), metadataType, true));
    EXPECT_FALSE(hasComponent(idOf(instance), metadataType, false));
    EXPECT_EQ(getComponent(idOf(instance), metadataType, false), 0u);
    EXPECT_EQ(
        items(getComponentByOccurrence(ids({idOf(instance), 0, shared, idOf(bare)}), metadataType, true)),
        std::vector<std::uint32_t>({shared, 0, 0, 0}));
    EXPECT_EQ(getComponentByOccurrence(ids({}), metadataType, true).size(), 0u);

    // A detached component has no occurrence; a spawn component has no
    // scripting type.
    auto* loose = new Scene::Metadata();
    EXPECT_EQ(getComponentOccurrence(loose->getId()), 0u);
    auto* spawn = new SpawnLikeComponent(bare);
    EXPECT_EQ(entryError([&] { getComponentType(spawn->getId()); }), "Invalid component type");
    EXPECT_EQ(entryError([&] { getComponentType(idOf(bare)); }), notValidComponent(idOf(bare)));
    EXPECT_EQ(entryError([&] { getComponentOccurrence(0); }), notValidComponent(0));
}

TEST_F(SceneComponentEntries, ListingOrdersAndHides) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* instance = child(root(), "I", prototype);
    const std::uint32_t protoMetadata = addComponent(idOf(prototype), metadataType);
    const std::uint32_t protoBehavior = addComponent(idOf(prototype), visualBehaviorType);
    const std::uint32_t ownMetadata = addComponent(idOf(instance), metadataType);
    const std::uint32_t part = addComponent(idOf(instance), partType);
    auto* variant = new Scene::VariantComponent();
    variant->setOccurrence(instance);

    // Own components newest first, the variant component left out.
    EXPECT_EQ(items(listComponents(idOf(instance), false)), std::vector<std::uint32_t>({part, ownMetadata}));
    // With the prototype: one per type, by ascending type code (12002 Part,
    // 12006 VisualBehavior, 12018 Metadata), own before inherited.
    EXPECT_EQ(items(listComponents(idOf(instance), true)),
              std::vector<std::uint32_t>({part, protoBehavior, ownMetadata}));
    EXPECT_EQ(items(listComponents(idOf(prototype), true)),
              std::vector<std::uint32_t>({protoBehavior, protoMetadata}));
}

TEST_F(SceneComponentEntries, DeletingByType) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* assembly = child(root(), "A");
    Occurrence* first = child(assembly, "I1", prototype);
    Occurrence* second = child(assembly, "I2", prototype);
    Occurrence* own = child(assembly, "O");
    Occurrence* outside = child(root(), "X");
    addComponent(idOf(prototype), metadataType);
    addComponent(idOf(own), metadataType);
    const std::uint32_t kept = addComponent(idOf(outside), metadataType);

    // Nothing to delete is no error.
    deleteComponentByType(partType, idOf(own), true);
    // The sub-tree loses its own and its inherited metadata, the shared one once.
    deleteComponentsByType(metadataType, idOf(assembly));
    EXPECT_FALSE(hasComponent(idOf(first), metadataType, true));
    EXPECT_FALSE(hasComponent(idOf(second), metadataType, true));
    EXPECT_FALSE(hasComponent(idOf(own), metadataType, true));
    EXPECT_EQ(getComponent(idOf(outside), metadataType, true), kept);

    // Deleting through an instance takes the prototype's component away
    // from every instance.
    addComponent(idOf(prototype), visualBehaviorType);
    deleteComponentByType(visualBehaviorType, idOf(first), false);
    EXPECT_TRUE(hasComponent(idOf(second), visualBehaviorType, true));
    deleteComponentByType(visualBehaviorType, idOf(first), true);
    EXPECT_FALSE(hasComponent(idOf(second), visualBehaviorType, true));
    EXPECT_FALSE(hasComponent(idOf(prototype), visualBehaviorType, false));

    // A root of 0 (or no occurrence) means the whole main tree.
    deleteComponentsByType(metadataType, 0);
    EXPECT_FALSE(hasComponent(idOf(outside), metadataType, false));
    EXPECT_EQ(entryError([&] { deleteComponentsByType(metadataType, 424242); }), "no error");
}

TEST_F(SceneComponentEntries, MovingAComponent) {
    Occurrence* from = child(root(), "F");
    Occurrence* to = child(root(), "T");
    const std::uint32_t moved = addComponent(idOf(from), metadataType);
    const std::uint32_t there = addComponent(idOf(to), metadataType);
    const std::uint32_t behavior = addComponent(idOf(from), visualBehaviorType);

    setComponentOccurrence(moved, idOf(from));
    EXPECT_EQ(getComponentOccurrence(moved), idOf(from));
    // The target already holds metadata: refused, nothing moves.
    EXPECT_EQ(entryError([&] { setComponentOccurrence(moved, idOf(to)); }),
              "The occurrence " + std::to_string(idOf(to)) +
                  " already contains a component of type Metadata");
    EXPECT_EQ(getComponentOccurrence(moved), idOf(from));
    EXPECT_EQ(getComponent(idOf(to), metadataType, false), there);

    setComponentOccurrence(behavior, idOf(to));
    EXPECT_EQ(getComponentOccurrence(behavior), idOf(to));
    EXPECT_FALSE(hasComponent(idOf(from), visualBehaviorType, true));
    EXPECT_EQ(items(listComponents(idOf(to), false)), std::vector<std::uint32_t>({behavior, there}));

    EXPECT_EQ(entryError([&] { setComponentOccurrence(idOf(to), idOf(from)); }), notValidComponent(idOf(to)));
    EXPECT_EQ(entryError([&] { setComponentOccurrence(behavior, 0); }),
              "The given identifier (0) is not a valid occurrence");
}

} // namespace
} // namespace Ormel::SceneI::Testing
