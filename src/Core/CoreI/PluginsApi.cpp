#include "Core/CoreI/PluginsApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Plugins/CorePlugins.h"

namespace Ormel::CoreI {

namespace {

// The flag of a documentation request that follows a plug-in installation.
constexpr std::int32_t kAfterPluginInstallation = 1;

} // namespace

void installPlugin(const String& pluginFile, bool installForAllUsers, bool generateDocumentation) {
    journalledEntry(
        "core", "installPlugin", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("pluginFile", pluginFile, false);
            journal.addBoolParameter("installForAllUsers", installForAllUsers, false);
            journal.addBoolParameter("generateDocumentation", generateDocumentation, false);
        },
        [&] {
            Core::OrmelCore& core = *Core::OrmelCore::instance();
            Core::installPlugin(core, pluginFile.str(), installForAllUsers, true);
            if (!generateDocumentation)
                return;
            if (core.getGUICallBack() == nullptr)
                Core::printInfo("No CoreGUI callback defined: the documentation is not regenerated\n");
            else
                core.updateDocumentation(kAfterPluginInstallation);
        });
}

} // namespace Ormel::CoreI
