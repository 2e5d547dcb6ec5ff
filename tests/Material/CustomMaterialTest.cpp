// Custom shader patterns: uniforms and their property codes, code texts kept
// through project files and undo, receivers told of changes, and deletion of
// a pattern that materials still use.

#include "MaterialTestSupport.h"

#include "Core/CoreProcessTestSupport.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/SystemTestSupport.h"
#include "Core/Undo/UndoRedoManager.h"
#include "ErrorMessages.h"
#include "Material/MaterialI/Impl.h"
#include "Material/Patterns/CustomMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::MaterialSession;
using Tests::messageOf;

class CustomPattern : public MaterialSession {
protected:
    CustomMaterial* make(const std::string& name) {
        return dynamic_cast<CustomMaterial*>(
            Core::getEntity(MaterialI::Impl::createCustomMaterialPattern(CoreI::String(name))));
    }
    std::vector<std::string> parameterNames(CustomMaterial& pattern) {
        std::vector<Core::PropertyHandle> handles;
        pattern.listParameters(handles);
        std::vector<std::string> names;
        for (const Core::PropertyHandle& handle : handles)
            names.push_back(handle.getName());
        return names;
    }
};

// Messages sent by an emitter, empty ones included.
class Counter : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        ++count;
        empty += message == nullptr ? 1 : 0;
    }
    int count = 0;
    int empty = 0;
};

TEST_F(CustomPattern, UniformTypesGiveTheCodesOfTheValuesTheyStandFor) {
    struct Case {
        std::int32_t uniformType;
        std::int32_t propertyCode;
    };
    // The three texture types are published one below the codes of the
    // parameters of the built-in patterns (texture 33, colour or texture 34,
    // coefficient or texture 35).
    const Case cases[] = {{2, 2},   {9, 9},   {11, 11}, {13, 13}, {14, 14}, {15, 15},
                          {21, 21}, {22, 22}, {32, 33}, {33, 34}, {34, 35}};
    CustomMaterial* pattern = make("Codes");
    for (const Case& c : cases) {
        const std::string name = "u" + std::to_string(c.uniformType);
        MaterialI::Impl::addUniformProperty(pattern->getId(), CoreI::String(name), c.uniformType);
        EXPECT_EQ(pattern->findUserProperty(name).getTypeCode(), c.propertyCode) << name;
    }
    // A material's colour-or-texture uniform is a parameter like the others.
    Material* material = library().createMaterial("m", pattern, true);
    EXPECT_EQ(material->getProperty("u33").getTypeCode(), 34);
    // Outside the enumeration, refused by the body itself (the journal may
    // not be recording).
    for (std::int32_t bad : {0, 3, 35, -1}) {
        EXPECT_EQ(messageOf([&] {
                      MaterialI::Impl::addUniformProperty(pattern->getId(), CoreI::String("x"), bad);
                  }),
                  "invalid value " + std::to_string(bad) + " for enum type Material.ShaderUniformType");
    }
    EXPECT_FALSE(pattern->findUserProperty("x").isBound());
}

TEST_F(CustomPattern, NamesFallbackAndRegistration) {
    CustomMaterial* toon = make("Toon");
    EXPECT_EQ(toon->getName(), "Toon");
    EXPECT_EQ(library().getPattern("Toon"), toon);
    EXPECT_TRUE(parameterNames(*toon).empty());
    CustomMaterial* unnamed = make("");
    EXPECT_EQ(unnamed->getName(), "CustomMaterial " + std::to_string(unnamed->getId()));
    EXPECT_EQ(library().getPattern(unnamed->getName()), unnamed);

    const std::size_t entities = core->getDataBase().listEntities().size();
    EXPECT_EQ(messageOf([&] { make("PBR"); }), "Material pattern with this name (PBR) already exists !");
    EXPECT_EQ(core->getDataBase().listEntities().size(), entities) << "the refused pattern stays";

    // Same name and type twice: one property, one parameter; another type
    // is refused and records nothing.
    toon->addUniform("b", 13);
    toon->addUniform("a", 14);
    toon->addUniform("b", 13);
    EXPECT_EQ(parameterNames(*toon), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(messageOf([&] { toon->addUniform("b", 14); }),
              "the user property 'b' already exists with a different type");
    toon->addUserProperty("plain", 0);
    EXPECT_EQ(parameterNames(*toon), (std::vector<std::string>{"b", "a"}));
    Material* material = library().createMaterial("m", toon, true);
    EXPECT_TRUE(material->isTransparent());
}

TEST_F(CustomPattern, CodeChangesNotifyAndAreBounded) {
    CustomMaterial* pattern = make("Notified");
    Counter counter;
    pattern->attach(&counter);
    MaterialI::Impl::setFragmentShader(pattern->getId(), CoreI::String("void main() {}"));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.empty, 1);
    EXPECT_EQ(pattern->getFragmentShaderCode(), "void main() {}");
    const std::string huge((1 << 20) + 1, 'x');
    EXPECT_EQ(messageOf([&] { MaterialI::Impl::setVertexShader(pattern->getId(), CoreI::String(huge)); }),
              "shader code larger than 1 MiB (1048577 bytes)");
    EXPECT_EQ(pattern->getVertexShaderCode(), "");
    pattern->detach(&counter, false);
}

TEST_F(CustomPattern, ProjectKeepsCodesUniformsAndTheirOrder) {
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "custom.olm";
    CustomMaterial* pattern = make("Toon");
    const std::string vertex = "// \"quoted\" \\ and\nvoid main() {}\n";
    pattern->setVertexShaderCode(vertex);
    pattern->setFragmentShaderCode("out vec4 c;");
    MaterialI::Impl::addUniformProperty(pattern->getId(), CoreI::String("b"), 13);
    MaterialI::Impl::addUniformProperty(pattern->getId(), CoreI::String("a"), 33);
    Material* material = library().createMaterial("m", pattern, true);
    material->getProperty("b").setValueAsString("0.25", false, false);
    const std::uint32_t patternId = pattern->getId();
    const std::uint32_t materialId = material->getId();
    Core::OrmelFile(path).save();
    core->resetSession(true);
    EXPECT_EQ(library().getPattern("Toon"), nullptr);
    Core::OrmelFile(path).load();

    auto* loaded = dynamic_cast<CustomMaterial*>(Core::getEntity(patternId));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(library().getPattern("Toon"), loaded);
    EXPECT_EQ(loaded->getVertexShaderCode(), vertex);
    EXPECT_EQ(loaded->getFragmentShaderCode(), "out vec4 c;");
    EXPECT_EQ(parameterNames(*loaded), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(loaded->findUserProperty("a").getTypeCode(), 34);
    auto* back = dynamic_cast<Material*>(Core::getEntity(materialId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPattern(), loaded);
    EXPECT_EQ(back->getProperty("b").getValueAsString(), "0.25");
}

// The material is older than its pattern: its values are read back once the
// pattern knows its uniforms, whatever order the load reads them in.
TEST_F(CustomPattern, AMaterialOlderThanItsPatternKeepsItsValues) {
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "older.olm";
    Material* material = create("standard", "older");
    CustomMaterial* pattern = make("Later");
    pattern->addUniform("gain", 13);
    material->setPattern(pattern);
    material->getProperty("gain").setValueAsString("0.75", false, false);
    const std::uint32_t id = material->getId();
    Core::OrmelFile(path).save();
    core->resetSession(true);
    Core::OrmelFile(path).load();
    auto* back = dynamic_cast<Material*>(Core::getEntity(id));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getPattern(), nullptr);
    EXPECT_EQ(back->getProperty("gain").getValueAsString(), "0.75");
}

TEST_F(CustomPattern, DeletingAPatternInUseLeavesAProjectThatSavesAndLoads) {
    Core::Testing::ScratchFolder folder;
    const std::string path = folder / "deleted.olm";
    CustomMaterial* pattern = make("Gone");
    pattern->addUniform("u", 13);
    Material* first = library().createMaterial("first", pattern, true);
    Material* second = library().createMaterial("second", pattern, true);
    {
        Testing::Listening<Material::Change> firstHeard(*first);
        Testing::Listening<Material::Change> secondHeard(*second);
        core->getDataBase().deleteEntities({pattern});
        // Once each: the pattern change, then the property hook around it.
        const std::vector<std::int32_t> heard{Material::PatternChanged, Material::PropertyChanged};
        EXPECT_EQ(firstHeard.recorder.kinds, heard);
        EXPECT_EQ(secondHeard.recorder.kinds, heard);
    }
    EXPECT_EQ(library().getPattern("Gone"), nullptr);
    EXPECT_EQ(first->getPattern(), nullptr);
    EXPECT_EQ(second->getPattern(), nullptr);
    const std::uint32_t firstId = first->getId();
    Core::OrmelFile(path).save();
    Core::OrmelFile(path).load();
    auto* back = dynamic_cast<Material*>(Core::getEntity(firstId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPattern(), nullptr);
    EXPECT_EQ(library().getMaterialCount(), 2u);
}

// A session reset destroys patterns and materials in any order: no material
// may keep a pointer to a pattern that is gone.
TEST_F(CustomPattern, ResetWithMaterialsOnAPatternEndsCleanly) {
    CustomMaterial* pattern = make("Reset");
    for (int i = 0; i < 3; ++i)
        library().createMaterial("m", pattern, true);
    core->resetSession(true);
    EXPECT_EQ(library().getPattern("Reset"), nullptr);
    EXPECT_EQ(library().getMaterialCount(), 0u);
}

void codeChangesAreUndone() {
    Core::Testing::ChildChecks checks;
    Core::Testing::StartFolder folder;
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->start("OrmelStudio", "2020.2.2.18", "");
    OrmelMaterial::instance();
    core->getProperty("EnableUndoRedo").setValueAsString("True", true, false);
    Core::UndoRedoManager& manager = core->getUndoRedoManager();
    auto* pattern = new CustomMaterial("Undone", true);
    pattern->setVertexShaderCode("first");
    {
        Core::UndoRedoStep* step = manager.beginStep("Set code");
        pattern->setVertexShaderCode("second");
        manager.endStep(step, false);
    }
    manager.undo(1);
    checks.expectEqual(pattern->getVertexShaderCode(), "first", "undo restores the code");
    manager.redo(1);
    checks.expectEqual(pattern->getVertexShaderCode(), "second", "redo sets it again");

    // A deleted pattern comes back from the undo with its code, under its name.
    const std::uint32_t id = pattern->getId();
    {
        Core::UndoRedoStep* step = manager.beginStep("Delete pattern");
        core->getDataBase().deleteEntities({pattern});
        manager.endStep(step, false);
    }
    MaterialLibrary& library = OrmelMaterial::instance()->getLibrary();
    checks.expect(library.getPattern("Undone") == nullptr, "deleted");
    manager.undo(1);
    auto* back = dynamic_cast<CustomMaterial*>(Core::lookupEntity(id));
    checks.expect(back != nullptr && library.getPattern("Undone") == back,
                  "undo registers the pattern again");
    if (back != nullptr)
        checks.expectEqual(back->getVertexShaderCode(), "second", "undo keeps the code");
    checks.finish();
}

TEST(CustomPatternUndoDeathTest, CodeChangesAreUndone) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(codeChangesAreUndone());
}

} // namespace
} // namespace Ormel::Mtl
