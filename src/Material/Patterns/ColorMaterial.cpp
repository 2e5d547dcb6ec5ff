#include "Material/Patterns/ColorMaterial.h"

#include "Material/Patterns/ParameterValue.h"
#include "Material/Values/ColorOrTexture.h"

#include <cmath>

namespace Ormel::Mtl {

ColorMaterial::ColorMaterial() {
    registerInLibrary();
}

ColorMaterial::~ColorMaterial() {
    retire();
}

void ColorMaterial::listParameters(std::vector<Core::PropertyHandle>& handles) {
    handles.push_back(color_Tool_::handle(this, &color_));
}

void ColorMaterial::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                               ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                               double& transparency) {
    MaterialPattern::toStandard(material, ambient, diffuse, emissive, specular, shininess, transparency);
    const CoreI::ColorAlpha& color = parameterValue<Core::ColorAlphaProperty>(material, "color");
    diffuse = ColorOrTexture(CoreI::Color(color.r, color.g, color.b));
    transparency = 1 - color.a;
}

void ColorMaterial::toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                          CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                          CoeffOrTexture& opacity) {
    MaterialPattern::toPBR(material, albedo, normal, metallic, roughness, ao, opacity);
    const CoreI::ColorAlpha& color = parameterValue<Core::ColorAlphaProperty>(material, "color");
    albedo = ColorOrTexture(CoreI::Color(color.r, color.g, color.b));
    opacity = CoeffOrTexture(color.a);
}

bool ColorMaterial::isTransparent(Material& material) {
    return std::fabs(parameterValue<Core::ColorAlphaProperty>(material, "color").a - 1) > 1e-12;
}

} // namespace Ormel::Mtl
