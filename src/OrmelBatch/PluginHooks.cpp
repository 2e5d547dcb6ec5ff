#include "PluginHooks.h"

#include "Core/Plugins/CorePlugins.h"
#include "Script/HelperModules.h"
#include "Script/ModuleBuilder.h"

namespace Ormel {

void installPluginHooks() {
    Core::installCorePluginsRefresher();
    Script::setPluginFolderLookup(&Core::getPluginFolder);
    Script::setPluginScriptLookup(&Core::getPackedPluginScript);
    Script::setPluginVisualScriptLookup(&Core::getPluginVisualScriptPath);
    Script::setPluginModuleLookup(&Core::findPluginModuleCode);
}

} // namespace Ormel
