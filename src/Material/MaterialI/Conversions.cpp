#include "Material/MaterialI/Conversions.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Exception.h"
#include "Material/Images/ImageRef.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Patterns/CustomMaterial.h"
#include "Material/Values/ColorOrTexture.h"

#include <array>
#include <span>

namespace Ormel::MaterialI {

namespace {

const std::array<Core::InterfaceLogger::EnumValue, 11> kShaderUniformTypes = {{
    {2, "INTEGER"},
    {9, "BOOLEAN"},
    {11, "REAL"},
    {13, "COEFF"},
    {14, "COLOR"},
    {15, "COLOR_ALPHA"},
    {21, "POINT2"},
    {22, "POINT3"},
    {32, "TEXTURE"},
    {33, "COLORORTEXTURE"},
    {34, "COEFFORTEXTURE"},
}};

std::string number(double value) {
    return Core::InterfaceLogger::doubleText(value);
}

std::string point(const GeomI::Point2& value) {
    return "Point2(" + number(value.x) + ", " + number(value.y) + ")";
}

std::string quoted(const CoreI::String& text, TextStyle style) {
    return Core::InterfaceLogger::quote(text.view(), style);
}

template <class Value> std::string listText(const CoreI::List<Value>& list, TextStyle style) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i != 0 ? ", " : "") + toString(list[i], style);
    return text + "]";
}

Geom::Point2 toEngine(const GeomI::Point2& value) {
    return Geom::Point2(value.x, value.y);
}

GeomI::Point2 toInterface(const Geom::Point2& value) {
    return GeomI::Point2{value.x, value.y};
}

} // namespace

std::string toString(const Texture& texture) {
    return "Texture(" + std::to_string(texture.image) + ", " + std::to_string(texture.channel) + ", " +
           point(texture.offset) + ", " + point(texture.tilling) + ")";
}

std::string toString(const ColorOrTexture& value) {
    if (value.kind == 1)
        return "[\"color\", " + Core::InterfaceLogger::colorText(value.color) + "]";
    if (value.kind == 2)
        return "[\"texture\", " + toString(value.texture) + "]";
    return "";
}

std::string toString(const CoeffOrTexture& value) {
    if (value.kind == 1)
        return "[\"coeff\", " + number(value.coeff) + "]";
    if (value.kind == 2)
        return "[\"texture\", " + toString(value.texture) + "]";
    return "";
}

std::string toString(const ImageDefinition& definition, TextStyle style) {
    return "ImageDefinition(" + std::to_string(definition.id) + ", " + quoted(definition.name, style) + ", " +
           std::to_string(definition.width) + ", " + std::to_string(definition.height) + ", " +
           std::to_string(definition.bitsPerComponent) + ", " + std::to_string(definition.componentsCount) +
           ", <data>)";
}

std::string toString(const MaterialDefinition& definition, TextStyle style) {
    return "MaterialDefinition(" + quoted(definition.name, style) + ", " + std::to_string(definition.id) +
           ", " + toString(definition.albedo) + ", " + toString(definition.normal) + ", " +
           toString(definition.metallic) + ", " + toString(definition.roughness) + ", " +
           toString(definition.ao) + ", " + toString(definition.opacity) + ")";
}

std::string toString(const PBRMaterialInfos& infos, TextStyle style) {
    return "PBRMaterialInfos(" + quoted(infos.name, style) + ", " + toString(infos.albedo) + ", " +
           toString(infos.normal) + ", " + toString(infos.metallic) + ", " + toString(infos.roughness) +
           ", " + toString(infos.ao) + ", " + toString(infos.opacity) + ")";
}

std::string toString(const CoreI::List<ImageDefinition>& definitions, TextStyle style) {
    return listText(definitions, style);
}

std::string toString(const CoreI::List<MaterialDefinition>& definitions, TextStyle style) {
    return listText(definitions, style);
}

std::span<const Core::InterfaceLogger::EnumValue> shaderUniformTypeValues() {
    return kShaderUniformTypes;
}

std::string shaderUniformTypeText(std::int32_t type) {
    return Core::InterfaceLogger::enumText("Material", "ShaderUniformType", type, kShaderUniformTypes);
}

std::int32_t uniformPropertyCode(std::int32_t shaderUniformType) {
    shaderUniformTypeText(shaderUniformType);
    switch (shaderUniformType) {
    case 32:
        return Core::PropertyTypeCode::TextureDef;
    case 33:
        return Core::PropertyTypeCode::ColorOrTexture;
    case 34:
        return Core::PropertyTypeCode::CoeffOrTexture;
    default:
        return shaderUniformType;
    }
}

Mtl::TextureDef toTextureDef(const Texture& texture) {
    auto* image = dynamic_cast<Mtl::ImageRef*>(Core::getEntity(texture.image));
    if (image == nullptr)
        throw Exception("wrong image", "", "", 0);
    return Mtl::TextureDef(image, toEngine(texture.tilling), toEngine(texture.offset), texture.channel);
}

Mtl::ColorOrTexture toMtlColorOrTexture(const ColorOrTexture& value) {
    if (value.kind == 1)
        return Mtl::ColorOrTexture(value.color);
    if (value.kind == 2)
        return Mtl::ColorOrTexture(toTextureDef(value.texture));
    throw Exception("unknown ColorOrTexture type", "", "", 0);
}

Mtl::CoeffOrTexture toMtlCoeffOrTexture(const CoeffOrTexture& value) {
    if (value.kind == 1)
        return Mtl::CoeffOrTexture(value.coeff);
    if (value.kind == 2)
        return Mtl::CoeffOrTexture(toTextureDef(value.texture));
    throw Exception("unknown CoeffOrTexture type", "", "", 0);
}

Texture fromTextureDef(const Mtl::TextureDef& texture) {
    Texture result;
    result.image = texture.image != nullptr ? texture.image->getId() : 0;
    result.channel = texture.channel;
    result.offset = toInterface(texture.offset);
    result.tilling = toInterface(texture.tilling);
    return result;
}

ColorOrTexture fromMtlColorOrTexture(const Mtl::ColorOrTexture& value) {
    ColorOrTexture result;
    result.kind = value.getType();
    if (value.isColor())
        result.color = value.getColor();
    else if (value.isTexture())
        result.texture = fromTextureDef(value.getTexture());
    else
        throw Exception("unknown ColorOrTexture type", "", "", 0);
    return result;
}

CoeffOrTexture fromMtlCoeffOrTexture(const Mtl::CoeffOrTexture& value) {
    CoeffOrTexture result;
    result.kind = value.getType();
    if (value.isCoeff())
        result.coeff = value.getCoeff();
    else if (value.isTexture())
        result.texture = fromTextureDef(value.getTexture());
    else
        throw Exception("unknown CoeffOrTexture type", "", "", 0);
    return result;
}

std::int32_t patternTypeOf(const Mtl::MaterialPattern& pattern) {
    switch (pattern.getKind()) {
    case Mtl::PatternKind::Custom:
        return 0;
    case Mtl::PatternKind::Color:
        return 1;
    case Mtl::PatternKind::Standard:
        return 2;
    case Mtl::PatternKind::PBR:
        return 4;
    case Mtl::PatternKind::UnlitTexture:
        return 3;
    default:
        throw Exception("wrong pattern type : %s", "", "", 0, pattern.getName().c_str());
    }
}

Mtl::Material* materialOf(std::uint32_t id, const char* message) {
    auto* material = dynamic_cast<Mtl::Material*>(Core::getEntity(id));
    if (material == nullptr)
        throw Exception(message, "", "", 0, static_cast<int>(id));
    return material;
}

Mtl::CustomMaterial* customPatternOf(std::uint32_t id) {
    auto* pattern = dynamic_cast<Mtl::CustomMaterial*>(Core::getEntity(id));
    if (pattern == nullptr)
        throw Exception("custom material pattern %d does not exist", "", "", 0, static_cast<int>(id));
    return pattern;
}

Mtl::ImageRef* imageOf(std::uint32_t id) {
    auto* image = dynamic_cast<Mtl::ImageRef*>(Core::getEntity(id));
    if (image == nullptr)
        throw Exception("invalid image identifier %d", "", "", 0, static_cast<int>(id));
    return image;
}

Mtl::MaterialLibrary& library() {
    return Mtl::OrmelMaterial::instance()->getLibrary();
}

std::vector<Mtl::Material*> listedMaterials() {
    std::vector<Mtl::Material*> materials;
    library().listMaterials(materials);
    return materials;
}

CoreI::List<std::uint32_t> idsOf(const std::vector<Mtl::Material*>& materials) {
    std::vector<std::uint32_t> ids;
    ids.reserve(materials.size());
    for (const Mtl::Material* material : materials)
        ids.push_back(material != nullptr ? material->getId() : 0);
    return CoreI::List<std::uint32_t>(ids);
}

} // namespace Ormel::MaterialI
