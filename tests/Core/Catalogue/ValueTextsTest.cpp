#include "Core/Catalogue/ValueTexts.h"

#include "Core/Catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace Ormel::Core {
namespace {

using Testing::addAlias;
using Testing::addBase;
using Testing::addStruct;
using Testing::addTypeTo;
using Testing::messageOf;

// Core, Geom (including Core), Scene (including Core), and Scenario and Algo,
// which include Geom and Scene. Each is its own tree of include copies, as
// the description reader builds them.
class ValueTextsTest : public ::testing::Test {
protected:
    ValueTextsTest() {
        addTypeTo(*geom, std::make_unique<ListTypeDesc>("Vector3List", "Vector3"));
        algo->addInclude(makeScene());
        scenario->addInclude(Testing::makeGeomModule());
        scenario->addInclude(makeScene());
        addStruct(*scenario, "DecimateParameters", {{"a", "Double"}, {"b", "Double"}, {"c", "Double"}});
        addTypeTo(*scenario, std::make_unique<ListTypeDesc>("DecimateList", "DecimateParameters"));
        addStruct(*scenario, "BakeOptions", {{"size", "Int"}, {"samples", "Int"}});
        auto bake = std::make_unique<SelectTypeDesc>("Bake");
        bake->choices.push_back({"yes", "BakeOptions", "Yes", ""});
        bake->choices.push_back({"no", "Bool", "", ""});
        addTypeTo(*scenario, std::move(bake));
        addAlias(*scenario, "Position", "Point3");
    }

    static std::unique_ptr<ModuleDesc> makeScene() {
        auto made = std::make_unique<ModuleDesc>("Scene", false);
        made->addInclude(Testing::makeCoreModule());
        addBase(*made, "Occurrence");
        addTypeTo(*made, std::make_unique<ListTypeDesc>("OccurrenceList", "Occurrence"));
        return made;
    }

    const ModuleDesc& module(const std::string& name) const {
        for (const ModuleDesc* candidate : {core.get(), geom.get(), scene.get(), scenario.get(), algo.get()})
            if (candidate->name == name)
                return *candidate;
        throw std::logic_error("no module " + name);
    }

    std::unique_ptr<ModuleDesc> core = Testing::makeCoreModule();
    std::unique_ptr<ModuleDesc> geom = Testing::makeGeomModule();
    std::unique_ptr<ModuleDesc> scene = makeScene();
    std::unique_ptr<ModuleDesc> scenario = std::make_unique<ModuleDesc>("Scenario", false);
    std::unique_ptr<ModuleDesc> algo = Testing::makeAlgoModule();
};

// Type named `type`, looked up from module `from`, written for module `in`.
struct TypeCase {
    const char* from;
    const char* type;
    const char* in;
    bool qualified;
    const char* typeName;
    const char* storageName;
};

TEST_F(ValueTextsTest, NativeTypeNames) {
    const TypeCase cases[] = {
        {"Geom", "Point3", "Geom", false, "Point3", "Point3"},
        {"Geom", "Point3", "Geom", true, "Ormel::GeomI::Point3", "Ormel::GeomI::Point3"},
        {"Algo", "Point3", "Algo", false, "GeomI::Point3", "GeomI::Point3"},
        {"Scene", "OccurrenceList", "Scene", false, "OccurrenceList", "Ormel::CoreI::List< Occurrence >"},
        {"Algo", "OccurrenceList", "Algo", false, "SceneI::OccurrenceList", "Ormel::CoreI::List< SceneI::Occurrence >"},
        {"Scene", "OccurrenceList", "Scene", true, "Ormel::SceneI::OccurrenceList",
         "Ormel::CoreI::List< Ormel::SceneI::Occurrence >"},
        // The alias answers with its own name but stores as its target; a
        // list element keeps its declared (alias) name.
        {"Geom", "Vector3", "Geom", false, "Vector3", "Point3"},
        {"Geom", "Vector3List", "Geom", false, "Vector3List", "Ormel::CoreI::List< Vector3 >"},
        {"Core", "Boolean", "Core", true, "Ormel::CoreI::Boolean", "Ormel::CoreI::Bool"},
        {"Scenario", "Bake", "Scenario", false, "Bake", "Bake"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " in " + c.in);
        const TypeDesc& type = *module(c.from).findType(c.type, true);
        EXPECT_EQ(type.getTypeName(module(c.in), c.qualified), c.typeName);
        EXPECT_EQ(type.getStorageTypeName(module(c.in), c.qualified), c.storageName);
    }
}

TEST_F(ValueTextsTest, ScriptDefaults) {
    const struct {
        const char* from;
        const char* type;
        const char* text;
        const char* expected;
    } cases[] = {
        {"Core", "String", "", "\"\""},
        {"Core", "String", "abc", "\"abc\""},
        {"Core", "Bool", "", "False"},
        {"Core", "Bool", "true", "True"},
        {"Core", "Boolean", "false", "False"},
        {"Core", "Int", "", "0"},
        {"Core", "Double", "1e-6", "1e-6"},
        {"Core", "Verbose", "", "0"},
        {"Core", "Verbose", "INFO", "olm.core.Verbose.INFO"},
        {"Geom", "Point3", "", "olm.geom.Point3()"},
        {"Geom", "Point3", "geom.Point3(0,0,0)", "olm.geom.Point3(0,0,0)"},
        {"Geom", "Vector3", "", "olm.geom.Vector3()"},
        {"Scenario", "Position", "", "olm.scenario.Position()"},
        {"Scenario", "Position", "geom.Point3(1,2,3)", "olm.geom.Point3(1,2,3)"},
        {"Core", "IntList", "", "[]"},
        {"Core", "IntList", "[1, 2]", "[1, 2]"},
        {"Geom", "Point3Pair", "", "[]"},
        {"Scenario", "Bake", "[\"no\", false]", "[]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(module(c.from).findType(c.type, true)->getScriptDefault(c.text), c.expected)
            << c.type << " " << c.text;
}

struct NativeCase {
    const char* from;
    const char* type;
    const char* text;
    const char* in;
    bool qualified;
    const char* expected;
};

TEST_F(ValueTextsTest, NativeValues) {
    const NativeCase cases[] = {
        {"Geom", "Point3", "geom.Point3(0,0,0)", "Geom", false, "Point3(0, 0, 0)"},
        {"Geom", "Point3", "geom.Point3(0,0,0)", "Geom", true, "Ormel::GeomI::Point3(0, 0, 0)"},
        {"Algo", "Point3", "olm.geom.Point3( 1 , 2,3)", "Algo", false, "GeomI::Point3(1, 2, 3)"},
        {"Geom", "Point3", "", "Geom", false, "Point3()"},
        // An alias of the structure names it as well.
        {"Geom", "Point3", "geom.Vector3(1,2,3)", "Geom", false, "Point3(1, 2, 3)"},
        {"Geom", "Vector3", "geom.Point3(1,2,3)", "Geom", false, "Point3(1, 2, 3)"},
        {"Core", "IntList", "[1, 2]", "Core", false, "IntList(2).set(0, 1).set(1, 2)"},
        {"Core", "IntList", "[]", "Core", false, "IntList(0)"},
        {"Geom", "Point3List", "[geom.Point3(0,0,0), geom.Point3(1,1,1)]", "Geom", false,
         "Point3List(2).set(0, Point3(0, 0, 0)).set(1, Point3(1, 1, 1))"},
        {"Geom", "Point3Pair", "[geom.Point3(0,0,0), geom.Point3(1,1,1)]", "Geom", false,
         "Point3Pair().set(0, Point3(0, 0, 0)).set(1, Point3(1, 1, 1))"},
        {"Scenario", "DecimateList",
         "[scenario.DecimateParameters(1., 0.1, 5.), scenario.DecimateParameters(2., 1., 10.)]", "Scenario", false,
         "DecimateList(2).set(0, DecimateParameters(1., 0.1, 5.)).set(1, DecimateParameters(2., 1., 10.))"},
        {"Scenario", "Bake", "[\"yes\", scenario.BakeOptions(1024, 1)]", "Scenario", false,
         "Bake(BakeOptions(1024, 1))"},
        {"Scenario", "Bake", "[\"no\", false]", "Scenario", true, "Ormel::ScenarioI::Bake(false)"},
        // Constants: of the module itself, with or without its name, or of an
        // included module named without case.
        {"Core", "Double", "Pi", "Core", false, "Pi()"},
        {"Core", "Double", "Pi", "Core", true, "Ormel::CoreI::Pi()"},
        {"Core", "Double", "Core.Pi", "Core", false, "Pi()"},
        {"Geom", "Double", "core.Pi", "Geom", false, "CoreI::Pi()"},
        {"Geom", "Double", "Core.Pi", "Geom", true, "Ormel::CoreI::Pi()"},
        {"Geom", "Point3", "geom.Point3(core.Pi, 0, Pi)", "Geom", false, "Point3(CoreI::Pi(), 0, Pi)"},
        {"Geom", "Double", "Pi", "Geom", false, "Pi"},
        {"Core", "Double", "3.14", "Core", false, "3.14"},
        {"Core", "Double", "Core.E", "Core", false, "Core.E"},
        // Enumerations: leading blanks and zeros skipped.
        {"Core", "Verbose", "2", "Core", true, "Ormel::CoreI::Verbose::INFO"},
        {"Core", "Verbose", " 2", "Core", false, "Verbose::INFO"},
        {"Core", "Verbose", "02", "Core", false, "Verbose::INFO"},
        {"Core", "Verbose", "00", "Core", false, "Verbose::ERR"},
        {"Geom", "Verbose", "1", "Geom", false, "CoreI::Verbose::WARNING"},
        {"Core", "Boolean", "true", "Core", false, "true"},
    };
    for (const NativeCase& c : cases)
        EXPECT_EQ(writeNativeValue(*module(c.from).findType(c.type, true), c.text, module(c.in), c.qualified),
                  c.expected)
            << c.type << " " << c.text;
}

TEST_F(ValueTextsTest, TextsThatDoNotFitTheirTypeFail) {
    const struct {
        const char* from;
        const char* type;
        const char* text;
        const char* message;
    } cases[] = {
        {"Core", "Verbose", "", "the default value of the enum 'Verbose' is set to '' and should be an integer value"},
        {"Core", "Verbose", "0x1F",
         "the default value of the enum 'Verbose' is set to '0x1F' and should be an integer value"},
        {"Core", "Verbose", "2 ", "the default value of the enum 'Verbose' is set to '2 ' and should be an integer value"},
        {"Core", "Verbose", "INFO",
         "the default value of the enum 'Verbose' is set to 'INFO' and should be an integer value"},
        {"Core", "Verbose", "9", "unable to find the value '9' in the enum 'Verbose'"},
        {"Core", "Verbose", "010", "unable to find the value '10' in the enum 'Verbose'"},
        {"Geom", "Point3Pair", "[]", "Invalid array size for constant 'Point3Pair' value"},
        {"Geom", "Point3", "Point3(1,2,3)", "Error in parsing python string"},
        {"Geom", "Point3", "a.b.c.d(1,2,3)", "Invalid struct syntax"},
        {"Geom", "Point3", "foo.geom.Point3(1,2,3)", "Invalid struct syntax"},
        {"Geom", "Point3", "geom.Point3 1 2 3", "Invalid struct syntax"},
        {"Geom", "Point3", "geom.IntList(1,2,3)", "Invalid struct syntax"},
        {"Geom", "Point3", "geom.Point3(1,2)", "Invalid field count for constant 'Point3' value"},
        {"Geom", "Point3", "geom.Nothing(1,2,3)", "Unknown type \"Nothing\" !"},
        {"Scenario", "Bake", "[yes, scenario.BakeOptions(1, 1)]", "Unknown select type for constant 'Bake' value"},
        {"Scenario", "Bake", "[\"maybe\", 1]", "Unknown select type for constant 'Bake' value"},
        {"Scenario", "Bake", "[\"yes\"]", "Invalid field count for constant 'Bake' value"},
        {"Scenario", "Bake", "[\"no\", true, 1]", "Invalid field count for constant 'Bake' value"},
        // A failure deep inside a list ends the whole text.
        {"Scenario", "DecimateList", "[scenario.DecimateParameters(1., 2., 3.), DecimateParameters(1.)]",
         "Error in parsing python string"},
    };
    for (const auto& c : cases) {
        const TypeDesc& type = *module(c.from).findType(c.type, true);
        EXPECT_EQ(messageOf([&] { writeNativeValue(type, c.text, module(c.from), false); }), c.message)
            << c.type << " " << c.text;
    }
    // Enumeration and lookup failures belong to the core family.
    const TypeDesc& verbose = *core->findType("Verbose", true);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { writeNativeValue(verbose, "9", *core, false); }),
              "unable to find the value '9' in the enum 'Verbose'");
}

TEST_F(ValueTextsTest, StructureTextsAreRecognisedByTypeNotByModulePiece) {
    const auto& point = static_cast<const StructTypeDesc&>(*geom->findType("Point3", true));
    std::vector<std::string> fields;
    EXPECT_TRUE(point.parseValueText("anything.Point3(1, \"a,b\", (2, 3))", fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "\"a,b\"", "(2, 3)"}));
    fields.clear();
    EXPECT_FALSE(point.parseValueText("geom.Point3", fields));
    EXPECT_FALSE(point.parseValueText(" .Point3(1,2,3)", fields));
    EXPECT_TRUE(fields.empty());
}

TEST_F(ValueTextsTest, SelfNestedValueTextsFailInsteadOfRecursing) {
    addTypeTo(*core, std::make_unique<ListTypeDesc>("Deep", "Deep"));
    const std::string text = std::string(300, '[') + std::string(300, ']');
    EXPECT_NE(messageOf<ExceptionCore>([&] { writeNativeValue(*core->findType("Deep", true), text, *core, false); })
                  .find("nested too deeply"),
              std::string::npos);
}

} // namespace
} // namespace Ormel::Core
