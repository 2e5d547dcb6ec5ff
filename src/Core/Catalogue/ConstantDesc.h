#pragma once
// A named constant of a module ("Pi"), its value as written.

#include <string>

namespace Ormel::Core {

class TypeDesc;

class ConstantDesc {
public:
    ConstantDesc() = default;
    ConstantDesc(const ConstantDesc&) = default;
    ConstantDesc& operator=(const ConstantDesc&) = default;
    virtual ~ConstantDesc();

    std::string name;
    // Resolved when the constant is read; not owned.
    const TypeDesc* type = nullptr;
    std::string value;
    std::string description;
};

} // namespace Ormel::Core
