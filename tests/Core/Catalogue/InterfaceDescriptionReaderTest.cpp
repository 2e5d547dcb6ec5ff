#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "SourcePaths.h"
#include "Core/Catalogue/DescriptionFixtures.h"
#include "Core/LogTestSupport.h"

namespace Ormel::Core {
namespace {


std::string fixtureText(const std::string& name) {
    std::ifstream stream(Testing::descriptionFixture(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// The compiled-in texts the fixtures include.
const DescriptionTexts& standardTexts() {
    static const DescriptionTexts texts{{"Core", fixtureText("core.xml")}, {"Geom", fixtureText("geom.xml")}};
    return texts;
}

std::unique_ptr<ModuleDesc> readModule(const std::string& text, const DescriptionTexts& texts = standardTexts()) {
    auto module = std::make_unique<ModuleDesc>("Fresh", false);
    ModuleDescReader(*module).readText(text, texts);
    return module;
}

// A module named M including Core, with `body` as the rest of its content.
std::unique_ptr<ModuleDesc> readBody(const std::string& body) {
    return readModule(R"(<module name="M"><include module="Core"/>)" + body + "</module>");
}

const ParameterDesc& onlyParameter(const ModuleDesc& module) {
    const FunctionDesc* function = module.findFunction("f");
    EXPECT_NE(function, nullptr);
    EXPECT_EQ(function->getParameters().size(), 1u);
    return *function->getParameters().at(0);
}

using Testing::ConsoleText;

TEST(InterfaceDescriptionReaderTest, DocumentElementFillsTheModuleWithDefaults) {
    const auto plain = readModule(R"(<module name="Plain"/>)");
    EXPECT_EQ(plain->name, "Plain");
    EXPECT_EQ(plain->nameSpace, "Plain");
    EXPECT_EQ(plain->version, "2020.2.2.18");
    EXPECT_EQ(plain->state, Stability::Stable);
    EXPECT_FALSE(plain->exportSymbols);
    EXPECT_FALSE(plain->isPlugin);
    EXPECT_TRUE(plain->description.empty());
    EXPECT_TRUE(plain->getGroups().empty());

    // Any tag serves as the document element.
    const auto full = readModule(R"(<description name="Material" namespace="Mtl" version="7" state="EXPERIMENTAL"
        exportSymbols="TRUE" description="Materials &amp; textures" author="Team"/>)");
    EXPECT_EQ(full->name, "Material");
    EXPECT_EQ(full->nameSpace, "Mtl");
    EXPECT_EQ(full->version, "7");
    EXPECT_EQ(full->state, Stability::Experimental);
    EXPECT_TRUE(full->exportSymbols);
    EXPECT_EQ(full->description, "Materials & textures");
    EXPECT_EQ(full->author, "Team");
}

TEST(InterfaceDescriptionReaderTest, DecltypeKindIsTheFirstThatApplies) {
    const auto module = readBody(R"(
        <decltype name="Both" type="Int"><enum type="Long"><value name="A" value="1"/></enum></decltype>
        <decltype name="StructFirst"><list type="Int"/><struct><field name="a" type="Int"/></struct></decltype>
        <decltype name="Ints"><list type="Int"/></decltype>
        <decltype name="Triple"><array type="Double" size=" 3 "/></decltype>
        <decltype name="Plain" description="basic"/>
        <decltype name="Choice"><select>
            <type name="yes" type="Int" label="Yes"/><type name="no" type="String" default="n"/>
        </select></decltype>)");
    const auto kindOf = [&](const char* name) { return module->findType(name, true)->getKind(); };
    EXPECT_EQ(kindOf("Both"), TypeDesc::AliasKind);
    EXPECT_EQ(kindOf("StructFirst"), TypeDesc::StructKind);
    EXPECT_EQ(kindOf("Ints"), TypeDesc::ListKind);
    EXPECT_EQ(kindOf("Triple"), TypeDesc::ArrayKind);
    EXPECT_EQ(kindOf("Plain"), TypeDesc::BaseKind);
    EXPECT_EQ(kindOf("Choice"), TypeDesc::SelectKind);

    EXPECT_EQ(static_cast<const AliasTypeDesc*>(module->findType("Both", true))->target, "Int");
    const auto* array = static_cast<const ArrayTypeDesc*>(module->findType("Triple", true));
    EXPECT_EQ(array->size, 3);
    EXPECT_EQ(array->element, "Double");
    const auto* choice = static_cast<const SelectTypeDesc*>(module->findType("Choice", true));
    ASSERT_EQ(choice->choices.size(), 2u);
    EXPECT_EQ(choice->choices[0].name, "yes");
    EXPECT_EQ(choice->choices[0].label, "Yes");
    EXPECT_EQ(choice->choices[1].type, "String");
    EXPECT_EQ(choice->choices[1].defaultValue, "n");
    EXPECT_EQ(module->findType("Plain", true)->module, module.get());
}

TEST(InterfaceDescriptionReaderTest, EnumerationsAndStructuresKeepDocumentOrder) {
    const auto module = readBody(R"(
        <decltype name="Level"><enum type="Long">
            <value name="HIGH" value="2"/><value name="LOW" value=" -1 "/><value name="HIGH" value="2"/>
        </enum></decltype>
        <decltype name="Pair" description="two numbers"><struct>
            <field name="second" type="Double" default="1" disableValue="-1" displayName="Second"
                   description="the second">
                <value name="one" value="1"/><value name="two" value="2"/>
            </field>
            <field name="first" type="Int"/>
        </struct></decltype>)");
    const auto* level = static_cast<const EnumTypeDesc*>(module->findType("Level", true));
    EXPECT_EQ(level->underlyingType, "Long");
    EXPECT_EQ(level->names, (std::vector<std::string>{"HIGH", "LOW", "HIGH"}));
    EXPECT_EQ(level->values, (std::vector<int32_t>{2, -1, 2}));

    const auto* pair = static_cast<const StructTypeDesc*>(module->findType("Pair", true));
    ASSERT_EQ(pair->fields.size(), 2u);
    const StructTypeDesc::Field& second = pair->fields[0];
    EXPECT_EQ(second.name, "second");
    EXPECT_EQ(second.type, "Double");
    EXPECT_EQ(second.defaultValue, "1");
    EXPECT_EQ(second.disableValue, "-1");
    EXPECT_EQ(second.displayName, "Second");
    EXPECT_EQ(second.description, "the second");
    EXPECT_EQ(second.values, (std::vector<std::pair<std::string, std::string>>{{"one", "1"}, {"two", "2"}}));
    EXPECT_EQ(pair->fields[1].name, "first");
    EXPECT_TRUE(pair->fields[1].values.empty());
    EXPECT_EQ(pair->description, "two numbers");
}

TEST(InterfaceDescriptionReaderTest, DecltypeCommonAttributes) {
    const auto module = readBody(R"(
        <decltype name="Counted"/>
        <decltype name="Hidden" analytics="false" entityType="CAD_CURVE"/>
        <decltype name="Yes" analytics="yes"/>
        <decltype name="Ranged" type="Double" attributes=";minRange:0.;;maxRange:1.;"/>)");
    EXPECT_TRUE(module->findType("Counted", true)->analytics);
    EXPECT_FALSE(module->findType("Hidden", true)->analytics);
    EXPECT_EQ(module->findType("Hidden", true)->entityType, "CAD_CURVE");
    // Only "true" and "1" are true.
    EXPECT_FALSE(module->findType("Yes", true)->analytics);
    const TypeDesc* ranged = module->findType("Ranged", true);
    EXPECT_EQ(ranged->getAttributes(),
              (std::map<std::string, std::string>{{"maxRange", "1."}, {"minRange", "0."}}));
}

TEST(InterfaceDescriptionReaderTest, MalformedAttributePiecesAreLoggedAndSkipped) {
    const ConsoleText console;
    const auto module = readBody(R"(
        <decltype name="T" type="Double" attributes="a:1;b:2:3;c:;d:4"/>
        <function name="f"><parameters>
            <parameter name="p" type="Int" attributes="weight:2;loose"/>
        </parameters></function>)");
    EXPECT_EQ(module->findType("T", true)->getAttributes(),
              (std::map<std::string, std::string>{{"a", "1"}, {"d", "4"}}));
    EXPECT_EQ(onlyParameter(*module).getAttributes(), (std::map<std::string, std::string>{{"weight", "2"}}));
    const std::string logged = console.text();
    EXPECT_NE(logged.find("Malformed attribute b:2:3\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Malformed attribute c:\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Malformed attribute loose\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Malformed attribute a"), std::string::npos) << logged;
}

TEST(InterfaceDescriptionReaderTest, TypesAreKnownFromTheirDeclarationOn) {
    // An alias may name a type declared further down: names inside
    // declarations are resolved only when used.
    const auto module = readBody(R"(
        <decltype name="Early" type="Later"/>
        <decltype name="Later"/>
        <function name="f"><parameters><parameter name="p" type="Early"/></parameters></function>)");
    EXPECT_EQ(&onlyParameter(*module).type->resolve(*module), module->findType("Later", true));
}

TEST(InterfaceDescriptionReaderTest, RedeclaredTypeReplacesItForLaterReadings) {
    const auto module = readBody(R"(
        <decltype name="Size"/>
        <function name="before"><parameters><parameter name="p" type="Size"/></parameters></function>
        <decltype name="Size" type="Int"/>
        <function name="after"><parameters><parameter name="p" type="Size"/></parameters></function>)");
    const TypeDesc* before = module->findFunction("before")->getParameters()[0]->type;
    const TypeDesc* after = module->findFunction("after")->getParameters()[0]->type;
    EXPECT_EQ(before->getKind(), TypeDesc::BaseKind);
    EXPECT_EQ(after->getKind(), TypeDesc::AliasKind);
    EXPECT_EQ(module->findType("Size", true), after);
}

TEST(InterfaceDescriptionReaderTest, ConstantsResolveTheirType) {
    const auto module = readBody(R"(
        <constant name="Two" type="Int" value="2" description="two"/>
        <constant name="Two" type="Double" value="2.0"/>)");
    const ConstantDesc* two = module->findConstant("Two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->value, "2.0");
    EXPECT_EQ(two->type, module->findType("Double", true));
    EXPECT_TRUE(two->description.empty());
}

TEST(InterfaceDescriptionReaderTest, FunctionAttributesAndDefaults) {
    const auto module = readBody(R"(
        <function name="plain"/>
        <function name="full" displayName="Full" description="does all. really" state="obsolete"
                  scriptable="false" private="true" guiable="0" previewable="1" sync="True" toolbar="midright"
                  logName="FULL" scriptFile="full.py" vsScriptFile="full.json">
            <disableUndoRedo/><disableLogger/>
        </function>)");
    const FunctionDesc* plain = module->findFunction("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->module, module.get());
    EXPECT_TRUE(plain->scriptable);
    EXPECT_FALSE(plain->isPrivate);
    EXPECT_TRUE(plain->guiable);
    EXPECT_FALSE(plain->previewable);
    EXPECT_FALSE(plain->sync);
    EXPECT_EQ(plain->toolbar, ToolbarPosition::None);
    EXPECT_EQ(plain->state, Stability::Stable);
    EXPECT_TRUE(plain->undoRedo);
    EXPECT_FALSE(plain->loggerDisabled);

    const FunctionDesc* full = module->findFunction("full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->displayName, "Full");
    // Function descriptions are kept as written; only parameters are capitalised.
    EXPECT_EQ(full->description, "does all. really");
    EXPECT_EQ(full->state, Stability::Obsolete);
    EXPECT_FALSE(full->scriptable);
    EXPECT_TRUE(full->isPrivate);
    EXPECT_FALSE(full->guiable);
    EXPECT_TRUE(full->previewable);
    EXPECT_TRUE(full->sync);
    EXPECT_EQ(full->toolbar, ToolbarPosition::MidRight);
    EXPECT_EQ(full->logName, "FULL");
    EXPECT_EQ(full->scriptFile, "full.py");
    EXPECT_EQ(full->vsScriptFile, "full.json");
    EXPECT_FALSE(full->undoRedo);
    EXPECT_TRUE(full->loggerDisabled);
}

TEST(InterfaceDescriptionReaderTest, OnlyTheExactWordDeprecatedCarriesAMessage) {
    struct Case {
        const char* state;
        int32_t expected;
        const char* message;
    };
    for (const Case& c : {Case{"deprecated", Stability::Deprecated, "use g"},
                          Case{"Deprecated", Stability::Deprecated, ""}, Case{"beta", Stability::Beta, ""}}) {
        const auto module = readBody(std::string(R"(<function name="f" deprecationMessage="use g" state=")") +
                                     c.state + R"("/>)");
        const FunctionDesc* function = module->findFunction("f");
        EXPECT_EQ(function->state, c.expected) << c.state;
        EXPECT_EQ(function->deprecationMessage, c.message) << c.state;
    }
}

TEST(InterfaceDescriptionReaderTest, ParametersReturnsAndTheirGroups) {
    // Every child of parameters and returns is read, whatever its tag.
    const auto module = readBody(R"(
        <function name="f">
            <parameters>
                <parameter name="a" type="Int"/>
                <paramter name="b" type="Int"/>
            </parameters>
            <parameters group="advanced">
                <paremeter name="c" type="Double" optional="true" default="0.5"/>
            </parameters>
            <returns><field name="r1" type="Int"/><return name="r2" type="String"/></returns>
            <parameters><parameter name="d" type="Bool"/></parameters>
        </function>)");
    const FunctionDesc* function = module->findFunction("f");
    std::vector<std::string> names;
    for (const auto& parameter : function->getParameters())
        names.push_back(parameter->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(function->getParameterGroupNames(), (std::vector<std::string>{"", "advanced"}));
    EXPECT_EQ(function->getParameterGroups(), (std::vector<std::vector<int32_t>>{{0, 1, 3}, {2}}));
    ASSERT_EQ(function->getReturns().size(), 2u);
    EXPECT_EQ(function->getReturns()[0]->name, "r1");
    EXPECT_EQ(function->getReturns()[1]->type, module->findType("String", true));
}

TEST(InterfaceDescriptionReaderTest, ParameterAttributes) {
    const auto module = readBody(R"(
        <function name="f"><parameters>
            <parameter name="p" type="Int" displayName="P" description="first one. second one?  third! fourth"
                       state="beta" selection="true" disableValue="-1" desription="ignored">
                <value name="none" value="0"/><ignored/><value name="all" value="9"/>
            </parameter>
        </parameters></function>)");
    const ParameterDesc& parameter = onlyParameter(*module);
    EXPECT_EQ(parameter.displayName, "P");
    // Capitalised after ". ", "? " and "! " followed by one blank only.
    EXPECT_EQ(parameter.description, "First one. Second one?  third! Fourth");
    EXPECT_EQ(parameter.state, Stability::Beta);
    EXPECT_TRUE(parameter.selection);
    EXPECT_FALSE(parameter.optional);
    EXPECT_EQ(parameter.disableValue, "-1");
    EXPECT_EQ(parameter.values, (std::vector<std::pair<std::string, std::string>>{{"none", "0"}, {"all", "9"}}));
}

TEST(InterfaceDescriptionReaderTest, OptionalFlagIsTrueOnlyForTrueAndOne) {
    for (const auto& [text, optional] : std::vector<std::pair<std::string, bool>>{
             {"TRUE", true}, {"1", true}, {"true", true}, {"yes", false}, {"", false}}) {
        const auto module =
            readBody(R"(<function name="f"><parameters><parameter name="p" type="Int" default="3" optional=")" +
                     text + R"("/></parameters></function>)");
        EXPECT_EQ(onlyParameter(*module).optional, optional) << text;
    }
    // A misspelt attribute is ignored: not optional, so no default is needed.
    const auto misspelt =
        readBody(R"(<function name="f"><parameters><parameter name="p" type="Int" optionnal="true"/></parameters>
                    </function>)");
    EXPECT_FALSE(onlyParameter(*misspelt).optional);
}

// Which defaults are stored as quoted literals: optional ones whose type
// resolves to a type named String, others only when the String is the
// module's own.
TEST(InterfaceDescriptionReaderTest, DefaultsAreQuotedForTextTypes) {
    struct Case {
        const char* module; // "Own" declares its own String, "M" takes Core's
        const char* type;
        bool optional;
        const char* written; // as the XML attribute holds it
        const char* stored;
    };
    const Case cases[] = {
        {"M", "String", true, "", R"("")"},
        {"M", "String", true, R"(a &quot;b&quot; c:\d)", R"("a \"b\" c:\\d")"},
        {"M", "Int", true, "5", "5"},
        {"M", "Text", true, "x", R"("x")"},      // alias of an alias of String
        {"M", "String", false, "x", "x"},        // Core's String, seen from M
        {"M", "Core.String", false, "x", "x"},
        {"Own", "String", false, "x", R"("x")"}, // the module's own String
        {"Own", "Alias", false, "x", R"("x")"},
        {"Own", "String", true, "", R"("")"},
        {"Own", "Int", false, "7", "7"},
    };
    for (const Case& c : cases) {
        const std::string declarations = std::string(c.module) == "Own"
                                              ? R"(<decltype name="String"/><decltype name="Alias" type="String"/>)"
                                              : "";
        const auto module = readModule(std::string(R"(<module name=")") + c.module +
                                       R"("><include module="Core"/>)" + declarations +
                                       R"(<function name="f"><parameters><parameter name="p" type=")" + c.type +
                                       R"(" optional=")" + (c.optional ? "true" : "false") + R"(" default=")" +
                                       c.written + R"("/></parameters></function></module>)");
        EXPECT_EQ(onlyParameter(*module).defaultValue, c.stored) << c.module << " " << c.type << " " << c.written;
    }
}

TEST(InterfaceDescriptionReaderTest, PresetsAndDefaultPreset) {
    const auto module = readBody(R"(
        <function name="f">
            <parameters><parameter name="maxSag" type="Double"/></parameters>
            <presets default="Medium">
                <preset name="High" module="X" function="g">
                    <Parameter name="maxSag">0.1</Parameter>
                    <Parameter>skipped</Parameter>
                    <parameter name="maxSag">ignored</parameter>
                    <Parameter name="extra">1</Parameter>
                    <Parameter name="extra">2</Parameter>
                    <Parameter name="empty"/>
                </preset>
                <anything name="Medium"><Parameter name="maxSag">0.2</Parameter></anything>
                <preset name="Medium"/>
            </presets>
            <presets default="None"><preset name="Low"/></presets>
        </function>)");
    const FunctionDesc* function = module->findFunction("f");
    const auto& presets = function->getPresets();
    ASSERT_EQ(presets.size(), 4u);
    const PresetDesc& high = *presets[0];
    EXPECT_EQ(high.name, "High");
    EXPECT_FALSE(high.user);
    EXPECT_EQ(high.module, "X");
    EXPECT_EQ(high.function, "g");
    EXPECT_EQ(high.values,
              (std::map<std::string, std::string>{{"empty", ""}, {"extra", "2"}, {"maxSag", "0.1"}}));
    EXPECT_TRUE(presets[1]->module.empty());
    // The last preset whose name matches becomes the default.
    EXPECT_EQ(function->getDefaultPreset(), presets[2].get());
}

TEST(InterfaceDescriptionReaderTest, AutoValuesNeedAMethod) {
    const auto module = readBody(R"(
        <function name="f">
            <autovalue method="fromBox" auto="true"/>
            <autovalue auto="true"/>
            <autovalue method="fromSize" hidden="1"/>
        </function>)");
    const FunctionDesc* function = module->findFunction("f");
    const auto& autoValues = function->getAutoValues();
    ASSERT_EQ(autoValues.size(), 2u);
    EXPECT_EQ(autoValues[0].method, "fromBox");
    EXPECT_TRUE(autoValues[0].automatic);
    EXPECT_FALSE(autoValues[0].hidden);
    EXPECT_EQ(autoValues[1].method, "fromSize");
    EXPECT_FALSE(autoValues[1].automatic);
    EXPECT_TRUE(autoValues[1].hidden);
    EXPECT_EQ(function->getAutoValueCallbacks(), (std::vector<EntryPoint>{nullptr, nullptr}));
}

TEST(InterfaceDescriptionReaderTest, GroupsCollectTheirMembers) {
    const auto module = readBody(R"(
        <function name="top"/>
        <function name="twice" description="first"/>
        <function name="twice" description="second"/>
        <group name="empty"/>
        <group name="io" description="Input and output">
            <function name="load"/>
            <decltype name="Ignored"/>
        </group>
        <group name="io"><function name="save"/></group>
        <group name="described" description="Nothing yet"/>)");
    std::vector<std::string> groups;
    for (const GroupDesc* group : module->getGroups())
        groups.push_back(group->name);
    EXPECT_EQ(groups, (std::vector<std::string>{"", "described", "io"}));
    EXPECT_EQ(module->findGroup("")->getFunctions().size(), 2u);
    EXPECT_EQ(module->findFunction("twice")->description, "second");
    const GroupDesc* io = module->findGroup("io");
    EXPECT_EQ(io->description, "Input and output");
    ASSERT_EQ(io->getFunctions().size(), 2u);
    EXPECT_EQ(io->getFunctions()[0]->name, "load");
    EXPECT_EQ(io->getFunctions()[1]->name, "save");
    // Only module-level declarations count as types.
    EXPECT_EQ(module->findType("Ignored", false), nullptr);
    EXPECT_EQ(module->findGroup("described")->description, "Nothing yet");
}

TEST(InterfaceDescriptionReaderTest, ClassesEventsAndIncludedMembers) {
    const auto module = readBody(R"(
        <group name="g">
            <class name="Widget" displayName="W" state="deprecated" scriptable="false" guiable="false"
                   description="a widget" logName="WIDGET">
                <entryAttributes><a name="size" type="Int"/></entryAttributes>
                <attributes><x name="colour" type="String"/><y name="weight" type="Double"/></attributes>
                <methods><m name="draw"/><m name="hide"/></methods>
                <messages><m name="changed"/></messages>
                <disableUndoRedo/><disableLogger/>
            </class>
            <class name="Other" state="Beta"/>
            <event name="onChange" displayName="On change" description="changes">
                <parameters><p name="what" type="String"/></parameters>
                <parameters><p name="count" type="Int" optional="true" default="1"/></parameters>
            </event>
            <incfunction name="load" module="IO" function="importFile" sync="true" toolbar="right"
                         scriptable="false" private="1" guiable="false"><disableLogger/></incfunction>
            <incevent name="changed" module="Scene" eventname="onSceneChanged"/>
        </group>
        <incfunction name="plain" module="IO" function="f"/>)");
    const ClassDesc* widget = module->findClass("Widget");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->module, module.get());
    EXPECT_EQ(widget->displayName, "W");
    EXPECT_EQ(widget->state, Stability::Deprecated);
    EXPECT_FALSE(widget->scriptable);
    EXPECT_FALSE(widget->guiable);
    EXPECT_EQ(widget->description, "a widget");
    EXPECT_EQ(widget->logName, "WIDGET");
    ASSERT_EQ(widget->getEntryAttributes().size(), 1u);
    EXPECT_EQ(widget->getEntryAttributes()[0]->name, "size");
    ASSERT_EQ(widget->getAttributes().size(), 2u);
    EXPECT_EQ(widget->getAttributes()[1]->name, "weight");
    EXPECT_EQ(widget->methods, (std::vector<std::string>{"draw", "hide"}));
    EXPECT_EQ(widget->messages, (std::vector<std::string>{"changed"}));
    EXPECT_FALSE(widget->undoRedo);
    EXPECT_TRUE(widget->loggerDisabled);
    EXPECT_EQ(module->findClass("Other")->state, Stability::Beta);

    const EventDesc* event = module->findEvent("onChange");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->module, module.get());
    EXPECT_EQ(event->displayName, "On change");
    EXPECT_EQ(event->getParameters().size(), 2u);
    EXPECT_EQ(event->getOptionalParameters().size(), 1u);

    const GroupDesc* group = module->findGroup("g");
    ASSERT_EQ(group->getIncludedFunctions().size(), 1u);
    const GroupDesc::IncludedFunction& load = *group->getIncludedFunctions()[0];
    EXPECT_EQ(load.module, "IO");
    EXPECT_EQ(load.function, "importFile");
    EXPECT_TRUE(load.sync);
    EXPECT_EQ(load.toolbar, ToolbarPosition::Right);
    EXPECT_FALSE(load.scriptable);
    EXPECT_TRUE(load.isPrivate);
    EXPECT_FALSE(load.guiable);
    EXPECT_TRUE(load.loggerDisabled);
    ASSERT_EQ(group->getIncludedEvents().size(), 1u);
    EXPECT_EQ(group->getIncludedEvents()[0]->event, "onSceneChanged");
    EXPECT_EQ(group->getIncludedEvents()[0]->module, "Scene");

    const GroupDesc::IncludedFunction& plain = *module->findGroup("")->getIncludedFunctions().at(0);
    EXPECT_TRUE(plain.scriptable);
    EXPECT_TRUE(plain.guiable);
    EXPECT_FALSE(plain.loggerDisabled);
    EXPECT_EQ(plain.toolbar, ToolbarPosition::None);
}

TEST(InterfaceDescriptionReaderTest, IncludesArePrivateCopiesResolvedThroughPrefixes) {
    // M includes Geom (which includes Core) and Core: two copies of Core.
    const auto module = readModule(R"(<module name="M">
        <function name="f"><parameters>
            <parameter name="qualified" type="Core.String"/>
            <parameter name="point" type="Geom.Point3"/>
            <parameter name="unprefixed" type="Nowhere.Int"/>
            <parameter name="deep" type="Geom.Core.Bool"/>
        </parameters></function>
        <include module="Geom"/><include module="Core"/>
    </module>)");
    EXPECT_EQ(module->getIncludedModuleNames(), (std::vector<std::string>{"Core", "Geom"}));
    const ModuleDesc& core = *module->getIncludes().at("Core");
    const ModuleDesc& geom = *module->getIncludes().at("Geom");
    const ModuleDesc& geomCore = *geom.getIncludes().at("Core");
    EXPECT_NE(&core, &geomCore);
    EXPECT_EQ(core.version, "1.2.3");
    EXPECT_TRUE(core.exportSymbols);

    const auto& parameters = module->findFunction("f")->getParameters();
    EXPECT_EQ(parameters[0]->type, core.findType("String", true));
    EXPECT_EQ(parameters[1]->type, geom.findType("Point3", true));
    // A prefix naming no include is dropped.
    EXPECT_EQ(parameters[2]->type, core.findType("Int", true));
    EXPECT_EQ(parameters[3]->type, geomCore.findType("Bool", true));

    // Two readings never share copies.
    const auto other = readModule(R"(<module name="N"><include module="Core"/></module>)");
    EXPECT_NE(other->getIncludes().at("Core"), &core);
}

TEST(InterfaceDescriptionReaderTest, IncludeIsEnteredUnderTheNameItsDocumentGives) {
    const DescriptionTexts texts{{"Short", R"(<module name="LongName"><decltype name="T"/></module>)"}};
    const auto module = readModule(R"(<module name="M"><include module="Short"/>
        <constant name="c" type="T" value="1"/></module>)",
                                   texts);
    EXPECT_EQ(module->getIncludedModuleNames(), (std::vector<std::string>{"LongName"}));
    EXPECT_EQ(module->findConstant("c")->type->module->name, "LongName");
}

// Several readings under one shared-includes scope parse an include once,
// yet each still gets its own copy, and a text changed in the table is read
// anew.
TEST(InterfaceDescriptionReaderTest, SharedIncludesStillGivePrivateCopiesOfTheCurrentText) {
    DescriptionTexts texts{{"Base", R"(<module name="Base"><decltype name="T"/></module>)"}};
    const ModuleDescReader::SharedIncludes shared;
    const auto first = readModule(R"(<module name="A"><include module="Base"/></module>)", texts);
    const auto second = readModule(R"(<module name="B"><include module="Base"/></module>)", texts);
    const ModuleDesc* firstBase = first->getIncludes().at("Base");
    const ModuleDesc* secondBase = second->getIncludes().at("Base");
    EXPECT_NE(firstBase, secondBase);
    EXPECT_NE(firstBase->findType("T", false), nullptr);
    EXPECT_NE(secondBase->findType("T", false), nullptr);

    texts["Base"] = R"(<module name="Base"><decltype name="U"/></module>)";
    const auto third = readModule(R"(<module name="C"><include module="Base"/></module>)", texts);
    EXPECT_EQ(third->getIncludes().at("Base")->findType("T", false), nullptr);
    EXPECT_NE(third->getIncludes().at("Base")->findType("U", false), nullptr);
}

TEST(InterfaceDescriptionReaderTest, ReadsAPluginDescriptionFile) {
    ModuleDesc module("placeholder", true);
    ModuleDescReader(module).readFile(Testing::descriptionFixture("plugin.xml"), standardTexts());
    EXPECT_EQ(module.name, "MyPlugin");
    EXPECT_TRUE(module.isPlugin);
    EXPECT_EQ(module.state, Stability::Beta);
    const FunctionDesc* shift = module.findFunction("shift");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->scriptFile, "shift.py");
    ASSERT_EQ(shift->getParameters().size(), 2u);
    EXPECT_EQ(shift->getParameters()[0]->description, "The point. It moves");
    // An optional String taken from an included module is still quoted.
    EXPECT_EQ(shift->getParameters()[1]->defaultValue, "\"moved\"");
    EXPECT_EQ(shift->getScriptSignature(), "def shift(point, label = \"moved\"):");
    EXPECT_EQ(shift->getReturns()[0]->type->resolve(module).name, "Point3");
}

} // namespace
} // namespace Ormel::Core
