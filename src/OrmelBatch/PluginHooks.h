#pragma once
// Connects the Core's plug-in registry to the Core's reload and to the
// scripting layer, which builds plug-in modules from what the registry holds
// and names entity types by the codes the engine modules registered.

namespace Ormel {

// Called once at start, before the catalogue is loaded.
void installPluginHooks();

} // namespace Ormel
