#include "Material/Patterns/PBRMaterial.h"

#include "Material/Patterns/ParameterValue.h"

namespace Ormel::Mtl {

namespace {

// The texture of the parameter `name`, or null when it is not a texture.
const TextureDef* textureOf(Material& material, const char* name) {
    const Core::PropertyHandle handle = material.getProperty(name);
    if (handle.getTypeCode() == Core::PropertyTypeCode::CoeffOrTexture) {
        const CoeffOrTexture& value = coeffParameter(material, name);
        return value.isTexture() ? &value.getTexture() : nullptr;
    }
    const ColorOrTexture& value = colorParameter(material, name);
    return value.isTexture() ? &value.getTexture() : nullptr;
}

} // namespace

PBRMaterial::PBRMaterial() {
    registerInLibrary();
}

PBRMaterial::~PBRMaterial() {
    retire();
}

void PBRMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(albedo_Tool_::handle(this, &albedo_));
    handles.push_back(normal_Tool_::handle(this, &normal_));
    handles.push_back(metallic_Tool_::handle(this, &metallic_));
    handles.push_back(roughness_Tool_::handle(this, &roughness_));
    handles.push_back(ao_Tool_::handle(this, &ao_));
    handles.push_back(opacity_Tool_::handle(this, &opacity_));
}

void PBRMaterial::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                             ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                             double& transparency) {
    MaterialPattern::toStandard(material, ambient, diffuse, emissive, specular, shininess, transparency);
    diffuse = colorParameter(material, "albedo");
    ambient = diffuse;
    emissive = ColorOrTexture(CoreI::Color(0, 0, 0));
    specular = ColorOrTexture(CoreI::Color(0, 0, 0));
    shininess = 0;
    const CoeffOrTexture& opacity = coeffParameter(material, "opacity");
    transparency = opacity.isCoeff() ? 1 - opacity.getCoeff() : 0;
}

void PBRMaterial::toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                        CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                        CoeffOrTexture& opacity) {
    albedo = colorParameter(material, "albedo");
    normal = colorParameter(material, "normal");
    metallic = coeffParameter(material, "metallic");
    roughness = coeffParameter(material, "roughness");
    ao = coeffParameter(material, "ao");
    opacity = coeffParameter(material, "opacity");
}

std::vector<ImageRef*> PBRMaterial::getImages(Material& material) {
    std::vector<ImageRef*> images;
    for (const char* name : {"albedo", "normal", "metallic", "roughness", "opacity", "ao"}) {
        if (const TextureDef* texture = textureOf(material, name))
            images.push_back(texture->image);
    }
    return images;
}

ImageRef* PBRMaterial::getFirstTextureImage(Material& material) {
    for (const char* name : {"albedo", "metallic", "roughness", "opacity", "normal", "ao"}) {
        if (const TextureDef* texture = textureOf(material, name))
            return texture->image;
    }
    return nullptr;
}

bool PBRMaterial::isTransparent(Material& material) {
    const CoeffOrTexture& opacity = coeffParameter(material, "opacity");
    if (!opacity.isCoeff() || opacity.getCoeff() < 1)
        return true;
    return colorParameter(material, "albedo").isTransparentTexture();
}

} // namespace Ormel::Mtl
