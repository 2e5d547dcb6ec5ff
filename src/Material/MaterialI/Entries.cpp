// The journalled entries of the scripting module "material": each records
// its call and parameters in the call journal, opens the undo step, runs its
// body (Impl) and hands engine errors to the script with their message.

#include "Core/CoreI/ApiEntry.h"
#include "Material/MaterialI/Conversions.h"
#include "Material/MaterialI/Impl.h"

namespace Ormel::MaterialI {

namespace {

using Journal = Core::InterfaceLogger;

void recordId(Journal& journal, const char* name, std::uint32_t id) {
    journal.addUIntParameter(name, id, true);
}

void recordIds(Journal& journal, const char* name, const CoreI::List<std::uint32_t>& ids) {
    journal.addUIntListParameter(name, ids, true);
}

void recordText(Journal& journal, const char* name, const CoreI::String& text) {
    journal.addStringParameter(name, text.view(), false);
}

void recordDouble(Journal& journal, const char* name, double value) {
    journal.addDoubleParameter(name, value, false);
}

template <class Structure> void recordStructure(Journal& journal, const char* name, const Structure& value) {
    journal.addFormattedParameter(name, true, [&](TextStyle style) { return toString(value, style); });
}

void recordUniformType(Journal& journal, const char* name, std::int32_t type) {
    journal.addEnumParameter(name, type, false, "Material", "ShaderUniformType", shaderUniformTypeValues());
}

} // namespace

void addUniformProperty(std::uint32_t pattern, const CoreI::String& name, std::int32_t type) {
    CoreI::journalledEntry(
        "material", "addUniformProperty", {},
        [&](Journal& journal) {
            recordId(journal, "pattern", pattern);
            recordText(journal, "name", name);
            recordUniformType(journal, "type", type);
        },
        [&] { return Impl::addUniformProperty(pattern, name, type); });
}

void clearAllMaterials() {
    CoreI::journalledEntry(
        "material", "clearAllMaterials", {}, [](Journal&) {}, [&] { return Impl::clearAllMaterials(); });
}

void convertAllMaterialsToColors() {
    CoreI::journalledEntry(
        "material", "convertAllMaterialsToColors", {}, [](Journal&) {},
        [&] { return Impl::convertAllMaterialsToColors(); });
}

std::uint32_t convertHeightMapToNormalMap(std::uint32_t hmap, double height) {
    return CoreI::journalledEntry(
        "material", "convertHeightMapToNormalMap", {},
        [&](Journal& journal) {
            recordId(journal, "hmap", hmap);
            recordDouble(journal, "height", height);
        },
        [&] { return Impl::convertHeightMapToNormalMap(hmap, height); });
}

std::uint32_t convertNormalMapToHeightMap(std::uint32_t nmap, double height) {
    return CoreI::journalledEntry(
        "material", "convertNormalMapToHeightMap", {},
        [&](Journal& journal) {
            recordId(journal, "nmap", nmap);
            recordDouble(journal, "height", height);
        },
        [&] { return Impl::convertNormalMapToHeightMap(nmap, height); });
}

std::uint32_t createCustomMaterialPattern(const CoreI::String& name) {
    return CoreI::journalledEntry(
        "material", "createCustomMaterialPattern", {},
        [&](Journal& journal) { recordText(journal, "name", name); },
        [&] { return Impl::createCustomMaterialPattern(name); });
}

std::uint32_t createImageFromDefinition(const ImageDefinition& imageDefinition) {
    return CoreI::journalledEntry(
        "material", "createImageFromDefinition", {},
        [&](Journal& journal) { recordStructure(journal, "imageDefinition", imageDefinition); },
        [&] { return Impl::createImageFromDefinition(imageDefinition); });
}

CoreI::List<std::uint32_t> createImagesFromDefinitions(const CoreI::List<ImageDefinition>& imageDefinitions) {
    return CoreI::journalledEntry(
        "material", "createImagesFromDefinitions", {},
        [&](Journal& journal) { recordStructure(journal, "imageDefinitions", imageDefinitions); },
        [&] { return Impl::createImagesFromDefinitions(imageDefinitions); });
}

std::uint32_t createMaterial(const CoreI::String& name, const CoreI::String& pattern) {
    return CoreI::journalledEntry(
        "material", "createMaterial", {},
        [&](Journal& journal) {
            recordText(journal, "name", name);
            recordText(journal, "pattern", pattern);
        },
        [&] { return Impl::createMaterial(name, pattern); });
}

std::uint32_t createMaterialFromDefinition(const MaterialDefinition& materialDefinition) {
    return CoreI::journalledEntry(
        "material", "createMaterialFromDefinition", {},
        [&](Journal& journal) { recordStructure(journal, "materialDefinition", materialDefinition); },
        [&] { return Impl::createMaterialFromDefinition(materialDefinition); });
}

CoreI::List<std::uint32_t>
createMaterialsFromDefinitions(const CoreI::List<MaterialDefinition>& materialDefinitions) {
    return CoreI::journalledEntry(
        "material", "createMaterialsFromDefinitions", {},
        [&](Journal& journal) { recordStructure(journal, "materialDefinitions", materialDefinitions); },
        [&] { return Impl::createMaterialsFromDefinitions(materialDefinitions); });
}

void createMaterialsFromMaps(const CoreI::String& directory) {
    CoreI::journalledEntry(
        "material", "createMaterialsFromMaps", {},
        [&](Journal& journal) { recordText(journal, "directory", directory); },
        [&] { return Impl::createMaterialsFromMaps(directory); });
}

void exportImage(std::uint32_t image, const CoreI::String& filename) {
    CoreI::journalledEntry(
        "material", "exportImage", {},
        [&](Journal& journal) {
            recordId(journal, "image", image);
            recordText(journal, "filename", filename);
        },
        [&] { return Impl::exportImage(image, filename); });
}

std::uint32_t findCustomMaterialPatternByName(const CoreI::String& name) {
    return CoreI::journalledEntry(
        "material", "findCustomMaterialPatternByName", {},
        [&](Journal& journal) { recordText(journal, "name", name); },
        [&] { return Impl::findCustomMaterialPatternByName(name); });
}

CoreI::List<std::uint32_t> findMaterialsByPattern(const CoreI::String& pattern) {
    return CoreI::journalledEntry(
        "material", "findMaterialsByPattern", {},
        [&](Journal& journal) { recordText(journal, "pattern", pattern); },
        [&] { return Impl::findMaterialsByPattern(pattern); });
}

CoreI::List<std::uint32_t> findMaterialsByProperty(const CoreI::String& propertyName,
                                                   const CoreI::String& propertyValue) {
    return CoreI::journalledEntry(
        "material", "findMaterialsByProperty", {},
        [&](Journal& journal) {
            recordText(journal, "propertyName", propertyName);
            recordText(journal, "propertyValue", propertyValue);
        },
        [&] { return Impl::findMaterialsByProperty(propertyName, propertyValue); });
}

CoreI::List<std::uint32_t> getAllImages() {
    return CoreI::journalledEntry(
        "material", "getAllImages", {}, [](Journal&) {}, [&] { return Impl::getAllImages(); });
}

CoreI::List<CoreI::String> getAllMaterialPatterns() {
    return CoreI::journalledEntry(
        "material", "getAllMaterialPatterns", {}, [](Journal&) {},
        [&] { return Impl::getAllMaterialPatterns(); });
}

CoreI::List<std::uint32_t> getAllMaterials() {
    return CoreI::journalledEntry(
        "material", "getAllMaterials", {}, [](Journal&) {}, [&] { return Impl::getAllMaterials(); });
}

ColorMaterialInfos getColorMaterialInfos(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getColorMaterialInfos", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getColorMaterialInfos(material); });
}

ImageDefinition getImageDefinition(std::uint32_t image) {
    return CoreI::journalledEntry(
        "material", "getImageDefinition", {}, [&](Journal& journal) { recordId(journal, "image", image); },
        [&] { return Impl::getImageDefinition(image); });
}

CoreI::List<ImageDefinition> getImageDefinitions(const CoreI::List<std::uint32_t>& images) {
    return CoreI::journalledEntry(
        "material", "getImageDefinitions", {},
        [&](Journal& journal) { recordIds(journal, "images", images); },
        [&] { return Impl::getImageDefinitions(images); });
}

GetImageSizeResult getImageSize(std::uint32_t image) {
    return CoreI::journalledEntry(
        "material", "getImageSize", {}, [&](Journal& journal) { recordId(journal, "image", image); },
        [&] { return Impl::getImageSize(image); });
}

MaterialDefinition getMaterialDefinition(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getMaterialDefinition", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getMaterialDefinition(material); });
}

CoreI::List<MaterialDefinition> getMaterialDefinitions(const CoreI::List<std::uint32_t>& materials) {
    return CoreI::journalledEntry(
        "material", "getMaterialDefinitions", {},
        [&](Journal& journal) { recordIds(journal, "materials", materials); },
        [&] { return Impl::getMaterialDefinitions(materials); });
}

std::int32_t getMaterialPatternType(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getMaterialPatternType", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getMaterialPatternType(material); });
}

PBRMaterialInfos getPBRMaterialInfos(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getPBRMaterialInfos", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getPBRMaterialInfos(material); });
}

StandardMaterialInfos getStandardMaterialInfos(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getStandardMaterialInfos", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getStandardMaterialInfos(material); });
}

UnlitTextureMaterialInfos getUnlitTextureMaterialInfos(std::uint32_t material) {
    return CoreI::journalledEntry(
        "material", "getUnlitTextureMaterialInfos", {},
        [&](Journal& journal) { recordId(journal, "material", material); },
        [&] { return Impl::getUnlitTextureMaterialInfos(material); });
}

std::uint32_t importImage(const CoreI::String& filename) {
    return CoreI::journalledEntry(
        "material", "importImage", {}, [&](Journal& journal) { recordText(journal, "filename", filename); },
        [&] { return Impl::importImage(filename); });
}

void makeMaterialNamesUnique() {
    CoreI::journalledEntry(
        "material", "makeMaterialNamesUnique", {}, [](Journal&) {},
        [&] { return Impl::makeMaterialNamesUnique(); });
}

void setFragmentShader(std::uint32_t pattern, const CoreI::String& code) {
    CoreI::journalledEntry(
        "material", "setFragmentShader", {},
        [&](Journal& journal) {
            recordId(journal, "pattern", pattern);
            recordText(journal, "code", code);
        },
        [&] { return Impl::setFragmentShader(pattern, code); });
}

void setMaterialPattern(std::uint32_t material, const CoreI::String& pattern) {
    CoreI::journalledEntry(
        "material", "setMaterialPattern", {},
        [&](Journal& journal) {
            recordId(journal, "material", material);
            recordText(journal, "pattern", pattern);
        },
        [&] { return Impl::setMaterialPattern(material, pattern); });
}

void setPBRMaterialInfos(std::uint32_t material, const PBRMaterialInfos& infos) {
    CoreI::journalledEntry(
        "material", "setPBRMaterialInfos", {},
        [&](Journal& journal) {
            recordId(journal, "material", material);
            recordStructure(journal, "infos", infos);
        },
        [&] { return Impl::setPBRMaterialInfos(material, infos); });
}

void setVertexShader(std::uint32_t pattern, const CoreI::String& code) {
    CoreI::journalledEntry(
        "material", "setVertexShader", {},
        [&](Journal& journal) {
            recordId(journal, "pattern", pattern);
            recordText(journal, "code", code);
        },
        [&] { return Impl::setVertexShader(pattern, code); });
}

} // namespace Ormel::MaterialI
