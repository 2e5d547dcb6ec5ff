#pragma once
// The material module's scripting values: their journal texts, the
// conversions between them and the engine's parameter values, and the
// look-ups of the entities that scripts name by id.

#include "Core/Logging/InterfaceLogger.h"
#include "Glue/MaterialI.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Ormel::Core {
class Entity;
}

namespace Ormel::Mtl {
class CoeffOrTexture;
class ColorOrTexture;
class CustomMaterial;
class ImageRef;
class Material;
class MaterialLibrary;
class MaterialPattern;
class TextureDef;
} // namespace Ormel::Mtl

namespace Ormel::MaterialI {

using TextStyle = Core::InterfaceLogger::TextStyle;

// Journal texts, in the script's own syntax.
std::string toString(const Texture& texture);
std::string toString(const ColorOrTexture& value);
std::string toString(const CoeffOrTexture& value);
std::string toString(const ImageDefinition& definition, TextStyle style = TextStyle::Printout);
std::string toString(const MaterialDefinition& definition, TextStyle style = TextStyle::Printout);
std::string toString(const PBRMaterialInfos& infos, TextStyle style = TextStyle::Printout);
std::string toString(const CoreI::List<ImageDefinition>& definitions, TextStyle style = TextStyle::Printout);
std::string toString(const CoreI::List<MaterialDefinition>& definitions,
                     TextStyle style = TextStyle::Printout);
// "material.ShaderUniformType.<NAME>"; Exception "invalid value %d for enum
// type Material.ShaderUniformType" for a value outside the enumeration.
std::string shaderUniformTypeText(std::int32_t type);
std::span<const Core::InterfaceLogger::EnumValue> shaderUniformTypeValues();

// The property type code of a uniform of that ShaderUniformType: the three
// texture types (32, 33, 34, one below the codes of the values they stand
// for) give 33, 34 and 35; the others are used unchanged.
std::int32_t uniformPropertyCode(std::int32_t shaderUniformType);

// Interface to engine. Exception "unknown ColorOrTexture type", "unknown
// CoeffOrTexture type" for an undefined select, "wrong image" for a texture
// whose id is no image.
Mtl::ColorOrTexture toMtlColorOrTexture(const ColorOrTexture& value);
Mtl::CoeffOrTexture toMtlCoeffOrTexture(const CoeffOrTexture& value);
Mtl::TextureDef toTextureDef(const Texture& texture);
// Engine to interface; an undefined value throws like the above.
ColorOrTexture fromMtlColorOrTexture(const Mtl::ColorOrTexture& value);
CoeffOrTexture fromMtlCoeffOrTexture(const Mtl::CoeffOrTexture& value);
Texture fromTextureDef(const Mtl::TextureDef& texture);

// MaterialPatternType of a pattern: CUSTOM 0, COLOR 1, STANDARD 2,
// UNLIT_TEXTURE 3, PBR 4; Exception "wrong pattern type : %s" otherwise.
std::int32_t patternTypeOf(const Mtl::MaterialPattern& pattern);

// Look-ups by id; each throws with the message given (one "%d" for the id).
Mtl::Material* materialOf(std::uint32_t id, const char* message = "material %d does not exist");
Mtl::CustomMaterial* customPatternOf(std::uint32_t id);
Mtl::ImageRef* imageOf(std::uint32_t id);

Mtl::MaterialLibrary& library();
std::vector<Mtl::Material*> listedMaterials();
CoreI::List<std::uint32_t> idsOf(const std::vector<Mtl::Material*>& materials);

} // namespace Ormel::MaterialI
