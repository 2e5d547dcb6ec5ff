// The material entity: construction and registration, pattern changes and
// their messages, equivalence, names, textures following replaced and
// removed images, its stream form (patternless and corrupt streams) and
// its destruction.

#include "MaterialTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Values/ColorOrTexture.h"
#include "Material/Values/ValueProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Core::Testing::MemoryStream;
using Testing::Listening;
using Testing::makeImage;
using Testing::MaterialSession;
using ChangeKinds = std::vector<std::int32_t>;

class MaterialEntity : public MaterialSession {
protected:
    // The material's stream form, as written by the material.
    std::vector<std::uint8_t> streamOf(const Material& material) {
        MemoryStream stream;
        Core::Serializer serializer(&stream);
        material.write(serializer);
        return stream.bytes;
    }

    // A factory-made material read from `bytes`, its deferred step run.
    Material* readBack(const std::vector<std::uint8_t>& bytes) {
        MemoryStream stream(bytes);
        Core::Serializer serializer(&stream);
        Core::Serializer::EntityResolver resolver;
        serializer.setResolver(&resolver);
        auto* material = static_cast<Material*>(module->createEntity(Material::typeCode));
        owned_.emplace_back(material);
        material->read(serializer);
        serializer.runAfterDeserializationCallbacks();
        return material;
    }

    std::string readFailure(const std::vector<std::uint8_t>& bytes) {
        try {
            readBack(bytes);
        } catch (const Exception& exception) {
            return exception.getMessage();
        }
        return "(read)";
    }

    void TearDown() override {
        owned_.clear();
        MaterialSession::TearDown();
    }

private:
    std::vector<std::unique_ptr<Material>> owned_;
};

// Where the 64-bit size of the value block lies in a material's stream: id,
// user-property count, name, pattern name.
std::size_t blockSizeOffset(const std::string& name, const std::string& patternName) {
    return 4 + 4 + 4 + name.size() + 4 + patternName.size();
}

TEST_F(MaterialEntity, RegisteredMaterialsJoinTheLibraryOthersDoNot) {
    Material* listed = create("standard", "a");
    EXPECT_NE(listed->getId(), 0u);
    auto unlisted = std::make_unique<Material>("b", pattern("standard"), false);
    Material* suspended = nullptr;
    {
        Core::UnregisteredEntityScope unregistered;
        suspended = library().createMaterial("c", pattern("standard"), true);
    }
    std::unique_ptr<Material> ownedSuspended(suspended);
    EXPECT_EQ(suspended->getId(), 0u);
    std::vector<Material*> materials;
    library().listMaterials(materials);
    EXPECT_EQ(materials, std::vector<Material*>{listed});
    EXPECT_EQ(library().getMaterialCount(), 1u);
}

TEST_F(MaterialEntity, SetPatternReplacesTheValuesOnceAndOnlyForAnotherPattern) {
    Material* material = create("standard");
    material->getProperty("shininess").set(0.9);
    Listening<Material::Change> listening(*material);
    material->setPattern(pattern("standard"));
    EXPECT_TRUE(listening.recorder.kinds.empty());
    EXPECT_EQ(material->getProperty("shininess").getValueAsString(), "0.900000");
    material->setPattern(pattern("color"));
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{Material::PatternChanged});
    EXPECT_EQ(material->getValues().size(), 1u);
    EXPECT_FALSE(material->getProperty("shininess").isBound());
    EXPECT_EQ(pattern("color")->listMaterials(), std::vector<Material*>{material});
    EXPECT_TRUE(pattern("standard")->listMaterials().empty());
}

TEST_F(MaterialEntity, EquivalenceComparesPatternsAndPrintedValues) {
    Material* a = create("color", "one");
    Material* b = create("color", "two");
    EXPECT_TRUE(a->isEquivalent(*b));
    a->getProperty("color").set(CoreI::ColorAlpha(0.5, 0, 0, 1));
    b->getProperty("color").set(CoreI::ColorAlpha(0.5 + 1e-8, 0, 0, 1));
    EXPECT_TRUE(a->isEquivalent(*b)); // six decimals printed
    b->getProperty("color").set(CoreI::ColorAlpha(0.6, 0, 0, 1));
    EXPECT_FALSE(a->isEquivalent(*b));
    Material* c = create("standard");
    EXPECT_FALSE(a->isEquivalent(*c));
    Material* patternless = library().createMaterial("none", nullptr, true);
    EXPECT_FALSE(patternless->isEquivalent(*a));
}

TEST_F(MaterialEntity, NamesAndProperties) {
    Material* material = create("standard", "");
    EXPECT_EQ(material->getDisplayName(), "Material " + std::to_string(material->getId()));
    Listening<Material::Change> listening(*material);
    ASSERT_TRUE(material->getProperty("Name").setValueAsString("\"steel\"", true, false));
    EXPECT_EQ(material->getName(), "steel");
    EXPECT_EQ(material->getProperty("Name").getValueAsString(), "\"steel\"");
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{Material::PropertyChanged});
    std::vector<Core::PropertyHandle> handles;
    material->listProperties(handles);
    std::vector<std::string> names;
    for (const Core::PropertyHandle& handle : handles)
        names.push_back(handle.getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "Name", "diffuse", "specular", "shininess", "transparency",
                                               "ambient", "emissive"}));
    EXPECT_FALSE(material->getProperty("nothing").isBound());
}

// Every texture kind follows a replaced image, then a removed one: colour or
// texture, coefficient or texture, and bare texture definitions.
TEST_F(MaterialEntity, EveryTextureKindFollowsReplacedAndRemovedImages) {
    ImageRef* old = images().addImage("old", makeImage(2, 2));
    ImageRef* replacement = images().addImage("new", makeImage(2, 2));
    const TextureDef onOld(old, {2, 2}, {0, 0}, 0);
    Material* standard = create("standard");
    standard->getProperty("diffuse").set(ColorOrTexture(onOld));
    Material* pbr = create("PBR");
    pbr->getProperty("metallic").set(CoeffOrTexture(onOld));
    pbr->getProperty("albedo").set(ColorOrTexture(CoreI::Color(1, 0, 0)));
    Material* unlit = create("unlittexture");
    unlit->getProperty("unlittexture").set(onOld);
    Material* text = create("text");
    text->getProperty("fonttexture").set(onOld);
    const std::vector<std::pair<Material*, const char*>> uses = {
        {standard, "diffuse"}, {pbr, "metallic"}, {unlit, "unlittexture"}, {text, "fonttexture"}};
    auto imageOf = [](Material* material, const char* name) {
        const Core::PropertyHandle handle = material->getProperty(name);
        switch (handle.getTypeCode()) {
        case Core::PropertyTypeCode::ColorOrTexture:
            return handle.get<ColorOrTexture>().getTexture().image;
        case Core::PropertyTypeCode::CoeffOrTexture:
            return handle.get<CoeffOrTexture>().getTexture().image;
        default:
            return handle.get<TextureDef>().image;
        }
    };
    Listening<Material::Change> listening(*standard);
    images().replaceImage(old, replacement);
    for (const auto& [material, name] : uses)
        EXPECT_EQ(imageOf(material, name), replacement) << name;
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{Material::PropertyChanged});
    images().removeImage(replacement);
    for (const auto& [material, name] : uses)
        EXPECT_EQ(imageOf(material, name), nullptr) << name;
    // The kinds stay textures.
    EXPECT_TRUE(standard->getProperty("diffuse").get<ColorOrTexture>().isTexture());
    EXPECT_TRUE(pbr->getProperty("metallic").get<CoeffOrTexture>().isTexture());
    EXPECT_TRUE(pbr->getProperty("albedo").get<ColorOrTexture>().isColor());
    // A deleted image leaves no texture pointing at it.
    ImageRef* doomed = images().addImage("doomed", makeImage(2, 2));
    unlit->getProperty("unlittexture").set(TextureDef(doomed, {1, 1}, {0, 0}, 0));
    core->getDataBase().deleteEntities({doomed});
    EXPECT_EQ(unlit->getProperty("unlittexture").get<TextureDef>().image, nullptr);
}

TEST_F(MaterialEntity, ModifiedImagesAreAnnouncedAndRecheckTransparency) {
    ImageRef* image = images().addImage("map", makeImage(2, 2));
    Material* material = create("standard");
    material->getProperty("diffuse").set(ColorOrTexture(TextureDef(image, {1, 1}, {0, 0}, 0)));
    EXPECT_FALSE(material->isTransparent());
    Listening<Material::Change> listening(*material);
    image->getImage().setPixel(0, 0, CoreI::ColorAlpha(1, 1, 1, 0));
    image->getImage().updateTransparency();
    image->markModified();
    EXPECT_EQ(listening.recorder.kinds, ChangeKinds{Material::PropertyChanged});
    EXPECT_TRUE(material->isTransparent());
}

TEST_F(MaterialEntity, StreamFormRoundTripsValuesAndImages) {
    ImageRef* image = images().addImage("map", makeImage(2, 2));
    Material* material = create("PBR", "brick");
    material->getProperty("albedo").set(ColorOrTexture(TextureDef(image, {3, 3}, {0.5, 0}, 1)));
    material->getProperty("roughness").set(CoeffOrTexture(0.7));
    Material* back = readBack(streamOf(*material));
    EXPECT_EQ(back->getName(), "brick");
    EXPECT_EQ(back->getPattern(), pattern("PBR"));
    EXPECT_TRUE(back->isEquivalent(*material));
    EXPECT_EQ(back->getProperty("albedo").get<ColorOrTexture>().getTexture().image, image);
}

// A material without pattern is written with an empty pattern name and no
// values and comes back as such.
TEST_F(MaterialEntity, PatternlessMaterialRoundTrips) {
    Material* material = library().createMaterial("bare", nullptr, true);
    const std::vector<std::uint8_t> bytes = streamOf(*material);
    std::uint64_t size = 1;
    std::memcpy(&size, bytes.data() + blockSizeOffset("bare", ""), sizeof size);
    EXPECT_EQ(size, 0u);
    Material* back = readBack(bytes);
    EXPECT_EQ(back->getPattern(), nullptr);
    EXPECT_TRUE(back->getValues().empty());
    EXPECT_EQ(back->getName(), "bare");
}

TEST_F(MaterialEntity, UnknownPatternFailsTheRestore) {
    class Gone : public MaterialPattern {
    public:
        std::string getName() const override { return "gone"; }
        std::int32_t getKind() const override { return 42; }
        std::string getVertexShaderCode() const override { return {}; }
        std::string getFragmentShaderCode() const override { return {}; }
    };
    Gone gone; // never registered
    Material material("m", &gone, false);
    const std::vector<std::uint8_t> bytes = streamOf(material);
    MemoryStream stream(bytes);
    Core::Serializer serializer(&stream);
    Material back{Core::Entity::Unregistered{}};
    back.read(serializer);
    EXPECT_EQ(back.getPattern(), nullptr);
    material.setPattern(nullptr);
    // The step's failure is logged by the serializer; the material is left as
    // it was.
    serializer.runAfterDeserializationCallbacks();
    EXPECT_EQ(back.getPattern(), nullptr);
    EXPECT_TRUE(back.getValues().empty());
}

// Damaged sizes fail with the serializer's message and reserve nothing for
// the bytes they claim.
TEST_F(MaterialEntity, CorruptValueBlocksFail) {
    Material* material = create("standard", "s");
    const std::vector<std::uint8_t> bytes = streamOf(*material);
    const std::size_t offset = blockSizeOffset("s", "standard");
    std::vector<std::uint8_t> huge = bytes;
    const std::uint64_t claimed = std::uint64_t(1) << 40;
    std::memcpy(huge.data() + offset, &claimed, sizeof claimed);
    EXPECT_EQ(readFailure(huge), "unable to read an unsigned 8 bits integer");
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 10);
    EXPECT_EQ(readFailure(truncated), "unable to read an unsigned 8 bits integer");
    std::vector<std::uint8_t> noSize(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset) + 3);
    EXPECT_EQ(readFailure(noSize), "unable to read an unsigned 64 bits integer");
}

TEST_F(MaterialEntity, DeletionLeavesTheLibraryAndTellsReceivers) {
    Material* material = create("standard");
    Listening<MaterialLibrary::Change> libraryListening(library());
    auto* recorder = new Testing::KindRecorder<Material::Change>();
    std::unique_ptr<Testing::KindRecorder<Material::Change>> ownedRecorder(recorder);
    material->attach(recorder);
    core->getDataBase().deleteEntities({material});
    EXPECT_EQ(recorder->kinds, ChangeKinds{Material::Deleting});
    EXPECT_EQ(libraryListening.recorder.kinds, ChangeKinds{MaterialLibrary::Removed});
    EXPECT_EQ(library().getMaterialCount(), 0u);
    EXPECT_TRUE(pattern("standard")->listMaterials().empty());
}

// Projects of format 1050899 and older stored materials under code 5027.
TEST_F(MaterialEntity, OldTypeCodeIsTranslatedOnlyInOldProjects) {
    Material* material = create("color", "old");
    std::vector<std::uint8_t> bytes = {0xa3, 0x13, 0, 0}; // 5027
    std::vector<std::uint8_t> body = streamOf(*material);
    // Streams that old carry no user properties: the count goes.
    body.erase(body.begin() + 4, body.begin() + 8);
    bytes.insert(bytes.end(), body.begin(), body.end());
    struct Case {
        std::int32_t version;
        bool material;
    };
    for (const Case c : {Case{1050899, true}, Case{1050900, false}}) {
        SCOPED_TRACE(c.version);
        MemoryStream stream(bytes);
        stream.formatVersion = c.version;
        Core::Serializer serializer(&stream);
        std::unique_ptr<Core::Entity> entity(Core::readEntity(serializer));
        EXPECT_EQ(entity != nullptr && entity->isKindOf(Material::typeCode), c.material);
        serializer.runAfterDeserializationCallbacks();
    }
}

TEST_F(MaterialEntity, CloningIsRefused) {
    Material* material = create("color");
    EXPECT_THROW(Core::cloneEntity(material), ExceptionCore);
}

} // namespace
} // namespace Ormel::Mtl
