// Writes the plug-in folders and packages that the plug-in script tests load,
// into the folder given as the only argument (emptied first).

#include "Core/Plugins/PluginSettings.h"
#include "Core/Plugins/PluginTestSupport.h"

#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace Ormel::Core::Testing;

const char* const kAlpha = R"(<?xml version="1.0" encoding="utf-8"?>
<module name="Alpha">
  <decltype name="Int"/>
  <function name="twice" scriptFile="alpha.py" description="Doubles">
    <parameters><parameter name="x" type="Int"/></parameters>
  </function>
</module>
)";

const char* const kBeta = R"(<?xml version="1.0" encoding="utf-8"?>
<module name="Beta">
  <decltype name="Int"/>
  <decltype name="String"/>
  <function name="flow" vsScriptFile="flow.json" description="Runs a visual script">
    <parameters>
      <parameter name="a" type="Int"/>
      <parameter name="b" type="String" optional="true" default="hello"/>
    </parameters>
  </function>
</module>
)";

const char* const kGamma = R"(<?xml version="1.0" encoding="utf-8"?>
<module name="Gamma">
  <decltype name="Int"/>
  <function name="triple" scriptFile="gamma_main.py" description="Triples">
    <parameters><parameter name="x" type="Int"/></parameters>
  </function>
  <function name="__init__" scriptFile="gamma_main.py" description="Sets the plug-in up"/>
</module>
)";

const char* const kDelta = R"(<?xml version="1.0" encoding="utf-8"?>
<module name="Delta">
  <function name="hello" scriptFile="delta.py" description="Greets"/>
</module>
)";

void writePackage(const fs::path& path, uint32_t version, const std::string& modulesZip) {
    PackageContent content{version, kGamma};
    content.scripts = {{"gamma_main.py", "import gamma_util\nimport gamma_mod\n"
                                         "def triple(x):\n\treturn gamma_util.times(x, gamma_mod.THREE)\n"
                                         "def __init__():\n\tprint('gamma init')\n"},
                       {"gamma_util.py", "def times(a, b):\n\treturn a * b\n"}};
    content.modulesArchive = readBytes(modulesZip);
    writeBytes(path, packageBytes(packageBody(content), std::string(Ormel::Core::DEFAULT_PLUGIN_PACKAGE_KEY)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string modulesZip = (out / "gamma_modules.zip").string();
    writeZip(modulesZip, {{"gamma_mod.py", "THREE = 3\n"}});

    const fs::path user = out / "appdata-load" / "OrmelStudio" / "plugins";
    writeText(user / "alpha" / "plugin.xml", kAlpha);
    writeText(user / "alpha" / "scripts" / "alpha.py", "import alpha_helper\n"
                                                       "def twice(x):\n\treturn alpha_helper.TWO * x\n");
    writeText(user / "alpha" / "modules" / "alpha_helper.py", "TWO = 2\n");
    writeText(user / "alpha" / "menus" / "main.menu", "<menu name=\"Alpha\"><action function=\"twice\"/></menu>");
    writeText(user / "beta" / "plugin.xml", kBeta);
    writeText(user / "beta" / "scripts" / "flow.json", "{\"Variables\": [], \"Blocks\": [], \"Relations\": []}");
    writeText(user / "open" / "plugin.xml", "<module name=\"Open\"/>");
    ::chmod((user / "open").c_str(), 0777);
    writePackage(user / "gamma.olmext", 3, modulesZip);
    writePackage(user / "broken4.olmext", 4, modulesZip);
    const fs::path allUsers = out / "allusers-load" / "OrmelStudio" / "plugins";
    writeText(allUsers / "delta" / "plugin.xml", kDelta);
    writeText(allUsers / "delta" / "scripts" / "delta.py", "def hello():\n\treturn 'hello from delta'\n");

    writePackage(out / "gamma.olmext", 3, modulesZip);
    writePackage(out / "Upper.OLMEXT", 3, modulesZip);
    return 0;
}
