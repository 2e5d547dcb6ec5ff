// Functions of plug-in modules written in Python: read from the plug-in's
// folder, whatever characters its path holds.

#include "ScriptTestSupport.h"

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/OrmelCore.h"
#include "Script/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Ormel::Script {
namespace {

using Testing::consoleOutputOf;
using Testing::eval;
using Testing::run;

const char* const kPlugin = R"xml(<?xml version="1.0" encoding="utf-8"?>
<module name="Tplug">
  <decltype name="Int"/>
  <function name="twice" scriptFile="tools.py" description="Doubles">
    <parameters><parameter name="x" type="Int"/></parameters>
  </function>
  <function name="thrice" scriptFile="tools.py" description="Triples">
    <parameters><parameter name="x" type="Int"/></parameters>
  </function>
  <function name="unserved" description="Has no script"/>
  <!-- Last in name order: its failure ends the module text. -->
  <function name="zbroken" scriptFile="broken.py"/>
</module>
)xml";

TEST(PluginFunctions, ScriptsRunOnceFromAFolderWithAnyName) {
    char base[] = "/tmp/ormel-plugin-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    // A folder name that would end a Python literal or start a statement.
    const std::filesystem::path folder = std::filesystem::path(base) / "it's \"odd\"\\\nprint('injected')";
    std::filesystem::create_directories(folder / "scripts");
    std::filesystem::create_directories(folder / "modules");
    std::ofstream(folder / "modules" / "helper_for_tplug.py") << "FACTOR = 3\n";
    std::ofstream(folder / "scripts" / "tools.py") << "import helper_for_tplug\n"
                                                       "__tplug_loads__ = globals().get('__tplug_loads__', 0) + 1\n"
                                                       "def twice(x):\n\treturn 2 * x\n"
                                                       "def thrice(x):\n\treturn helper_for_tplug.FACTOR * x\n";
    std::ofstream(folder / "scripts" / "broken.py") << "raise ValueError('plugin broke')\n";

    Python& python = Testing::interpreter();
    auto module = std::make_unique<Core::ModuleDesc>("Tplug", true);
    Core::ModuleDescReader(*module).readText(kPlugin, {{"Tplug", kPlugin}});
    Core::ModuleDesc& added = Core::OrmelCore::instance()->getCatalogue().addModule(std::move(module));
    setPluginFolderLookup([&](const Core::ModuleDesc& m) { return m.name == "Tplug" ? folder.string() : ""; });
    run("__path_before__ = list(sys.path)");
    const std::string shown = consoleOutputOf([&] { buildPythonModule(python, added); });
    setPluginFolderLookup(nullptr);

    EXPECT_NE(shown.find("Initiliazing tplug python module"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Plugin Tplug : No Script file or Visual Script file for the function unserved"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Error in file : broken.py"), std::string::npos) << shown;
    EXPECT_NE(shown.find("plugin broke"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Unable to initialize module tplug !"), std::string::npos) << shown;
    // The path shows in the traceback; nothing in it ran.
    EXPECT_EQ(shown.find("] injected"), std::string::npos) << shown;

    EXPECT_EQ(eval("olm.tplug.twice(4), olm.tplug.thrice(4), __tplug_loads__"), "(8, 12, 1)");
    EXPECT_EQ(eval("olm.tplug.twice.__doc__"), "\tDoubles\nParameters\n----------\nx : Int\n\t\n\n");
    EXPECT_EQ(eval("sys.path == __path_before__"), "True");

    Core::OrmelCore::instance()->getCatalogue().removeModule("Tplug");
    std::filesystem::remove_all(base);
}

} // namespace
} // namespace Ormel::Script
