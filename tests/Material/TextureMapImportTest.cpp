// createMaterialsFromMaps on generated folders: the depth limit, and files of
// other map types that must not touch a material of the same name.

#include "MaterialTestSupport.h"

#include "Core/SystemTestSupport.h"
#include "Material/MaterialI/Impl.h"
#include "Material/Values/ColorOrTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Ormel::Mtl {
namespace {

using Testing::makeImage;
using Testing::MaterialSession;

class MapImport : public MaterialSession {
protected:
    std::vector<std::string> materialNames() {
        std::vector<Material*> materials;
        library().listMaterials(materials);
        std::vector<std::string> names;
        for (const Material* material : materials)
            names.push_back(material->getName());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MapImport, FoldersDeeperThanSixtyFourAreNotVisited) {
    Core::Testing::ScratchFolder folder;
    std::string path = folder.path();
    for (int depth = 1; depth <= 65; ++depth) {
        path += "/d";
        std::filesystem::create_directory(path);
        if (depth == 64)
            makeImage(2, 2).save(path + "/Deep_Albedo.png", true);
        if (depth == 65)
            makeImage(2, 2).save(path + "/TooDeep_Albedo.png", true);
    }
    MaterialI::Impl::createMaterialsFromMaps(CoreI::String(folder.path()));
    EXPECT_EQ(materialNames(), (std::vector<std::string>{"Deep"}));
}

TEST_F(MapImport, OtherMapTypesLeaveAMaterialOfTheSameNameAlone) {
    Core::Testing::ScratchFolder folder;
    Material* steel = create("standard", "Steel");
    steel->getProperty("shininess").set(0.75);
    for (const char* file : {"Steel_Diffuse.png", "Steel_albedo.png", "Steel_Albedo.PNG", "Steel.png"})
        makeImage(2, 2).save(folder / file, true);
    MaterialI::Impl::createMaterialsFromMaps(CoreI::String(folder.path()));
    EXPECT_EQ(steel->getPattern(), pattern("standard"));
    EXPECT_EQ(steel->getProperty("shininess").getValueAsString(), "0.750000");
    EXPECT_EQ(materialNames(), (std::vector<std::string>{"Steel"}));
}

} // namespace
} // namespace Ormel::Mtl
