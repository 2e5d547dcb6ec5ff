// createMaterialsFromMaps: PBR materials from folders of texture maps named
// <material>_<map type>.<image extension>.

#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Material/Images/ImageDB.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/MaterialI/Conversions.h"
#include "Material/MaterialI/Impl.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/ColorOrTexture.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Ormel::MaterialI::Impl {

namespace {

// Folders deeper than this below the one given are not visited.
constexpr int kMaximumDepth = 64;

struct MapType {
    const char* suffix;
    const char* parameter;
    bool colorValue;
};

constexpr MapType kMapTypes[] = {
    {"Albedo", "albedo", true},        {"Normal", "normal", true}, {"Metallic", "metallic", false},
    {"Roughness", "roughness", false}, {"AO", "ao", false},        {"Opacity", "opacity", false},
};

const MapType* mapTypeOf(const std::string& suffix) {
    for (const MapType& type : kMapTypes)
        if (suffix == type.suffix)
            return &type;
    return nullptr;
}

std::set<std::string> acceptedExtensions() {
    std::set<std::string> extensions;
    for (const Core::Format& format : Mtl::OrmelMaterial::getSupportedImageFormats())
        for (const std::string& pattern : format.extensions)
            if (pattern.size() > 2)
                extensions.insert(pattern.substr(2));
    return extensions;
}

bool isLinkedFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::path(path), error);
}

// The material of that name for this folder: the first of the library's
// materials (as listed when the folder's walk began) that bears it, put on
// the PBR pattern, or a new PBR material.
Mtl::Material* materialNamed(const std::string& name, const std::vector<Mtl::Material*>& listed,
                             std::map<std::string, Mtl::Material*>& found) {
    if (const auto known = found.find(name); known != found.end())
        return known->second;
    Mtl::MaterialPattern* pbr = library().getPattern("PBR");
    Mtl::Material* material = nullptr;
    for (Mtl::Material* candidate : listed) {
        if (candidate->getName() == name) {
            material = candidate;
            material->setPattern(pbr);
            break;
        }
    }
    if (material == nullptr)
        material = new Mtl::Material(name, pbr, true);
    found[name] = material;
    return material;
}

void importFolder(const std::string& directory, const std::vector<std::string>& files,
                  const std::set<std::string>& extensions) {
    const std::vector<Mtl::Material*> listed = listedMaterials();
    std::map<std::string, Mtl::Material*> found;
    for (const std::string& file : files) {
        const std::string extension = Core::getExtension(file);
        if (extensions.count(extension) == 0)
            continue;
        const std::string base = Core::getFileName(file, true);
        const std::size_t underscore = base.rfind('_');
        if (underscore == std::string::npos)
            continue;
        // Files of another map type are left before any material is found:
        // "Steel_Diffuse.png" must not reset a standard Steel.
        const MapType* type = mapTypeOf(base.substr(underscore + 1));
        if (type == nullptr)
            continue;
        Mtl::Material* material = materialNamed(base.substr(0, underscore), listed, found);
        Core::Image pixels;
        pixels.load(directory + "/" + file);
        Mtl::ImageRef* image = Mtl::OrmelMaterial::instance()->getImageDB().addImage(file, pixels);
        const Mtl::TextureDef texture(image, Geom::Point2(1, 1), Geom::Point2(0, 0), 0);
        if (type->colorValue)
            material->getProperty(type->parameter).set(Mtl::ColorOrTexture(texture));
        else
            material->getProperty(type->parameter).set(Mtl::CoeffOrTexture(texture));
    }
}

} // namespace

void createMaterialsFromMaps(const CoreI::String& directory) {
    const std::set<std::string> extensions = acceptedExtensions();
    // Depth first, each folder's files before its sub-folders, without
    // recursion; linked folders are not followed, so a loop ends.
    struct Pending {
        std::string path;
        int depth;
    };
    std::vector<Pending> stack{{directory.str(), 0}};
    while (!stack.empty()) {
        const Pending folder = stack.back();
        stack.pop_back();
        std::vector<std::string> subfolders;
        const std::vector<std::string> files = Core::listDirectory(folder.path, &subfolders);
        importFolder(folder.path, files, extensions);
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub) {
            const std::string path = folder.path + "/" + *sub;
            if (isLinkedFolder(path))
                continue;
            if (folder.depth + 1 > kMaximumDepth) {
                Core::printWarning("%s is more than %d folders deep: not visited\n", path.c_str(),
                                   kMaximumDepth);
                continue;
            }
            stack.push_back({path, folder.depth + 1});
        }
    }
}

} // namespace Ormel::MaterialI::Impl
