#include "Material/Patterns/TexturePatterns.h"

#include "Core/Entities/Property.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Patterns/ParameterValue.h"

namespace Ormel::Mtl {

namespace {

// The standard view of a material drawn from one texture: black, with the
// texture as diffuse; then the pattern check.
void textureAsStandard(const TextureDef& texture, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                       ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess, double& transparency) {
    ambient = ColorOrTexture(CoreI::Color(0, 0, 0));
    diffuse = ColorOrTexture(texture);
    emissive = ColorOrTexture(CoreI::Color(0, 0, 0));
    specular = ColorOrTexture(CoreI::Color(0, 0, 0));
    shininess = 0;
    transparency = 0;
}

} // namespace

// ---------------------------------------------------------- unlit texture

UnlitTextureMaterial::UnlitTextureMaterial() {
    registerInLibrary();
}

UnlitTextureMaterial::~UnlitTextureMaterial() {
    retire();
}

void UnlitTextureMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(unlittexture_Tool_::handle(this, &unlittexture_));
    handles.push_back(exposed_Tool_::handle(this, &exposed_));
}

void UnlitTextureMaterial::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                                      ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                                      double& transparency) {
    textureAsStandard(parameterValue<TextureDefProperty>(material, "unlittexture"), ambient, diffuse, emissive,
                      specular, shininess, transparency);
    check(material);
}

void UnlitTextureMaterial::toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                                 CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                                 CoeffOrTexture& opacity) {
    MaterialPattern::toPBR(material, albedo, normal, metallic, roughness, ao, opacity);
    albedo = ColorOrTexture(parameterValue<TextureDefProperty>(material, "unlittexture"));
    metallic = CoeffOrTexture(0.0);
    roughness = CoeffOrTexture(1.0);
}

std::vector<ImageRef*> UnlitTextureMaterial::getImages(Material& material) {
    ImageRef* image = parameterValue<TextureDefProperty>(material, "unlittexture").image;
    if (image == nullptr)
        return {};
    return {image};
}

ImageRef* UnlitTextureMaterial::getFirstTextureImage(Material& material) {
    return parameterValue<TextureDefProperty>(material, "unlittexture").image;
}

bool UnlitTextureMaterial::isTransparent(Material& material) {
    return ColorOrTexture(parameterValue<TextureDefProperty>(material, "unlittexture")).isTransparentTexture();
}

void UnlitTextureMaterial::readValues(MaterialValues& values, Material&, Core::Serializer& serializer) {
    values.emplace_back(new unlittexture_Virtual_Property(unlittexture_));
    values.back()->read(serializer);
    values.emplace_back(new exposed_Virtual_Property(exposed_));
    if (serializer.readsFormatFrom(firstVersionWithExposed))
        values.back()->read(serializer);
}

// ------------------------------------------------------------------- text

TextMaterial::TextMaterial() {
    registerInLibrary();
}

TextMaterial::~TextMaterial() {
    retire();
}

void TextMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(fonttexture_Tool_::handle(this, &fonttexture_));
    handles.push_back(foregroundcolor_Tool_::handle(this, &foregroundcolor_));
}

void TextMaterial::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                              ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                              double& transparency) {
    textureAsStandard(parameterValue<TextureDefProperty>(material, "fonttexture"), ambient, diffuse, emissive,
                      specular, shininess, transparency);
    check(material);
}

bool TextMaterial::isTransparent(Material&) {
    return true;
}

// -------------------------------------------------------- dynamic texture

DynamicTextureMaterial::DynamicTextureMaterial() {
    registerInLibrary();
}

DynamicTextureMaterial::~DynamicTextureMaterial() {
    retire();
}

void DynamicTextureMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(dyntexture_Tool_::handle(this, &dyntexture_));
}

void DynamicTextureMaterial::toPBR(Material&, ColorOrTexture&, ColorOrTexture&, CoeffOrTexture&, CoeffOrTexture&,
                                   CoeffOrTexture&, CoeffOrTexture&) {}

void DynamicTextureMaterial::readValues(MaterialValues& values, Material&, Core::Serializer& serializer) {
    values.emplace_back(new dyntexture_Virtual_Property(dyntexture_));
    values.back()->read(serializer);
}

void DynamicTextureMaterial::prepareForRendering(Material& material) {
    DynamicTextureProperty::refresh(parameterValue<DynamicTextureProperty>(material, "dyntexture"));
}

} // namespace Ormel::Mtl
