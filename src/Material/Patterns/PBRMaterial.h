#pragma once
// "PBR": a physically based material in the metallic-roughness model.

#include "Material/Patterns/BuiltInPattern.h"
#include "Material/Values/ValueProperties.h"

namespace Ormel::Mtl {

class PBRMaterial : public BuiltInPattern {
public:
    // Registers itself in the library.
    PBRMaterial();
    ~PBRMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                    ColorOrTexture& specular, double& shininess, double& transparency) override;
    // The six values unchanged; no pattern check.
    void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) override;
    // Albedo, normal, metallic, roughness, opacity, ao.
    std::vector<ImageRef*> getImages(Material& material) override;
    // Albedo, metallic, roughness, opacity, normal, ao.
    ImageRef* getFirstTextureImage(Material& material) override;
    // Opacity not a coefficient or below 1, or an albedo texture with
    // transparent pixels.
    bool isTransparent(Material& material) override;
    std::string getName() const override { return "PBR"; }
    std::int32_t getKind() const override { return PatternKind::PBR; }

    ORMEL_PROPERTY(albedo, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(normal, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(metallic, Ormel::Mtl::CoeffOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(roughness, Ormel::Mtl::CoeffOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(ao, Ormel::Mtl::CoeffOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(opacity, Ormel::Mtl::CoeffOrTextureProperty, true, "", EmptyText::valueOrTexture);

private:
    ColorOrTexture albedo_{CoreI::Color(0, 0, 0)};
    ColorOrTexture normal_{CoreI::Color(0, 0, 0)};
    CoeffOrTexture metallic_{0.05};
    CoeffOrTexture roughness_{0.35};
    CoeffOrTexture ao_{1.0};
    CoeffOrTexture opacity_{1.0};
};

} // namespace Ormel::Mtl
