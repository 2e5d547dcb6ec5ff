// Console front end: reads the command line, starts the engine, then runs a
// script file with its arguments or the interactive Python prompt. The
// process always ends through quick_exit (endProcess) with 0 after a normal
// run, 1 when the script or the engine failed, 2 when memory ran out; a
// script that calls sys.exit(n) ends with n. Only --help or a malformed
// option returns from main, before anything has started.

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Startup/CommandLine.h"
#include "Core/Logging/Console.h"
#include "Core/Startup/CrashHandler.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Algo/Module/OrmelAlgo.h"
#include "CAD/Module/OrmelCAD.h"
#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "IO/Module/OrmelIO.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "PluginHooks.h"
#include "Scene/Module/OrmelScene.h"
#include "Script/OrmelScript.h"
#include "View/Module/ViewStartup.h"

#include <clocale>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Ormel;
using namespace Ormel::Core;

enum OptionIndex { UNKNOWN = 0, HELP = 1 };

const OptionDescriptor usage[] = {
    {UNKNOWN, 0, "", "", OptionArgument::None, "USAGE: OrmelBatch [options]\n\nOptions:"},
    {HELP, 0, "", "help", OptionArgument::None, "  --help  \tPrint usage and exit."},
    {UNKNOWN, 0, "", "", OptionArgument::None,
     "\nExamples:\n"
     "  Interactive mode : \n"
     "    OrmelBatch\n"
     "  Non interactive mode :\n"
     "    OrmelBatch pythonFile.py\n"
     "    OrmelBatch pythonFile.py args1 args2 ...\n"},
    {},
};

const char* const PRODUCT_NAME = "OrmelStudio";
const char* const PRODUCT_VERSION = "2020.2.2.18";
const char* const EDITION = "Batch";

// The engine modules, in their start order after the Core. Each is a
// singleton created on first use.
void startEngineModules() {
    Geom::OrmelGeom::instance();
    CAD::OrmelCAD::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Scene::OrmelScene::instance();
    IO::OrmelIO::instance();
    Algo::OrmelAlgo::instance();
    View::startViewModule();
}

// The catalogue of the scripting surface: the compiled-in descriptions, then
// plug-ins and the user's presets. Runs before the interpreter starts, which
// builds the olm sub-modules from it.
void loadCatalogue() {
    OrmelCore* core = OrmelCore::instance();
    installPluginHooks();
    core->setInterfacesLoader([core](ModuleDescList& catalogue) {
        loadModuleDescriptions(catalogue, core->getDescriptionTexts());
    });
    core->loadInterfaces();
}

bool asksForQualification(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-DoQualif") == 0)
            return true;
    return false;
}

// The qualification scenarios take over the run; the console asks no
// question meanwhile.
[[noreturn]] void runQualification() {
    Console& console = Logger::instance().getConsole();
    const bool wasInteractive = console.isInteractive();
    console.setInteractive(false);
    Script::OrmelScript::instance();
    console.setInteractive(wasInteractive);
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

[[noreturn]] void runScript(const std::vector<std::string>& args) {
    Script::Python& python = Script::OrmelScript::instance()->getPython();
    python.setScriptArgv(args);
    std::string errorText;
    std::optional<int> exitStatus;
    const bool succeeded = python.runScriptFile(args.front(), &errorText, &exitStatus);
    if (!errorText.empty()) {
        // On a line of its own, so that the log's next line starts clean.
        if (errorText.back() != '\n')
            errorText += '\n';
        printError("%s", errorText.c_str());
    } else if (!succeeded && !exitStatus) {
        printError("Unknown error\n");
    }
    if (exitStatus)
        endProcess(*exitStatus);
    endProcess(succeeded ? 0 : 1);
}

[[noreturn]] void runInteractive() {
    Logger::instance().getConsole().setInteractive(true);
    Script::OrmelScript::instance()->getPython().runInteractive();
    endProcess(0);
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine(argc, argv, usage);
    if (commandLine.hasError() || commandLine.hasOption(HELP)) {
        commandLine.printUsage();
        return 0;
    }

    installCrashHandlers();
    std::setlocale(LC_ALL, "C");

    try {
        OrmelCore::instance()->start(PRODUCT_NAME, PRODUCT_VERSION, EDITION);
        startEngineModules();
        loadCatalogue();
        if (asksForQualification(argc, argv))
            runQualification();
        if (commandLine.getNonOptionCount() > 0)
            runScript(commandLine.getNonOptions());
        runInteractive();
    } catch (const std::bad_alloc&) {
        printError("Error : Not enough available memory\n");
        endProcess(2);
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
        endProcess(1);
    }
}
