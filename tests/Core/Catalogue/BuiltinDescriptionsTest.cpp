// The fifteen interface descriptions of the engine's modules, read as the
// catalogue reads them at start-up: each module's functions and groups, its
// events and auto-value methods, the include graph, and the complete Core and
// Geom descriptions (types, parameters, defaults and flags).

#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ValueTexts.h"
#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/Logger.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "SourcePaths.h"
#include "Core/WholeFileText.h"

namespace Ormel::Core {
namespace {

// In the order the catalogue loads them.
const std::vector<std::string>& moduleNames() {
    static const std::vector<std::string> names{"AI",       "Algo",    "CAD",      "Cloud",     "Core",
                                                "Geom",     "IO",      "Material", "Polygonal", "Qualif",
                                                "Raytrace", "Reverse", "Scenario", "Scene",     "View"};
    return names;
}

std::string descriptionPath(const std::string& module) {
    const std::filesystem::path root =
        Tests::sourcePath("");
    return (root / "src" / module / (module + ".xml")).string();
}

using Testing::readWholeFile;

// The texts are read once for the whole suite and each module is read from
// them when a test first asks for it (most tests need all fifteen, a few only
// Core or Geom); what the readings printed (malformed attribute pieces go to
// the console) and the errors they raised are kept to be checked.
class BuiltinDescriptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        texts_ = new DescriptionTexts;
        modules_ = new std::map<std::string, std::unique_ptr<ModuleDesc>>;
        errors_ = new std::map<std::string, std::string>;
        printed_ = new std::string;
        for (const std::string& name : moduleNames())
            (*texts_)[name] = readWholeFile(descriptionPath(name));
    }

    static void TearDownTestSuite() {
        delete modules_;
        delete texts_;
        delete errors_;
        delete printed_;
    }

    // Null when the reading failed (the error is in errors_).
    static const ModuleDesc* load(const std::string& name) {
        if (modules_->count(name) != 0)
            return modules_->at(name).get();
        std::ostringstream output;
        Logger::instance().getConsole().setOutput(output);
        auto module = std::make_unique<ModuleDesc>(std::string(), false);
        try {
            ModuleDescReader(*module).readText(texts_->at(name), *texts_);
        } catch (const Ormel::Exception& error) {
            (*errors_)[name] = error.getMessage();
            module.reset();
        }
        Logger::instance().getConsole().setOutput(std::cout);
        *printed_ += output.str();
        return ((*modules_)[name] = std::move(module)).get();
    }

    static const ModuleDesc& module(const std::string& name) {
        const ModuleDesc* loaded = load(name);
        if (loaded == nullptr)
            throw std::runtime_error("module " + name + " was not read: " + errors_->at(name));
        return *loaded;
    }

    static const FunctionDesc& function(const std::string& moduleName, const std::string& functionName) {
        const FunctionDesc* found = module(moduleName).findFunction(functionName);
        if (found == nullptr)
            throw std::runtime_error("no function " + moduleName + "." + functionName);
        return *found;
    }

    static std::vector<const FunctionDesc*> allFunctions(const ModuleDesc& desc) {
        std::vector<const FunctionDesc*> functions;
        for (const GroupDesc* group : desc.getGroups())
            for (const FunctionDesc* each : group->getFunctions())
                functions.push_back(each);
        return functions;
    }

    static DescriptionTexts* texts_;
    static std::map<std::string, std::unique_ptr<ModuleDesc>>* modules_;
    static std::map<std::string, std::string>* errors_;
    static std::string* printed_;
};

DescriptionTexts* BuiltinDescriptionsTest::texts_ = nullptr;
std::map<std::string, std::unique_ptr<ModuleDesc>>* BuiltinDescriptionsTest::modules_ = nullptr;
std::map<std::string, std::string>* BuiltinDescriptionsTest::errors_ = nullptr;
std::string* BuiltinDescriptionsTest::printed_ = nullptr;

TEST_F(BuiltinDescriptionsTest, EveryDescriptionReadsCleanlyUnderItsOwnName) {
    for (const std::string& name : moduleNames()) {
        EXPECT_FALSE(texts_->at(name).empty()) << descriptionPath(name);
        const ModuleDesc* loaded = load(name);
        EXPECT_EQ(errors_->count(name), 0u)
            << name << ": " << (errors_->count(name) ? errors_->at(name) : "");
        if (loaded != nullptr) {
            EXPECT_EQ(loaded->name, name);
        }
    }
    EXPECT_TRUE(printed_->empty()) << printed_->substr(0, 500);
}

TEST_F(BuiltinDescriptionsTest, ScriptableFunctionCountsPerModule) {
    const std::map<std::string, size_t> expected{
        {"Scene", 199},   {"Algo", 143}, {"CAD", 106},      {"Core", 72},    {"View", 62},
        {"Material", 35}, {"AI", 33},    {"Polygonal", 25}, {"Reverse", 19}, {"Geom", 10},
        {"IO", 10},       {"Qualif", 8}, {"Cloud", 5},      {"Scenario", 3}, {"Raytrace", 1}};
    size_t total = 0;
    for (const auto& [name, count] : expected) {
        size_t scriptable = 0;
        for (const FunctionDesc* each : allFunctions(module(name)))
            scriptable += each->scriptable ? 1 : 0;
        EXPECT_EQ(scriptable, count) << name;
        total += scriptable;
    }
    EXPECT_EQ(total, 731u);
}

TEST_F(BuiltinDescriptionsTest, OnlyTheEightTwinsAreNotScriptable) {
    std::set<std::pair<std::string, std::string>> hidden;
    for (const std::string& name : moduleNames())
        for (const FunctionDesc* each : allFunctions(module(name)))
            if (!each->scriptable)
                hidden.emplace(name, each->name);
    const std::set<std::pair<std::string, std::string>> expected{
        {"Core", "endUndoRedoStep"},   {"Core", "loadNoScript"},      {"Core", "saveNoScript"},
        {"Core", "startUndoRedoStep"}, {"IO", "exportSceneNoScript"}, {"IO", "exportSelectionNoScript"},
        {"IO", "importFilesNoScript"}, {"IO", "importSceneNoScript"}};
    EXPECT_EQ(hidden, expected);
    // The import and export twins journal under the names of their scriptable namesakes.
    EXPECT_EQ(function("IO", "importSceneNoScript").logName, "importScene");
    EXPECT_EQ(function("IO", "exportSelectionNoScript").logName, "exportSelection");
}

TEST_F(BuiltinDescriptionsTest, FunctionsStandInTheirGroups) {
    struct Case {
        const char* module;
        const char* group;
        const char* function;
    };
    const Case cases[] = {
        {"Core", "", "cloneEntity"},
        {"Core", "undo/redo", "toggleUndoRedo"},
        {"Core", "function presets", "importPresets"},
        {"Geom", "Math", "toTRS"},
        {"Geom", "", "drawDebug"},
        {"Algo", "tessellation conversion", "toEditableMesh"},
        {"Algo", "UV Mapping", "mapUvOnBox"},
        {"Algo", "", "deleteAttibute"},
        {"IO", "Import/Export", "importScene"},
        {"Reverse", "Surface interpolation", "NagataPatchToModel"},
        {"Scene", "spatialRequest", "rayCastAll"},
        {"View", "offscreen", "takeScreenshot"},
        {"Cloud", "AWS", "uploadFileToS3"},
        {"Raytrace", "", "renderImage"},
    };
    for (const Case& c : cases) {
        const GroupDesc* group = module(c.module).findGroup(c.group);
        ASSERT_NE(group, nullptr) << c.module << " '" << c.group << "'";
        EXPECT_NE(group->findFunction(c.function), nullptr) << c.module << "." << c.function;
    }

    // Core's groups in full: the catalogue queries list them in this order.
    std::vector<std::pair<std::string, size_t>> coreGroups;
    for (const GroupDesc* group : module("Core").getGroups())
        coreGroups.emplace_back(group->name, group->getFunctions().size());
    const std::vector<std::pair<std::string, size_t>> expectedCore{
        {"", 7},          {"Desc", 7},    {"UI", 6},       {"database", 8},    {"function presets", 3},
        {"pipeline", 1},  {"plugins", 2}, {"progress", 3}, {"properties", 11}, {"system", 12},
        {"undo/redo", 6}, {"utils", 1},   {"verbose", 9}};
    EXPECT_EQ(coreGroups, expectedCore);
    std::vector<std::string> ungrouped;
    for (const FunctionDesc* each : module("Core").findGroup("")->getFunctions())
        ungrouped.push_back(each->name);
    EXPECT_EQ(ungrouped,
              (std::vector<std::string>{"cloneEntity", "crash", "deleteEntities", "generateHTMLDocumentation",
                                        "resetSession", "unsavedUserChanges", "updateDocumentation"}));
}

TEST_F(BuiltinDescriptionsTest, TheNineEventsWithTheirParameters) {
    struct Case {
        const char* module;
        const char* group;
        const char* event;
        // name:type per parameter, "?" after the type for an optional one.
        std::vector<std::string> parameters;
    };
    const Case cases[] = {
        {"Core", "", "AtExit", {}},
        {"Core", "", "ProgressChanged", {"progress:Int?"}},
        {"Core", "", "ProgressStepFinished", {}},
        {"Core", "", "ProgressStepStart", {"stepName:String"}},
        {"Scene", "events", "onRayProbe", {"proberID:Ident", "proberInfo:ProberInfo"}},
        {"Scene", "events", "onSphereProbe", {"proberID:Ident", "proberInfo:ProberInfo"}},
        {"View", "", "AfterFramebufferCreate", {}},
        {"View", "", "BeforeFramebufferDelete", {}},
        {"View", "", "BeforeRefresh", {"globalTimeMillisecond:ULong"}},
    };
    size_t eventCount = 0;
    for (const std::string& name : moduleNames())
        for (const GroupDesc* group : module(name).getGroups())
            eventCount += group->getEvents().size();
    EXPECT_EQ(eventCount, 9u);

    for (const Case& c : cases) {
        const GroupDesc* group = module(c.module).findGroup(c.group);
        ASSERT_NE(group, nullptr) << c.module << " '" << c.group << "'";
        const EventDesc* event = group->findEvent(c.event);
        ASSERT_NE(event, nullptr) << c.event;
        std::vector<std::string> parameters;
        for (const auto& parameter : event->getParameters())
            parameters.push_back(parameter->name + ":" + parameter->type->name +
                                 (parameter->optional ? "?" : ""));
        EXPECT_EQ(parameters, c.parameters) << c.event;
    }
    const EventDesc& progress = *module("Core").findEvent("ProgressChanged");
    EXPECT_EQ(progress.description, "emits the progress of the progress bar");
    EXPECT_EQ(progress.getParameters().at(0)->defaultValue, "0");
}

TEST_F(BuiltinDescriptionsTest, AutoValueMethodsOfTheFiveFunctions) {
    std::map<std::string, std::string> methods;
    for (const std::string& name : moduleNames())
        for (const FunctionDesc* each : allFunctions(module(name)))
            for (const FunctionDesc::AutoValue& autoValue : each->getAutoValues())
                methods[name + "." + each->name] += autoValue.method;
    const std::map<std::string, std::string> expected{{"Algo.mapUvOnBox", "fit"},
                                                      {"Algo.mapUvOnCylinder", "fit"},
                                                      {"Algo.mapUvOnPlane", "fit"},
                                                      {"Algo.mapUvOnSphere", "fit"},
                                                      {"Algo.retessellate", "retrieve"}};
    EXPECT_EQ(methods, expected);
    EXPECT_EQ(function("Algo", "mapUvOnBox").getAutoValueFunctionName("fit"),
              "getAutoValuesFormapUvOnBoxUsingfit");
}

// Each include is read again into a private copy, at every depth, so the
// number of documents a module's reading parses follows from the include
// graph; start-up reads 256 in all.
size_t documentsRead(const ModuleDesc& desc) {
    size_t count = 1;
    for (const auto& [name, include] : desc.getIncludes())
        count += documentsRead(*include);
    return count;
}

TEST_F(BuiltinDescriptionsTest, IncludeGraphGivesTheStartUpDocumentCounts) {
    const std::map<std::string, size_t> expected{
        {"AI", 2},        {"Algo", 42},    {"CAD", 8},       {"Cloud", 2},     {"Core", 1},
        {"Geom", 2},      {"IO", 26},      {"Material", 4},  {"Polygonal", 8}, {"Qualif", 2},
        {"Raytrace", 44}, {"Reverse", 20}, {"Scenario", 43}, {"Scene", 24},    {"View", 28}};
    size_t total = 0;
    for (const auto& [name, count] : expected) {
        EXPECT_EQ(documentsRead(module(name)), count) << name;
        total += documentsRead(module(name));
    }
    EXPECT_EQ(total, 256u);

    const std::vector<std::string> algoIncludes = module("Algo").getIncludedModuleNames();
    for (const char* included : {"Polygonal", "Scene", "Geom", "AI"})
        EXPECT_NE(std::find(algoIncludes.begin(), algoIncludes.end(), included), algoIncludes.end())
            << included;
    EXPECT_EQ(module("Scenario").getIncludedModuleNames(), std::vector<std::string>{"Algo"});
    EXPECT_EQ(module("Reverse").getIncludedModuleNames(),
              (std::vector<std::string>{"CAD", "Core", "Geom", "Polygonal"}));
    EXPECT_EQ(module("Material").nameSpace, "Mtl");
    for (const char* development : {"AI", "Raytrace", "Reverse"})
        EXPECT_EQ(module(development).state, Stability::Development) << development;
}

// Every type name written inside a declaration (alias target, list and array
// element, field, choice) names a type reachable from the declaring module,
// and every analytics walk through it succeeds.
TEST_F(BuiltinDescriptionsTest, EveryTypeReferenceResolves) {
    for (const std::string& name : moduleNames()) {
        const ModuleDesc& desc = module(name);
        for (const auto& [typeName, type] : desc.getTypes()) {
            std::vector<std::string> referenced;
            if (const auto* alias = dynamic_cast<const AliasTypeDesc*>(type.get()))
                referenced.push_back(alias->target);
            if (const auto* list = dynamic_cast<const ListTypeDesc*>(type.get()))
                referenced.push_back(list->element);
            if (const auto* array = dynamic_cast<const ArrayTypeDesc*>(type.get()))
                referenced.push_back(array->element);
            if (const auto* structure = dynamic_cast<const StructTypeDesc*>(type.get()))
                for (const StructTypeDesc::Field& field : structure->fields)
                    referenced.push_back(field.type);
            if (const auto* select = dynamic_cast<const SelectTypeDesc*>(type.get()))
                for (const SelectTypeDesc::Choice& choice : select->choices)
                    referenced.push_back(choice.type);
            if (const auto* enumeration = dynamic_cast<const EnumTypeDesc*>(type.get()))
                if (!enumeration->underlyingType.empty())
                    referenced.push_back(enumeration->underlyingType);
            for (const std::string& reference : referenced)
                EXPECT_TRUE(desc.findType(reference, false) != nullptr)
                    << name << "." << typeName << " -> " << reference;
            EXPECT_NO_THROW(type->isAnalyticsEnabledDeep(desc)) << name << "." << typeName;
        }
    }
}

// Field defaults, parameter defaults and constants are written in the value
// syntax of their types: enumerations by value name, everything else as the
// generated interface can build it.
TEST_F(BuiltinDescriptionsTest, DefaultsAndConstantsFitTheirTypes) {
    auto checkDefault = [](const ModuleDesc& desc, const TypeDesc& type, const std::string& text,
                           const std::string& where) {
        if (text.empty())
            return;
        const TypeDesc& resolved = type.resolve(desc);
        if (const auto* enumeration = dynamic_cast<const EnumTypeDesc*>(&resolved)) {
            const bool named = std::find(enumeration->names.begin(), enumeration->names.end(), text) !=
                               enumeration->names.end();
            EXPECT_TRUE(named) << where << " = " << text << " names no value of " << enumeration->name;
            return;
        }
        try {
            writeNativeValue(type, text, desc, false);
        } catch (const Ormel::Exception& error) {
            ADD_FAILURE() << where << " = " << text << ": " << error.getMessage();
        }
    };
    for (const std::string& name : moduleNames()) {
        const ModuleDesc& desc = module(name);
        for (const auto& [typeName, type] : desc.getTypes())
            if (const auto* structure = dynamic_cast<const StructTypeDesc*>(type.get()))
                for (const StructTypeDesc::Field& field : structure->fields)
                    // An unknown field type is reported by EveryTypeReferenceResolves.
                    if (const TypeDesc* fieldType = desc.findType(field.type, false))
                        checkDefault(desc, *fieldType, field.defaultValue,
                                     name + "." + typeName + "." + field.name);
        for (const FunctionDesc* each : allFunctions(desc))
            for (const auto& parameter : each->getParameters())
                checkDefault(desc, *parameter->type, parameter->defaultValue,
                             name + "." + each->name + "." + parameter->name);
    }
    const ModuleDesc& geom = module("Geom");
    const ConstantDesc* identity = geom.findConstant("IdentityMatrix4");
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->type->name, "Matrix4");
    std::string native;
    EXPECT_NO_THROW(native = writeNativeValue(*identity->type, identity->value, geom, false));
    EXPECT_EQ(native.rfind("Matrix4()", 0), 0u) << native;
    const ConstantDesc* pi = module("Core").findConstant("Pi");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->type->name, "Double");
    EXPECT_EQ(pi->value, "3.141592653589793238462643");
}

TEST_F(BuiltinDescriptionsTest, CoreFunctionFlags) {
    std::set<std::string> noUndoStep, mainThreadOnly, notJournalled, development;
    for (const FunctionDesc* each : allFunctions(module("Core"))) {
        if (!each->undoRedo)
            noUndoStep.insert(each->name);
        if (each->sync)
            mainThreadOnly.insert(each->name);
        if (each->loggerDisabled)
            notJournalled.insert(each->name);
        if (each->state == Stability::Development)
            development.insert(each->name);
        else
            EXPECT_EQ(each->state, Stability::Stable) << each->name;
    }
    EXPECT_EQ(noUndoStep, (std::set<std::string>{"clearUndoRedo", "redo", "resetSession", "save",
                                                 "toggleUndoRedo", "undo"}));
    EXPECT_EQ(mainThreadOnly, std::set<std::string>{"generateHTMLDocumentation"});
    EXPECT_EQ(notJournalled, std::set<std::string>{"interruptionRequested"});
    EXPECT_EQ(development,
              (std::set<std::string>{"crash", "exportFunctionDialogScreen", "generateHTMLDocumentation"}));
    EXPECT_EQ(function("Geom", "drawDebug").state, Stability::Development);
}

// A function's parameters and returns as one text: name:type, "=default"
// for a parameter with a default and "?" after an optional one; returns
// after "->".
std::string signatureOf(const FunctionDesc& desc) {
    std::string text;
    for (const auto& parameter : desc.getParameters()) {
        text += (text.empty() ? "" : ", ") + parameter->name + ":" + parameter->type->name;
        if (!parameter->defaultValue.empty() || parameter->optional)
            text += "=" + parameter->defaultValue;
        if (parameter->optional)
            text += "?";
    }
    std::string returns;
    for (const auto& result : desc.getReturns())
        returns += (returns.empty() ? "" : ", ") + result->name + ":" + result->type->name;
    return returns.empty() ? text : text + " -> " + returns;
}

TEST_F(BuiltinDescriptionsTest, CoreParametersDefaultsAndReturns) {
    const std::pair<const char*, const char*> cases[] = {
        {"deleteEntities", "entities:EntityList"},
        {"cloneEntity", "entity:Entity -> clonedEntity:Entity"},
        {"generateHTMLDocumentation", "output:OutputFilePath"},
        {"unsavedUserChanges", " -> hasChanged:Bool"},
        {"getFunction", "moduleName:String, functionName:String -> functionDesc:FunctionDesc"},
        {"getModules", " -> modules:ModuleDescList"},
        {"askYesNo", "question:String, defaultValue:Boolean=false? -> answer:Boolean"},
        {"choose", "message:String, values:StringList, defaultValue:Int=0? -> choice:Int"},
        {"askString", "msg:String, defaultValue:String=\"\"? -> text:String"},
        {"setInteractiveMode", "interactive:Boolean=true?"},
        {"save", "fileName:OutputFilePath"},
        {"load", "fileName:FilePath"},
        {"getTypeStats", " -> stats:IntListList"},
        {"getOutputFilePath", "fileName:String, data:String=\"none\"? -> filePath:OutputFilePath"},
        {"installPlugin",
         "pluginFile:FilePath, installForAllUsers:Boolean=false?, generateDocumentation:Boolean=true?"},
        // Documented default, yet required.
        {"executeCommand", "cmd:String=\"\""},
        {"pushProgression", "stepCount:Int, progressName:String=\"\"?"},
        {"stepProgression", "stepCount:Int=1?"},
        {"addCustomProperty", "entity:Entity, name:String, value:String=\"\"?"},
        {"getProperties",
         "entities:EntityList, propertyName:String, defaultValue:String=\"\"? -> values:StringList"},
        {"setModuleProperty", "module:String, propertyName:String, propertyValue:String -> value:String"},
        {"availableMemory", " -> availVirt:Long, totalVirt:Long, availPhys:Long, totalPhys:Long"},
        {"checkForUpdates", " -> newVersionAvailable:Bool, newVersion:String, newVersionLink:String"},
        {"exportFunctionDialogScreen", "moduleName:String, functionName:String, OutputFilePath:FilePath"},
        {"pushAnalytic", "name:String, data:String=\"\"?"},
        {"interruptionRequested", " -> interrupt:Bool"},
        {"undo", "count:UInt=1?"},
        {"getColorFromIndex", "index:Int -> color:Color"},
        {"addSessionLogFileVerbose", "level:Verbose"},
        {"setLogFile", "path:OutputFilePath"},
        // Documented defaults, yet all three required.
        {"configureInterfaceLogger",
         "enableFunction:Boolean=true, enableParameters:Boolean=true, enableExecutionTime:Boolean=true"},
        {"getInterfaceLoggerConfiguration",
         " -> functionEnabled:Boolean, parametersEnabled:Boolean, executionTimeEnabled:Boolean"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(signatureOf(function("Core", name)), expected) << name;
    EXPECT_EQ(function("Core", "getProperties").getScriptSignature(),
              "def getProperties(entities, propertyName, defaultValue = \"\"):");
}

TEST_F(BuiltinDescriptionsTest, GeomFunctionsInFull) {
    const std::pair<const char*, const char*> cases[] = {
        {"getEntityAABB", "entity:GeomEntity -> aabb:AABB"},
        {"applyTransform", "entity:GeomEntity, matrix:Matrix4"},
        {"drawDebug", "entity:GeomEntity"},
        {"multiplyMatrices", "left:Matrix4, right:Matrix4 -> result:Matrix4"},
        {"invertMatrix", "matrix:Matrix4 -> inverted:Matrix4"},
        {"multiplyMatrixPoint", "matrix:Matrix4, point:Point3 -> result:Point3"},
        {"multiplyMatrixVector", "matrix:Matrix4, vector:Vector3 -> result:Vector3"},
        {"changeOfBasisMatrix", "origin:Point3, x:Vector3, y:Vector3, z:Vector3 -> changeOfBasis:Matrix4"},
        {"toTRS", "matrix:Matrix4 -> TRS:Vector3List"},
        {"fromTRS", "T:Vector3, R:Vector3, S:Vector3 -> matrix:Matrix4"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(signatureOf(function("Geom", name)), expected) << name;
    EXPECT_EQ(function("Geom", "getEntityAABB").description,
              "Retrieve the Axis-Aligned Bounded Box of a geometric entity");
    EXPECT_EQ(function("Geom", "toTRS").getReturns().at(0)->description, "The TRS list");
}

// name:type=default per field.
std::vector<std::string> fieldsOf(const ModuleDesc& desc, const std::string& typeName) {
    const auto* structure = dynamic_cast<const StructTypeDesc*>(desc.findType(typeName, true));
    if (structure == nullptr)
        return {"<not a structure>"};
    std::vector<std::string> fields;
    for (const StructTypeDesc::Field& field : structure->fields)
        fields.push_back(field.name + ":" + field.type + "=" + field.defaultValue);
    return fields;
}

TEST_F(BuiltinDescriptionsTest, CoreTypes) {
    const ModuleDesc& core = module("Core");
    for (const char* base : {"None", "Ident", "Byte", "Long", "String", "Bool", "Double", "Int", "UInt",
                             "Short", "ULong", "UShort", "Ptr"})
        EXPECT_EQ(core.findType(base, true)->getKind(), TypeDesc::BaseKind) << base;

    const std::pair<const char*, const char*> aliases[] = {
        {"Password", "String"},       {"Regex", "String"},
        {"FilePath", "String"},       {"DirectoryPath", "String"},
        {"OutputFilePath", "String"}, {"OutputDirectoryPath", "String"},
        {"Boolean", "Bool"},          {"Real", "Double"},
        {"Coeff", "Double"},          {"PreferredRangeCoef", "Double"},
        {"Entity", "Ident"}};
    for (const auto& [alias, resolved] : aliases) {
        const TypeDesc& type = *core.findType(alias, true);
        EXPECT_EQ(type.getKind(), TypeDesc::AliasKind) << alias;
        EXPECT_EQ(type.resolve(core).name, resolved) << alias;
    }
    const TypeDesc& entity = *core.findType("Entity", true);
    EXPECT_EQ(entity.entityType, "ENTITY");
    EXPECT_FALSE(entity.isAnalyticsEnabled());
    EXPECT_FALSE(core.findType("EntityList", true)->isAnalyticsEnabledDeep(core));
    EXPECT_EQ(core.findType("PreferredRangeCoef", true)->getAttribute("maxRange"), "1.");
    EXPECT_EQ(core.findType("PreferredRangeCoef", true)->getAttribute("weight"), "1.");
    EXPECT_EQ(core.findType("EntityList", true)->getStorageTypeName(core, false),
              "Ormel::CoreI::List< Entity >");

    const auto& verbose = dynamic_cast<const EnumTypeDesc&>(*core.findType("Verbose", true));
    EXPECT_EQ(verbose.values, (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(verbose.names, (std::vector<std::string>{"ERR", "WARNING", "INFO", "SCRIPT"}));
    EXPECT_EQ(verbose.underlyingType, "Long");
    const auto& inheritable = dynamic_cast<const EnumTypeDesc&>(*core.findType("InheritableBool", true));
    EXPECT_EQ(inheritable.names, (std::vector<std::string>{"False", "True", "Inherited"}));
    const auto& kinds = dynamic_cast<const EnumTypeDesc&>(*core.findType("TypeDescType", true));
    EXPECT_EQ(kinds.names, (std::vector<std::string>{"UNKNOWN", "BASE", "ALIAS", "ENUM", "LIST", "ARRAY",
                                                     "STRUCT", "SELECT"}));
    EXPECT_EQ(kinds.values, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    EXPECT_EQ(fieldsOf(core, "ColorAlpha"),
              (std::vector<std::string>{"r:Double=1", "g:Double=1", "b:Double=1", "a:Double=1"}));
    EXPECT_EQ(fieldsOf(core, "Date"),
              (std::vector<std::string>{"year:Int=2015", "month:Int=1", "day:Int=1"}));
    EXPECT_EQ(fieldsOf(core, "AutoValueReturn"),
              (std::vector<std::string>{"values:StringPairList=[]", "message:String="}));
    EXPECT_EQ(fieldsOf(core, "ParameterDesc"),
              (std::vector<std::string>{"name:String=", "type:TypeDesc=", "description:String=",
                                        "optional:Bool=false", "defaultValue:String="}));
    EXPECT_EQ(fieldsOf(core, "StructTypeDesc"),
              (std::vector<std::string>{"name:String=", "module:String=", "description:String=",
                                        "type:TypeDescType=BASE", "fields:FieldList="}));
    EXPECT_EQ(fieldsOf(core, "EventDesc"),
              (std::vector<std::string>{
                  "module:String=", "name:String=", "description:String=", "parameters:ParameterDescList="}));

    const auto& typeDesc = dynamic_cast<const SelectTypeDesc&>(*core.findType("TypeDesc", true));
    std::vector<std::string> choices;
    for (const SelectTypeDesc::Choice& choice : typeDesc.choices)
        choices.push_back(choice.name + ":" + choice.type);
    EXPECT_EQ(choices, (std::vector<std::string>{"baseType:BaseTypeDesc", "aliasType:AliasTypeDesc",
                                                 "enumType:EnumTypeDesc", "listType:ListTypeDesc",
                                                 "arrayType:ArrayTypeDesc", "structType:StructTypeDesc",
                                                 "selectType:SelectTypeDesc"}));
}

TEST_F(BuiltinDescriptionsTest, GeomTypes) {
    const ModuleDesc& geom = module("Geom");
    EXPECT_EQ(fieldsOf(geom, "Point3"), (std::vector<std::string>{"x:Double=0", "y:Double=0", "z:Double=0"}));
    EXPECT_EQ(fieldsOf(geom, "Vector4I"),
              (std::vector<std::string>{"x:Int=0", "y:Int=0", "z:Int=0", "w:Int=0"}));
    EXPECT_EQ(fieldsOf(geom, "ExtendedBox"),
              (std::vector<std::string>{"position:Point3=", "extentX:Distance=1", "extentY:Distance=1",
                                        "extentZ:Distance=1"}));
    EXPECT_EQ(
        fieldsOf(geom, "Affine"),
        (std::vector<std::string>{"origin:Point3=geom.Point3(0,0,0)", "xAxis:Vector3=geom.Vector3(1,0,0)",
                                  "yAxis:Vector3=geom.Vector3(0,1,0)", "zAxis:Vector3=geom.Vector3(0,0,1)"}));
    EXPECT_EQ(fieldsOf(geom, "CameraCalibration").at(5), "focalX:Double=1");
    EXPECT_EQ(fieldsOf(geom, "Curvatures"),
              (std::vector<std::string>{"k1:Double=0", "k2:Double=0", "v1:Vector3=", "v2:Vector3="}));

    // Alternative names resolve to what they name; a Vector3 is a Point3 for
    // every type question.
    const std::pair<const char*, const char*> aliases[] = {
        {"Vector2", "Point2"},   {"Vector3", "Point3"},  {"Vector4", "Point4"},  {"MBB", "OBB"},
        {"Orientation", "Bool"}, {"Angle", "Double"},    {"Distance", "Double"}, {"Area", "Double"},
        {"Volume", "Double"},    {"GeomEntity", "Ident"}};
    for (const auto& [alias, resolved] : aliases)
        EXPECT_EQ(geom.findType(alias, true)->resolve(geom).name, resolved) << alias;
    EXPECT_TRUE(geom.findType("Vector3", true)->isNamed("Point3"));
    EXPECT_EQ(geom.findType("GeomEntity", true)->entityType, "GEOM_ENTITY");
    EXPECT_FALSE(geom.findType("GeomEntity", true)->isAnalyticsEnabledDeep(geom));

    const auto& matrix = dynamic_cast<const ArrayTypeDesc&>(*geom.findType("Matrix4", true));
    EXPECT_EQ(matrix.size, 4);
    EXPECT_EQ(matrix.element, "Array4");
    EXPECT_FALSE(matrix.isAnalyticsEnabled());
    EXPECT_FALSE(geom.findType("Matrix3", true)->isAnalyticsEnabled());
    EXPECT_FALSE(geom.findType("Matrix4List", true)->isAnalyticsEnabledDeep(geom));
    EXPECT_TRUE(geom.findType("Point3List", true)->isAnalyticsEnabledDeep(geom));
    EXPECT_EQ(dynamic_cast<const ArrayTypeDesc&>(*geom.findType("Array3", true)).size, 3);

    const auto& plane = dynamic_cast<const EnumTypeDesc&>(*geom.findType("Plane", true));
    EXPECT_EQ(plane.names, (std::vector<std::string>{"YZ", "ZX", "XY"}));
    EXPECT_EQ(plane.underlyingType, "Int");
    const auto& axis = dynamic_cast<const EnumTypeDesc&>(*geom.findType("Axis", true));
    EXPECT_EQ(axis.names, (std::vector<std::string>{"X", "Y", "Z"}));

    for (const char* list :
         {"OrientationList", "Matrix4List", "Point2List", "Point2ListList", "Point3List", "Point3ListList",
          "Point4List", "Vector3List", "Vector4List", "Vector4IList", "CurvaturesList"})
        EXPECT_EQ(geom.findType(list, true)->getKind(), TypeDesc::ListKind) << list;
    EXPECT_EQ(geom.findType("Point3ListList", true)->getStorageTypeName(geom, false),
              "Ormel::CoreI::List< Point3List >");
}

} // namespace
} // namespace Ormel::Core
