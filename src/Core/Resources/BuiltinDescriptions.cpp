#include "Core/Resources/BuiltinDescriptions.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/CompiledResources.h"

#include <memory>

namespace Ormel::Core {

void loadModuleDescriptions(ModuleDescList& catalogue, DescriptionTexts& descriptionTexts,
                            const CompiledResourceTable& descriptions) {
    for (std::size_t i = 0; i < descriptions.count; ++i) {
        const NamedCompiledResource& entry = descriptions.entries[i];
        descriptionTexts[entry.name] = joinResourceChunks(entry.resource);
    }
    // Most descriptions include the same few: each is parsed once.
    const ModuleDescReader::SharedIncludes sharedIncludes;
    for (std::size_t i = 0; i < descriptions.count; ++i) {
        auto module = std::make_unique<ModuleDesc>(std::string(), false);
        ModuleDescReader(*module).readText(joinResourceChunks(descriptions.entries[i].resource), descriptionTexts);
        catalogue.addModule(std::move(module));
    }
}

std::string buildDate() {
    return __DATE__;
}

std::string buildTime() {
    return __TIME__;
}

} // namespace Ormel::Core
