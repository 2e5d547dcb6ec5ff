#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include "SourcePaths.h"
#include "Core/Catalogue/DescriptionFixtures.h"

namespace Ormel::Core {
namespace {


const char* const kCore = R"(<module name="Core">
    <decltype name="Int"/><decltype name="Double"/><decltype name="String"/>
</module>)";

struct Failure {
    std::string className;
    std::string message;
};

Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& error) {
        return Failure{error.getClassName(), error.getMessage()};
    }
    return Failure{"none", ""};
}

Failure readFailure(const std::string& text, const DescriptionTexts& texts) {
    return failureOf([&] {
        ModuleDesc module("Fresh", false);
        ModuleDescReader(module).readText(text, texts);
    });
}

struct ErrorCase {
    const char* what;
    std::string text;
    const char* className;
    std::string message;
};

// Wraps declarations in a module that includes Core.
std::string inModule(const std::string& body) {
    return R"(<module name="M"><include module="Core"/>)" + body + "</module>";
}

TEST(InterfaceDescriptionReaderErrorsTest, EachFaultGivesItsMessage) {
    const ErrorCase cases[] = {
        {"type declared further down",
         inModule(R"(<function name="f"><parameters><parameter name="p" type="Later"/></parameters></function>
                     <decltype name="Later"/>)"),
         "ExceptionCore", R"(Unknown type "Later" !)"},
        {"constant of an unknown type", inModule(R"(<constant name="c" type="Float" value="1"/>)"),
         "ExceptionCore", R"(Unknown type "Float" !)"},
        {"parameter without type", inModule(R"(<event name="e"><parameters><p name="x"/></parameters></event>)"),
         "ExceptionCore", R"(Unknown type "" !)"},
        {"prefix naming an include, type absent there",
         inModule(R"(<function name="f"><returns><r type="Core.Point3"/></returns></function>)"), "ExceptionCore",
         R"(Unknown type "Point3" !)"},
        {"optional without default",
         inModule(R"(<function name="f"><parameters><parameter name="p" type="Int" optional="true"/>
                     </parameters></function>)"),
         "ExceptionCore", "Missing default value for optional parameter p\n"},
        {"included module without text", R"(<module name="M"><include module="Foo"/></module>)", "ExceptionCore",
         "Included module Foo not found\n"},
        {"included module with an empty text", R"(<module name="M"><include module="Blank"/></module>)",
         "ExceptionCore", "Included module Blank not found\n"},
        {"struct field without name",
         inModule(R"(<decltype name="S"><struct><field name="a" type="Int"/><field type="Int"/></struct>
                     </decltype>)"),
         "Exception", "Empty struct field name in struct S"},
        {"module state", R"(<module name="M" state="Stabel"/>)", "Exception", "Unknown stability state : Stabel"},
        {"parameter state",
         inModule(R"(<function name="f"><parameters><parameter name="p" type="Int" state="Gamma"/>
                     </parameters></function>)"),
         "Exception", "Unknown stability state : Gamma"},
        {"class state", inModule(R"(<class name="C" state=""/>)"), "Exception", "Unknown stability state : "},
        {"function toolbar", inModule(R"(<function name="f" toolbar="Right"/>)"), "Exception",
         "Position not valid"},
        {"incfunction toolbar", inModule(R"(<incfunction name="f" module="A" function="g" toolbar="left"/>)"),
         "Exception", "Position not valid"},
        {"hexadecimal enumeration value",
         inModule(R"(<decltype name="E"><enum><value name="A" value="0x1F"/></enum></decltype>)"), "ExceptionXml",
         "Invalid attribute"},
        {"enumeration value missing", inModule(R"(<decltype name="E"><enum><value name="A"/></enum></decltype>)"),
         "ExceptionXml", "Invalid attribute"},
        {"enumeration value beyond 32 bits",
         inModule(R"(<decltype name="E"><enum><value name="A" value="2147483648"/></enum></decltype>)"),
         "ExceptionXml", "Invalid attribute"},
        {"array size", inModule(R"(<decltype name="A"><array type="Int" size="three"/></decltype>)"),
         "ExceptionXml", "Invalid attribute"},
        {"blank text", " \n\t", "Exception", "Empty description file !"},
        {"empty text", "", "Exception", "Empty description file !"},
        {"declaration only", R"(<?xml version="1.0"?>)", "Exception", "Empty description file !"},
        {"garbage before any element", "not xml at all", "Exception", "Empty description file !"},
    };
    const DescriptionTexts texts{{"Core", kCore}, {"Blank", ""}};
    for (const ErrorCase& c : cases) {
        const Failure failure = readFailure(c.text, texts);
        EXPECT_EQ(failure.className, c.className) << c.what;
        EXPECT_EQ(failure.message, c.message) << c.what;
    }
}

// Names become file names and Python names: only identifiers are accepted.
TEST(InterfaceDescriptionReaderErrorsTest, NamesMustBeIdentifiers) {
    const std::string tail = ": a name must start with a letter or an underscore and hold only letters, digits and "
                             "underscores";
    const ErrorCase cases[] = {
        {"module", R"(<module name="../evil"/>)", "Exception", "Invalid module name '../evil'" + tail},
        {"unnamed module", R"(<module/>)", "Exception", "Invalid module name ''" + tail},
        {"function", inModule(R"(<group name="g"><function name="2d"/></group>)"), "Exception",
         "Invalid function name '2d'" + tail},
        {"incfunction", inModule(R"(<incfunction name="a.b" module="A" function="g"/>)"), "Exception",
         "Invalid function name 'a.b'" + tail},
        {"type", inModule(R"(<decltype name="my type"/>)"), "Exception", "Invalid type name 'my type'" + tail},
    };
    const DescriptionTexts texts{{"Core", kCore}};
    for (const ErrorCase& c : cases) {
        const Failure failure = readFailure(c.text, texts);
        EXPECT_EQ(failure.className, c.className) << c.what;
        EXPECT_EQ(failure.message, c.message) << c.what;
    }
    // A refused function leaves no group behind it.
    ModuleDesc module("Fresh", false);
    EXPECT_THROW(ModuleDescReader(module).readText(cases[2].text, texts), Exception);
    EXPECT_EQ(module.findGroup("g"), nullptr);
}

TEST(InterfaceDescriptionReaderErrorsTest, IncludeCyclesAreRefused) {
    const DescriptionTexts texts{
        {"A", R"(<module name="A"><include module="B"/></module>)"},
        {"B", R"(<module name="B"><include module="C"/></module>)"},
        {"C", R"(<module name="C"><include module="A"/></module>)"},
        {"Self", R"(<module name="Self"><include module="Self"/></module>)"},
    };
    const Failure cycle = readFailure(texts.at("A"), texts);
    EXPECT_EQ(cycle.className, "ExceptionCore");
    EXPECT_EQ(cycle.message, "Include cycle: B -> C -> A -> B");
    EXPECT_EQ(readFailure(R"(<module name="X"><include module="Self"/></module>)", texts).message,
              "Include cycle: Self -> Self");

    // The same module included along two paths is no cycle.
    const DescriptionTexts diamond{
        {"Base", R"(<module name="Base"><decltype name="Int"/></module>)"},
        {"Left", R"(<module name="Left"><include module="Base"/></module>)"},
        {"Right", R"(<module name="Right"><include module="Base"/></module>)"},
    };
    EXPECT_EQ(readFailure(R"(<module name="Top"><include module="Left"/><include module="Right"/>
                             <include module="Base"/></module>)",
                          diamond)
                  .className,
              "none");
}

// A broken document is refused where it breaks, instead of being read up to
// its first error.
TEST(InterfaceDescriptionReaderErrorsTest, MalformedDocumentsAreRefusedWithTheirLine) {
    const DescriptionTexts texts{
        {"Core", kCore},
        {"Bad", "<module name=\"Bad\">\n<decltype name=\"T\">\n</module>"},
    };
    const Failure text =
        readFailure("<module name=\"M\">\n  <function name=\"f\"/>\n  <function name=\"g\">\n</module>", texts);
    EXPECT_EQ(text.className, "ExceptionXml");
    EXPECT_EQ(text.message.rfind("XML API Exception at line 4, column ", 0), 0u) << text.message;

    const Failure included = readFailure(R"(<module name="M"><include module="Bad"/></module>)", texts);
    EXPECT_EQ(included.className, "ExceptionXml");
    EXPECT_EQ(included.message.rfind("XML API Exception in included module Bad at line 3, column ", 0), 0u)
        << included.message;

    // Nothing of a refused document reaches the module.
    ModuleDesc module("Fresh", false);
    EXPECT_THROW(ModuleDescReader(module).readText(
                     "<module name=\"M\"><decltype name=\"T\"/><function name=\"f\"/><oops></module>", texts),
                 ExceptionXml);
    EXPECT_TRUE(module.getTypes().empty());
    EXPECT_TRUE(module.getGroups().empty());
}

TEST(InterfaceDescriptionReaderErrorsTest, DescriptionFileFaults) {
    const DescriptionTexts texts{{"Core", kCore}};
    const auto fileFailure = [&](const std::string& path) {
        return failureOf([&] {
            ModuleDesc module("Fresh", true);
            ModuleDescReader(module).readFile(path, texts);
        });
    };
    const std::string missing = Testing::descriptionFixture("missing %s %d.xml");
    const Failure absent = fileFailure(missing);
    EXPECT_EQ(absent.className, "Exception");
    EXPECT_EQ(absent.message, "File \"" + missing + "\" not found !");
    // A folder is no description file.
    const std::string folder = Testing::descriptionFixture("");
    EXPECT_EQ(fileFailure(folder).message, "File \"" + folder + "\" not found !");

    const Failure noRoot = fileFailure(Testing::descriptionFixture("no-root.xml"));
    EXPECT_EQ(noRoot.className, "Exception");
    EXPECT_EQ(noRoot.message, "Empty description file !");

    const Failure broken = fileFailure(Testing::descriptionFixture("broken-after-root.xml"));
    EXPECT_EQ(broken.className, "ExceptionXml");
    EXPECT_EQ(broken.message.rfind("XML API Exception parsing file " + Testing::descriptionFixture("broken-after-root.xml") +
                                       " at line 5, column ",
                                   0),
              0u)
        << broken.message;
}

// Entering a read module into the catalogue is the caller's step, and the
// catalogue refuses a second module of a name.
TEST(InterfaceDescriptionReaderErrorsTest, CatalogueRefusesASecondModuleOfOneName) {
    const DescriptionTexts texts{{"Core", kCore}};
    ModuleDescList catalogue;
    for (int i = 0; i < 2; ++i) {
        auto module = std::make_unique<ModuleDesc>("Geom", false);
        ModuleDescReader(*module).readText(R"(<module name="Geom"><include module="Core"/></module>)", texts);
        const Failure failure = failureOf([&] { catalogue.addModule(std::move(module)); });
        if (i == 0) {
            EXPECT_EQ(failure.className, "none");
        } else {
            EXPECT_EQ(failure.className, "Exception");
            EXPECT_EQ(failure.message, "A module with this name (Geom) already exists");
        }
    }
    EXPECT_EQ(catalogue.getModules().size(), 1u);
}

} // namespace
} // namespace Ormel::Core
