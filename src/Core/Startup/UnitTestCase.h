#pragma once
// One compiled-in self-test of a module: its module name, name, description and
// position in the module's list; run() answers true for success.

#include <cstdint>
#include <string>
#include <utility>

namespace Ormel::Core {

class UnitTestCase {
public:
    UnitTestCase(std::string moduleName, std::string name, std::string description, int64_t position)
        : moduleName_(std::move(moduleName)), name_(std::move(name)), description_(std::move(description)),
          position_(position) {}
    UnitTestCase(const UnitTestCase&) = delete;
    UnitTestCase& operator=(const UnitTestCase&) = delete;
    virtual ~UnitTestCase() = default;

    virtual bool run() = 0;

    const std::string& getModuleName() const { return moduleName_; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int64_t getPosition() const { return position_; }

private:
    std::string moduleName_;
    std::string name_;
    std::string description_;
    int64_t position_;
};

} // namespace Ormel::Core
