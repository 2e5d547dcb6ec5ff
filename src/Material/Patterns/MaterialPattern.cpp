#include "Material/Patterns/MaterialPattern.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/Exception.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/ColorOrTexture.h"

namespace Ormel::Mtl {

MaterialPattern::~MaterialPattern() {
    releaseMaterials();
}

void MaterialPattern::releaseMaterials() {
    for (Material* material : listMaterials()) {
        material->propertyWillChange("Pattern");
        material->setPattern(nullptr);
        material->propertyChanged("Pattern");
    }
}

void MaterialPattern::forgetMaterials() {
    Core::ThreadLock lock(materialsMutex_);
    while (Material* material = firstMaterial_) {
        firstMaterial_ = material->patternNext_;
        material->patternPrevious_ = nullptr;
        material->patternNext_ = nullptr;
        material->pattern_ = nullptr;
    }
}

void MaterialPattern::listParameters(std::vector<Core::PropertyHandle>&) {}

void MaterialPattern::check(const Material& material) const {
    if (material.getPattern() != this)
        throw Exception("the pattern of the material is not valid", "", "", 0);
}

void MaterialPattern::toStandard(Material& material, ColorOrTexture& ambient, ColorOrTexture& diffuse,
                                 ColorOrTexture& emissive, ColorOrTexture& specular, double& shininess,
                                 double& transparency) {
    ambient = ColorOrTexture(CoreI::Color(0, 0, 0));
    diffuse = ColorOrTexture(CoreI::Color(1, 1, 1));
    emissive = ColorOrTexture(CoreI::Color(0, 0, 0));
    specular = ColorOrTexture(CoreI::Color(0, 0, 0));
    shininess = 0;
    transparency = 0;
    check(material);
}

void MaterialPattern::toPBR(Material& material, ColorOrTexture& albedo, ColorOrTexture& normal,
                            CoeffOrTexture& metallic, CoeffOrTexture& roughness, CoeffOrTexture& ao,
                            CoeffOrTexture& opacity) {
    albedo = ColorOrTexture(CoreI::Color(1, 1, 1));
    normal = ColorOrTexture(CoreI::Color(0, 0, 0));
    metallic = CoeffOrTexture(0.5);
    roughness = CoeffOrTexture(0.5);
    ao = CoeffOrTexture(1.0);
    opacity = CoeffOrTexture(1.0);
    check(material);
}

std::vector<ImageRef*> MaterialPattern::getImages(Material& material) {
    check(material);
    return {};
}

ImageRef* MaterialPattern::getFirstTextureImage(Material& material) {
    check(material);
    return nullptr;
}

bool MaterialPattern::isTransparent(Material&) {
    return false;
}

bool MaterialPattern::isHidden() const {
    return false;
}

void MaterialPattern::writeValues(const MaterialValues& values, Core::Serializer& serializer) {
    for (const std::unique_ptr<Core::VirtualProperty>& value : values)
        value->write(serializer);
}

void MaterialPattern::readValues(MaterialValues& values, Material&, Core::Serializer& serializer) {
    std::vector<Core::PropertyHandle> parameters;
    listParameters(parameters);
    for (const Core::PropertyHandle& parameter : parameters) {
        values.emplace_back(parameter.cloneValue());
        values.back()->read(serializer);
    }
}

void MaterialPattern::prepareForRendering(Material&) {}

bool MaterialPattern::isDynamic() const {
    return false;
}

Core::Entity* MaterialPattern::asEntity() {
    return nullptr;
}

void MaterialPattern::registerInLibrary() {
    OrmelMaterial::instance()->getLibrary().addPattern(this);
}

void MaterialPattern::unregisterFromLibrary() {
    if (OrmelMaterial* module = OrmelMaterial::existingInstance())
        module->getLibrary().removePattern(this);
}

void MaterialPattern::linkMaterial(Material* material) {
    Core::ThreadLock lock(materialsMutex_);
    material->patternPrevious_ = nullptr;
    material->patternNext_ = firstMaterial_;
    if (firstMaterial_ != nullptr)
        firstMaterial_->patternPrevious_ = material;
    firstMaterial_ = material;
}

void MaterialPattern::unlinkMaterial(Material* material) {
    Core::ThreadLock lock(materialsMutex_);
    if (material->patternPrevious_ != nullptr)
        material->patternPrevious_->patternNext_ = material->patternNext_;
    else if (firstMaterial_ == material)
        firstMaterial_ = material->patternNext_;
    else
        return;
    if (material->patternNext_ != nullptr)
        material->patternNext_->patternPrevious_ = material->patternPrevious_;
    material->patternPrevious_ = nullptr;
    material->patternNext_ = nullptr;
}

std::vector<Material*> MaterialPattern::listMaterials() const {
    Core::ThreadLock lock(materialsMutex_);
    std::vector<Material*> materials;
    for (Material* material = firstMaterial_; material != nullptr; material = material->patternNext_)
        materials.push_back(material);
    return materials;
}

} // namespace Ormel::Mtl
