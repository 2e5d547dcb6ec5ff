// Bodies of the functions that create, list, find, rename and convert
// materials, and of those that make and edit custom shader patterns.

#include "Core/Entities/EntityTable.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Text/TextConversions.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/MaterialI/Conversions.h"
#include "Material/MaterialI/Impl.h"
#include "Material/MaterialI/PatternMatch.h"
#include "Material/Patterns/CustomMaterial.h"
#include "Material/Values/ColorOrTexture.h"

#include <memory>
#include <set>

namespace Ormel::MaterialI::Impl {

std::uint32_t createMaterial(const CoreI::String& name, const CoreI::String& pattern) {
    Mtl::MaterialPattern* found = library().getPattern(pattern.str());
    if (found == nullptr)
        throw Exception("%s is an invalid pattern name", "", "", 0, pattern.c_str());
    return (new Mtl::Material(name.str(), found, true))->getId();
}

void setMaterialPattern(std::uint32_t material, const CoreI::String& pattern) {
    Mtl::Material* target = materialOf(material);
    Mtl::MaterialPattern* found = library().getPattern(pattern.str());
    if (found == nullptr)
        throw Exception("pattern %s does not exist", "", "", 0, pattern.c_str());
    target->setPattern(found);
}

std::int32_t getMaterialPatternType(std::uint32_t material) {
    Mtl::Material* target = materialOf(material);
    if (target->getPattern() == nullptr)
        throw Exception("the material has no pattern", "", "", 0);
    return patternTypeOf(*target->getPattern());
}

CoreI::List<std::uint32_t> getAllMaterials() {
    return idsOf(listedMaterials());
}

CoreI::List<CoreI::String> getAllMaterialPatterns() {
    std::vector<Mtl::MaterialPattern*> patterns;
    library().listPatterns(patterns);
    std::vector<CoreI::String> names;
    names.reserve(patterns.size());
    for (const Mtl::MaterialPattern* pattern : patterns)
        names.emplace_back(pattern->getName());
    return CoreI::List<CoreI::String>(names);
}

CoreI::List<std::uint32_t> findMaterialsByPattern(const CoreI::String& pattern) {
    Mtl::MaterialPattern* found = library().getPattern(pattern.str());
    if (found == nullptr)
        throw Exception("invalid material pattern name %s", "", "", 0, pattern.c_str());
    std::vector<Mtl::Material*> matching;
    for (Mtl::Material* material : listedMaterials())
        if (material->getPattern() == found)
            matching.push_back(material);
    return idsOf(matching);
}

CoreI::List<std::uint32_t> findMaterialsByProperty(const CoreI::String& propertyName,
                                                   const CoreI::String& propertyValue) {
    const std::vector<Mtl::Material*> materials = listedMaterials();
    const PatternMatch expression(propertyValue.str());
    const std::string name = propertyName.str();
    std::vector<Mtl::Material*> matching;
    for (Mtl::Material* material : materials) {
        const Core::PropertyHandle property = material->getProperty(name);
        if (!property.isBound())
            continue;
        std::string text = property.getValueAsString();
        if (std::string unquoted;
            property.getTypeCode() == Core::PropertyTypeCode::String && Core::unquoteEscaped(text, unquoted))
            text = std::move(unquoted);
        if (expression.matchesWhole(text))
            matching.push_back(material);
    }
    return idsOf(matching);
}

void clearAllMaterials() {
    const std::vector<Mtl::Material*> materials = listedMaterials();
    Core::OrmelCore::instance()->getDataBase().deleteEntities(
        std::vector<Core::Entity*>(materials.begin(), materials.end()));
}

void makeMaterialNamesUnique() {
    std::set<std::string> used;
    for (Mtl::Material* material : listedMaterials()) {
        const std::string name = material->getName();
        std::string candidate = name;
        for (int counter = 1; used.count(candidate) != 0; ++counter)
            candidate = name + "_" + std::to_string(counter);
        if (candidate != name)
            material->setName(candidate);
        used.insert(candidate);
    }
}

void convertAllMaterialsToColors() {
    const std::vector<Mtl::Material*> materials = listedMaterials();
    Mtl::MaterialPattern* color = library().getPattern("color");
    for (Mtl::Material* material : materials) {
        // A material whose custom pattern is gone has no view to convert.
        if (material->getPattern() == color || material->getPattern() == nullptr)
            continue;
        Mtl::ColorOrTexture ambient, diffuse, emissive, specular;
        double shininess = 0;
        double transparency = 0;
        material->getStandardChannels(ambient, diffuse, emissive, specular, shininess, transparency);
        CoreI::ColorAlpha value(0, 0, 0, 1);
        if (diffuse.isColor()) {
            const CoreI::Color& rgb = diffuse.getColor();
            value = CoreI::ColorAlpha(rgb.r, rgb.g, rgb.b, 1 - transparency);
        }
        material->setPattern(color);
        material->getProperty("color").set(value);
    }
}

std::uint32_t createCustomMaterialPattern(const CoreI::String& name) {
    // A refused registration takes the half-built pattern down with its id.
    return (new Mtl::CustomMaterial(name.str(), true))->getId();
}

std::uint32_t findCustomMaterialPatternByName(const CoreI::String& name) {
    Mtl::MaterialPattern* found = library().getPattern(name.str());
    Core::Entity* entity = found != nullptr ? found->asEntity() : nullptr;
    return entity != nullptr ? entity->getId() : 0;
}

void addUniformProperty(std::uint32_t pattern, const CoreI::String& name, std::int32_t type) {
    Mtl::CustomMaterial* target = customPatternOf(pattern);
    target->addUniform(name.str(), uniformPropertyCode(type));
}

void setVertexShader(std::uint32_t pattern, const CoreI::String& code) {
    customPatternOf(pattern)->setVertexShaderCode(code.str());
}

void setFragmentShader(std::uint32_t pattern, const CoreI::String& code) {
    customPatternOf(pattern)->setFragmentShaderCode(code.str());
}

} // namespace Ormel::MaterialI::Impl
