// The generated registration tables against the live catalogue of the
// built-in descriptions: one function row per scriptable function and
// auto-value method, two rows per event, nothing else, and an entry on every
// row whose name the module's pending list does not hold.

#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/BuiltinDescriptions.h"
#include "Script/RegisterCallbacks.h"
#include "SourcePaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace Ormel::Script {
namespace {

using RowKey = std::tuple<std::string, std::string, std::string, int, std::string>;

std::set<std::string> pendingNames(const std::string& module) {
    std::ifstream in(Tests::sourcePath("src/" + module + "/pending.txt"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.front() != '#')
            names.insert(line);
    return names;
}

TEST(GlueRows, MatchTheCatalogueOneToOne) {
    Core::ModuleDescList catalogue;
    Core::DescriptionTexts texts;
    Core::loadModuleDescriptions(catalogue, texts);

    std::multiset<RowKey> rows;
    std::map<RowKey, bool> hasEntry;
    for (const CallbackRowTable table : glueRowTables())
        for (const CallbackRow& row : table()) {
            if (row.module == nullptr)
                continue;
            const RowKey key{row.module, row.group, row.name, static_cast<int>(row.slot),
                             row.method != nullptr ? row.method : ""};
            rows.insert(key);
            hasEntry[key] = row.entry != nullptr;
        }

    std::multiset<RowKey> expected;
    std::size_t functions = 0;
    for (const auto& [name, module] : catalogue.getModules()) {
        const std::set<std::string> pending = pendingNames(name);
        for (const Core::GroupDesc* group : module->getGroups()) {
            for (const Core::FunctionDesc* function : group->getFunctions()) {
                if (!function->scriptable)
                    continue;
                ++functions;
                const RowKey key{name, group->name, function->name, static_cast<int>(CallbackRow::Slot::Function),
                                 ""};
                expected.insert(key);
                EXPECT_EQ(hasEntry[key], !pending.count(function->name)) << name << "." << function->name;
                for (const auto& autoValue : function->getAutoValues()) {
                    const RowKey autoKey{name, group->name, function->name,
                                         static_cast<int>(CallbackRow::Slot::AutoValue), autoValue.method};
                    expected.insert(autoKey);
                    EXPECT_EQ(hasEntry[autoKey], !pending.count(function->getAutoValueFunctionName(autoValue.method)))
                        << name << "." << function->name << " " << autoValue.method;
                }
            }
            for (const Core::EventDesc* event : group->getEvents())
                for (const auto slot : {CallbackRow::Slot::EventConnect, CallbackRow::Slot::EventRemove}) {
                    const RowKey key{name, group->name, event->name, static_cast<int>(slot), ""};
                    expected.insert(key);
                    EXPECT_EQ(hasEntry[key], !pending.count(event->name)) << name << "." << event->name;
                }
        }
    }
    EXPECT_EQ(functions, 731u);
    EXPECT_EQ(rows, expected);
}

} // namespace
} // namespace Ormel::Script
