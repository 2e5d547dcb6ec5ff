// Variant components: which definition a property change goes to, what a
// switch of the current variant writes back, and when components come and go.

#include "Scene/SceneTestSupport.h"
#include "Scene/Variants/VariantComponent.h"
#include "Scene/Variants/VariantDefinition.h"
#include "Scene/Variants/VariantsTestSupport.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Scene/Persistence/ProjectBytes.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Entry = VariantDefinition::Entry;

class VariantRecording : public Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        x = child(root(), "X");
        Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
        red = module->getLibrary().createMaterial("red", module->getLibrary().getPattern("color"), true);
        blue = module->getLibrary().createMaterial("blue", module->getLibrary().getPattern("color"), true);
    }

    static VariantComponent* componentOf(const Occurrence* occurrence) {
        return dynamic_cast<VariantComponent*>(occurrence->getComponent(TypeCode::VariantComponent, false));
    }
    static Entry entry(const VariantDefinition* definition, const std::string& name) {
        if (definition == nullptr)
            return {"<no definition>", false};
        const auto found = definition->getValues().find(name);
        return found != definition->getValues().end() ? found->second : Entry{"<no entry>", false};
    }
    static const VariantDefinition* definitionOf(const VariantComponent* component, Variant* variant) {
        const auto found = component->getDefinitions().find(variant);
        return found != component->getDefinitions().end() ? found->second : nullptr;
    }
    static std::string id(const Core::Entity* entity) { return std::to_string(entity->getId()); }

    Occurrence* x = nullptr;
    Mtl::Material* red = nullptr;
    Mtl::Material* blue = nullptr;
};

TEST_F(VariantRecording, NoVariantsNoComponent) {
    x->setVisible(Core::InheritableBool::False);
    EXPECT_EQ(componentOf(x), nullptr);
}

TEST_F(VariantRecording, CurrentVariantKeepsItsOwnValuesAcrossSwitches) {
    auto* v = new Variant("V", "", true);
    scene->setCurrentVariant(v, true);
    x->hide();
    VariantComponent* component = componentOf(x);
    ASSERT_NE(component, nullptr);
    // The default configuration was recorded before the change.
    EXPECT_EQ(entry(component->getDefaultDefinition(), "Visible"), (Entry{"", false}));
    EXPECT_EQ(entry(definitionOf(component, v), "Visible"), (Entry{"False", true}));

    scene->setCurrentVariant(nullptr, true);
    EXPECT_FALSE(x->isVisibleSet());
    EXPECT_TRUE(x->getGlobalVisibility());
    scene->setCurrentVariant(v, true);
    EXPECT_EQ(x->getVisible(), Core::InheritableBool::False);
}

TEST_F(VariantRecording, WithoutCurrentVariantOthersKeepTheOldValue) {
    x->setMaterial(red);
    auto* a = new Variant("A", "", true);
    auto* b = new Variant("B", "", true);
    x->setMaterial(blue);
    VariantComponent* component = componentOf(x);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(entry(component->getDefaultDefinition(), "Material"), (Entry{id(blue), true}));
    EXPECT_EQ(entry(definitionOf(component, a), "Material"), (Entry{id(red), true}));
    EXPECT_EQ(entry(definitionOf(component, b), "Material"), (Entry{id(red), true}));

    scene->setCurrentVariant(a, true);
    EXPECT_EQ(x->getMaterial(), red);
    scene->setCurrentVariant(nullptr, true);
    EXPECT_EQ(x->getMaterial(), blue);
}

TEST_F(VariantRecording, BlockedRecordingChangesEveryConfigurationAlike) {
    Occurrence* y = child(root(), "Y");
    auto* a = new Variant("A", "", true);
    auto* b = new Variant("B", "", true);
    scene->setCurrentVariant(a, true);
    x->setMaterial(red);
    {
        VariantRecordingBlocker blocker;
        x->setMaterial(blue);
        y->setMaterial(blue);
    }
    VariantComponent* component = componentOf(x);
    ASSERT_NE(component, nullptr);
    for (const VariantDefinition* definition :
         {static_cast<const VariantDefinition*>(component->getDefaultDefinition()),
          definitionOf(component, a), definitionOf(component, b)})
        EXPECT_EQ(entry(definition, "Material"), (Entry{id(blue), true}));
    EXPECT_EQ(componentOf(y), nullptr);
}

TEST_F(VariantRecording, InsensitiveBranchesAreNeitherRecordedNorSwitched) {
    Occurrence* y = child(x, "Y");
    auto* v = new Variant("V", "", true);
    auto* guard = new VariantComponent();
    guard->setOccurrence(x);
    guard->setVariantSensitive(Core::InheritableBool::False);
    scene->setCurrentVariant(v, true);
    y->hide();
    VariantComponent* component = componentOf(y);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(definitionOf(component, v), nullptr);
    scene->setCurrentVariant(nullptr, true);
    EXPECT_EQ(y->getVisible(), Core::InheritableBool::False);

    component->setVariantSensitive(Core::InheritableBool::True);
    scene->setCurrentVariant(v, true);
    y->show();
    EXPECT_EQ(entry(definitionOf(component, v), "Visible"), (Entry{"True", true}));
}

TEST_F(VariantRecording, RemovingTheLastVariantOfAComponentDestroysIt) {
    auto* v = new Variant("V", "", true);
    scene->setCurrentVariant(v, true);
    x->hide();
    ASSERT_NE(componentOf(x), nullptr);
    v->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(componentOf(x), nullptr);
    // Variants again: the next change makes a new component.
    auto* w = new Variant("W", "", true);
    scene->setCurrentVariant(w, true);
    x->show();
    EXPECT_NE(componentOf(x), nullptr);
}

TEST_F(VariantRecording, ChangingTheTreeDropsTheValuesRecordedUnderTheOldOne) {
    auto* v = new Variant("V", "", true);
    auto* w = new Variant("W", "", true);
    scene->setCurrentVariant(v, true);
    x->hide();
    scene->setCurrentVariant(w, true);
    x->setMaterial(red);
    VariantComponent* component = componentOf(x);
    ASSERT_NE(component, nullptr);
    auto* tree = new AlternativeTree("T", new Occurrence("TreeRoot", nullptr));
    v->setTree(tree);
    EXPECT_EQ(definitionOf(component, v), nullptr);
    EXPECT_NE(definitionOf(component, w), nullptr);
    // The occurrence keeps what it shows.
    EXPECT_EQ(x->getMaterial(), red);
}

TEST_F(VariantRecording, InstancesFollowTheirPrototypesComponent) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* instance = child(root(), "I", prototype);
    auto* v = new Variant("V", "", true);
    scene->setCurrentVariant(v, true);
    prototype->setMaterial(red);
    ASSERT_NE(componentOf(prototype), nullptr);
    instance->setMaterial(blue);
    EXPECT_EQ(componentOf(instance), nullptr);
    scene->setCurrentVariant(nullptr, true);
    EXPECT_FALSE(prototype->isMaterialSet());
    // The instance's own value is not recorded: it stays.
    EXPECT_EQ(instance->getMaterial(), blue);
}

TEST_F(VariantRecording, DuplicatedVariantCopiesTheRecordedValues) {
    auto* v = new Variant("V", "Group", true);
    scene->setCurrentVariant(v, true);
    x->hide();
    Core::CloneMap cloneMap;
    auto* copy = static_cast<Variant*>(v->clone(cloneMap));
    EXPECT_EQ(copy->getName(), "V");
    EXPECT_EQ(copy->getGroupName(), "");
    EXPECT_EQ(scene->getVariants(), (std::vector<Variant*>{v, copy}));
    VariantComponent* component = componentOf(x);
    ASSERT_NE(definitionOf(component, copy), nullptr);
    EXPECT_TRUE(definitionOf(component, copy)->equals(*definitionOf(component, v)));
}

TEST_F(VariantRecording, DefinitionsCompareCopyAndTravelEntryByEntry) {
    VariantDefinition one;
    one.setValue("Visible", "False");
    one.setValue("Material", "0");
    VariantDefinition other;
    other.copyEntryIfMissing(one, "Visible");
    other.copyEntryIfMissing(one, "Material");
    EXPECT_TRUE(one.equals(other));
    other.setValue("Visible", "True");
    other.copyEntryIfMissing(one, "Visible");
    EXPECT_FALSE(one.equals(other));
    one.recordProperty(x, "Visible");
    EXPECT_EQ(entry(&one, "Visible"), (Entry{"", false}));

    // Written and read back; older streams count with four bytes.
    Core::WriteBuffer out;
    Core::Serializer writer(nullptr, &out);
    one.write(writer);
    const Testing::Bytes wide(out.getData(), out.getData() + out.getSize());
    Testing::ByteWriter narrow;
    narrow.put(one.getId()).put(std::uint32_t{2}).string("Material").string("Visible").put(std::uint32_t{2});
    narrow.put(std::uint8_t{1}).string("0").put(std::uint8_t{0}).string("");
    for (const auto& [version, bytes] : {std::pair{20000011, wide}, std::pair{20000010, narrow.bytes}}) {
        Core::ReadBuffer in(bytes.data(), bytes.size());
        in.setFormatVersion(version);
        Core::Serializer reader(&in, nullptr);
        VariantDefinition back(Core::Entity::Unregistered{});
        back.read(reader);
        EXPECT_TRUE(back.equals(one)) << version;
        EXPECT_EQ(in.getPosition(), bytes.size()) << version;
    }
}

TEST_F(VariantRecording, OldComponentsWithoutSensitivityAreSensitive) {
    // Id, owner none, default definition none, two empty 32-bit counts.
    for (const auto& [version, withByte] : {std::pair{19020047, false}, std::pair{20000010, true}}) {
        Testing::ByteWriter record;
        record.put(std::uint32_t{0}).put(std::uint32_t{0}).put(std::uint32_t{0});
        record.put(std::uint32_t{0}).put(std::uint32_t{0});
        if (withByte)
            record.put(std::uint8_t{1});
        Core::ReadBuffer in(record.bytes.data(), record.bytes.size());
        in.setFormatVersion(version);
        Core::Serializer reader(&in, nullptr);
        auto* component = new VariantComponent(Core::Entity::Unregistered{});
        component->read(reader);
        EXPECT_EQ(in.getPosition(), record.bytes.size()) << version;
        EXPECT_EQ(component->getVariantSensitive(),
                  withByte ? Core::InheritableBool::False : Core::InheritableBool::True)
            << version;
        reader.runAfterDeserializationCallbacks();
        component->destroyIfRequested(Core::Entity::deletion);
    }
}

} // namespace
} // namespace Ormel::Scene
