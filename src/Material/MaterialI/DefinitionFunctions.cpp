// Bodies of the functions that read materials into infos structures and
// definitions, write PBR materials and create them from definitions.

#include "Core/Entities/EntityTable.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/MaterialI/Conversions.h"
#include "Material/MaterialI/Impl.h"
#include "Material/Patterns/ParameterValue.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/ValueProperties.h"

namespace Ormel::MaterialI::Impl {

namespace {

// The material of `id`, which must be on a pattern of `kind`.
Mtl::Material& materialOfKind(std::uint32_t id, std::int32_t kind) {
    Mtl::Material* material = materialOf(id);
    if (material->getPattern() == nullptr || material->getPattern()->getKind() != kind)
        throw Exception("wrong pattern type for material %d", "", "", 0, static_cast<int>(id));
    return *material;
}

ColorOrTexture colorDefinitionValue(Mtl::Material& material, const char* name) {
    return fromMtlColorOrTexture(Mtl::parameterValue<Mtl::ColorOrTextureProperty>(material, name));
}

CoeffOrTexture coeffDefinitionValue(Mtl::Material& material, const char* name) {
    return fromMtlCoeffOrTexture(Mtl::parameterValue<Mtl::CoeffOrTextureProperty>(material, name));
}

void setColor(Mtl::Material& material, const char* name, const ColorOrTexture& value) {
    material.getProperty(name).set(toMtlColorOrTexture(value));
}

void setCoeff(Mtl::Material& material, const char* name, const CoeffOrTexture& value) {
    material.getProperty(name).set(toMtlCoeffOrTexture(value));
}

MaterialDefinition definitionOf(Mtl::Material& material) {
    Mtl::ColorOrTexture albedo, normal;
    Mtl::CoeffOrTexture metallic, roughness, ao, opacity;
    material.toPBR(albedo, normal, metallic, roughness, ao, opacity);
    MaterialDefinition definition;
    definition.name = CoreI::String(material.getName());
    definition.id = material.getId();
    definition.albedo = fromMtlColorOrTexture(albedo);
    definition.normal = fromMtlColorOrTexture(normal);
    definition.metallic = fromMtlCoeffOrTexture(metallic);
    definition.roughness = fromMtlCoeffOrTexture(roughness);
    definition.ao = fromMtlCoeffOrTexture(ao);
    definition.opacity = fromMtlCoeffOrTexture(opacity);
    return definition;
}

} // namespace

ColorMaterialInfos getColorMaterialInfos(std::uint32_t material) {
    Mtl::Material& target = materialOfKind(material, Mtl::PatternKind::Color);
    ColorMaterialInfos infos;
    infos.name = CoreI::String(target.getName());
    infos.color = Mtl::parameterValue<Core::ColorAlphaProperty>(target, "color");
    return infos;
}

StandardMaterialInfos getStandardMaterialInfos(std::uint32_t material) {
    Mtl::Material& target = materialOfKind(material, Mtl::PatternKind::Standard);
    StandardMaterialInfos infos;
    infos.name = CoreI::String(target.getName());
    infos.diffuse = colorDefinitionValue(target, "diffuse");
    infos.specular = colorDefinitionValue(target, "specular");
    infos.shininess = Mtl::parameterValue<Core::CoeffProperty>(target, "shininess");
    infos.transparency = Mtl::parameterValue<Core::CoeffProperty>(target, "transparency");
    infos.ambient = colorDefinitionValue(target, "ambient");
    infos.emissive = colorDefinitionValue(target, "emissive");
    return infos;
}

PBRMaterialInfos getPBRMaterialInfos(std::uint32_t material) {
    Mtl::Material& target = materialOfKind(material, Mtl::PatternKind::PBR);
    PBRMaterialInfos infos;
    infos.name = CoreI::String(target.getName());
    infos.albedo = colorDefinitionValue(target, "albedo");
    infos.normal = colorDefinitionValue(target, "normal");
    infos.metallic = coeffDefinitionValue(target, "metallic");
    infos.roughness = coeffDefinitionValue(target, "roughness");
    infos.ao = coeffDefinitionValue(target, "ao");
    infos.opacity = coeffDefinitionValue(target, "opacity");
    return infos;
}

UnlitTextureMaterialInfos getUnlitTextureMaterialInfos(std::uint32_t material) {
    Mtl::Material& target = materialOfKind(material, Mtl::PatternKind::UnlitTexture);
    UnlitTextureMaterialInfos infos;
    infos.name = CoreI::String(target.getName());
    infos.texture = fromTextureDef(Mtl::parameterValue<Mtl::TextureDefProperty>(target, "unlittexture"));
    return infos;
}

void setPBRMaterialInfos(std::uint32_t material, const PBRMaterialInfos& infos) {
    Mtl::Material& target = materialOfKind(material, Mtl::PatternKind::PBR);
    setColor(target, "albedo", infos.albedo);
    setColor(target, "normal", infos.normal);
    setCoeff(target, "metallic", infos.metallic);
    setCoeff(target, "roughness", infos.roughness);
    setCoeff(target, "ao", infos.ao);
    setCoeff(target, "opacity", infos.opacity);
}

MaterialDefinition getMaterialDefinition(std::uint32_t material) {
    Mtl::Material* target = materialOf(material, "Invalid material identifier %d");
    // A material whose custom pattern is gone has no PBR view.
    if (target->getPattern() == nullptr)
        throw Exception("the material has no pattern", "", "", 0);
    return definitionOf(*target);
}

CoreI::List<MaterialDefinition> getMaterialDefinitions(const CoreI::List<std::uint32_t>& materials) {
    CoreI::List<MaterialDefinition> definitions;
    definitions.allocate(materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        auto* material = dynamic_cast<Mtl::Material*>(Core::getEntity(materials[i]));
        if (material != nullptr && material->getPattern() != nullptr)
            definitions[i] = definitionOf(*material);
    }
    return definitions;
}

std::uint32_t createMaterialFromDefinition(const MaterialDefinition& definition) {
    auto* material = new Mtl::Material(definition.name.str(), library().getPattern("PBR"), true);
    try {
        setColor(*material, "albedo", definition.albedo);
        setCoeff(*material, "metallic", definition.metallic);
        setColor(*material, "normal", definition.normal);
        setCoeff(*material, "opacity", definition.opacity);
        setCoeff(*material, "roughness", definition.roughness);
        setCoeff(*material, "ao", definition.ao);
    } catch (const Ormel::Exception&) {
        material->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    return material->getId();
}

CoreI::List<std::uint32_t>
createMaterialsFromDefinitions(const CoreI::List<MaterialDefinition>& definitions) {
    std::vector<std::uint32_t> ids;
    ids.reserve(definitions.size());
    for (const MaterialDefinition& definition : definitions) {
        try {
            ids.push_back(Impl::createMaterialFromDefinition(definition));
        } catch (const Ormel::Exception& error) {
            Core::printError("%s\n", error.getMessage().c_str());
            ids.push_back(0);
        }
    }
    return CoreI::List<std::uint32_t>(ids);
}

} // namespace Ormel::MaterialI::Impl
