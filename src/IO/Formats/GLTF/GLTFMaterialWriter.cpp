// Engine materials as glTF metallic-roughness materials. Colour, standard,
// PBR and unlit-texture patterns are exported; other patterns fail the export.
// Separate metallic and roughness textures are merged into one image private
// to the export (roughness in green, metallic in blue).

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Json/JSONWriter.h"
#include "IO/Formats/GLTF/GLTFDocument.h"
#include "IO/Module/ExceptionIO.h"
#include "Material/Images/ImageRef.h"
#include "Material/Material.h"
#include "Material/Values/ColorOrTexture.h"

#include <cmath>
#include <memory>

namespace Ormel::IO {

namespace {

bool gltfHoldsTexture(const Mtl::ColorOrTexture& value) {
    return value.isTexture() && value.getTexture().getImage() != nullptr;
}

bool gltfHoldsTexture(const Mtl::CoeffOrTexture& value) {
    return value.isTexture() && value.getTexture().getImage() != nullptr;
}

bool gltfDiffers(double a, double b) {
    return std::fabs(a - b) > 1e-12;
}

// A texture reference: index, channel and, for a tiling or offset, the
// transform block. glTF's v runs down the image where the engine's runs up:
// the stored coordinates are v' = 1 - v, so the offset becomes 1 - tiling - offset.
std::string gltfTextureObject(GLTFDocument& document, std::int32_t index, const Mtl::TextureDef& texture) {
    std::string text = "{\"index\":" + std::to_string(index) + ",\"texCoord\":" + std::to_string(texture.channel);
    const Geom::Point2& tiling = texture.tilling;
    const Geom::Point2& offset = texture.offset;
    if (gltfDiffers(tiling.x, 1) || gltfDiffers(tiling.y, 1) || gltfDiffers(offset.x, 0) || gltfDiffers(offset.y, 0)) {
        for (double value : {tiling.x, tiling.y, offset.x, offset.y})
            requireFiniteGLTFValue(value, "a texture's tiling or offset");
        text += ",\"extensions\":{\"KHR_texture_transform\":{\"offset\":[" + gltfNumber(offset.x) + "," +
                gltfNumber(1.0 - tiling.y - offset.y) + "],\"scale\":[" + gltfNumber(tiling.x) + "," +
                gltfNumber(tiling.y) + "]}}";
        document.usesTextureTransform = true;
    }
    return text + "}";
}

// The metallic-roughness image of one material; throws when the two
// textures cannot share one image.
std::unique_ptr<Core::Image> mergeGLTFMetallicRoughness(const Mtl::CoeffOrTexture& metallic,
                                                         const Mtl::CoeffOrTexture& roughness,
                                                         Mtl::TextureDef& retained) {
    const bool mt = gltfHoldsTexture(metallic);
    const bool rt = gltfHoldsTexture(roughness);
    const Core::Image* metallicImage = mt ? &metallic.getTexture().getImage()->getImage() : nullptr;
    const Core::Image* roughnessImage = rt ? &roughness.getTexture().getImage()->getImage() : nullptr;
    if (mt && rt) {
        const Mtl::TextureDef& m = metallic.getTexture();
        const Mtl::TextureDef& r = roughness.getTexture();
        if (metallicImage->width != roughnessImage->width || metallicImage->height != roughnessImage->height)
            throw ExceptionIO("metallic and roughness image have different resolutions, cannot merge them", "", "",
                              0);
        if (m.channel != r.channel)
            throw ExceptionIO("metallic and roughness image use different channels, cannot merge them", "", "", 0);
        if (gltfDiffers(m.offset.x, r.offset.x) || gltfDiffers(m.offset.y, r.offset.y))
            throw ExceptionIO("metallic and roughness use different offset, cannot merge them", "", "", 0);
        if (gltfDiffers(m.tilling.x, r.tilling.x) || gltfDiffers(m.tilling.y, r.tilling.y))
            throw ExceptionIO("metallic and roughness use different tiling, cannot merge them", "", "", 0);
    }
    retained = rt ? roughness.getTexture() : metallic.getTexture();
    const Core::Image& shape = rt ? *roughnessImage : *metallicImage;
    auto merged = std::make_unique<Core::Image>(shape.width, shape.height, 8, 3, nullptr, false);
    for (std::int32_t y = 0; y < shape.height; ++y)
        for (std::int32_t x = 0; x < shape.width; ++x) {
            const double g = rt ? roughnessImage->getPixel(x, y).r : 1.0;
            const double b = mt ? metallicImage->getPixel(x, y).r : 1.0;
            merged->setPixel(x, y, CoreI::ColorAlpha(1.0, g, b, 1.0));
        }
    return merged;
}

} // namespace

std::int32_t GLTFDocument::getMaterialIndex(Mtl::Material* material) {
    if (material == nullptr)
        return -1;
    const auto found = materialIndices_.find(material);
    if (found != materialIndices_.end())
        return found->second;

    Mtl::MaterialPattern* pattern = material->getPattern();
    const std::int32_t kind = pattern != nullptr ? pattern->getKind() : -1;
    Mtl::ColorOrTexture base, normal;
    Mtl::CoeffOrTexture metallic(0.0), roughness(1.0), occlusion, opacity;
    double alpha = 1.0;
    if (kind == Mtl::PatternKind::Color) {
        const CoreI::ColorAlpha color = material->getMainColor();
        base.setColor(CoreI::Color(color.r, color.g, color.b));
        alpha = color.a;
    } else if (kind == Mtl::PatternKind::Standard) {
        Mtl::ColorOrTexture ambient, emissive, specular;
        double shininess = 0;
        double transparency = 0;
        material->getStandardChannels(ambient, base, emissive, specular, shininess, transparency);
        alpha = 1 - transparency;
        roughness = Mtl::CoeffOrTexture(0.0);
    } else if (kind == Mtl::PatternKind::PBR) {
        material->toPBR(base, normal, metallic, roughness, occlusion, opacity);
        if (opacity.isCoeff())
            alpha = opacity.getCoeff();
    } else if (kind == Mtl::PatternKind::UnlitTexture) {
        Mtl::CoeffOrTexture m, r, o;
        Mtl::ColorOrTexture n;
        material->toPBR(base, n, m, r, o, opacity);
    } else {
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }

    const auto index = static_cast<std::int32_t>(materials.size());
    materialIndices_[material] = index;
    materials.emplace_back();
    const std::string& name = material->getName();

    std::string pbr;
    auto addMember = [&pbr](const std::string& member) {
        if (!pbr.empty())
            pbr += ',';
        pbr += member;
    };
    if (gltfHoldsTexture(base)) {
        const Mtl::TextureDef& texture = base.getTexture();
        const std::int32_t texture_index = getTextureIndex(texture.getImage());
        addMember("\"baseColorTexture\":" + gltfTextureObject(*this, texture_index, texture));
        // The alpha of a textured standard material would otherwise be lost.
        if (gltfDiffers(alpha, 1.0)) {
            requireFiniteGLTFValue(alpha, "the alpha of material " + name);
            addMember("\"baseColorFactor\":[1,1,1," + gltfNumber(alpha) + "]");
        }
    } else if (base.isColor()) {
        const CoreI::Color& c = base.getColor();
        for (double value : {c.r, c.g, c.b, alpha})
            requireFiniteGLTFValue(value, "the colour of material " + name);
        addMember("\"baseColorFactor\":[" + gltfNumber(c.r) + "," + gltfNumber(c.g) + "," + gltfNumber(c.b) + "," +
                  gltfNumber(alpha) + "]");
    } else if (!base.isTexture()) {
        throw Exception("invalid type", "", "", 0);
    }
    if (metallic.isCoeff()) {
        requireFiniteGLTFValue(metallic.getCoeff(), "the metallic factor of material " + name);
        addMember("\"metallicFactor\":" + gltfNumber(metallic.getCoeff()));
    }
    if (roughness.isCoeff()) {
        requireFiniteGLTFValue(roughness.getCoeff(), "the roughness factor of material " + name);
        addMember("\"roughnessFactor\":" + gltfNumber(roughness.getCoeff()));
    }
    if (gltfHoldsTexture(metallic) || gltfHoldsTexture(roughness)) {
        Mtl::TextureDef retained;
        std::unique_ptr<Core::Image> merged = mergeGLTFMetallicRoughness(metallic, roughness, retained);
        const std::int32_t mr = getTextureIndex(merged.get(), name + "MetallicRoughness", *merged);
        mergedImages_.push_back(std::move(merged));
        addMember("\"metallicRoughnessTexture\":" + gltfTextureObject(*this, mr, retained));
    }

    std::string item = "{\"name\":" + Core::JSONWriter::quote(name);
    if (material->isTransparent() || alpha < 1.0)
        item += ",\"alphaMode\":\"BLEND\"";
    item += ",\"pbrMetallicRoughness\":{" + pbr + "}";
    if (gltfHoldsTexture(normal))
        item += ",\"normalTexture\":" +
                gltfTextureObject(*this, getTextureIndex(normal.getTexture().getImage()), normal.getTexture());
    if (gltfHoldsTexture(occlusion))
        item += ",\"occlusionTexture\":" +
                gltfTextureObject(*this, getTextureIndex(occlusion.getTexture().getImage()), occlusion.getTexture());
    materials[static_cast<std::size_t>(index)] = item + "}";
    return index;
}

} // namespace Ormel::IO
