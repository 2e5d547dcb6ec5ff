#pragma once
// "color": a material that is one colour with alpha.

#include "Core/Entities/PropertyKinds.h"
#include "Material/Patterns/BuiltInPattern.h"

namespace Ormel::Mtl {

class ColorMaterial : public BuiltInPattern {
public:
    // Registers itself in the library.
    ColorMaterial();
    ~ColorMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                    ColorOrTexture& specular, double& shininess, double& transparency) override;
    void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) override;
    // Alpha more than 1e-12 away from 1.
    bool isTransparent(Material& material) override;
    std::string getName() const override { return "color"; }
    std::int32_t getKind() const override { return PatternKind::Color; }

    ORMEL_PROPERTY(color, Ormel::Core::ColorAlphaProperty, true, "", EmptyText::colorAlpha);

private:
    CoreI::ColorAlpha color_{0, 0, 0, 1};
};

} // namespace Ormel::Mtl
