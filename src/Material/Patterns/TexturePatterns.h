#pragma once
// The three built-in patterns drawn from one texture rather than a lighting
// model: "unlittexture" shows an image unlit, "text" draws glyphs of a font
// atlas in one colour, "dynamictexture" shows a texture the viewer produces
// at run time. "text" and "dynamictexture" are hidden.

#include "Core/Entities/PropertyKinds.h"
#include "Material/Patterns/BuiltInPattern.h"
#include "Material/Values/ValueProperties.h"

namespace Ormel::Mtl {

class UnlitTextureMaterial : public BuiltInPattern {
public:
    // Projects before this format version carry no "exposed" value.
    static constexpr std::int32_t firstVersionWithExposed = 20010017;

    UnlitTextureMaterial();
    ~UnlitTextureMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    // Black, with the texture as diffuse.
    void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                    ColorOrTexture& specular, double& shininess, double& transparency) override;
    // The texture as albedo, metallic 0, roughness 1.
    void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) override;
    std::vector<ImageRef*> getImages(Material& material) override;
    ImageRef* getFirstTextureImage(Material& material) override;
    bool isTransparent(Material& material) override;
    std::string getName() const override { return "unlittexture"; }
    std::int32_t getKind() const override { return PatternKind::UnlitTexture; }
    void readValues(MaterialValues& values, Material& material, Core::Serializer& serializer) override;

    ORMEL_PROPERTY(unlittexture, Ormel::Mtl::TextureDefProperty, true, "", EmptyText::textureDef);
    ORMEL_PROPERTY(exposed, Ormel::Core::BooleanProperty, true, "", EmptyText::boolean);

private:
    TextureDef unlittexture_;
    bool exposed_ = false;
};

class TextMaterial : public BuiltInPattern {
public:
    TextMaterial();
    ~TextMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    void toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse, ColorOrTexture& emissive,
                    ColorOrTexture& specular, double& shininess, double& transparency) override;
    // Always transparent: only the glyphs are drawn.
    bool isTransparent(Material& material) override;
    std::string getName() const override { return "text"; }
    std::int32_t getKind() const override { return PatternKind::Text; }
    bool isHidden() const override { return true; }

    ORMEL_PROPERTY(fonttexture, Ormel::Mtl::TextureDefProperty, true, "", EmptyText::textureDef);
    ORMEL_PROPERTY(foregroundcolor, Ormel::Core::ColorAlphaProperty, true, "", EmptyText::colorAlpha);

private:
    TextureDef fonttexture_;
    CoreI::ColorAlpha foregroundcolor_{0, 0, 0, 1};
};

class DynamicTextureMaterial : public BuiltInPattern {
public:
    DynamicTextureMaterial();
    ~DynamicTextureMaterial() override;

    void listParameters(std::vector<Core::PropertyHandle>& handles) override;
    // Leaves the outputs as the caller set them.
    void toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal, CoeffOrTexture& metallic,
               CoeffOrTexture& roughness, CoeffOrTexture& ao, CoeffOrTexture& opacity) override;
    std::string getName() const override { return "dynamictexture"; }
    std::int32_t getKind() const override { return PatternKind::DynamicTexture; }
    bool isHidden() const override { return true; }
    // A provider is never stored: the value comes back as the stored one.
    void readValues(MaterialValues& values, Material& material, Core::Serializer& serializer) override;
    // Refreshes the material's provider (Exception "dynamic texture has no
    // provider" without one).
    void prepareForRendering(Material& material) override;
    bool isDynamic() const override { return true; }

    ORMEL_PROPERTY(dyntexture, Ormel::Mtl::DynamicTextureProperty, true, "", EmptyText::dynamicTexture);

private:
    DynamicTextureProvider* dyntexture_ = nullptr;
};

} // namespace Ormel::Mtl
