// The Toy module reaches Python through generated rows only: its description
// (Glue/Toy.xml) and its entries (Glue/ToyEntries.cpp) are all it has.

#include "Script/ScriptTestSupport.h"

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/OrmelCore.h"
#include "Core/Resources/BuiltinDescriptions.h"
#include "Script/ModuleBuilder.h"
#include "Script/RegisterCallbacks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace Ormel::Script {

std::span<const CallbackRow> glueRowsToy();

namespace {

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The structures of olm.core and olm.geom are the Toy's too: both are built
// from the catalogue (loaded when another suite left none).
void buildIncludedModules() {
    Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    if (catalogue.findModule("Core") == nullptr) {
        Core::DescriptionTexts builtins;
        Core::loadModuleDescriptions(catalogue, builtins);
    }
    for (const char* name : {"Core", "Geom"})
        buildPythonModule(Testing::interpreter(), catalogue.getModule(name));
}

void ensureToyModule() {
    buildIncludedModules();
    static std::once_flag once;
    std::call_once(once, [] {
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        const Core::DescriptionTexts texts = {{"Toy", fileText(ORMEL_TEST_TOY_DESCRIPTION)},
                                              {"Core", fileText(ORMEL_TEST_CORE_DESCRIPTION)},
                                              {"Geom", fileText(ORMEL_TEST_GEOM_DESCRIPTION)}};
        auto module = std::make_unique<Core::ModuleDesc>("Toy", false);
        Core::ModuleDescReader(*module).readText(texts.at("Toy"), texts);
        const Core::ModuleDesc& toy = catalogue.addModule(std::move(module));
        const std::span<const CallbackRow> rows = glueRowsToy();
        registerCallbackRows(rows.data(), rows.size());
        buildPythonModule(Testing::interpreter(), toy);
    });
}

class GlueToy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            ensureToyModule();
        } catch (const Exception& error) {
            FAIL() << error.getMessage();
        }
    }
};

struct ToyCallCase {
    const char* call;
    const char* outcome;
};

class GlueToyCalls : public GlueToy, public ::testing::WithParamInterface<ToyCallCase> {};

TEST_P(GlueToyCalls, ConvertBothWays) {
    EXPECT_EQ(Testing::outcomeOf(GetParam().call), GetParam().outcome);
}

const char* const kSlab = "olm.toy.Slab(olm.geom.Point3(1.0, 2.0, 3.0), 4.0, \"a\")";

INSTANTIATE_TEST_SUITE_P(
    ScalarsAndDefaults, GlueToyCalls,
    ::testing::Values(ToyCallCase{"olm.toy.ping()", "None"}, ToyCallCase{"olm.toy.add(2)", "12"},
                      ToyCallCase{"olm.toy.add(2, 3)", "5"}, ToyCallCase{"olm.toy.add(b=-1, a=2)", "1"},
                      ToyCallCase{"olm.toy.add(2**31)", "Error: Invalid long"},
                      ToyCallCase{"olm.toy.add(1, None)", "Error: Invalid long"},
                      ToyCallCase{"olm.toy.add(2**70)", "Error: Invalid long"},
                      ToyCallCase{"olm.toy.describe(['count', 2**40])", "Error: Invalid long"},
                      ToyCallCase{"olm.toy.later(1)", "Error: Not yet implemented"},
                      // A standard-library error reaches the script as olm.Error.
                      ToyCallCase{"olm.toy.lookup(1)", "'b'"},
                      ToyCallCase{"olm.toy.lookup(7)",
                               "Error: vector::_M_range_check: __n (which is 7) >= this->size() (which is 3)"}));

INSTANTIATE_TEST_SUITE_P(
    Structures, GlueToyCalls,
    ::testing::Values(
        // A list in field order, an instance of the generated class and any
        // object with the fields as attributes.
        ToyCallCase{"olm.toy.thicken([[1, 2, 3], 2, 'a'], 2)", kSlab},
        ToyCallCase{"olm.toy.thicken(olm.toy.Slab(label='b'), 3)",
                 "olm.toy.Slab(olm.geom.Point3(0.0, 0.0, 0.0), 7.5, \"b\")"},
        ToyCallCase{"olm.toy.thicken(type('S', (), {'corner': [1, 2, 3], 'thickness': 1, 'label': 'a'})(), 4)", kSlab},
        ToyCallCase{"olm.toy.thicken([[1, 2, 3], 2], 2)", "Error: Invalid double"},
        ToyCallCase{"olm.toy.thicken([[1, 2, 3], 2, 'a'], -1)", "Error: negative factor"},
        // The auto-value method parses and converts as thicken does.
        ToyCallCase{"olm.toy.getAutoValuesForthickenUsingguess([[1, 2, 3], 2, 'a'], 3)",
                 "olm.core.AutoValueReturn([olm.core.StringPair(\"factor\", \"2\")], \"a at 3\")"},
        ToyCallCase{"olm.toy.getAutoValuesForthickenUsingguess([[1, 2, 3], 2, 'a'], 'x')", "Error: Invalid double"}));

INSTANTIATE_TEST_SUITE_P(
    Selects, GlueToyCalls,
    ::testing::Values(ToyCallCase{"olm.toy.describe(['count', 4])", "'count 4'"},
                      ToyCallCase{"olm.toy.describe(['slab', [[0, 0, 0], 1, 'x']])", "'slab x'"},
                      ToyCallCase{"olm.toy.describe(['other', 4])", "'nothing'"},
                      ToyCallCase{"olm.toy.describe(['count'])",
                               "Error: Invalid select, must be a list with 2 elements"}));

INSTANTIATE_TEST_SUITE_P(
    MatricesAndSeveralResults, GlueToyCalls,
    ::testing::Values(
        ToyCallCase{"olm.toy.transpose([[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, 16]])",
                 "[[1.0, 5.0, 9.0, 13.0], [2.0, 6.0, 10.0, 14.0], [3.0, 7.0, 11.0, 15.0], [4.0, 8.0, 12.0, 16.0]]"},
        ToyCallCase{"olm.toy.transpose([[1, 2, 3, 4]] * 3 + [[1, 2, 3]])", "Error: Invalid array size"},
        ToyCallCase{"olm.toy.measure([[[1, 2, 3], 4, 'a'], olm.toy.Slab(label='b')])",
                 "{'count': 2, 'total': 6.5, 'thickest': olm.toy.Slab(olm.geom.Point3(1.0, 2.0, 3.0), 4.0, \"a\")}"},
        ToyCallCase{"olm.toy.measure([])",
                 "{'count': 0, 'total': 0.0, 'thickest': olm.toy.Slab(olm.geom.Point3(0.0, 0.0, 0.0), 2.5, \"\")}"}));

} // namespace
} // namespace Ormel::Script
