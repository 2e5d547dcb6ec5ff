#include "Material/Patterns/StandardMaterial.h"

#include "Material/Patterns/ParameterValue.h"

namespace Ormel::Mtl {

namespace {

// The image of a texture value, appended; colours add nothing.
void appendImage(std::vector<ImageRef*>& images, const ColorOrTexture& value) {
    if (value.isTexture())
        images.push_back(value.getTexture().image);
}

} // namespace

StandardMaterial::StandardMaterial() {
    registerInLibrary();
}

StandardMaterial::~StandardMaterial() {
    retire();
}

void StandardMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(diffuse_Tool_::handle(this, &diffuse_));
    handles.push_back(specular_Tool_::handle(this, &specular_));
    handles.push_back(shininess_Tool_::handle(this, &shininess_));
    handles.push_back(transparency_Tool_::handle(this, &transparency_));
    handles.push_back(ambient_Tool_::handle(this, &ambient_));
    handles.push_back(emissive_Tool_::handle(this, &emissive_));
}

void StandardMaterial::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                                  ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                                  double& transparency) {
    MaterialPattern::toStandard(material, ambient, diffuse, emissive, specular, shininess, transparency);
    ambient = colorParameter(material, "ambient");
    diffuse = colorParameter(material, "diffuse");
    emissive = colorParameter(material, "emissive");
    specular = colorParameter(material, "specular");
    shininess = parameterValue<Core::CoeffProperty>(material, "shininess");
    transparency = parameterValue<Core::CoeffProperty>(material, "transparency");
}

void StandardMaterial::toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                             CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                             CoeffOrTexture& opacity) {
    MaterialPattern::toPBR(material, albedo, normal, metallic, roughness, ao, opacity);
    albedo = colorParameter(material, "diffuse");
    metallic = CoeffOrTexture(0.0);
    roughness = CoeffOrTexture(1 - parameterValue<Core::CoeffProperty>(material, "shininess"));
    opacity = CoeffOrTexture(1 - parameterValue<Core::CoeffProperty>(material, "transparency"));
}

std::vector<ImageRef*> StandardMaterial::getImages(Material& material) {
    std::vector<ImageRef*> images;
    for (const char* name : {"ambient", "diffuse", "emissive", "specular"})
        appendImage(images, colorParameter(material, name));
    return images;
}

ImageRef* StandardMaterial::getFirstTextureImage(Material& material) {
    for (const char* name : {"diffuse", "ambient", "specular", "emissive"}) {
        const ColorOrTexture& value = colorParameter(material, name);
        if (value.isTexture())
            return value.getTexture().image;
    }
    return nullptr;
}

bool StandardMaterial::isTransparent(Material& material) {
    if (parameterValue<Core::CoeffProperty>(material, "transparency") > 0)
        return true;
    return colorParameter(material, "diffuse").isTransparentTexture();
}

} // namespace Ormel::Mtl
