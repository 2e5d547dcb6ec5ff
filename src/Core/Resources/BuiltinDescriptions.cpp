#include "Core/Resources/BuiltinDescriptions.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/CompiledResources.h"

#include <memory>

namespace Ormel::Core {

namespace {

const CompactDescriptions* compactBuiltins = nullptr;

// The compact forms when they are registered, the table is the built-in one
// and every module of it has its form.
const CompactDescriptions* compactFormsFor(const CompiledResourceTable& descriptions) {
    if (compactBuiltins == nullptr || &descriptions != &builtinDescriptionResources)
        return nullptr;
    for (std::size_t i = 0; i < descriptions.count; ++i)
        if (compactBuiltins->count(descriptions.entries[i].name) == 0)
            return nullptr;
    return compactBuiltins;
}

} // namespace

void setCompactBuiltinDescriptions(const CompactDescriptions* descriptions) {
    compactBuiltins = descriptions;
}

void loadModuleDescriptions(ModuleDescList& catalogue, DescriptionTexts& descriptionTexts,
                            const CompiledResourceTable& descriptions) {
    for (std::size_t i = 0; i < descriptions.count; ++i) {
        const NamedCompiledResource& entry = descriptions.entries[i];
        descriptionTexts[entry.name] = joinResourceChunks(entry.resource);
    }
    if (const CompactDescriptions* compact = compactFormsFor(descriptions)) {
        for (std::size_t i = 0; i < descriptions.count; ++i) {
            auto module = std::make_unique<ModuleDesc>(std::string(), false);
            readCompactDescription(compact->at(descriptions.entries[i].name), *compact, *module);
            catalogue.addModule(std::move(module));
        }
        return;
    }
    // Most descriptions include the same few: each is parsed once.
    const ModuleDescReader::SharedIncludes sharedIncludes;
    for (std::size_t i = 0; i < descriptions.count; ++i) {
        auto module = std::make_unique<ModuleDesc>(std::string(), false);
        ModuleDescReader(*module).readText(descriptionTexts[descriptions.entries[i].name], descriptionTexts);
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
