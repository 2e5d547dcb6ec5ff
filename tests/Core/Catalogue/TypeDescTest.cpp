#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/TypeDesc.h"

#include "Core/Catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace Ormel::Core {
namespace {

using Testing::addAlias;
using Testing::addBase;
using Testing::addStruct;
using Testing::addTypeTo;
using Testing::messageOf;

class TypeDescTest : public ::testing::Test {
protected:
    TypeDescTest() {
        addAlias(*core, "Text", "String");
        addAlias(*core, "FilePath", "Text");
        addStruct(*core, "Named", {{"weight", "Double"}, {"label", "String"}});
        addTypeTo(*core, std::make_unique<ArrayTypeDesc>("Triple", "Double", 3));
        auto choice = std::make_unique<SelectTypeDesc>("Choice");
        choice->choices.push_back({"yes", "Int", "", ""});
        choice->choices.push_back({"no", "Bool", "", ""});
        addTypeTo(*core, std::move(choice));
    }

    const TypeDesc& type(const std::string& name) const { return *core->findType(name, true); }

    std::unique_ptr<ModuleDesc> core = Testing::makeCoreModule();
};

TEST_F(TypeDescTest, AliasChainStandsForWhatItEndsAt) {
    const TypeDesc& path = type("FilePath");
    EXPECT_TRUE(path.isNamed("FilePath"));
    EXPECT_TRUE(path.isNamed("Text"));
    EXPECT_TRUE(path.isNamed("String"));
    EXPECT_FALSE(path.isNamed("string"));
    EXPECT_FALSE(path.isPlainValue());
    EXPECT_EQ(&path.resolve(*core), &type("String"));
    EXPECT_EQ(path.getKind(), TypeDesc::AliasKind);
}

TEST_F(TypeDescTest, KindsAndPlainValues) {
    // Structures are kind 4 and arrays 5, not the other way round.
    const struct {
        const char* name;
        int32_t kind;
        bool plain;
    } cases[] = {
        {"Double", 0, true},  {"String", 0, false},  {"Boolean", 1, true}, {"Verbose", 2, true},
        {"IntList", 3, false}, {"Named", 4, false}, {"Triple", 5, false},  {"Choice", 6, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(type(c.name).getKind(), c.kind) << c.name;
        EXPECT_EQ(type(c.name).isPlainValue(), c.plain) << c.name;
        EXPECT_EQ(type(c.name).isStructType(), c.kind == 4) << c.name;
        EXPECT_EQ(type(c.name).getZeroText(), "0") << c.name;
    }
    const auto geom = Testing::makeGeomModule();
    EXPECT_TRUE(geom->findType("Point3", true)->isPlainValue());
    EXPECT_TRUE(geom->findType("Vector3", true)->isPlainValue());
}

TEST_F(TypeDescTest, AttributesFallBackThroughAliasesAndParameters) {
    addAlias(*core, "Coefficient", "PreferredRangeCoef");
    const TypeDesc& coefficient = type("Coefficient");
    EXPECT_EQ(coefficient.getAttribute("maxRange"), "1.");

    // The alias's own value takes precedence over its target's.
    core->findType("Coefficient", true)->setAttribute("maxRange", "2.");
    EXPECT_EQ(coefficient.getAttribute("maxRange"), "2.");
    EXPECT_EQ(coefficient.getAttribute("minRange"), "0.");

    EXPECT_EQ(messageOf([&] { type("Double").getAttribute("maxRange"); }), "Attribute 'maxRange' not found");
    EXPECT_EQ(messageOf([&] { coefficient.getAttribute("weight"); }), "Attribute 'weight' not found");

    ParameterDesc parameter;
    parameter.type = &type("PreferredRangeCoef");
    parameter.setAttribute("minRange", "0.5");
    EXPECT_EQ(parameter.getAttribute("minRange"), "0.5");
    EXPECT_EQ(parameter.getAttribute("maxRange"), "1.");
    EXPECT_EQ(messageOf([&] { parameter.getAttribute("weight"); }), "Attribute 'weight' not found");
    ParameterDesc untyped;
    EXPECT_EQ(messageOf([&] { untyped.getAttribute("weight"); }), "Attribute 'weight' not found");
}

TEST_F(TypeDescTest, AnalyticsFollowEveryComponentType) {
    addTypeTo(*core, std::make_unique<ListTypeDesc>("EntityList", "Entity"));
    addAlias(*core, "Occurrence", "Entity");
    addStruct(*core, "Holder", {{"weight", "Double"}, {"target", "Occurrence"}});
    const struct {
        const char* name;
        bool own;
        bool deep;
    } cases[] = {
        {"Double", true, true},      {"Entity", false, false},    {"Occurrence", true, false},
        {"EntityList", true, false}, {"Holder", true, false},     {"Named", true, true},
        {"IntList", true, true},     {"Triple", true, true},      {"Choice", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(type(c.name).isAnalyticsEnabled(), c.own) << c.name;
        EXPECT_EQ(type(c.name).isAnalyticsEnabledDeep(*core), c.deep) << c.name;
    }
}

TEST_F(TypeDescTest, EnumerationKeepsDeclarationOrderAndDuplicates) {
    EnumTypeDesc mode("Mode");
    mode.addValue("Fast", 2);
    mode.addValue("Slow", 0);
    mode.addValue("Quick", 2);
    EXPECT_EQ(mode.names, (std::vector<std::string>{"Fast", "Slow", "Quick"}));
    EXPECT_EQ(mode.values, (std::vector<int32_t>{2, 0, 2}));
}

TEST_F(TypeDescTest, CloneIsIndependentAndKeepsItsModule) {
    StructTypeDesc& named = static_cast<StructTypeDesc&>(*core->findType("Named", true));
    named.setAttribute("unit", "mm");
    named.fields[0].values.emplace_back("light", "0.1");
    named.description = "a named weight";
    named.entityType = "ENTITY";

    std::unique_ptr<TypeDesc> copy = named.clone();
    auto& cloned = dynamic_cast<StructTypeDesc&>(*copy);
    EXPECT_EQ(cloned.module, core.get());
    EXPECT_EQ(cloned.description, "a named weight");
    EXPECT_EQ(cloned.entityType, "ENTITY");
    ASSERT_EQ(cloned.fields.size(), 2u);
    EXPECT_EQ(cloned.fields[0].values, named.fields[0].values);

    cloned.setAttribute("unit", "cm");
    cloned.fields[0].values[0].second = "0.2";
    cloned.fields.pop_back();
    EXPECT_EQ(named.getAttribute("unit"), "mm");
    EXPECT_EQ(named.fields[0].values[0].second, "0.1");
    EXPECT_EQ(named.fields.size(), 2u);

    const std::unique_ptr<TypeDesc> alias = type("FilePath").clone();
    EXPECT_EQ(dynamic_cast<AliasTypeDesc&>(*alias).target, "Text");
    EXPECT_TRUE(alias->isNamed("String"));
}

TEST_F(TypeDescTest, UnknownNamesFailWithTheMissingName) {
    addAlias(*core, "Later", "Missing");
    addStruct(*core, "Broken", {{"a", "Double"}, {"b", "Nowhere"}});
    const TypeDesc& later = type("Later");
    const char* missing = "Unknown type \"Missing\" !";
    EXPECT_EQ(messageOf<ExceptionCore>([&] { later.isNamed("String"); }), missing);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { later.isPlainValue(); }), missing);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { later.resolve(*core); }), missing);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { later.getAttribute("x"); }), missing);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { later.isAnalyticsEnabledDeep(*core); }), missing);
    EXPECT_EQ(messageOf<ExceptionCore>([&] { type("Broken").isPlainValue(); }), "Unknown type \"Nowhere\" !");
    // An unregistered alias has no module to look its target up in.
    AliasTypeDesc loose("Loose", "String");
    EXPECT_EQ(loose.getQualifiedName(), ".Loose");
    EXPECT_EQ(messageOf<ExceptionCore>([&] { loose.isPlainValue(); }), "Unknown type \"String\" !");
}

TEST_F(TypeDescTest, TypesReferringToThemselvesFailInsteadOfRecursing) {
    addAlias(*core, "Ping", "Pong");
    addAlias(*core, "Pong", "Ping");
    addStruct(*core, "Node", {{"next", "Node"}});
    addTypeTo(*core, std::make_unique<ListTypeDesc>("Nodes", "Nodes"));
    const std::string loop = "refers to itself or is nested too deeply";
    EXPECT_NE(messageOf<ExceptionCore>([&] { type("Ping").isNamed("String"); }).find(loop), std::string::npos);
    EXPECT_NE(messageOf<ExceptionCore>([&] { type("Ping").resolve(*core); }).find(loop), std::string::npos);
    EXPECT_NE(messageOf<ExceptionCore>([&] { type("Node").isPlainValue(); }).find(loop), std::string::npos);
    EXPECT_NE(messageOf<ExceptionCore>([&] { type("Nodes").isAnalyticsEnabledDeep(*core); }).find(loop),
              std::string::npos);
    // The walk depth is given back after a failure: sound types still work.
    EXPECT_TRUE(type("FilePath").isNamed("String"));
}

TEST_F(TypeDescTest, QualifiedNameJoinsModuleAndType) {
    EXPECT_EQ(type("IntList").getQualifiedName(), "Core.IntList");
}

} // namespace
} // namespace Ormel::Core
