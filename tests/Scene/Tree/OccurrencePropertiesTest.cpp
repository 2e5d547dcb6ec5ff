// The five properties: local values, inheritance through prototypes, the
// walks up the tree, the generic property interface and the prototype rules.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Material/Material.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Core::InheritableBool;
using Tests::messageOf;

class OccurrenceProperties : public Testing::SceneSession {
protected:
    Mtl::Material* material(const std::string& name) {
        Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
        return module->getLibrary().createMaterial(name, module->getLibrary().getPattern("color"), true);
    }
};

TEST_F(OccurrenceProperties, UnsetValuesComeFromThePrototypeChainNotTheParent) {
    Occurrence* grand = child(root(), "Grand");
    Occurrence* prototype = child(root(), "", grand);
    Occurrence* instance = child(root(), "Instance", prototype);
    Mtl::Material* red = material("red");
    grand->setMaterial(red);
    grand->setTransform(Geom::Matrix4::translation({1, 2, 3}));
    prototype->setVisible(InheritableBool::False);
    EXPECT_EQ(instance->getMaterial(), red);
    EXPECT_TRUE(instance->getTransform().isEqual(Geom::Matrix4::translation({1, 2, 3})));
    EXPECT_EQ(instance->getVisible(), InheritableBool::False);
    EXPECT_TRUE(instance->isHidden()) << "the prototype's False wins over a visible parent";
    instance->setVisible(InheritableBool::Inherited);
    EXPECT_FALSE(instance->isHidden());

    // A set null material hides the prototype's; the active material then
    // continues with the parents.
    Occurrence* assembly = child(root(), "Assembly");
    Mtl::Material* blue = material("blue");
    assembly->setMaterial(blue);
    assembly->addChildUnsafe(instance);
    instance->setMaterial(nullptr);
    EXPECT_EQ(instance->getMaterial(), nullptr);
    EXPECT_TRUE(instance->isMaterialSet());
    EXPECT_EQ(instance->getActiveMaterial(), blue);
}

TEST_F(OccurrenceProperties, GlobalVisibilityAndHideShow) {
    struct Case {
        InheritableBool parent;
        InheritableBool own;
        bool visible;
    };
    const Case cases[] = {
        {InheritableBool::False, InheritableBool::Inherited, false},
        {InheritableBool::False, InheritableBool::True, true},
        {InheritableBool::True, InheritableBool::False, false},
        {InheritableBool::Inherited, InheritableBool::Inherited, true},
    };
    for (const Case& test : cases) {
        Occurrence* parent = child(root(), "Parent");
        Occurrence* leaf = child(parent, "Leaf");
        parent->setVisible(test.parent);
        leaf->setVisible(test.own);
        EXPECT_EQ(leaf->getGlobalVisibility(), test.visible)
            << test.parent.toString() << " over " << test.own.toString();
    }
    Occurrence* top = child(root(), "Top");
    Occurrence* middle = child(top, "Middle");
    Occurrence* bottom = child(middle, "Bottom");
    bottom->setVisible(InheritableBool::True);
    top->hide();
    EXPECT_EQ(top->getVisible(), InheritableBool::False);
    for (Occurrence* below : {middle, bottom}) {
        EXPECT_TRUE(below->isVisibleSet());
        EXPECT_EQ(below->getVisible(), InheritableBool::Inherited);
        EXPECT_TRUE(below->isHidden());
    }
    top->show();
    EXPECT_FALSE(bottom->isHidden());
}

TEST_F(OccurrenceProperties, GenericInterfaceReadsWritesAndRefuses) {
    Occurrence* occurrence = child(root(), "Named");
    Occurrence* other = child(root(), "Other");
    Mtl::Material* red = material("red");
    EXPECT_EQ(occurrence->getProperty("Name").getValueAsString(), "\"Named\"");
    EXPECT_TRUE(occurrence->getProperty("Visible").setValueAsString("False", true, false));
    EXPECT_EQ(occurrence->getVisible(), InheritableBool::False);
    EXPECT_FALSE(occurrence->getProperty("Visible").setValueAsString("false", true, false));
    EXPECT_TRUE(occurrence->getProperty("Material").setValueAsString(" 00" + std::to_string(red->getId()), true, false));
    EXPECT_EQ(occurrence->getMaterial(), red);
    // Not a material, trailing characters, empty text.
    for (const std::string& text : {std::to_string(other->getId()), std::to_string(red->getId()) + "x", std::string()})
        EXPECT_FALSE(occurrence->getProperty("Material").setValueAsString(text, true, false)) << text;
    EXPECT_EQ(occurrence->getMaterial(), red);
    EXPECT_EQ(messageOf([&] { occurrence->getProperty("Prototype").setValueAsString("0", true, false); }),
              "the property 'Prototype' is not editable");

    // Prototype texts through its kind.
    Occurrence::PrototypeReference::Value value = nullptr;
    EXPECT_FALSE(Occurrence::PrototypeReference::fromString("0", value));
    EXPECT_FALSE(Occurrence::PrototypeReference::fromString("000", value));
    EXPECT_TRUE(Occurrence::PrototypeReference::fromString(" " + std::to_string(other->getId()), value));
    EXPECT_EQ(value, other);
    EXPECT_FALSE(Occurrence::PrototypeReference::fromString(std::to_string(red->getId()), value));
    EXPECT_FALSE(Occurrence::PrototypeReference::fromString("", value));

    std::vector<std::string> names;
    std::vector<Core::PropertyHandle> handles;
    occurrence->listProperties(handles);
    for (const Core::PropertyHandle& handle : handles)
        names.push_back(handle.getName());
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
              (std::vector<std::string>{"Name", "Visible", "Material", "Transform", "Prototype"}));
}

TEST_F(OccurrenceProperties, InheritedHandlesNameTheHolder) {
    Occurrence* prototype = child(root(), "P");
    Occurrence* instance = child(root(), "", prototype);
    instance->setName("I");
    Core::PropertyHandle visible = instance->getProperty("Visible");
    EXPECT_FALSE(visible.isSet());
    EXPECT_TRUE(visible.isInheritable());
    EXPECT_EQ(visible.getValueOwner(), nullptr);
    EXPECT_EQ(visible.getFreshValueAsString(), "Inherited") << "the default when nobody sets it";
    prototype->setVisible(InheritableBool::False);
    EXPECT_EQ(visible.getValueOwner(), prototype);
    EXPECT_EQ(visible.getFreshValueAsString(), "False");
    // Storing the value in effect adds no local value.
    EXPECT_TRUE(visible.setValueAsString("False", true, false));
    EXPECT_FALSE(instance->isVisibleSet());
    EXPECT_TRUE(visible.setValueAsString("True", true, false));
    EXPECT_TRUE(instance->isVisibleSet());
    EXPECT_EQ(instance->getProperty("Visible").getFreshValueAsString(), "True");
    EXPECT_EQ(instance->getProperty("Name").getValueOwner(), instance);
}

TEST_F(OccurrenceProperties, PrototypesThatWouldLoopAreRefused) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B", a);
    Occurrence* inside = child(a, "Inside");
    auto refused = [](Occurrence* prototype, Occurrence* occurrence) {
        char text[160];
        std::snprintf(text, sizeof text, "Invalid prototype %u for occurrence %u: it would inherit from itself",
                      prototype->getId(), occurrence->getId());
        return std::string(text);
    };
    struct Case {
        Occurrence* occurrence;
        Occurrence* prototype;
    };
    for (const Case& test : {Case{a, a}, Case{a, b}, Case{a, inside}})
        EXPECT_EQ(messageOf([&] { test.occurrence->setPrototype(test.prototype); }),
                  refused(test.prototype, test.occurrence));
    EXPECT_EQ(a->getPrototype(), nullptr);
    EXPECT_EQ(inside->getPrototype(), nullptr);

    // The current prototype again changes nothing, even for a parentless
    // prototype that lives only for this instance.
    auto* alone = new Occurrence("Alone", nullptr);
    Occurrence* user = child(root(), "User", alone);
    user->setPrototype(alone);
    EXPECT_EQ(user->getPrototype(), alone);
    EXPECT_EQ(alone->getInstances(), std::vector<Occurrence*>{user});
    EXPECT_EQ(user->getName(), "User");

    // Moving to another prototype: the old one, alone and parentless, goes.
    const std::uint32_t aloneId = alone->getId();
    user->setPrototype(b);
    EXPECT_EQ(Core::getEntity(aloneId), nullptr);
    EXPECT_EQ(b->getInstances(), std::vector<Occurrence*>{user});
    user->setPrototype(nullptr);
    EXPECT_TRUE(b->getInstances().empty());
}

} // namespace
} // namespace Ormel::Scene
