// Custom properties: adding, finding, removing and listing them on an owner,
// their text values, their stream form and the pooled list that keeps them.

#include "Core/ByteStreamTestSupport.h"
#include "Core/Memory/DoubleLinkedList.h"
#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Entities/UserProperties.h"
#include "Core/CoreErrorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;
using Ormel::ExceptionCore;

// An owner with custom properties and one built-in property, Name.
class TaggedOwner : public PropertiesOwner, public UserPropertiesOwner {
public:
    ORMEL_PROPERTY(Name, StringProperty, true, "", "\"\"");

    PropertiesOwner* getOwner() override { return this; }
    UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    const UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }

    void listProperties(std::vector<PropertyHandle>& list) override {
        PropertiesOwner::listProperties(list);
        list.push_back(Name_Tool_::handle(this, &name));
    }
    void propertyWillChange(const std::string& property) override { events.push_back("will " + property); }
    void propertyChanged(const std::string& property) override { events.push_back("changed " + property); }

    // The oldest stream version that carries custom properties for this
    // class; 0 keeps the default.
    int32_t minimumVersion = 0;
    int32_t getMinimumFormatVersion(Serializer&) override { return minimumVersion; }

    std::string name;
    std::vector<std::string> events;
};

std::vector<std::string> listedValues(PropertiesOwner& owner) {
    std::vector<PropertyHandle> list;
    owner.listProperties(list);
    std::vector<std::string> names;
    for (const PropertyHandle& handle : list)
        names.push_back(handle.getName() + ":" + std::to_string(handle.getTypeCode()) + "=" +
                        handle.getValueAsString());
    return names;
}

using Testing::expectCoreError;

TEST(CustomPropertiesTest, CustomPropertiesAreListedFirstInInsertionOrder) {
    TaggedOwner owner;
    owner.addUserProperty("Zeta", 0).setValueAsString("\"z\"", true, false);
    owner.addUserProperty("Alpha", 2).setValueAsString("12", true, false);
    EXPECT_EQ(listedValues(owner), (std::vector<std::string>{"Zeta:0=\"z\"", "Alpha:2=12", "Name:0=\"\""}));
    EXPECT_EQ(owner.getUserPropertyCount(), 2);
}

TEST(CustomPropertiesTest, HandleOfACustomPropertyIsVirtualAndTextStored) {
    TaggedOwner owner;
    PropertyHandle handle = owner.addUserProperty("Maker", 9);
    EXPECT_EQ(handle.getOwner(), &owner);
    EXPECT_EQ(handle.getName(), "Maker");
    EXPECT_EQ(handle.getTypeCode(), 9);
    EXPECT_EQ(handle.getSecondInteger(), 0);
    EXPECT_TRUE(handle.isEditable());
    EXPECT_TRUE(handle.isTextStored());
    EXPECT_TRUE(handle.isVirtual());
    EXPECT_EQ(handle.getTool(), nullptr);
    EXPECT_EQ(handle.getGroup(), "");
    EXPECT_EQ(handle.getDefaultValue(), "");
    EXPECT_EQ(handle.getValueAsString(), "");
    EXPECT_EQ(owner.findUserProperty("Maker").getValueAddress(), handle.getValueAddress());
    EXPECT_FALSE(owner.findUserProperty("Other").isBound());
}

// A name taken by a built-in property is stored with the "Custom:" prefix.
TEST(CustomPropertiesTest, NameOfABuiltInPropertyGetsThePrefix) {
    TaggedOwner owner;
    PropertyHandle first = owner.addUserProperty("Name", 0);
    EXPECT_EQ(first.getName(), "Custom:Name");
    PropertyHandle again = owner.addUserProperty("Name", 0);
    EXPECT_EQ(again.getValueAddress(), first.getValueAddress());
    EXPECT_EQ(owner.getUserPropertyCount(), 1);
    expectCoreError([&] { owner.addUserProperty("Name", 2); },
                    "the user property 'Custom:Name' already exists with a different type");

    // The built-in property is still the one found under its own name.
    EXPECT_FALSE(owner.getProperty("Name").isTextStored());
    EXPECT_TRUE(owner.getProperty("Custom:Name").isTextStored());
}

// An existing custom property of that name answers before its type is looked
// at.
TEST(CustomPropertiesTest, ExistingCustomNameIsReturnedWhateverTheTypeCode) {
    TaggedOwner owner;
    PropertyHandle color = owner.addUserProperty("Color", 0);
    PropertyHandle again = owner.addUserProperty("Color", 9);
    EXPECT_EQ(again.getValueAddress(), color.getValueAddress());
    EXPECT_EQ(again.getTypeCode(), 0);
    EXPECT_EQ(owner.getUserPropertyCount(), 1);
}

TEST(CustomPropertiesTest, RemovingTakesTheExactName) {
    TaggedOwner owner;
    owner.addUserProperty("Name", 0);
    owner.addUserProperty("Part", 0);
    expectCoreError([&] { owner.removeUserProperty("Name"); },
                    "cannot remove the user property 'Name' because it does not exists");
    owner.removeUserProperty("Custom:Name");
    EXPECT_FALSE(owner.findUserProperty("Custom:Name").isBound());
    EXPECT_EQ(owner.getUserPropertyCount(), 1);
    EXPECT_TRUE(owner.events.empty());
    expectCoreError([&] { owner.removeUserProperty("Custom:Name"); },
                    "cannot remove the user property 'Custom:Name' because it does not exists");
}

TEST(CustomPropertiesTest, AnyTextIsStoredAsItIs) {
    TaggedOwner owner;
    PropertyHandle handle = owner.addUserProperty("Note", 11);
    EXPECT_TRUE(handle.setValueAsString("not a number", true, false));
    EXPECT_EQ(handle.getValueAsString(), "not a number");
    EXPECT_EQ(owner.events, (std::vector<std::string>{"will Note", "changed Note"}));

    owner.events.clear();
    EXPECT_TRUE(handle.setValueAsString("not a number", true, false));
    EXPECT_TRUE(owner.events.empty());
}

TEST(CustomPropertiesTest, TypedValuesAreStoredAsText) {
    TaggedOwner owner;
    PropertyHandle text = owner.addUserProperty("Text", 0);
    text.set<std::string>("say \"hi\"");
    EXPECT_EQ(text.getValueAsString(), R"("say \"hi\"")");
    PropertyHandle number = owner.addUserProperty("Number", 11);
    number.set<double>(1.5);
    EXPECT_EQ(number.getValueAsString(), "1.500000");
    PropertyHandle flag = owner.addUserProperty("Flag", 9);
    flag.set<bool>(true);
    EXPECT_EQ(flag.getValueAsString(), "True");
    EXPECT_EQ(owner.events, (std::vector<std::string>{"will Text", "changed Text", "will Number",
                                                      "changed Number", "will Flag", "changed Flag"}));

    expectCoreError([&] { text.get<std::string>(); },
                    "cannot get a reference of the value on an UserProperty, call getCopy instead of get");
}

TEST(CustomPropertiesTest, StreamKeepsNamesTypesValuesAndOrder) {
    TaggedOwner source;
    source.addUserProperty("Zeta", 0).setValueAsString("\"last\"", false, false);
    source.addUserProperty("Name", 9).setValueAsString("True", false, false);
    source.addUserProperty("Empty", 2);
    Testing::MemoryStream stream;
    Serializer serializer(stream);
    source.write(serializer);

    TaggedOwner target;
    target.read(serializer);
    EXPECT_EQ(listedValues(target), listedValues(source));
    EXPECT_TRUE(stream.eof());
    // Read values are set without notification.
    EXPECT_TRUE(target.events.empty());
}

TEST(CustomPropertiesTest, StreamOlderThanTheOwnersMinimumHoldsNone) {
    TaggedOwner source;
    source.addUserProperty("Kept", 0);
    Testing::MemoryStream stream;
    {
        Serializer writer(stream);
        source.write(writer);
    }
    stream.formatVersion = 10;
    Serializer serializer(stream);
    TaggedOwner target;
    target.addUserProperty("Before", 0);
    target.minimumVersion = 11;
    target.read(serializer);
    EXPECT_EQ(serializer.getBytesRequested(), 0u);
    EXPECT_EQ(target.getUserPropertyCount(), 1);

    target.minimumVersion = 10;
    target.read(serializer);
    EXPECT_EQ(target.getUserPropertyCount(), 2);
}

TEST(CustomPropertiesTest, CopyOverwritesAnExistingValueInPlace) {
    TaggedOwner source;
    source.addUserProperty("Part", 0).setValueAsString("\"new\"", false, false);
    source.addUserProperty("Extra", 2).setValueAsString("5", false, false);

    TaggedOwner target;
    target.addUserProperty("Part", 0).setValueAsString("\"old\"", false, false);
    target.addUserProperty("Own", 0);
    source.copyTo(target);
    EXPECT_EQ(listedValues(target),
              (std::vector<std::string>{"Part:0=\"new\"", "Own:0=", "Extra:2=5", "Name:0=\"\""}));
}

TEST(CustomPropertiesTest, UserPropertyCloneAndStreamKeepWhatTheyShould) {
    UserProperty property("Tag", 7, "42", 5);
    std::unique_ptr<VirtualProperty> copy(property.clone());
    auto* userCopy = dynamic_cast<UserProperty*>(copy.get());
    ASSERT_NE(userCopy, nullptr);
    EXPECT_EQ(userCopy->getName(), "Tag");
    EXPECT_EQ(userCopy->getValue(), "42");
    EXPECT_EQ(userCopy->getTypeCode(), 7);
    EXPECT_EQ(userCopy->getSecondInteger(), 0);

    // The property's own stream form carries the second integer.
    Testing::MemoryStream stream;
    Serializer serializer(stream);
    property.write(serializer);
    UserProperty read("", 0);
    read.read(serializer);
    EXPECT_EQ(read.getName(), "Tag");
    EXPECT_EQ(read.getValue(), "42");
    EXPECT_EQ(read.getTypeCode(), 7);
    EXPECT_EQ(read.getSecondInteger(), 5);
    EXPECT_EQ(read.makeHandle(nullptr).getSecondInteger(), 5);
}

TEST(CustomPropertiesTest, AddingAndRemovingMarkARegisteredEntityModified) {
    class TaggedEntity : public Entity, public UserPropertiesOwner {
    public:
        PropertiesOwner* getOwner() override { return this; }
        UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
        const UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }
    };
    TaggedEntity entity;
    ASSERT_NE(entity.getId(), 0u);
    OrmelCore* core = OrmelCore::instance();
    core->setSessionFile(core->getSessionFile());
    entity.addUserProperty("Tag", 0);
    EXPECT_TRUE(core->isModified());

    core->setSessionFile(core->getSessionFile());
    entity.removeUserProperty("Tag");
    EXPECT_TRUE(core->isModified());
}

TEST(CustomPropertiesTest, ListKeepsOrderThroughInsertionsAndRemovals) {
    DoubleLinkedList<int> list;
    list.pushBack(2);
    list.pushFront(1);
    list.pushBack(4);
    auto it = list.begin();
    ++it;
    ++it;
    list.insert(it, 3);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(*--list.end(), 4);

    it = list.begin();
    ++it;
    it = list.erase(it);
    EXPECT_EQ(*it, 3);
    it = list.erase(--list.end());
    EXPECT_TRUE(it == list.end());
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.size(), 2);
    list.erase(list.begin());
    list.erase(list.begin());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(list.begin() == list.end());
    list.pushBack(9);
    EXPECT_EQ(list.front(), 9);
    EXPECT_EQ(list.back(), 9);
}

TEST(CustomPropertiesTest, IteratorsOfTwoListsDoNotCompare) {
    DoubleLinkedList<int> first;
    DoubleLinkedList<int> second;
    expectCoreError([&] { (void)(first.begin() == second.begin()); }, "incompatible iterators");
    expectCoreError([&] { first.erase(second.begin()); }, "incompatible iterators");
}

} // namespace
