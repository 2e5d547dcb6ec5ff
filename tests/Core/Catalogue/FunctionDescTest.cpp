#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Events/Receiver.h"

#include "Core/Catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Core {
namespace {

using Testing::messageOf;

std::unique_ptr<ParameterDesc> parameter(const std::string& name, bool optional = false,
                                         const std::string& defaultValue = std::string()) {
    auto made = std::make_unique<ParameterDesc>();
    made->name = name;
    made->optional = optional;
    made->defaultValue = defaultValue;
    return made;
}

std::unique_ptr<PresetDesc> preset(const std::string& name, const std::string& maxSag, bool user = false) {
    auto made = std::make_unique<PresetDesc>();
    made->name = name;
    made->user = user;
    made->values["maxSag"] = maxSag;
    return made;
}

std::vector<std::string> namesOf(const std::vector<ParameterDesc*>& parameters) {
    std::vector<std::string> names;
    for (const ParameterDesc* p : parameters)
        names.push_back(p->name);
    return names;
}

// Counts the message-less notifications and runs an optional probe on each.
class Notifications : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        EXPECT_EQ(message, nullptr);
        ++count;
        if (probe)
            probe();
    }
    int count = 0;
    std::function<void()> probe;
};

TEST(Stability, TextsAndNames) {
    const std::pair<const char*, int32_t> accepted[] = {
        {"development", 0}, {"Experimental", 1}, {"BETA", 2}, {"Stable", 3}, {"deprecated", 4}, {"obsolete", 5},
    };
    for (const auto& [text, code] : accepted)
        EXPECT_EQ(parseStability(text), code) << text;
    EXPECT_EQ(messageOf([] { parseStability("Stabel"); }), "Unknown stability state : Stabel");
    EXPECT_EQ(messageOf([] { parseStability(""); }), "Unknown stability state : ");

    EXPECT_EQ(stabilityName(0), "Development");
    EXPECT_EQ(stabilityName(5), "Obsolete");
    EXPECT_EQ(stabilityName(7), "Unknown");
    EXPECT_EQ(stabilityName(-1), "Unknown");

    EXPECT_EQ(parseToolbarPosition("none"), 0);
    EXPECT_EQ(parseToolbarPosition("midleft"), 1);
    EXPECT_EQ(parseToolbarPosition("midright"), 2);
    EXPECT_EQ(parseToolbarPosition("right"), 3);
    for (const char* wrong : {"left", "Right", ""})
        EXPECT_EQ(messageOf([&] { parseToolbarPosition(wrong); }), "Position not valid") << wrong;
}

TEST(FunctionDesc, ParameterGroupsAreRenumberedOnRemoval) {
    FunctionDesc function("tessellate");
    EXPECT_EQ(function.addParameter(parameter("root"), ""), 0);
    EXPECT_EQ(function.addParameter(parameter("maxSag"), ""), 1);
    EXPECT_EQ(function.addParameter(parameter("maxLength", true, "-1"), "advanced"), 2);
    EXPECT_EQ(function.addParameter(parameter("maxAngle", true, "-1"), "advanced"), 3);
    EXPECT_EQ(function.getParameterGroupNames(), (std::vector<std::string>{"", "advanced"}));
    EXPECT_EQ(function.getParameterGroups(), (std::vector<std::vector<int32_t>>{{0, 1}, {2, 3}}));

    function.removeParameter(0);
    EXPECT_EQ(namesOf(function.getRequiredParameters()), (std::vector<std::string>{"maxSag"}));
    EXPECT_EQ(function.getParameterGroups(), (std::vector<std::vector<int32_t>>{{0}, {1, 2}}));

    function.removeParameter(1);
    EXPECT_EQ(function.getParameterGroups(), (std::vector<std::vector<int32_t>>{{0}, {1}}));
    EXPECT_EQ(function.getParameters()[1]->name, "maxAngle");
    EXPECT_THROW(function.removeParameter(2), Exception);
}

TEST(FunctionDesc, RequiredAndOptionalKeepDeclarationOrder) {
    FunctionDesc function("f");
    function.addParameter(parameter("first", true, "1"), "");
    function.addParameter(parameter("second"), "");
    function.addParameter(parameter("third", true, "\"x\""), "");
    EXPECT_EQ(namesOf(function.getRequiredParameters()), (std::vector<std::string>{"second"}));
    EXPECT_EQ(namesOf(function.getOptionalParameters()), (std::vector<std::string>{"first", "third"}));

    EventDesc event("selectionChanged");
    EXPECT_EQ(event.addParameter(parameter("a", true, "0")), 1);
    EXPECT_EQ(event.addParameter(parameter("b")), 2);
    EXPECT_EQ(namesOf(event.getRequiredParameters()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(namesOf(event.getOptionalParameters()), (std::vector<std::string>{"a"}));
}

TEST(FunctionDesc, ScriptSignature) {
    FunctionDesc f("f");
    f.addParameter(parameter("a"), "");
    f.addParameter(parameter("b", true, "2"), "");
    EXPECT_EQ(f.getScriptSignature(), "def f(a, b = 2):");
    EXPECT_EQ(FunctionDesc("g").getScriptSignature(), "def g():");

    FunctionDesc importScene("importScene");
    importScene.addParameter(parameter("fileName"), "");
    importScene.addParameter(parameter("root", true, "0"), "");
    EXPECT_EQ(importScene.getScriptSignature(), "def importScene(fileName, root = 0):");
    EXPECT_EQ(importScene.getAutoValueFunctionName("Size"), "getAutoValuesForimportSceneUsingSize");
    EXPECT_EQ(importScene.getPreviewUpdateName(), "importScenePreviewUpdate");
}

TEST(FunctionDesc, ReturnsAreReplacedAndRemovedByIndex) {
    FunctionDesc function("f");
    function.addReturn(parameter("a"));
    function.addReturn(parameter("b"));
    function.setReturn(0, parameter("c"));
    function.setReturn(2, parameter("d"));
    function.removeReturn(1);
    ASSERT_EQ(function.getReturns().size(), 2u);
    EXPECT_EQ(function.getReturns()[0]->name, "c");
    EXPECT_EQ(function.getReturns()[1]->name, "d");
    EXPECT_THROW(function.setReturn(5, parameter("e")), Exception);
}

TEST(FunctionDesc, PresetsNotifyOnAddAndBeforeRemoval) {
    FunctionDesc function("tessellate");
    Notifications notifications;
    function.attach(&notifications);

    PresetDesc* high = function.addPreset(preset("High", "0.1"));
    PresetDesc* medium = function.addPreset(preset("Medium", "0.2"));
    function.addPreset(preset("Medium", "0.3"));
    EXPECT_EQ(notifications.count, 3);
    EXPECT_EQ(function.getPresets().size(), 3u) << "names need not be unique";
    function.setDefaultPreset(medium);

    // Receivers are told while the preset is still held.
    notifications.probe = [&] {
        ASSERT_EQ(function.getPresets().size(), 3u);
        EXPECT_EQ(function.getPresets()[1]->values.at("maxSag"), "0.2");
    };
    function.removePreset(medium);
    notifications.probe = nullptr;
    EXPECT_EQ(notifications.count, 4);
    EXPECT_EQ(function.getDefaultPreset(), nullptr);
    ASSERT_EQ(function.getPresets().size(), 2u);
    EXPECT_EQ(function.getPresets()[1]->values.at("maxSag"), "0.3");

    PresetDesc foreign;
    EXPECT_EQ(messageOf([&] { function.removePreset(&foreign); }), "Preset not found");
    EXPECT_EQ(messageOf([&] { function.removePreset(medium); }), "Preset not found");
    EXPECT_EQ(messageOf([&] { function.setDefaultPreset(&foreign); }), "Preset not found");
    EXPECT_EQ(notifications.count, 4);
    EXPECT_EQ(function.getPresets().size(), 2u);

    function.setDefaultPreset(high);
    function.detach(&notifications, true);
}

TEST(FunctionDesc, CloneCopiesDescriptionButNotBindings) {
    auto module = std::make_unique<ModuleDesc>("Algo", false);
    FunctionDesc function("tessellate");
    function.displayName = "Tessellate";
    function.description = "Makes triangles";
    function.scriptable = false;
    function.guiable = false;
    function.previewable = true;
    function.state = Stability::Beta;
    function.deprecationMessage = "use tessellate2";
    function.logName = "tess";
    function.module = module.get();
    function.undoRedo = false;
    function.addParameter(parameter("root"), "");
    function.addParameter(parameter("maxSag", true, "0.1"), "advanced");
    function.addReturn(parameter("count"));
    function.addAutoValue({"Size", true, false});
    function.callback = [] {};
    function.previewStartCallback = [] {};
    function.addPreset(preset("High", "0.1"));
    PresetDesc* medium = function.addPreset(preset("Medium", "0.2"));
    function.setDefaultPreset(medium);
    Notifications notifications;
    function.attach(&notifications);

    const std::unique_ptr<FunctionDesc> copy = function.clone();
    EXPECT_EQ(copy->name, "tessellate");
    EXPECT_EQ(copy->description, "Makes triangles");
    EXPECT_FALSE(copy->scriptable);
    EXPECT_FALSE(copy->guiable);
    EXPECT_TRUE(copy->previewable);
    EXPECT_EQ(copy->state, Stability::Beta);
    EXPECT_EQ(copy->deprecationMessage, "use tessellate2");
    EXPECT_EQ(copy->logName, "tess");
    EXPECT_EQ(copy->module, module.get());
    EXPECT_FALSE(copy->undoRedo);
    EXPECT_EQ(copy->getParameterGroups(), function.getParameterGroups());
    EXPECT_EQ(copy->getParameterGroupNames(), function.getParameterGroupNames());
    ASSERT_EQ(copy->getParameters().size(), 2u);
    EXPECT_NE(copy->getParameters()[1].get(), function.getParameters()[1].get());
    EXPECT_EQ(copy->getParameters()[1]->defaultValue, "0.1");
    ASSERT_EQ(copy->getReturns().size(), 1u);

    EXPECT_EQ(copy->displayName, "");
    EXPECT_TRUE(copy->getAutoValues().empty());
    EXPECT_TRUE(copy->getAutoValueCallbacks().empty());
    EXPECT_EQ(copy->callback, nullptr);
    EXPECT_EQ(copy->previewStartCallback, nullptr);
    EXPECT_EQ(copy->getReceiverCount(), 0u);

    ASSERT_EQ(copy->getPresets().size(), 2u);
    EXPECT_EQ(copy->getDefaultPreset(), copy->getPresets()[1].get());
    copy->getPresets()[1]->values["maxSag"] = "9";
    EXPECT_EQ(medium->values.at("maxSag"), "0.2");
    copy->removePreset(copy->getDefaultPreset());
    EXPECT_EQ(function.getDefaultPreset(), medium);
    EXPECT_EQ(notifications.count, 0);
    function.detach(&notifications, true);

    // A source without default preset gives a clone without one.
    FunctionDesc plain("plain");
    plain.addPreset(preset("Only", "1"));
    EXPECT_EQ(plain.clone()->getDefaultPreset(), nullptr);
}

TEST(PresetDesc, CopyIsIndependent) {
    PresetDesc source;
    source.name = "Fine";
    source.user = true;
    source.module = "Algo";
    source.function = "tessellate";
    source.values["maxSag"] = "0.05";
    PresetDesc copy(source);
    copy.values["maxSag"] = "1";
    copy.values["extra"] = "2";
    EXPECT_EQ(copy.name, "Fine");
    EXPECT_TRUE(copy.user);
    EXPECT_EQ(copy.function, "tessellate");
    EXPECT_EQ(source.values, (std::map<std::string, std::string>{{"maxSag", "0.05"}}));
}

TEST(ParameterDesc, CloneCopiesEverythingButSharesTheType) {
    BaseTypeDesc doubleType("Double");
    ParameterDesc original;
    original.name = "maxSag";
    original.optional = true;
    original.defaultValue = "0.1";
    original.type = &doubleType;
    original.state = Stability::Deprecated;
    original.values.emplace_back("fine", "0.01");
    original.setAttribute("unit", "mm");
    const std::unique_ptr<ParameterDesc> copy = original.clone();
    EXPECT_EQ(copy->type, &doubleType);
    EXPECT_EQ(copy->values, original.values);
    EXPECT_EQ(copy->getAttribute("unit"), "mm");
    EXPECT_EQ(copy->state, Stability::Deprecated);
    copy->setAttribute("unit", "cm");
    copy->values.clear();
    EXPECT_EQ(original.getAttribute("unit"), "mm");
    EXPECT_EQ(original.values.size(), 1u);
}

} // namespace
} // namespace Ormel::Core
