#pragma once
// The material module object: the process-wide singleton that the Core knows
// as "Material". It makes the module's entities for the Core's factory and
// takes part in project files and session resets.

#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"

#include <cstdint>
#include <string>

namespace Ormel::Mtl {

class OrmelMaterial : public Core::Singleton<OrmelMaterial>, public Core::Module {
public:
    ~OrmelMaterial() override;

    // "Material".
    std::string getModuleName() const override;
    // 11001: a material without name, pattern or values; null for any other
    // code. The entity has no id and is registered nowhere.
    Core::Entity* createEntity(std::int32_t typeCode) override;

protected:
    // Registers the module with the Core; finalize unregisters it.
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelMaterial>;
    OrmelMaterial();
};

} // namespace Ormel::Mtl
