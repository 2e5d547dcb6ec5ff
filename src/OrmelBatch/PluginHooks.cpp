#include "PluginHooks.h"

#include "Core/OrmelCore.h"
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
    // The entity-type constants of the olm sub-modules come from the names
    // the engine modules registered as they started.
    Script::setEntityTypeCodeLookup(
        [](const std::string& name) { return Core::OrmelCore::instance()->getTypeCodeOfName(name); });
}

} // namespace Ormel
