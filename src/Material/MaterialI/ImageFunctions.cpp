// Bodies of the image functions: files, listing, raw pixels and the
// height-map and normal-map conversions.

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/System/Paths.h"
#include "Material/Images/ImageDB.h"
#include "Material/Images/ImageRef.h"
#include "Material/Images/MapConversions.h"
#include "Material/MaterialI/Conversions.h"
#include "Material/MaterialI/Impl.h"
#include "Material/OrmelMaterial.h"

#include <cstring>

namespace Ormel::MaterialI::Impl {

namespace {

Mtl::ImageDB& images() {
    return Mtl::OrmelMaterial::instance()->getImageDB();
}

std::uint32_t idOf(const Mtl::ImageRef* image) {
    return image != nullptr ? image->getId() : 0;
}

[[noreturn]] void refuse(const char* reason) {
    throw Exception("invalid image definition : %s", "", "", 0, reason);
}

// The pixel bytes a definition describes, after checking what the image can
// hold: the sizes are checked before anything is multiplied.
std::uint64_t checkedByteCount(const ImageDefinition& definition) {
    if (definition.width < 1 || definition.width > Core::Image::MAX_SIDE || definition.height < 1 ||
        definition.height > Core::Image::MAX_SIDE)
        refuse("width and height must lie between 1 and 65536");
    if (definition.bitsPerComponent != 8 && definition.bitsPerComponent != 16 &&
        definition.bitsPerComponent != 32)
        refuse("bitsPerComponent must be 8, 16 or 32");
    if (definition.componentsCount < 1 || definition.componentsCount > 4)
        refuse("componentsCount must lie between 1 and 4");
    const std::uint64_t bytes = static_cast<std::uint64_t>(definition.width) *
                                static_cast<std::uint64_t>(definition.height) *
                                static_cast<std::uint64_t>(definition.componentsCount) *
                                static_cast<std::uint64_t>(definition.bitsPerComponent / 8);
    if (definition.data.size() != 0 && definition.data.size() < bytes)
        refuse("data holds fewer bytes than width x height x componentsCount x bitsPerComponent / 8");
    return bytes;
}

ImageDefinition definitionOf(Mtl::ImageRef& image) {
    const Core::Image& pixels = image.getImage();
    ImageDefinition definition;
    definition.id = image.getId();
    definition.name = CoreI::String(image.getDisplayName());
    definition.width = pixels.width;
    definition.height = pixels.height;
    definition.bitsPerComponent = pixels.bitsPerChannel;
    definition.componentsCount = pixels.channelCount;
    const std::uint64_t bytes = pixels.pixels != nullptr ? pixels.getByteCount() : 0;
    definition.data.allocate(bytes);
    if (bytes != 0)
        std::memcpy(definition.data.data(), pixels.pixels.get(), bytes);
    return definition;
}

} // namespace

std::uint32_t importImage(const CoreI::String& filename) {
    Core::Image pixels;
    pixels.load(filename.str());
    return idOf(images().addImage(Core::getFileName(filename.str(), true), pixels));
}

void exportImage(std::uint32_t image, const CoreI::String& filename) {
    imageOf(image)->getImage().save(filename.str(), true);
}

CoreI::List<std::uint32_t> getAllImages() {
    std::vector<Mtl::ImageRef*> listed;
    images().listImages(listed);
    std::vector<std::uint32_t> ids;
    ids.reserve(listed.size());
    for (const Mtl::ImageRef* listedImage : listed)
        ids.push_back(idOf(listedImage));
    return CoreI::List<std::uint32_t>(ids);
}

GetImageSizeResult getImageSize(std::uint32_t image) {
    const Core::Image& pixels = imageOf(image)->getImage();
    return GetImageSizeResult{pixels.width, pixels.height};
}

ImageDefinition getImageDefinition(std::uint32_t image) {
    return definitionOf(*imageOf(image));
}

CoreI::List<ImageDefinition> getImageDefinitions(const CoreI::List<std::uint32_t>& imageIds) {
    CoreI::List<ImageDefinition> definitions;
    definitions.allocate(imageIds.size());
    for (std::size_t i = 0; i < imageIds.size(); ++i)
        definitions[i] = definitionOf(*imageOf(imageIds[i]));
    return definitions;
}

std::uint32_t createImageFromDefinition(const ImageDefinition& definition) {
    checkedByteCount(definition);
    const Core::Image pixels(
        definition.width, definition.height, definition.bitsPerComponent, definition.componentsCount,
        definition.data.size() != 0 ? definition.data.data() : nullptr, definition.bitsPerComponent == 32);
    return idOf(images().addImage(definition.name.str(), pixels));
}

CoreI::List<std::uint32_t> createImagesFromDefinitions(const CoreI::List<ImageDefinition>& definitions) {
    std::vector<std::uint32_t> ids;
    ids.reserve(definitions.size());
    for (const ImageDefinition& definition : definitions)
        ids.push_back(Impl::createImageFromDefinition(definition));
    return CoreI::List<std::uint32_t>(ids);
}

std::uint32_t convertHeightMapToNormalMap(std::uint32_t hmap, double height) {
    return idOf(Mtl::heightMapToNormalMap(*imageOf(hmap), height));
}

std::uint32_t convertNormalMapToHeightMap(std::uint32_t nmap, double height) {
    return idOf(Mtl::normalMapToHeightMap(*imageOf(nmap), height));
}

} // namespace Ormel::MaterialI::Impl
