#include "Material/MaterialOwner.h"

#include "Material/OrmelMaterial.h"

#include <functional>

namespace Ormel::Mtl {

IMaterialOwner::~IMaterialOwner() = default;

std::string IMaterialOwner::getOwnerKindName() const {
    return {};
}

Material* IMaterialOwner::getMaterial() const {
    return nullptr;
}

void IMaterialOwner::setMaterial(Material* material) {
    OrmelMaterial::instance();
    storeMaterial(material);
}

bool MaterialOwnerLess::operator()(const IMaterialOwner* a, const IMaterialOwner* b) const {
    const Material* materialA = a->getMaterial();
    const Material* materialB = b->getMaterial();
    if (materialA != materialB) {
        if (materialA == nullptr)
            return false;
        if (materialB == nullptr)
            return true;
        return std::less<const Material*>()(materialA, materialB);
    }
    return std::less<const IMaterialOwner*>()(a, b);
}

IMaterialOwnerContainer::~IMaterialOwnerContainer() = default;

} // namespace Ormel::Mtl
