#include "Material/Fonts/FontManager.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Resources/CompiledResources.h"
#include "Material/Fonts/FontFiles.h"
#include "Material/Fonts/GlyphAtlas.h"
#include "Material/Images/ImageDB.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/TextureDef.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace Ormel::Mtl {

extern const Core::CompiledResourceTable materialFontResources;

namespace {

// The compiled-in font behind each built-in name; null for the names that
// have none.
struct BuiltInFont {
    const char* name;
    const char* resource;
};

constexpr BuiltInFont kBuiltInFonts[] = {
    {"RideRedo", "DejaVuSans"},
    {"RideRedoThin", nullptr},
    {"RideRedoThinItalic", nullptr},
    {"RideRedoItalic", "DejaVuSans-Oblique"},
    {"DeveVodiDedo", "DejaVuSerif"},
    {"DeveVodiDedoItalic", "DejaVuSerif-Italic"},
    {"RideRedoHeavy", nullptr},
    {"RideRedoHeavyItalic", nullptr},
    {"MonosFont", "DejaVuSansMono"},
    {"MonosBFont", "DejaVuSansMono-Bold"},
    {"MonosIFont", "DejaVuSansMono-Oblique"},
    {"MonosBIFont", "DejaVuSansMono-BoldOblique"},
    {"Arial", "DejaVuSans"},
    {"UniFont", "DejaVuSans"},
    {"MyriadCAD", "DejaVuSansCondensed"},
};

// The unpacked bytes of a compiled-in font; empty when there is none.
std::string builtInFontData(const std::string& name) {
    for (const BuiltInFont& font : kBuiltInFonts) {
        if (name != font.name || font.resource == nullptr)
            continue;
        for (std::size_t i = 0; i < materialFontResources.count; ++i)
            if (std::string(materialFontResources.entries[i].name) == font.resource)
                return Core::joinResourceChunks(materialFontResources.entries[i].resource);
    }
    return {};
}

class FaceCloser {
public:
    explicit FaceCloser(FT_Face face) : face_(face) {}
    FaceCloser(const FaceCloser&) = delete;
    FaceCloser& operator=(const FaceCloser&) = delete;
    ~FaceCloser() { FT_Done_Face(face_); }

private:
    FT_Face face_;
};

} // namespace

FontManager::FontManager() = default;

FontManager::~FontManager() = default;

const std::vector<std::string>& FontManager::builtInFontNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const BuiltInFont& font : kBuiltInFonts)
            list.emplace_back(font.name);
        return list;
    }();
    return names;
}

std::string FontManager::fontKey(const std::string& name, std::int32_t size) {
    return name + "_" + std::to_string(size);
}

void FontManager::initialize() {
    if (FT_Init_FreeType(&library_) != 0)
        throw Exception("Could not init freetype library", "", "", 0);
    Core::DestroyedDispatcher<Material, Core::Entity>::addListener(this);
    loadBuiltInFont("RideRedo", 36);
    loadBuiltInFont("DeveVodiDedo", 48);
    textPattern_ = OrmelMaterial::instance()->getLibrary().getPattern("text");
}

void FontManager::finalize() {
    Core::DestroyedDispatcher<Material, Core::Entity>::removeListener(this);
    {
        Core::ThreadLock lock(fontsMutex_);
        fonts_.clear();
    }
    clearTextMaterials();
    if (library_ != nullptr)
        FT_Done_FreeType(library_);
    library_ = nullptr;
}

const FontManager::FontEntry& FontManager::getFont(const std::string& name, std::int32_t size) {
    if (size < 1 || size > maximumSize)
        throw Exception("invalid font size %d", "", "", 0, size);
    Core::ThreadLock lock(fontsMutex_);
    if (const auto found = fonts_.find(fontKey(name, size)); found != fonts_.end())
        return found->second;
    const std::vector<std::string>& builtIn = builtInFontNames();
    if (std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end())
        return loadBuiltInFont(name, size);
    const std::string folder = Core::OrmelCore::instance()->getInstallDirectory() + "/resource/Font";
    return load(name, size, findFontFile(name, folder, listSystemFontFiles()), nullptr);
}

std::vector<std::string> FontManager::listFontKeys() const {
    Core::ThreadLock lock(fontsMutex_);
    std::vector<std::string> keys;
    for (const auto& [key, entry] : fonts_)
        keys.push_back(key);
    return keys;
}

const FontManager::FontEntry& FontManager::loadBuiltInFont(const std::string& name, std::int32_t size) {
    const std::string data = builtInFontData(name);
    if (data.empty())
        throw Exception("Font not found : %s", "", "", 0, name.c_str());
    if (const auto found = fonts_.find(fontKey(name, size)); found != fonts_.end())
        return found->second;
    return load(name, size, std::string(), &data);
}

const FontManager::FontEntry& FontManager::load(const std::string& name, std::int32_t size,
                                                const std::string& path, const std::string* bytes) {
    FT_Face face = nullptr;
    const FT_Error error = bytes != nullptr
                               ? FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes->data()),
                                                    static_cast<FT_Long>(bytes->size()), 0, &face)
                               : FT_New_Face(library_, path.c_str(), 0, &face);
    if (error != 0)
        throw Exception("Could not open font : %s", "", "", 0, name.c_str());
    // The face serves only the atlas: it is closed once the atlas is built,
    // so the font bytes need not outlive this call.
    const FaceCloser closer(face);
    FontEntry entry;
    entry.name = name;
    entry.size = size;
    buildGlyphAtlas(face, entry);
    return fonts_[fontKey(name, size)] = std::move(entry);
}

Material* FontManager::createTextMaterial(const FontEntry& entry, const CoreI::ColorAlpha& color) {
    Core::ThreadLock lock(materialsMutex_);
    const std::string key = fontKey(entry.name, entry.size);
    std::map<CoreI::ColorAlpha, Material*>& byColor = textMaterials_[key];
    for (const auto& [cached, material] : byColor)
        if (cached.r == color.r && cached.g == color.g && cached.b == color.b && cached.a == color.a)
            return material;
    ImageRef* image = nullptr;
    if (entry.atlas != nullptr)
        image = OrmelMaterial::instance()->getImageDB().addImage("Font_" + key, *entry.atlas);
    const TextureDef texture(image, Geom::Point2(1, 1), Geom::Point2(0, 0), 0);
    auto* material = new Material(key + "_" + color.toString(), textPattern_, false);
    material->getProperty("foregroundcolor").set(color);
    material->getProperty("fonttexture").set(texture);
    byColor[color] = material;
    return material;
}

void FontManager::clearTextMaterials() {
    Core::ThreadLock lock(materialsMutex_);
    textMaterials_.clear();
}

void FontManager::entityDestroyed(Core::Entity* entity) {
    Core::ThreadLock lock(materialsMutex_);
    for (auto& [key, byColor] : textMaterials_) {
        for (auto cached = byColor.begin(); cached != byColor.end();) {
            if (cached->second == entity)
                cached = byColor.erase(cached);
            else
                ++cached;
        }
    }
}

} // namespace Ormel::Mtl
