// The compact forms compiled into the program are those of the XML
// descriptions of this build: reading a description's XML and writing it
// compactly gives the compiled-in bytes, and reading those bytes back gives
// them again. A damaged form is refused, not half read.

#include "Core/Catalogue/CompactDescription.h"
#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Exception.h"
#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Resources/CompiledResources.h"
#include "Script/Glue/CompactBuiltins.h"

#include <gtest/gtest.h>

#include <string>

namespace Ormel::Script {
namespace {

Core::DescriptionTexts builtinTexts() {
    Core::DescriptionTexts texts;
    const Core::CompiledResourceTable& table = Core::builtinDescriptionResources;
    for (std::size_t i = 0; i < table.count; ++i)
        texts[table.entries[i].name] = Core::joinResourceChunks(table.entries[i].resource);
    return texts;
}

TEST(CompactDescriptions, AreTheCompiledInXml) {
    const Core::CompactDescriptions& compact = builtinCompactDescriptions();
    const Core::DescriptionTexts texts = builtinTexts();
    ASSERT_EQ(compact.size(), texts.size());
    for (const auto& [name, text] : texts) {
        ASSERT_EQ(compact.count(name), 1u) << name;
        Core::ModuleDesc fromXml(std::string(), false);
        Core::ModuleDescReader(fromXml).readText(text, texts);
        EXPECT_EQ(Core::writeCompactDescription(fromXml), std::string(compact.at(name))) << name;

        Core::ModuleDesc fromCompact(std::string(), false);
        Core::readCompactDescription(compact.at(name), compact, fromCompact);
        EXPECT_EQ(Core::writeCompactDescription(fromCompact), std::string(compact.at(name))) << name;
        // Includes are whole copies, as the XML reader makes them.
        for (const auto& [includeName, include] : fromXml.getIncludes())
            EXPECT_EQ(Core::writeCompactDescription(*include),
                      Core::writeCompactDescription(fromCompact.findModule(includeName)))
                << name << " includes " << includeName;
    }
}

TEST(CompactDescriptions, RefuseDamagedForms) {
    const Core::CompactDescriptions& compact = builtinCompactDescriptions();
    const std::string bytes(compact.at("Geom"));
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), bytes + "x", std::string("\xff\xff\xff")}) {
        Core::ModuleDesc module("Geom", false);
        EXPECT_THROW(Core::readCompactDescription(damaged, compact, module), Exception);
    }
}

} // namespace
} // namespace Ormel::Script
