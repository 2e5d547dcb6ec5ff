#include "Material/Library/ColorMaterialCache.h"

#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"

#include <cstdint>

namespace Ormel::Mtl {

namespace {

void appendHexByte(std::string& text, double component) {
    static constexpr char digits[] = "0123456789abcdef";
    const double scaled = component * 255;
    // Out of the range of an integer (or not a number): no meaningful byte.
    const bool representable = scaled > -9.0e18 && scaled < 9.0e18;
    const auto byte =
        static_cast<std::uint8_t>(representable ? static_cast<std::int64_t>(scaled) & 0xff : 0);
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
}

} // namespace

ColorMaterialCache::ColorMaterialCache() {
    Core::DestroyedDispatcher<Material, Core::Entity>::addListener(this);
}

ColorMaterialCache::~ColorMaterialCache() {
    Core::DestroyedDispatcher<Material, Core::Entity>::removeListener(this);
}

std::string ColorMaterialCache::colorName(const CoreI::ColorAlpha& color) {
    std::string name = "Color #";
    appendHexByte(name, color.r);
    appendHexByte(name, color.g);
    appendHexByte(name, color.b);
    appendHexByte(name, color.a);
    return name;
}

Material* ColorMaterialCache::getMaterial(const std::string& name, const CoreI::ColorAlpha& color) {
    Core::ThreadLock lock(mutex_);
    Material*& entry = materials_[color];
    if (entry == nullptr) {
        Material* material = OrmelMaterial::instance()->getLibrary().createColorMaterial(name, color, true);
        if (name.empty())
            material->setName(colorName(color));
        entry = material;
        colors_[material] = color;
    }
    return entry;
}

void ColorMaterialCache::clear() {
    Core::ThreadLock lock(mutex_);
    materials_.clear();
    colors_.clear();
}

std::size_t ColorMaterialCache::size() const {
    Core::ThreadLock lock(mutex_);
    return materials_.size();
}

void ColorMaterialCache::entityDestroyed(Core::Entity* entity) {
    Core::ThreadLock lock(mutex_);
    const auto found = colors_.find(static_cast<const Material*>(static_cast<Material*>(entity)));
    if (found == colors_.end())
        return;
    materials_.erase(found->second);
    colors_.erase(found);
}

} // namespace Ormel::Mtl
