#pragma once
// The property kinds of material parameters that the Core does not know:
// texture definitions (33), colours or textures (34), coefficients or
// textures (35) and dynamic textures (63). Each says how its values print,
// parse and stream (see Core/Entities/PropertyPair.h).

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/DynamicTextureProvider.h"
#include "Material/Values/TextureDef.h"

#include <cstdint>
#include <string>

namespace Ormel::Mtl {

struct TextureDefProperty {
    using Value = TextureDef;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::TextureDef;
    static std::string toString(const Value& value) { return value.toString(); }
    // Parsed from a texture without image (tilling (1, 1), offset (0, 0),
    // channel 0), stored only on success.
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, Value& value) { value.read(serializer); }
};

struct ColorOrTextureProperty {
    using Value = ColorOrTexture;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::ColorOrTexture;
    static std::string toString(const Value& value) { return value.toString(); }
    static bool fromString(const std::string& text, Value& value) { return value.fromString(text); }
    static void write(Core::Serializer& serializer, const Value& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, Value& value) { value.read(serializer); }
};

struct CoeffOrTextureProperty {
    using Value = CoeffOrTexture;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::CoeffOrTexture;
    static std::string toString(const Value& value) { return value.toString(); }
    static bool fromString(const std::string& text, Value& value) { return value.fromString(text); }
    static void write(Core::Serializer& serializer, const Value& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, Value& value) { value.read(serializer); }
};

// The provider's handle printed "%lld" (0 for none). Only "0" and the handle
// of a provider that is alive parse; a provider never goes into a stream.
struct DynamicTextureProperty {
    using Value = DynamicTextureProvider*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::DynamicTexture;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer&, const Value&) {}
    static void read(Core::Serializer&, Value&) {}
    // Asks the provider for a new picture; Exception "dynamic texture has no
    // provider" without one.
    static void refresh(const Value& value);
};

using TextureDefProperty_Virtual_ = Core::VirtualPropertyOf<TextureDefProperty>;
using TextureDefProperty_Tool_ = Core::PropertyToolOf<TextureDefProperty>;
using ColorOrTextureProperty_Virtual_ = Core::VirtualPropertyOf<ColorOrTextureProperty>;
using ColorOrTextureProperty_Tool_ = Core::PropertyToolOf<ColorOrTextureProperty>;
using CoeffOrTextureProperty_Virtual_ = Core::VirtualPropertyOf<CoeffOrTextureProperty>;
using CoeffOrTextureProperty_Tool_ = Core::PropertyToolOf<CoeffOrTextureProperty>;
using DynamicTextureProperty_Virtual_ = Core::VirtualPropertyOf<DynamicTextureProperty>;
using DynamicTextureProperty_Tool_ = Core::PropertyToolOf<DynamicTextureProperty>;

} // namespace Ormel::Mtl
