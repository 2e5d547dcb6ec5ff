// Components on occurrences: attaching, one per type, the prototype chain,
// the component kinds; the part's shapes and its records; the entity types.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Module/ExceptionProductStructure.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Testing::MessageLog;
using Tests::messageOf;

class Components : public Testing::SceneSession {};

TEST_F(Components, AttachedMostRecentFirstAndFoundThroughPrototypes) {
    Occurrence* prototype = child(root(), "P");
    Occurrence* instance = child(root(), "I", prototype);
    Component* part = prototype->addComponent(TypeCode::Part);
    Component* prototypeMetadata = prototype->addComponent(TypeCode::Metadata);
    Component* ownMetadata = instance->addComponent(TypeCode::Metadata);
    EXPECT_EQ(prototype->listComponents(false), (std::vector<Component*>{prototypeMetadata, part}));
    Occurrence* holder = nullptr;
    EXPECT_EQ(instance->getComponent(TypeCode::Part, true, &holder), part);
    EXPECT_EQ(holder, prototype);
    EXPECT_EQ(instance->getComponent(TypeCode::Part, false), nullptr);
    EXPECT_EQ(instance->listComponents(true), (std::vector<Component*>{part, ownMetadata}));
    EXPECT_TRUE(instance->hasAnyComponent(false));
}

TEST_F(Components, OnePerTypeAndOnlyComponentTypes) {
    Occurrence* occurrence = child(root(), "O");
    Component* first = occurrence->addComponent(TypeCode::Metadata);
    char text[128];
    std::snprintf(text, sizeof text, "The occurrence %d already contains a component of type Metadata",
                  static_cast<int>(occurrence->getId()));
    EXPECT_EQ(messageOf([&] { occurrence->addComponent(TypeCode::Metadata); }), text);
    for (std::int32_t code : {TypeCode::Widget, TypeCode::Occurrence, TypeCode::TessellatedShape, 12035, 99})
        EXPECT_EQ(messageOf([&] { occurrence->addComponent(code); }), "Invalid component type " + std::to_string(code));
    EXPECT_EQ(occurrence->listComponents(false), std::vector<Component*>{first});
    std::snprintf(text, sizeof text, "The occurrence %d already contains a component of type Part",
                  static_cast<int>(occurrence->getId()));
    createPart(occurrence);
    EXPECT_EQ(messageOf([&] { createPart(occurrence); }), text);
}

TEST_F(Components, MovingAComponentTellsBothOwners) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B");
    Component* metadata = a->addComponent(TypeCode::Metadata);
    MessageLog onA, onB;
    a->attach(&onA);
    b->attach(&onB);
    metadata->setOccurrence(a);
    EXPECT_TRUE(onA.entries.empty());
    metadata->setOccurrence(b);
    EXPECT_EQ(onA.entries, std::vector<std::string>{"8:A"});
    EXPECT_EQ(onB.entries, std::vector<std::string>{"7:B"});
    EXPECT_EQ(metadata->getOccurrence(), b);
    EXPECT_EQ(a->getFirstComponent(), nullptr);
    const std::uint32_t id = metadata->getId();
    b->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(id), nullptr);
    a->detach(&onA, true);
}

TEST_F(Components, ComponentTypesBothWays) {
    const std::pair<ComponentType, std::int32_t> table[] = {
        {ComponentType::Part, 12002},         {ComponentType::PMI, 12007},      {ComponentType::Light, 12013},
        {ComponentType::VisualBehavior, 12006}, {ComponentType::InteractionBehavior, 12010},
        {ComponentType::Metadata, 12018},     {ComponentType::Variant, 12020},  {ComponentType::Animation, 12036},
        {ComponentType::Joint, 12037},        {ComponentType::Widget, 12039},
    };
    for (const auto& [type, code] : table) {
        EXPECT_EQ(componentTypeCode(type), code);
        EXPECT_EQ(componentTypeOf(code), type);
    }
    EXPECT_EQ(messageOf([] { componentTypeOf(12000); }), "Invalid component type");
    EXPECT_EQ(messageOf([] { componentTypeCode(static_cast<ComponentType>(10)); }), "Invalid component type");
}

TEST_F(Components, EntityTypesKindsAndNames) {
    struct Case {
        std::int32_t code;
        std::string name;
    };
    for (const Case& test : {Case{12000, "Occurrence"}, Case{12002, "Part"}, Case{12005, "TessellatedShape"},
                             Case{12018, "Metadata"}}) {
        Core::Entity* entity = scene->createEntity(test.code);
        ASSERT_NE(entity, nullptr) << test.code;
        EXPECT_EQ(entity->getTypeId(), test.code);
        EXPECT_EQ(entity->getTypeName(), test.name);
        EXPECT_EQ(entity->getId(), 0u);
        delete entity;
    }
    for (std::int32_t code : {12001, 12003, 12035, 12039, 12041, 12042, 11999})
        EXPECT_EQ(scene->createEntity(code), nullptr) << code;
    Part part{Core::Entity::Unregistered{}};
    EXPECT_TRUE(part.isTypeName("Part") && part.isTypeName("Component") && part.isTypeName("Entity"));
    EXPECT_FALSE(part.isTypeName("Shape") || part.isTypeName("part"));
    BRepShape brep{Core::Entity::Unregistered{}};
    EXPECT_TRUE(brep.isKindOf(1000) && brep.isKindOf(12003) && brep.isKindOf(12004));
    EXPECT_FALSE(brep.isKindOf(12001));
    EXPECT_EQ(asTessellatedShape(&brep), nullptr);
    EXPECT_EQ(asTessellatedShape(nullptr), nullptr);
}

TEST_F(Components, PartShapesRegisterAndAReplacedShapeLeavesItsSuccessor) {
    Occurrence* occurrence = child(root(), "O");
    Part* part = createPart(occurrence);
    EXPECT_TRUE(part->isEmpty());
    auto* first = new TessellatedShape(part, Testing::makeTriangle());
    EXPECT_EQ(part->getTessellatedShape(), first);
    EXPECT_EQ(part->getActiveShape(), first);
    EXPECT_FALSE(part->isEmpty());
    auto* second = new TessellatedShape(part, Testing::makeTriangle());
    EXPECT_EQ(part->getTessellatedShape(), second);
    // The replaced shape goes; the part keeps its successor.
    first->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(part->getTessellatedShape(), second);

    std::vector<Shape*> shapes;
    part->collectShapes(shapes, false);
    EXPECT_EQ(shapes, std::vector<Shape*>{second});

    // A mesh destroyed under the shape leaves it without mesh.
    second->getMesh()->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(second->getMesh(), nullptr);
    EXPECT_TRUE(part->isEmpty());
    const std::uint32_t shapeId = second->getId();
    occurrence->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(shapeId), nullptr);
}

TEST_F(Components, TessellationParameters) {
    Part* part = createPart(child(root(), "O"));
    part->setTessellationParameters(0.1, 5, 0.3, false, "UniformUV", 2, 0.5, true, true);
    ASSERT_NE(part->getTessellationParameters(), nullptr);
    EXPECT_EQ(part->getTessellationParameters()->uvMode, 2);
    TessellationParameters same = *part->getTessellationParameters();
    EXPECT_FALSE(same.differs(*part->getTessellationParameters()));
    same.maxSag += 1e-6;
    EXPECT_TRUE(same.differs(*part->getTessellationParameters()));
    EXPECT_EQ(messageOf([&] { part->setTessellationParameters(0.1, 5, 0.3, false, "uniformUV", 2, 0.5, true, true); }),
              "Should not happen");
    EXPECT_EQ(part->getTessellationParameters(), nullptr);
}

TEST_F(Components, ClonesOfOccurrencesAndParts) {
    Occurrence* prototype = child(root(), "P");
    auto* source = new Occurrence(prototype);
    root()->addChildUnsafe(source);
    source->setVisible(Core::InheritableBool::False);
    Part* part = createPart(source);
    // Meshes have no clone yet: a shape without one.
    new TessellatedShape(part, nullptr);
    part->setTessellationParameters(0.1, 5, 0.3, false, "NoUV", 2, 0.5, true, true);
    Component* metadata = source->addComponent(TypeCode::Metadata);
    metadata->getUserPropertiesOwner()->addUserProperty("Key", Core::PropertyTypeCode::String);
    auto* copy = static_cast<Occurrence*>(Core::cloneEntity(source));
    root()->addChildUnsafe(copy);
    EXPECT_EQ(copy->getPrototype(), prototype);
    EXPECT_EQ(prototype->getInstances().front(), copy);
    EXPECT_FALSE(copy->isNameSet());
    EXPECT_EQ(copy->getVisible(), Core::InheritableBool::False);
    const std::vector<Component*> components = copy->listComponents(false);
    ASSERT_EQ(components.size(), 2u);
    // Copies in reverse order.
    EXPECT_EQ(components[0]->getTypeId(), TypeCode::Part);
    auto* copiedPart = static_cast<Part*>(components[0]);
    ASSERT_NE(copiedPart->getTessellatedShape(), nullptr);
    EXPECT_NE(copiedPart->getTessellatedShape(), part->getTessellatedShape());
    EXPECT_EQ(copiedPart->getTessellatedShape()->getReferencer(), copiedPart);
    EXPECT_EQ(copiedPart->getTessellationParameters(), nullptr);
}

} // namespace
} // namespace Ormel::Scene
