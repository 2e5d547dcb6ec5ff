// Property owners, handles, tools and the Core property kinds: text forms,
// refusals, notification order, virtual copies and inheritable tools.

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"

#include "Core/ByteStreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;
using Ormel::ExceptionCore;
using Ormel::ExceptionNotYetImplemented;

// Owner with one property of every Core kind. Its hooks record each event
// with the property's value at that moment, so the order of notification and
// store shows in the log.
class KindsOwner : public PropertiesOwner {
public:
    ORMEL_PROPERTY(Text, StringProperty, true, "Names", "\"\"");
    ORMEL_PROPERTY(Count, IntegerProperty, true, "", "0");
    ORMEL_PROPERTY(Range, BoundedIntegerProperty, true, "", "[0, 0, 0]");
    ORMEL_PROPERTY(Ident, IdentifierProperty, true, "", "0");
    ORMEL_PROPERTY(Flag, BooleanProperty, true, "Import", "False");
    ORMEL_PROPERTY(Shown, InheritableBoolProperty, true, "", "Inherited");
    ORMEL_PROPERTY(Ratio, DoubleProperty, true, "", doubleToString(0));
    ORMEL_PROPERTY(Weight, CoeffProperty, true, "", doubleToString(0));
    ORMEL_PROPERTY(Tint, ColorProperty, true, "", "[0.000000, 0.000000, 0.000000]");
    ORMEL_PROPERTY(Paint, ColorAlphaProperty, true, "", "[0.000000, 0.000000, 0.000000, 1.000000]");
    ORMEL_PROPERTY(Day, DateProperty, true, "", "");
    ORMEL_PROPERTY(File, FilePathProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Folder, DirectoryPathProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Locked, IntegerProperty, false, "", "3");

    void listProperties(std::vector<PropertyHandle>& list) override {
        PropertiesOwner::listProperties(list);
        list.push_back(Text_Tool_::handle(this, &text));
        list.push_back(Count_Tool_::handle(this, &count));
        list.push_back(Range_Tool_::handle(this, &range));
        list.push_back(Ident_Tool_::handle(this, &ident));
        list.push_back(Flag_Tool_::handle(this, &flag));
        list.push_back(Shown_Tool_::handle(this, &shown));
        list.push_back(Ratio_Tool_::handle(this, &ratio));
        list.push_back(Weight_Tool_::handle(this, &weight));
        list.push_back(Tint_Tool_::handle(this, &tint));
        list.push_back(Paint_Tool_::handle(this, &paint));
        list.push_back(Day_Tool_::handle(this, &day));
        list.push_back(File_Tool_::handle(this, &file));
        list.push_back(Folder_Tool_::handle(this, &folder));
        list.push_back(Locked_Tool_::handle(this, &locked));
    }

    void propertyWillChange(const std::string& name) override {
        events.push_back("will " + name + "=" + getProperty(name).getValueAsString());
    }
    void propertyChanged(const std::string& name) override {
        events.push_back("changed " + name + "=" + getProperty(name).getValueAsString());
    }
    void beginModification() override { events.push_back("begin"); }
    void endModification() override { events.push_back("end"); }

    std::string text;
    int32_t count = 0;
    BoundedInteger range;
    uint32_t ident = 0;
    bool flag = false;
    InheritableBool shown;
    double ratio = 0;
    double weight = 0;
    Ormel::CoreI::Color tint;
    Ormel::CoreI::ColorAlpha paint;
    Date day;
    std::string file;
    std::string folder;
    int32_t locked = 3;

    std::vector<std::string> events;
};

std::vector<std::string> listedNames(PropertiesOwner& owner) {
    std::vector<PropertyHandle> list;
    owner.listProperties(list);
    std::vector<std::string> names;
    for (const PropertyHandle& handle : list)
        names.push_back(handle.getName());
    return names;
}

struct TextCase {
    const char* property;
    const char* input;
    const char* printed;
};

// Every kind reads its text and prints it back in its canonical form, and the
// printed form reads back to the same value.
TEST(PropertiesTest, EveryCoreKindRoundTripsThroughText) {
    const TextCase cases[] = {
        {"Text", R"("say \"hi\" \\ bye")", R"("say \"hi\" \\ bye")"},
        {"Text", R"("")", R"("")"},
        {"Count", "42", "42"},
        {"Count", "-7", "-7"},
        {"Count", "007", "7"},
        {"Range", "[5, 0, 10]", "[5, 0, 10]"},
        {"Range", "[05,-3,  010]", "[5, -3, 10]"},
        {"Ident", "4000", "4000"},
        {"Flag", "True", "True"},
        {"Flag", "false", "False"},
        {"Flag", "1", "True"},
        {"Shown", "False", "False"},
        {"Shown", "True", "True"},
        {"Ratio", "1.5", "1.500000"},
        {"Ratio", "-0.25", "-0.250000"},
        {"Ratio", "1.#INF00", "1000000000000.000000"},
        {"Weight", "0.75", "0.750000"},
        {"Tint", "[0.1, 0.2, 1]", "[0.100000, 0.200000, 1.000000]"},
        {"Paint", "[1, 0.5, 0.25, 0.5]", "[1.000000, 0.500000, 0.250000, 0.500000]"},
        {"Day", "2020-2-3", "2020-02-03"},
        {"File", R"("C:/models/part 1.stp")", R"("C:/models/part 1.stp")"},
        {"Folder", R"("/tmp/out\\dir")", R"("/tmp/out\\dir")"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " <- " + c.input);
        KindsOwner owner;
        PropertyHandle handle = owner.getProperty(c.property);
        ASSERT_TRUE(handle.isBound());
        EXPECT_TRUE(handle.setValueAsString(c.input, true, false));
        EXPECT_EQ(handle.getValueAsString(), c.printed);

        KindsOwner other;
        PropertyHandle again = other.getProperty(c.property);
        EXPECT_TRUE(again.setValueAsString(c.printed, true, false));
        EXPECT_EQ(again.getValueAsString(), c.printed);
    }
}

TEST(PropertiesTest, ReadingTextStoresTheTypedValue) {
    KindsOwner owner;
    owner.getProperty("Text").setValueAsString(R"("a\"b")", false, false);
    owner.getProperty("Range").setValueAsString("[5, 0, 10]", false, false);
    owner.getProperty("Shown").setValueAsString("Inherited", false, false);
    owner.getProperty("Day").setValueAsString("1999-12-31", false, false);
    owner.getProperty("Tint").setValueAsString("[0.5, 0.25, 1]", false, false);
    EXPECT_EQ(owner.text, "a\"b");
    EXPECT_EQ(owner.range, (BoundedInteger{5, 0, 10}));
    EXPECT_EQ(owner.shown.code, InheritableBool::Inherited);
    EXPECT_EQ(owner.day.year, 1999);
    EXPECT_EQ(owner.day.month, 12);
    EXPECT_EQ(owner.day.day, 31);
    EXPECT_DOUBLE_EQ(owner.tint.g, 0.25);
}

// A text the kind cannot read leaves the value as it was: the will-change
// notification has gone out, the changed one never follows.
TEST(PropertiesTest, BadTextLeavesTheValueAndSendsNoChangedNotification) {
    const std::pair<const char*, const char*> cases[] = {
        {"Text", "unquoted"},
        {"Text", "\"open"},
        {"Count", "12x"},
        {"Count", "99999999999"},
        {"Count", ""},
        {"Count", "0x10"},
        {"Range", "[5, 0]"},
        {"Range", "[5, 0, 10, 20]"},
        {"Range", "[5, x, 10]"},
        {"Range", "5, 0, 10"},
        {"Ident", "abc"},
        {"Flag", "maybe"},
        {"Shown", "true"},
        {"Shown", "Inherited "},
        {"Ratio", "1.5abc"},
        {"Weight", "half"},
        {"Tint", "[1, 2]"},
        {"Tint", "[1, 2, z]"},
        {"Paint", "[1, 2, 3]"},
        {"Day", "2020-13-01"},
        {"File", "C:/no/quotes"},
        {"Folder", "no quotes"},
    };
    for (const auto& [property, text] : cases) {
        SCOPED_TRACE(std::string(property) + " <- " + text);
        KindsOwner owner;
        PropertyHandle handle = owner.getProperty(property);
        const std::string before = handle.getValueAsString();
        EXPECT_FALSE(handle.setValueAsString(text, true, false));
        EXPECT_EQ(handle.getValueAsString(), before);
        ASSERT_EQ(owner.events.size(), 1u);
        EXPECT_EQ(owner.events[0], std::string("will ") + property + "=" + before);
    }
}

TEST(PropertiesTest, ReadOnlyPropertyRefusesWritingUnlessForced) {
    KindsOwner owner;
    PropertyHandle handle = owner.getProperty("Locked");
    EXPECT_FALSE(handle.isEditable());
    try {
        handle.setValueAsString("5", true, false);
        FAIL() << "a read-only property accepted a text";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "the property 'Locked' is not editable");
    }
    EXPECT_THROW(handle.set<int32_t>(5), ExceptionCore);
    EXPECT_EQ(owner.locked, 3);
    EXPECT_TRUE(owner.events.empty());

    EXPECT_TRUE(handle.setValueAsString("5", true, true));
    EXPECT_EQ(owner.locked, 5);
}

TEST(PropertiesTest, TextAssignmentNotifiesBeforeAndAfterTheStore) {
    KindsOwner owner;
    EXPECT_TRUE(owner.getProperty("Flag").setValueAsString("True", true, false));
    EXPECT_EQ(owner.events, (std::vector<std::string>{"will Flag=False", "changed Flag=True"}));
}

TEST(PropertiesTest, TextAssignmentWithoutUndoRecordingSendsNothing) {
    KindsOwner owner;
    EXPECT_TRUE(owner.getProperty("Count").setValueAsString("12", false, false));
    EXPECT_EQ(owner.count, 12);
    EXPECT_TRUE(owner.events.empty());
}

TEST(PropertiesTest, AssigningTheCurrentTextChangesAndSendsNothing) {
    KindsOwner owner;
    owner.flag = true;
    EXPECT_TRUE(owner.getProperty("Flag").setValueAsString("True", true, false));
    EXPECT_TRUE(owner.events.empty());
}

TEST(PropertiesTest, TypedAssignmentBracketsTheStoreWithHooksAndNotifications) {
    KindsOwner owner;
    owner.getProperty("Ratio").set<double>(2.5);
    EXPECT_DOUBLE_EQ(owner.ratio, 2.5);
    EXPECT_EQ(owner.events,
              (std::vector<std::string>{"will Ratio=0.000000", "begin", "end", "changed Ratio=2.500000"}));
}

TEST(PropertiesTest, HandleDescribesThePropertyAndReachesTheMember) {
    KindsOwner owner;
    PropertyHandle handle = owner.getProperty("Flag");
    EXPECT_EQ(handle.getOwner(), &owner);
    EXPECT_EQ(handle.getValueAddress(), &owner.flag);
    EXPECT_EQ(handle.getTool(), KindsOwner::Flag_Tool_::instance());
    EXPECT_EQ(handle.getTypeCode(), 9);
    EXPECT_EQ(handle.getSecondInteger(), 0);
    EXPECT_TRUE(handle.isEditable());
    EXPECT_FALSE(handle.isVirtual());
    EXPECT_FALSE(handle.isTextStored());
    EXPECT_EQ(handle.getGroup(), "Import");
    EXPECT_EQ(handle.getDefaultValue(), "False");
    EXPECT_TRUE(handle.isSet());
    EXPECT_FALSE(handle.isInheritable());
    EXPECT_EQ(handle.getValueOwner(), &owner);

    handle.get<bool>() = true;
    EXPECT_TRUE(owner.flag);

    const int32_t codes[] = {0, 2, 3, 7, 9, 10, 11, 13, 14, 15, 16, 49, 50, 2};
    std::vector<PropertyHandle> list;
    owner.listProperties(list);
    ASSERT_EQ(list.size(), std::size(codes));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].getTypeCode(), codes[i]) << list[i].getName();
}

TEST(PropertiesTest, UnknownNameGivesTheUnboundHandle) {
    KindsOwner owner;
    PropertyHandle missing = owner.getProperty("Nothing");
    EXPECT_FALSE(missing.isBound());
    EXPECT_EQ(missing.getTypeCode(), 37);
    EXPECT_FALSE(owner.hasProperty("Nothing"));
    EXPECT_FALSE(owner.hasProperty("flag"));
    EXPECT_TRUE(owner.hasProperty("Flag"));

    try {
        missing.setValueAsString("1", true, true);
        FAIL() << "an unbound handle accepted a text";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "the property has not been found");
    }
    EXPECT_THROW(missing.get<int>(), ExceptionCore);
    EXPECT_THROW(missing.set<int>(1), ExceptionCore);
    EXPECT_THROW(missing.isSet(), ExceptionCore);
    EXPECT_THROW(missing.unset(), ExceptionCore);
    // No owner and no tool: printing has nothing to print with.
    EXPECT_THROW(missing.getValueAsString(), ExceptionNotYetImplemented);
    EXPECT_FALSE(missing.refresh().isBound());
}

TEST(PropertiesTest, DirectHandleIsNotAVirtualProperty) {
    KindsOwner owner;
    try {
        owner.getProperty("Count").getVirtualProperty();
        FAIL() << "a direct handle gave a virtual property";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "The property in this container is not a virtual property");
    }
}

// A copy of the value lives in a virtual property of the pair's own class;
// writing it leaves the owner alone.
TEST(PropertiesTest, ClonedValueIsAnIndependentVirtualProperty) {
    KindsOwner owner;
    owner.count = 5;
    std::unique_ptr<VirtualProperty> copy(owner.getProperty("Count").cloneValue());
    ASSERT_NE(dynamic_cast<KindsOwner::Count_Virtual_Property*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getName(), "Count");
    EXPECT_EQ(copy->toString(), "5");

    PropertyHandle handle = copy->makeHandle(&owner);
    EXPECT_TRUE(handle.isVirtual());
    EXPECT_EQ(&handle.getVirtualProperty(), copy.get());
    EXPECT_EQ(handle.getTypeCode(), 2);
    EXPECT_EQ(handle.getDefaultValue(), "0");
    EXPECT_TRUE(handle.setValueAsString("9", false, false));
    EXPECT_EQ(handle.get<int32_t>(), 9);
    EXPECT_EQ(copy->toString(), "9");
    EXPECT_EQ(owner.count, 5);
    EXPECT_EQ(handle.refresh().getVirtualProperty().toString(), "9");

    std::unique_ptr<VirtualProperty> second(handle.cloneValue());
    EXPECT_EQ(second->toString(), "9");
    EXPECT_NE(second.get(), copy.get());
}

TEST(PropertiesTest, UnsetOnAVirtualHandleDoesNothing) {
    KindsOwner owner;
    std::unique_ptr<VirtualProperty> copy(owner.getProperty("Flag").cloneValue());
    PropertyHandle handle = copy->makeHandle(&owner);
    handle.unset();
    EXPECT_TRUE(owner.events.empty());
    EXPECT_TRUE(handle.isSet());
    EXPECT_FALSE(handle.isInheritable());
    EXPECT_EQ(handle.getValueOwner(), &owner);
}

// A tool handed a value that lies in a virtual property answers for that
// property.
TEST(PropertiesTest, ToolForwardsVirtualValuesToTheirProperty) {
    KindsOwner owner;
    KindsOwner::Ratio_Virtual_Property held(1.25);
    auto* tool = KindsOwner::Ratio_Tool_::instance();
    void* value = &held.getValue();
    EXPECT_EQ(tool->toString(value, true), "1.250000");
    EXPECT_TRUE(tool->fromString(value, "3", true));
    EXPECT_DOUBLE_EQ(held.getValue(), 3.0);
    EXPECT_FALSE(tool->fromString(value, "x", true));
    EXPECT_DOUBLE_EQ(held.getValue(), 3.0);

    PropertyHandle handle = tool->makeHandle(&owner, value, true);
    EXPECT_TRUE(handle.isVirtual());
    EXPECT_EQ(&handle.getVirtualProperty(), &held);

    std::unique_ptr<VirtualProperty> copy(tool->makeVirtualProperty(value, true));
    EXPECT_EQ(copy->getName(), "Ratio");
    EXPECT_EQ(copy->toString(), "3.000000");

    EXPECT_FALSE(tool->makeHandle(nullptr, &owner.ratio, false).isBound());
    EXPECT_EQ(tool->makeHandle(&owner, &owner.ratio, false).getValueAddress(), &owner.ratio);
}

TEST(PropertiesTest, EveryKindStreamsItsValue) {
    KindsOwner source;
    const std::pair<const char*, const char*> values[] = {
        {"Text", R"("x\"y")"},
        {"Count", "-12"},
        {"Range", "[4, 1, 9]"},
        {"Ident", "77"},
        {"Flag", "True"},
        {"Shown", "False"},
        {"Ratio", "0.125"},
        {"Weight", "0.5"},
        {"Tint", "[0.25, 0.5, 0.75]"},
        {"Paint", "[1, 0, 0, 0.5]"},
        {"Day", "2001-9-11"},
        {"File", R"("a/b.txt")"},
        {"Folder", R"("c/d")"},
    };
    for (const auto& [name, text] : values) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(source.getProperty(name).setValueAsString(text, false, false));
        std::unique_ptr<VirtualProperty> written(source.getProperty(name).cloneValue());
        Testing::MemoryStream stream;
        Serializer serializer(stream);
        written->write(serializer);

        KindsOwner target;
        std::unique_ptr<VirtualProperty> read(target.getProperty(name).cloneValue());
        read->read(serializer);
        EXPECT_EQ(read->toString(), written->toString());
        EXPECT_TRUE(stream.eof());
    }
}

TEST(PropertiesTest, AllPropertiesHooksFollowTheListOrderAndRecordNothingElse) {
    KindsOwner owner;
    owner.allPropertiesWillChange();
    owner.allPropertiesChanged();
    const std::vector<std::string> names = listedNames(owner);
    ASSERT_EQ(owner.events.size(), 2 * names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(owner.events[i].rfind("will " + names[i] + "=", 0), 0u) << owner.events[i];
        EXPECT_EQ(owner.events[names.size() + i].rfind("changed " + names[i] + "=", 0), 0u);
    }
}

// An inheritable property: a local value with a set flag, and a tool that
// finds the value in effect along the owners' parents.
struct InheritedInt {
    int32_t value = 0;
    bool set = false;
};

struct InheritedIntProperty {
    using Value = InheritedInt;
    static constexpr int32_t typeCode = PropertyTypeCode::Integer;
    static std::string toString(const Value& v) { return integerToString(v.value); }
    static bool fromString(const std::string& text, Value& v) { return parseInteger(text, v.value); }
    static void write(Serializer& serializer, const Value& v) { serializer.writeInt32(v.value); }
    static void read(Serializer& serializer, Value& v) { serializer.readInt32(v.value); }
};

class ChainOwner;

class InheritedIntTool : public PropertyToolOf<InheritedIntProperty> {
public:
    bool isInheritable(void* value, bool isVirtual) override {
        return isVirtual ? PropertyToolOf::isInheritable(value, true) : true;
    }
    bool isSet(void* value, bool isVirtual) override {
        return isVirtual ? PropertyToolOf::isSet(value, true) : static_cast<InheritedInt*>(value)->set;
    }
    void unset(void* value, bool isVirtual) override {
        if (!isVirtual)
            *static_cast<InheritedInt*>(value) = InheritedInt();
    }
    void valueSet(void* value, bool isVirtual) override {
        if (!isVirtual)
            static_cast<InheritedInt*>(value)->set = true;
    }
    PropertiesOwner* valueOwner(PropertiesOwner* owner, void* value, bool isVirtual) override;
    PropertyHandle makeDirectHandle(PropertiesOwner* owner, void* value,
                                    const PropertyDescription& description) override;
};

class ChainOwner : public PropertiesOwner {
public:
    ORMEL_PROPERTY_WITH_TOOL(Level, InheritedIntProperty, InheritedIntTool, true, "", "-1");

    explicit ChainOwner(ChainOwner* parent = nullptr) : parent_(parent) {}

    void listProperties(std::vector<PropertyHandle>& list) override {
        PropertiesOwner::listProperties(list);
        list.push_back(Level_Tool_::handle(this, &level));
    }
    PropertiesOwner* getPropertyParent() override { return parent_; }
    const PropertiesOwner* getPropertyParent() const override { return parent_; }
    void propertyWillChange(const std::string& name) override { events.push_back("will " + name); }
    void propertyChanged(const std::string& name) override { events.push_back("changed " + name); }
    void beginModification() override { events.push_back("begin"); }
    void endModification() override { events.push_back("end"); }

    InheritedInt level;
    std::vector<std::string> events;

private:
    ChainOwner* parent_;
};

ChainOwner* holderOfLevel(PropertiesOwner* owner) {
    for (PropertiesOwner* current = owner; current != nullptr; current = current->getPropertyParent()) {
        auto* chain = static_cast<ChainOwner*>(current);
        if (chain->level.set)
            return chain;
    }
    return nullptr;
}

PropertiesOwner* InheritedIntTool::valueOwner(PropertiesOwner* owner, void* value, bool isVirtual) {
    return isVirtual ? owner : holderOfLevel(owner);
}

PropertyHandle InheritedIntTool::makeDirectHandle(PropertiesOwner* owner, void*,
                                                  const PropertyDescription& description) {
    ChainOwner* holder = holderOfLevel(owner);
    if (holder == nullptr)
        return PropertyHandle();
    return PropertyHandle::makeDirect(holder, &holder->level, this, description);
}

TEST(PropertiesTest, InheritableValueInEffectComesFromTheNearestOwnerThatSetsIt) {
    ChainOwner parent;
    ChainOwner child(&parent);
    PropertyHandle childLevel = child.getProperty("Level");
    EXPECT_TRUE(childLevel.isInheritable());
    EXPECT_FALSE(childLevel.isSet());
    // Nobody sets it: the default text.
    EXPECT_EQ(childLevel.getFreshValueAsString(), "-1");
    EXPECT_EQ(childLevel.getValueOwner(), nullptr);

    ASSERT_TRUE(parent.getProperty("Level").setValueAsString("5", true, false));
    EXPECT_EQ(childLevel.getFreshValueAsString(), "5");
    EXPECT_EQ(childLevel.getValueOwner(), &parent);

    // Already the value in effect: announced, but nothing stored locally.
    EXPECT_TRUE(childLevel.setValueAsString("5", true, false));
    EXPECT_FALSE(child.level.set);
    EXPECT_EQ(child.events, (std::vector<std::string>{"will Level"}));

    child.events.clear();
    EXPECT_TRUE(childLevel.setValueAsString("7", true, false));
    EXPECT_TRUE(child.level.set);
    EXPECT_EQ(child.level.value, 7);
    EXPECT_EQ(childLevel.getValueOwner(), &child);
    EXPECT_EQ(child.events, (std::vector<std::string>{"will Level", "changed Level"}));

    child.events.clear();
    childLevel.unset();
    EXPECT_FALSE(child.level.set);
    EXPECT_EQ(childLevel.getValueOwner(), &parent);
    EXPECT_EQ(child.events, (std::vector<std::string>{"will Level", "begin", "end", "changed Level"}));
}

TEST(PropertiesTest, TypedAssignmentMarksAnInheritableValueSet) {
    ChainOwner owner;
    owner.getProperty("Level").set(InheritedInt{4, false});
    EXPECT_TRUE(owner.level.set);
    EXPECT_EQ(owner.level.value, 4);
}

// Entities: only registered ones reach the session's unsaved-changes flag.
class SampleEntity : public Entity {
public:
    using Entity::Entity;
    ORMEL_PROPERTY(Size, IntegerProperty, true, "", "0");
    void listProperties(std::vector<PropertyHandle>& list) override {
        Entity::listProperties(list);
        list.push_back(Size_Tool_::handle(this, &size));
    }
    void propertyWillChange(const std::string& name) override { events.push_back("will " + name); }
    void propertyChanged(const std::string& name) override { events.push_back("changed " + name); }
    int32_t size = 0;
    std::vector<std::string> events;
};

void clearModified() {
    OrmelCore* core = OrmelCore::instance();
    core->setSessionFile(core->getSessionFile());
}

TEST(PropertiesTest, RegisteredEntityChangeMarksTheSessionModified) {
    SampleEntity entity;
    ASSERT_NE(entity.getId(), 0u);
    clearModified();
    ASSERT_TRUE(entity.getProperty("Size").setValueAsString("3", true, false));
    EXPECT_TRUE(OrmelCore::instance()->isModified());
    EXPECT_EQ(entity.events, (std::vector<std::string>{"will Size", "changed Size"}));
}

TEST(PropertiesTest, UnregisteredEntityAndPlainOwnerOnlyHearTheirHooks) {
    std::unique_ptr<SampleEntity> entity;
    {
        UnregisteredEntityScope scope;
        entity = std::make_unique<SampleEntity>();
    }
    ASSERT_EQ(entity->getId(), 0u);
    clearModified();
    ASSERT_TRUE(entity->getProperty("Size").setValueAsString("3", true, false));
    EXPECT_EQ(entity->events, (std::vector<std::string>{"will Size", "changed Size"}));

    KindsOwner plain;
    ASSERT_TRUE(plain.getProperty("Count").setValueAsString("3", true, false));
    EXPECT_FALSE(OrmelCore::instance()->isModified());
}

TEST(PropertiesTest, EntityIdIsReadOnly) {
    SampleEntity entity;
    const uint32_t id = entity.getId();
    PropertyHandle handle = entity.getProperty("Id");
    EXPECT_EQ(handle.getTypeCode(), 7);
    EXPECT_EQ(handle.getValueAsString(), std::to_string(id));
    try {
        handle.setValueAsString("12345", true, false);
        FAIL() << "the Id property accepted a text";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "the property 'Id' is not editable");
    }
    EXPECT_EQ(entity.getId(), id);
    EXPECT_TRUE(entity.events.empty());
    EXPECT_EQ(listedNames(entity), (std::vector<std::string>{"Id", "Size"}));
}

} // namespace
