#include "Core/CoreI/PresetsApi.h"

#include "Core/Catalogue/Presets.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/CoreInstance.h"
#include "Core/OrmelCore.h"

namespace Ormel::CoreI {

void exportPresets(const String& fileName) {
    journalledEntry(
        "core", "exportPresets", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] { Core::exportPresets(core().getCatalogue(), fileName.str()); });
}

void importPresets(const String& fileName) {
    journalledEntry(
        "core", "importPresets", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("fileName", fileName, false); },
        [&] {
            Core::importPresets(core().getCatalogue(), fileName.str(), true,
                                Core::getPresetFolder(core().getUserDataDirectory()));
        });
}

void removeAllPresets() {
    journalledEntry(
        "core", "removeAllPresets", {}, [](Core::InterfaceLogger&) {},
        [] { Core::removeAllPresets(core().getCatalogue()); });
}

} // namespace Ormel::CoreI
