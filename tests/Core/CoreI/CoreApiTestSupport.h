#pragma once
// Shared by the core API entry tests: the journal fixture (console captured,
// switches known) over an empty entity table, an entity with custom
// properties and built-in text, path and integer properties, and the message
// of the interface error a call raises.

#include "Core/CoreI/Exception.h"
#include "Core/EntityTestSupport.h"
#include "Core/InterfaceLoggerTestSupport.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Entities/UserProperties.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {

class TaggedEntity : public Entity, public UserPropertiesOwner {
public:
    static constexpr std::int32_t typeCode = 12010;

    ORMEL_PROPERTY(Name, StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Path, FilePathProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Count, IntegerProperty, true, "", "0");

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "Tagged"; }
    PropertiesOwner* getOwner() override { return this; }
    UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    const UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }

    void listProperties(std::vector<PropertyHandle>& list) override {
        Entity::listProperties(list);
        list.push_back(Name_Tool_::handle(this, &name));
        list.push_back(Path_Tool_::handle(this, &path));
        list.push_back(Count_Tool_::handle(this, &count));
    }
    void propertyWillChange(const std::string& property) override { changes.push_back("will " + property); }

    std::string name;
    std::string path;
    std::int32_t count = 0;
    std::vector<std::string> changes;
};

class CoreApiTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        clearEntityTable();
    }
    void TearDown() override {
        clearEntityTable();
        JournalTest::TearDown();
    }
};

// The message of the CoreI::Exception that `call` raises;
// Tests::NO_EXCEPTION when it raises none.
inline std::string interfaceError(const std::function<void()>& call) {
    return Tests::messageOf<CoreI::Exception>(call);
}

} // namespace Ormel::Core::Testing
