#pragma once
// One shared colour material per colour: importers of formats that give
// plain colours turn each distinct colour into one material, made on first
// demand through the material library. The cache does not own the
// materials; a material that is destroyed leaves the cache.

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/Entity.h"
#include "Core/Threads/Mutex.h"
#include "Core/Utilities/Color.h"

#include <map>
#include <string>

namespace Ormel::Mtl {

class Material;

class ColorMaterialCache : private Core::DestroyedListener<Core::Entity> {
public:
    ColorMaterialCache();
    ColorMaterialCache(const ColorMaterialCache&) = delete;
    ColorMaterialCache& operator=(const ColorMaterialCache&) = delete;
    ~ColorMaterialCache() override;

    // The colour's material, made (and registered in the library) on first
    // demand. An empty name gives "Color #rrggbbaa", each pair the low byte
    // of the component times 255, truncated, in lower-case hexadecimal.
    // Colours are compared exactly.
    Material* getMaterial(const std::string& name, const CoreI::ColorAlpha& color);
    // Drops every entry; the materials stay.
    void clear();
    std::size_t size() const;

    // "Color #" and the eight digits of `color`.
    static std::string colorName(const CoreI::ColorAlpha& color);

private:
    void entityDestroyed(Core::Entity* entity) override;

    mutable Core::Mutex mutex_;
    std::map<CoreI::ColorAlpha, Material*> materials_;
    std::map<const Material*, CoreI::ColorAlpha> colors_;
};

} // namespace Ormel::Mtl
