// The plug-in package reader on any body: the input is scrambled with the
// package key as a package file holds it, so the fuzzer works on the plain
// body (version, description, scripts, icons, modules archive). A package
// either loads or fails with an engine error, leaving the catalogue as it was.

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Plugins/Plugin.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Plugins/Xorizer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;

struct Harness {
    ModuleDescList catalogue;
    DescriptionTexts texts;
    PluginContext context;
};

Harness& harness() {
    static Harness* const instance = [] {
        auto* made = new Harness;
        made->context.catalogue = &made->catalogue;
        made->context.descriptionTexts = &made->texts;
        made->context.userPluginsFolder = Ormel::Fuzz::scratchFolder() + "/user";
        made->context.packageKey = PluginSettings::instance().getPackageKey();
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& state = harness();
    // The length field then the body, scrambled as a package file is.
    std::vector<uint8_t> plain(4 + size);
    const uint32_t length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        plain[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    std::copy(data, data + size, plain.begin() + 4);
    const std::string path = Ormel::Fuzz::scratchFolder() + "/input.olmext";
    {
        RegularFile file(path);
        file.open(FILE_MODE_WRITE);
        Xorizer scrambler(&file, state.context.packageKey);
        scrambler.write(plain.data(), plain.size());
    }
    const size_t modulesBefore = state.catalogue.getModules().size();
    try {
        const Plugin plugin(path, Plugin::PackageFlag, state.context);
    } catch (const Ormel::Exception&) {
    }
    if (state.catalogue.getModules().size() != modulesBefore)
        __builtin_trap(); // a plug-in left its module behind
    return 0;
}
