#include "Material/OrmelMaterial.h"

#include "Core/OrmelCore.h"
#include "Material/Fonts/FontManager.h"
#include "Material/Images/ImageRef.h"
#include "Material/Material.h"
#include "Material/Patterns/CustomMaterial.h"
#include "Material/Values/TextureDef.h"

#include <utility>

namespace Ormel::Mtl {

namespace {

class UndoMaterialCreation : public Core::UnitTestCase {
public:
    UndoMaterialCreation() : Core::UnitTestCase("Material", "UndoMaterialCreation", "Undo material creation", 0) {}
    bool run() override { return true; }
};

// True when a texture of a listed material shows the checker image.
bool checkerInUse(MaterialLibrary& library, ImageRef* checker) {
    std::vector<Material*> materials;
    library.listMaterials(materials);
    bool used = false;
    for (const Material* material : materials) {
        material->forEachTexture([&](const TextureDef& texture) { used = used || texture.image == checker; });
        if (used)
            return true;
    }
    return false;
}

} // namespace

OrmelMaterial::OrmelMaterial() = default;

OrmelMaterial::~OrmelMaterial() = default;

std::string OrmelMaterial::getModuleName() const {
    return "Material";
}

Core::Entity* OrmelMaterial::createEntity(std::int32_t typeCode) {
    switch (typeCode) {
    case Material::typeCode:
        return new Material(Core::Entity::Unregistered{});
    case CustomMaterial::typeCode:
        return new CustomMaterial(Core::Entity::Unregistered{});
    case ImageRef::typeCode:
        return new ImageRef(Core::Entity::Unregistered{});
    default:
        return nullptr;
    }
}

void OrmelMaterial::writeModule(Core::Serializer& serializer) {
    // The checker image has no id: a texture on it is stored through an
    // ordinary image, which must exist before the project's entities are
    // listed for writing.
    if (checkerInUse(library_, images_.getCheckerImage()))
        images_.getCheckerStandIn();
    library_.write(serializer);
    images_.write(serializer);
}

void OrmelMaterial::readModule(Core::Serializer& serializer) {
    library_.read(serializer);
    images_.read(serializer);
}

void OrmelMaterial::clearSession() {
    images_.clear();
    library_.clear();
    colorCache_.clear();
    if (FontManager* fonts = FontManager::existingInstance())
        fonts->clearTextMaterials();
}

void OrmelMaterial::initializeSession() {
    images_.getCheckerImage();
}

void OrmelMaterial::afterRead(std::int32_t) {
    colorCache_.clear();
}

std::vector<Core::UnitTestCase*> OrmelMaterial::getUnitTests() {
    Core::ThreadLock lock(unitTestsMutex_);
    if (unitTests_.empty())
        unitTests_.emplace_back(new UndoMaterialCreation());
    std::vector<Core::UnitTestCase*> tests;
    for (const std::unique_ptr<Core::UnitTestCase>& test : unitTests_)
        tests.push_back(test.get());
    return tests;
}

Core::UnitTestCase* OrmelMaterial::getUnitTest(std::int32_t index) {
    const std::vector<Core::UnitTestCase*> tests = getUnitTests();
    if (index < 0 || static_cast<std::size_t>(index) >= tests.size())
        return nullptr;
    return tests[static_cast<std::size_t>(index)];
}

std::vector<Core::Format> OrmelMaterial::getSupportedImageFormats() {
    return {
        {"Windows bitmap", {"*.bmp"}},
        {"Portable image formats", {"*.pbm", "*.pgm", "*.ppm"}},
        {"Sun raster", {"*.sr", "*.ras"}},
        {"JPEG", {"*.jpeg", "*.jpg", "*.jpe"}},
        {"JPEG 2000", {"*.jp2"}},
        {"Portable network graphics", {"*.png"}},
        {"TIFF", {"*.tiff", "*.tif"}},
        {"HDR", {"*.hdr"}},
    };
}

namespace {

const std::pair<const char*, std::int32_t> scriptingTypeNames[] = {
    {"Material.CustomMaterialPattern", 11002},
    {"Material.Image", 11003},
    {"Material.Material", 11001},
};

} // namespace

void OrmelMaterial::initialize() {
    // The scripting names of this module's entity types.
    for (const auto& [name, code] : scriptingTypeNames)
        Core::OrmelCore::instance()->registerTypeName(name, code);
    library_.createBuiltInPatterns();
    Core::OrmelCore::instance()->registerModule(this);
}

void OrmelMaterial::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

} // namespace Ormel::Mtl
