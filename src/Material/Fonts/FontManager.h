#pragma once
// Glyph atlases of fonts and the text materials that draw them. A font is
// loaded once per pixel size (compiled into the program, from the
// installation's "resource/Font" folder or from the system's fonts), every
// glyph it has rendered into one grey atlas, with a record per character of
// where its glyph lies and how to place it. Text materials, on the hidden
// "text" pattern, show an atlas in one colour; they are cached per font key
// and colour, and leave the cache when they are destroyed.

#include "Core/Entities/Entity.h"
#include "Core/Image/Image.h"
#include "Core/Memory/Singleton.h"
#include "Core/Threads/Mutex.h"
#include "Core/Utilities/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;

namespace Ormel::Mtl {

class Material;
class MaterialPattern;

class FontManager : public Core::Singleton<FontManager>, public Core::Entity::Listener {
public:
    // Sizes are pixel heights; an atlas holds at most this many pixels.
    static constexpr std::int32_t maximumSize = 512;
    static constexpr std::uint64_t maximumAtlasPixels = std::uint64_t(1) << 28;

    struct Glyph {
        std::int32_t width = 0;
        std::int32_t rows = 0;
        // Offsets of the bitmap from the pen, in pixels, y upwards.
        std::int32_t bitmapLeft = 0;
        std::int32_t bitmapTop = 0;
        // In 1/64 pixel.
        std::int32_t advanceX = 0;
        std::int32_t advanceY = 0;
        // First column and row of the glyph's cell; the bitmap's top row is
        // at atlasY.
        std::int32_t atlasX = 0;
        std::int32_t atlasY = 0;
    };

    struct FontEntry {
        std::string name;
        std::int32_t size = 12;
        std::map<std::uint32_t, Glyph> glyphs;
        // 8 bits, 1 channel; null for a font without glyph. Shared by copies.
        std::shared_ptr<const Core::Image> atlas;
        std::int32_t cellWidth = 0;
        std::int32_t cellHeight = 0;
    };

    // The 15 names that denote compiled-in fonts; four have no data.
    static const std::vector<std::string>& builtInFontNames();
    // "<name>_<size>".
    static std::string fontKey(const std::string& name, std::int32_t size);

    // The entry of this font and size, loaded on first request. Exception
    // "Font not found : %s" for a built-in name without data, "Could not open
    // font : %s" for a file FreeType cannot read, "invalid font size %d"
    // outside 1..512, "the glyph atlas of %s would hold more than %llu pixels" past the
    // atlas limit. Nothing is stored on failure.
    const FontEntry& getFont(const std::string& name, std::int32_t size);
    // The keys of the loaded fonts, in key order.
    std::vector<std::string> listFontKeys() const;

    // The cached text material of the entry's font key and this colour, made
    // on first request with its own copy of the atlas as image.
    Material* createTextMaterial(const FontEntry& entry, const CoreI::ColorAlpha& color);
    // Forgets the cached materials without destroying them.
    void clearTextMaterials();

    // A cached text material that is destroyed leaves the cache.
    void entityDestroyed(Core::Entity* entity) override;

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<FontManager>;
    FontManager();
    ~FontManager() override;

    const FontEntry& loadBuiltInFont(const std::string& name, std::int32_t size);
    // Opens the face from the file or the bytes, builds the atlas, closes
    // the face and stores the entry.
    const FontEntry& load(const std::string& name, std::int32_t size, const std::string& path,
                          const std::string* bytes);

    FT_LibraryRec_* library_ = nullptr;
    mutable Core::Mutex fontsMutex_;
    std::map<std::string, FontEntry> fonts_;
    Core::Mutex materialsMutex_;
    std::map<std::string, std::map<CoreI::ColorAlpha, Material*>> textMaterials_;
    MaterialPattern* textPattern_ = nullptr;
};

} // namespace Ormel::Mtl
