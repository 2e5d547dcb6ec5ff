#pragma once
// "standard": a classic lit material with ambient, diffuse, specular and
// emissive terms, a shininess and a transparency.

#include "Material/Patterns/BuiltInPattern.h"
#include "Material/Values/ValueProperties.h"

namespace Ormel::Mtl {

class StandardMaterial : public BuiltInPattern {
public:
    // Registers itself in the library.
    StandardMaterial();
    ~StandardMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                    ColorOrTexture& specular, double& shininess, double& transparency) override;
    void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) override;
    // Ambient, diffuse, emissive, specular.
    std::vector<ImageRef*> getImages(Material& material) override;
    // Diffuse, ambient, specular, emissive.
    ImageRef* getFirstTextureImage(Material& material) override;
    // A transparency above 0, or a diffuse texture with transparent pixels.
    bool isTransparent(Material& material) override;
    std::string getName() const override { return "standard"; }
    std::int32_t getKind() const override { return PatternKind::Standard; }

    ORMEL_PROPERTY(diffuse, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(specular, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(shininess, Ormel::Core::CoeffProperty, true, "", EmptyText::coeff);
    ORMEL_PROPERTY(transparency, Ormel::Core::CoeffProperty, true, "", EmptyText::coeff);
    ORMEL_PROPERTY(ambient, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);
    ORMEL_PROPERTY(emissive, Ormel::Mtl::ColorOrTextureProperty, true, "", EmptyText::valueOrTexture);

private:
    ColorOrTexture diffuse_{CoreI::Color(0, 0, 0)};
    ColorOrTexture specular_{CoreI::Color(1, 1, 1)};
    double shininess_ = 0.2;
    double transparency_ = 0;
    ColorOrTexture ambient_{CoreI::Color(0, 0, 0)};
    ColorOrTexture emissive_{CoreI::Color(0, 0, 0)};
};

} // namespace Ormel::Mtl
