#include "Material/OrmelMaterial.h"

#include "Core/OrmelCore.h"
#include "Material/Material.h"

namespace Ormel::Mtl {

OrmelMaterial::OrmelMaterial() = default;

OrmelMaterial::~OrmelMaterial() = default;

std::string OrmelMaterial::getModuleName() const {
    return "Material";
}

Core::Entity* OrmelMaterial::createEntity(std::int32_t typeCode) {
    switch (typeCode) {
    case Material::typeCode:
        return new Material(Core::Entity::Unregistered{});
    default:
        return nullptr;
    }
}

void OrmelMaterial::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
}

void OrmelMaterial::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

} // namespace Ormel::Mtl
