// Materials in whole sessions: a project with every kind of material and
// image saved, reset and loaded back; and the undo and redo of a material's
// creation on a started Core.

#include "MaterialTestSupport.h"

#include "Core/CoreProcessTestSupport.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/SystemTestSupport.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/ValueProperties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::makeImage;
using Testing::MaterialSession;

std::vector<std::string> valueTexts(Material& material) {
    std::vector<Core::PropertyHandle> handles;
    material.listValueProperties(handles);
    std::vector<std::string> texts;
    for (const Core::PropertyHandle& handle : handles)
        texts.push_back(handle.getValueAsString());
    return texts;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class Session : public MaterialSession {};

TEST_F(Session, ProjectKeepsMaterialsImagesOrderAndTheCheckerTexture) {
    Core::Testing::ScratchFolder folder;
    const std::string imagePath = folder / "loaded.png";
    makeImage(4, 4).save(imagePath, false);
    ImageRef* loaded = images().getOrLoadImage(imagePath);
    ImageRef* added = images().addImage("added", makeImage(2, 3, 0.5));
    ImageRef* checker = images().getCheckerImage();

    Material* standard = create("standard", "A");
    standard->getProperty("diffuse").set(ColorOrTexture(TextureDef(loaded, {2, 2}, {0.5, 0}, 1)));
    standard->getProperty("transparency").set(0.25);
    Material* pbr = create("PBR", "B");
    pbr->getProperty("albedo").set(ColorOrTexture(TextureDef(added, {1, 1}, {0, 0}, 0)));
    pbr->getProperty("roughness").set(CoeffOrTexture(TextureDef(checker, {1, 1}, {0, 0}, 0)));
    Material* colour = create("color", "C");
    colour->getProperty("color").set(CoreI::ColorAlpha(0.25, 0.5, 0.75, 1));
    Material* unlit = create("unlittexture", "D");
    unlit->getProperty("unlittexture").set(TextureDef(added, {3, 1}, {0, 0.25}, 0));
    unlit->getProperty("exposed").set(true);
    library().createMaterial("E", nullptr, true);

    const std::string path = folder / "session.olm";
    Core::OrmelFile(path).save();
    // The checker has no id: its texture was stored through an ordinary
    // image made for the purpose.
    ImageRef* standIn = images().getCheckerStandIn();
    ASSERT_NE(standIn->getId(), 0u);
    std::map<std::string, std::vector<std::string>> before;
    std::vector<Material*> listed;
    library().listMaterials(listed);
    for (Material* material : listed) {
        std::vector<std::string> texts = valueTexts(*material);
        for (std::string& text : texts)
            text = replaceAll(text, ",checker,", "," + std::to_string(standIn->getId()) + ",");
        before[material->getName()] = texts;
    }
    const std::uint32_t loadedId = loaded->getId();
    const std::uint32_t addedId = added->getId();

    core->resetSession(true);
    EXPECT_EQ(library().getMaterialCount(), 0u);
    // The reset destroyed the materials without release requests: no
    // pattern keeps them in its list.
    for (const char* name : {"standard", "PBR", "color", "unlittexture"})
        EXPECT_TRUE(pattern(name)->listMaterials().empty()) << name;
    Core::OrmelFile(path).load();

    listed.clear();
    library().listMaterials(listed);
    std::vector<std::string> names;
    for (Material* material : listed)
        names.push_back(material->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"E", "D", "C", "B", "A"}));
    EXPECT_EQ(library().getMaterialCount(), 5u);
    for (Material* material : listed)
        EXPECT_EQ(valueTexts(*material), before[material->getName()]) << material->getName();
    Material* pbrBack = listed[3];
    Material* standardBack = listed[4];
    EXPECT_EQ(pbrBack->getPattern(), pattern("PBR"));
    EXPECT_EQ(listed[0]->getPattern(), nullptr);
    EXPECT_TRUE(standardBack->isTransparent());
    // The checker texture shows the checker's pixels.
    const ImageRef* roughnessImage = pbrBack->getProperty("roughness").get<CoeffOrTexture>().getTexture().image;
    ASSERT_NE(roughnessImage, nullptr);
    EXPECT_EQ(roughnessImage->getName(), "checker");
    EXPECT_TRUE(roughnessImage->getImage() == images().getCheckerImage()->getImage());
    // The registry holds the loaded image under its path and the added ones.
    std::vector<ImageRef*> registered;
    images().listImages(registered);
    ASSERT_EQ(registered.size(), 4u); // checker, added, the checker's stand-in, loaded
    EXPECT_EQ(registered[1]->getId(), addedId);
    EXPECT_EQ(registered[3]->getId(), loadedId);
    std::string key;
    ASSERT_TRUE(images().findImageKey(registered[3], key));
    EXPECT_EQ(key, imagePath);
    EXPECT_TRUE(registered[1]->getImage().hasTransparency);

    // Saved again, the session comes back the same.
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();
    listed.clear();
    library().listMaterials(listed);
    ASSERT_EQ(listed.size(), 5u);
    for (Material* material : listed)
        EXPECT_EQ(valueTexts(*material), before[material->getName()]) << material->getName();
}

// The values of a load are restored in parallel; every material must end up
// in its pattern's list exactly once.
TEST_F(Session, ParallelRestoreKeepsThePatternListsWhole) {
    Core::Testing::ScratchFolder folder;
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i)
        create(i % 2 == 0 ? "standard" : "PBR", "m" + std::to_string(i));
    const std::string path = folder / "many.olm";
    Core::OrmelFile(path).save();
    Core::OrmelFile(path).load();
    EXPECT_EQ(library().getMaterialCount(), static_cast<std::uint64_t>(count));
    EXPECT_EQ(pattern("standard")->listMaterials().size(), static_cast<std::size_t>(count / 2));
    EXPECT_EQ(pattern("PBR")->listMaterials().size(), static_cast<std::size_t>(count / 2));
}

// Loading empties the module's colour cache: a colour asked for again gets a
// material of the loaded session.
TEST_F(Session, LoadEmptiesTheColourCache) {
    Core::Testing::ScratchFolder folder;
    ColorMaterialCache& cache = module->getColorMaterialCache();
    cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    const std::string path = folder / "colours.olm";
    Core::OrmelFile(path).save();
    Core::OrmelFile(path).load();
    EXPECT_EQ(cache.size(), 0u);
    Material* again = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    EXPECT_EQ(Core::lookupEntity(again->getId()), again);
    EXPECT_EQ(library().getMaterialCount(), 2u);
}

void undoAndRedoOfAMaterialCreation() {
    Core::Testing::ChildChecks checks;
    Core::Testing::StartFolder folder;
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->start("OrmelStudio", "2020.2.2.18", "");
    OrmelMaterial* module = OrmelMaterial::instance();
    core->getProperty("EnableUndoRedo").setValueAsString("True", true, false);
    Core::UndoRedoManager& manager = core->getUndoRedoManager();
    MaterialLibrary& library = module->getLibrary();

    std::uint32_t id = 0;
    {
        Core::UndoRedoStep* step = manager.beginStep("Create Material");
        Material* material = library.createMaterial("made", library.getPattern("PBR"), true);
        material->getProperty("roughness").set(CoeffOrTexture(0.8));
        id = material->getId();
        manager.endStep(step, false);
    }
    checks.expectEqual(std::to_string(library.getMaterialCount()), "1", "created");
    manager.undo(1);
    checks.expect(Core::lookupEntity(id) == nullptr, "undo removes the material");
    checks.expectEqual(std::to_string(library.getMaterialCount()), "0", "undo leaves the library");
    manager.redo(1);
    auto* back = dynamic_cast<Material*>(Core::lookupEntity(id));
    checks.expect(back != nullptr, "redo brings the material back");
    if (back != nullptr) {
        checks.expectEqual(back->getName(), "made", "name");
        checks.expect(back->getPattern() == library.getPattern("PBR"), "pattern");
        checks.expectEqual(back->getProperty("roughness").getValueAsString(), "COEFF(0.800000)", "value");
    }
    checks.expectEqual(std::to_string(library.getMaterialCount()), "1", "redo lists it again");

    // An image added by value comes back from a redo under its name.
    std::uint32_t imageId = 0;
    {
        Core::UndoRedoStep* step = manager.beginStep("Add Image");
        imageId = module->getImageDB().addImage("tile", makeImage(2, 2))->getId();
        manager.endStep(step, false);
    }
    manager.undo(1);
    checks.expect(Core::lookupEntity(imageId) == nullptr, "undo removes the image");
    manager.redo(1);
    auto* image = dynamic_cast<ImageRef*>(Core::lookupEntity(imageId));
    std::string key;
    checks.expect(image != nullptr && module->getImageDB().findImageKey(image, key) && key == "tile",
                  "redo registers the image under its name");
    checks.finish();
}

TEST(MaterialUndoDeathTest, UndoAndRedoOfAMaterialCreation) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(undoAndRedoOfAMaterialCreation());
}

} // namespace
} // namespace Ormel::Mtl
