// The material library: built-in patterns, registration and renaming, the
// material list and its order, clearing, the stored list and its damaged
// forms; and the colour-material cache.

#include "MaterialTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Patterns/BuiltInPattern.h"
#include "Material/Values/ColorOrTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Core::Testing::MemoryStream;
using Testing::Listening;
using Testing::MaterialSession;
using ChangeKinds = std::vector<std::int32_t>;

// A script-made pattern stands in for the custom shader pattern: kind 0,
// named by its own "Name".
class LibraryPattern : public MaterialPattern {
public:
    explicit LibraryPattern(std::string name) : name(std::move(name)) {}
    ~LibraryPattern() override { unregisterFromLibrary(); }
    std::string getName() const override { return name; }
    std::int32_t getKind() const override { return 0; }
    std::string getVertexShaderCode() const override { return {}; }
    std::string getFragmentShaderCode() const override { return {}; }
    std::string name;
};

class Library : public MaterialSession {};

TEST_F(Library, BuiltInPatternsAreFoundByExactName) {
    for (const char* name : {"PBR", "standard", "color", "unlittexture", "text", "dynamictexture"}) {
        ASSERT_NE(pattern(name), nullptr) << name;
        EXPECT_EQ(pattern(name)->getName(), name);
    }
    EXPECT_EQ(pattern("pbr"), nullptr);
    EXPECT_EQ(pattern("Standard"), nullptr);
    std::vector<MaterialPattern*> listed;
    library().listPatterns(listed);
    std::vector<std::string> names;
    for (MaterialPattern* listedPattern : listed)
        names.push_back(listedPattern->getName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PBR", "color", "standard", "unlittexture"}));
    EXPECT_EQ(pattern("PBR")->getKind(), 3);
    EXPECT_EQ(dynamic_cast<BuiltInPattern*>(pattern("PBR"))->getOwnerName(), "PBR material pattern");
}

TEST_F(Library, TakenNamesAreRefusedOnRegistrationAndRename) {
    Listening<MaterialLibrary::Change> listening(library());
    try {
        LibraryPattern standard("standard");
        standard.registerInLibrary();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "Material pattern with this name (standard) already exists !");
    }
    EXPECT_EQ(pattern("standard")->getKind(), 2);
    auto custom = std::make_unique<LibraryPattern>("mine");
    custom->registerInLibrary();
    EXPECT_EQ(pattern("mine"), custom.get());
    std::vector<MaterialPattern*> customs;
    library().listCustomPatterns(customs);
    EXPECT_EQ(customs, std::vector<MaterialPattern*>{custom.get()});
    // Renaming to a free name moves the registration.
    custom->name = "renamed";
    library().renamePattern(custom.get(), "Name");
    EXPECT_EQ(pattern("renamed"), custom.get());
    EXPECT_EQ(pattern("mine"), nullptr);
    // A registered name is refused: "standard" keeps designating the
    // built-in pattern, which standard materials and loads look up.
    custom->name = "standard";
    EXPECT_THROW(library().renamePattern(custom.get(), "Name"), Exception);
    EXPECT_EQ(pattern("standard")->getKind(), 2);
    EXPECT_EQ(pattern("renamed"), custom.get());
    EXPECT_EQ(library().getRegisteredName(custom.get()), "renamed");
    custom.reset();
    EXPECT_EQ(pattern("renamed"), nullptr);
    EXPECT_EQ(listening.recorder.kinds, (ChangeKinds{MaterialLibrary::Added, MaterialLibrary::Removed}));
}

TEST_F(Library, MaterialsAreListedNewestFirstAndRemovedOnce) {
    Material* a = create("color", "A");
    Material* b = create("color", "B");
    Material* c = create("color", "C");
    std::vector<Material*> listed;
    library().listMaterials(listed);
    EXPECT_EQ(listed, (std::vector<Material*>{c, b, a}));
    Listening<MaterialLibrary::Change> listening(library());
    library().removeMaterial(b);
    library().removeMaterial(b);
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{MaterialLibrary::Removed});
    EXPECT_EQ(library().getMaterialCount(), 2u);
    listed.clear();
    library().listMaterials(listed);
    EXPECT_EQ(listed, (std::vector<Material*>{c, a}));
    library().removeMaterial(c);
    library().addMaterial(b);
    listed.clear();
    library().listMaterials(listed);
    EXPECT_EQ(listed, (std::vector<Material*>{b, a}));
    library().removeMaterial(a);
    listed.clear();
    library().listMaterials(listed);
    EXPECT_EQ(listed, std::vector<Material*>{b});
}

TEST_F(Library, ClearForgetsMaterialsAndCustomPatternsOnly) {
    Material* a = create("color", "A");
    Material* b = create("color", "B");
    auto custom = std::make_unique<LibraryPattern>("mine");
    custom->registerInLibrary();
    library().clear();
    EXPECT_EQ(library().getMaterialCount(), 0u);
    std::vector<Material*> listed;
    library().listMaterials(listed);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(a->getName(), "A"); // still alive
    EXPECT_EQ(b->getName(), "B");
    EXPECT_EQ(pattern("mine"), nullptr);
    for (const char* name : {"PBR", "standard", "color", "unlittexture", "text", "dynamictexture"})
        EXPECT_NE(pattern(name), nullptr) << name;
}

TEST_F(Library, FactoriesSetTheirValues) {
    Material* colour = library().createColorMaterial("red", CoreI::ColorAlpha(1, 0, 0, 0.5), true);
    EXPECT_EQ(colour->getPattern(), pattern("color"));
    EXPECT_EQ(colour->getProperty("color").getValueAsString(), "[1.000000, 0.000000, 0.000000, 0.500000]");
    Material* standard = library().createStandardMaterial(
        "std", ColorOrTexture(CoreI::Color(1, 0, 0)), ColorOrTexture(CoreI::Color(0, 1, 0)),
        ColorOrTexture(CoreI::Color(0, 0, 1)), ColorOrTexture(CoreI::Color(1, 1, 0)), 0.6, 0.1, true);
    EXPECT_EQ(standard->getProperty("diffuse").getValueAsString(), "COLOR([1.000000, 0.000000, 0.000000])");
    EXPECT_EQ(standard->getProperty("ambient").getValueAsString(), "COLOR([0.000000, 1.000000, 0.000000])");
    EXPECT_EQ(standard->getProperty("emissive").getValueAsString(), "COLOR([0.000000, 0.000000, 1.000000])");
    EXPECT_EQ(standard->getProperty("specular").getValueAsString(), "COLOR([1.000000, 1.000000, 0.000000])");
    EXPECT_EQ(standard->getProperty("shininess").getValueAsString(), "0.600000");
    EXPECT_EQ(standard->getProperty("transparency").getValueAsString(), "0.100000");
}

// Damaged counts fail with the serializer's message without reserving room
// for what they claim.
TEST_F(Library, HugeCountsInTheModuleSectionFail) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    std::vector<std::uint8_t> hugeCount(8, 0);
    hugeCount[5] = 1; // 2^40, little-endian
    const std::vector<Case> cases = {
        {"library", hugeCount, "unable to read an unsigned 32 bits integer"},
        {"image keys", hugeCount, "unable to read an unsigned 32 bits integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream stream(c.bytes);
        Core::Serializer serializer(&stream);
        try {
            if (std::string(c.what) == "library")
                library().read(serializer);
            else
                images().read(serializer);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.getMessage(), c.message);
        }
    }
}

TEST_F(Library, StoredListComesBackInOrderWithOldAndNewCounts) {
    Material* a = create("color", "A");
    Material* b = create("color", "B");
    Material* c = create("color", "C");
    MemoryStream stream;
    Core::Serializer writer(&stream);
    library().write(writer);
    // count, three ids, stored count
    ASSERT_EQ(stream.bytes.size(), 8u + 12u + 8u);
    struct Case {
        std::int32_t version;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> old;
    // Before 20000011 the count is 32-bit; before 19000061 nothing follows.
    old.insert(old.end(), stream.bytes.begin(), stream.bytes.begin() + 4);
    old.insert(old.end(), stream.bytes.begin() + 8, stream.bytes.begin() + 20);
    for (const Case& current : {Case{20020037, stream.bytes}, Case{19000060, old}}) {
        SCOPED_TRACE(current.version);
        library().clear();
        MemoryStream input(current.bytes);
        input.formatVersion = current.version;
        Core::Serializer reader(&input);
        Core::Serializer::EntityResolver resolver;
        reader.setResolver(&resolver);
        library().read(reader);
        EXPECT_TRUE(input.eof());
        reader.runAfterDeserializationCallbacks();
        std::vector<Material*> listed;
        library().listMaterials(listed);
        EXPECT_EQ(listed, (std::vector<Material*>{c, b, a}));
        EXPECT_EQ(library().getMaterialCount(), 3u);
    }
}

class ColorCache : public MaterialSession {};

TEST_F(ColorCache, OneMaterialPerExactColourNamedAfterIt) {
    ColorMaterialCache cache;
    Material* red = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    EXPECT_EQ(red->getName(), "Color #ff0000ff");
    EXPECT_EQ(red->getPattern(), pattern("color"));
    EXPECT_EQ(cache.getMaterial("other", CoreI::ColorAlpha(1, 0, 0, 1)), red);
    EXPECT_EQ(red->getName(), "Color #ff0000ff");
    Material* grey = cache.getMaterial("", CoreI::ColorAlpha(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(grey->getName(), "Color #7f7f7fff");
    Material* named = cache.getMaterial("paint", CoreI::ColorAlpha(0, 0, 1, 1));
    EXPECT_EQ(named->getName(), "paint");
    Material* nudged = cache.getMaterial("", CoreI::ColorAlpha(std::nextafter(0.5, 1.0), 0.5, 0.5, 1));
    EXPECT_NE(nudged, grey);
    EXPECT_EQ(library().getMaterialCount(), 4u);
    cache.clear();
    Material* again = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    EXPECT_NE(again, red);
    EXPECT_EQ(red->getName(), "Color #ff0000ff"); // the old one still exists
}

// The cache never hands out a material that was destroyed: by a deletion or
// by a session reset.
TEST_F(ColorCache, DestroyedMaterialsLeaveTheCache) {
    ColorMaterialCache& cache = module->getColorMaterialCache();
    Material* red = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    core->getDataBase().deleteEntities({red});
    Material* fresh = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    EXPECT_EQ(Core::lookupEntity(fresh->getId()), fresh);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_NE(fresh->getId(), 0u);
    core->resetSession(true);
    EXPECT_EQ(cache.size(), 0u);
    Material* afterReset = cache.getMaterial("", CoreI::ColorAlpha(1, 0, 0, 1));
    EXPECT_EQ(Core::lookupEntity(afterReset->getId()), afterReset);
    EXPECT_EQ(afterReset->getName(), "Color #ff0000ff");
}

TEST_F(Library, ModuleAnswers) {
    EXPECT_EQ(module->createEntity(11000), nullptr);
    EXPECT_EQ(module->createEntity(11004), nullptr);
    std::unique_ptr<Core::Entity> image(module->createEntity(11003));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTypeName(), "ImageRef");
    EXPECT_EQ(image->getId(), 0u);
    const std::vector<Core::UnitTestCase*> tests = module->getUnitTests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0]->getName(), "UndoMaterialCreation");
    EXPECT_EQ(tests[0]->getDescription(), "Undo material creation");
    EXPECT_EQ(tests[0]->getModuleName(), "Material");
    EXPECT_TRUE(tests[0]->run());
    EXPECT_EQ(module->getUnitTest(0), tests[0]);
    EXPECT_EQ(module->getUnitTest(-1), nullptr);
    EXPECT_EQ(module->getUnitTest(1), nullptr);
    EXPECT_EQ(core->findModule("Material"), module);
}

} // namespace
} // namespace Ormel::Mtl
