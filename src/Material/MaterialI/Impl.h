#pragma once
// The bodies of the material module's scripting functions, without journal:
// other engine code calls them directly. The journalled entries of the same
// names (Glue/MaterialI.h) record the call and run these.

#include "Glue/MaterialI.h"

namespace Ormel::MaterialI::Impl {

void addUniformProperty(std::uint32_t pattern, const Ormel::CoreI::String& name, std::int32_t type);
void clearAllMaterials();
void convertAllMaterialsToColors();
std::uint32_t convertHeightMapToNormalMap(std::uint32_t hmap, double height);
std::uint32_t convertNormalMapToHeightMap(std::uint32_t nmap, double height);
std::uint32_t createCustomMaterialPattern(const Ormel::CoreI::String& name);
std::uint32_t createImageFromDefinition(const Ormel::MaterialI::ImageDefinition& imageDefinition);
Ormel::CoreI::List<std::uint32_t>
createImagesFromDefinitions(const Ormel::CoreI::List<Ormel::MaterialI::ImageDefinition>& imageDefinitions);
std::uint32_t createMaterial(const Ormel::CoreI::String& name, const Ormel::CoreI::String& pattern);
std::uint32_t createMaterialFromDefinition(const Ormel::MaterialI::MaterialDefinition& materialDefinition);
Ormel::CoreI::List<std::uint32_t> createMaterialsFromDefinitions(
    const Ormel::CoreI::List<Ormel::MaterialI::MaterialDefinition>& materialDefinitions);
void createMaterialsFromMaps(const Ormel::CoreI::String& directory);
void exportImage(std::uint32_t image, const Ormel::CoreI::String& filename);
std::uint32_t findCustomMaterialPatternByName(const Ormel::CoreI::String& name);
Ormel::CoreI::List<std::uint32_t> findMaterialsByPattern(const Ormel::CoreI::String& pattern);
Ormel::CoreI::List<std::uint32_t> findMaterialsByProperty(const Ormel::CoreI::String& propertyName,
                                                          const Ormel::CoreI::String& propertyValue);
Ormel::CoreI::List<std::uint32_t> getAllImages();
Ormel::CoreI::List<Ormel::CoreI::String> getAllMaterialPatterns();
Ormel::CoreI::List<std::uint32_t> getAllMaterials();
Ormel::MaterialI::ColorMaterialInfos getColorMaterialInfos(std::uint32_t material);
Ormel::MaterialI::ImageDefinition getImageDefinition(std::uint32_t image);
Ormel::CoreI::List<Ormel::MaterialI::ImageDefinition>
getImageDefinitions(const Ormel::CoreI::List<std::uint32_t>& images);
GetImageSizeResult getImageSize(std::uint32_t image);
Ormel::MaterialI::MaterialDefinition getMaterialDefinition(std::uint32_t material);
Ormel::CoreI::List<Ormel::MaterialI::MaterialDefinition>
getMaterialDefinitions(const Ormel::CoreI::List<std::uint32_t>& materials);
std::int32_t getMaterialPatternType(std::uint32_t material);
Ormel::MaterialI::PBRMaterialInfos getPBRMaterialInfos(std::uint32_t material);
Ormel::MaterialI::StandardMaterialInfos getStandardMaterialInfos(std::uint32_t material);
Ormel::MaterialI::UnlitTextureMaterialInfos getUnlitTextureMaterialInfos(std::uint32_t material);
std::uint32_t importImage(const Ormel::CoreI::String& filename);
void makeMaterialNamesUnique();
void setFragmentShader(std::uint32_t pattern, const Ormel::CoreI::String& code);
void setMaterialPattern(std::uint32_t material, const Ormel::CoreI::String& pattern);
void setPBRMaterialInfos(std::uint32_t material, const Ormel::MaterialI::PBRMaterialInfos& infos);
void setVertexShader(std::uint32_t pattern, const Ormel::CoreI::String& code);

} // namespace Ormel::MaterialI::Impl
