#include "Core/CoreI/SystemApi.h"

#include "Core/Analytics/AnalyticsSettings.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/CoreInstance.h"
#include "Core/OrmelCore.h"
#include "Core/Logging/Questions.h"
#include "Core/Network/SoftwareUpdate.h"
#include "Core/System/SystemInfo.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace Ormel::CoreI {

namespace {


// An entry without parameters.
template <typename Body> auto plainEntry(const char* function, Body&& body) {
    return journalledEntry("core", function, {}, [](Core::InterfaceLogger&) {}, std::forward<Body>(body));
}

} // namespace

AvailableMemory availableMemory() {
    return plainEntry("availableMemory", [] {
        std::uint64_t totalVirtual = 0;
        std::uint64_t availablePhysical = 0;
        std::uint64_t totalPhysical = 0;
        const std::uint64_t availableVirtual =
            Core::getMemoryInfo(&totalVirtual, &availablePhysical, &totalPhysical);
        AvailableMemory memory;
        memory.availVirt = static_cast<std::int64_t>(availableVirtual);
        memory.totalVirt = static_cast<std::int64_t>(totalVirtual);
        memory.availPhys = static_cast<std::int64_t>(availablePhysical);
        memory.totalPhys = static_cast<std::int64_t>(totalPhysical);
        return memory;
    });
}

UpdateCheck checkForUpdates() {
    return plainEntry("checkForUpdates", [] {
        const Core::WebSettings settings = Core::CoreWebSettings::instance().get();
        Core::SoftwareUpdateQuery query;
        query.host = settings.softwareUpdateHost;
        query.productName = core().getProductName();
        query.runningVersion = core().getVersion();
        query.request.caFile = settings.certificateAuthorityFile;
        std::string version;
        std::string url;
        UpdateCheck check;
        check.newVersionAvailable = Core::checkForUpdatesAndReport(query, version, url);
        check.newVersion = String(version);
        check.newVersionLink = String(url);
        return check;
    });
}

String getVersion() {
    return plainEntry("getVersion", [] { return String(core().getVersion()); });
}

String getCustomVersionTag() {
    return plainEntry("getCustomVersionTag", [] {
        const std::string tag = core().getCustomVersionTag();
        return String(tag.empty() ? std::string("Undefined") : tag);
    });
}

String getTempDirectory() {
    return plainEntry("getTempDirectory", [] { return String(core().getTempDirectory()); });
}

String getInstallationDirectory() {
    return plainEntry("getInstallationDirectory", [] { return String(core().getInstallDirectory()); });
}

String getOrmelWebsiteURL() {
    return plainEntry("getOrmelWebsiteURL", [] { return String(core().getWebsiteURL()); });
}

String getProductDocumentationURL() {
    return plainEntry("getProductDocumentationURL", [] { return String(core().getProductDocumentationURL()); });
}

void clearOtherTemporaryDirectories() {
    plainEntry("clearOtherTemporaryDirectories", [] {
        // Nobody can tell for a script: it answers No and nothing is removed.
        if (!Core::askYesNo("%s", false, "Are you sure that no other process of ormel is running ?\n"))
            return;
        core().clearOtherTemporaryDirectories();
    });
}

String getOutputFilePath(const String& fileName, const String& data) {
    return journalledEntry(
        "core", "getOutputFilePath", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("fileName", fileName, false);
            journal.addStringParameter("data", data, false);
        },
        [&] { return String(core().getOutputFilePath(fileName.str(), data.str())); });
}

Color getColorFromIndex(std::int32_t index) {
    return journalledEntry(
        "core", "getColorFromIndex", {},
        [&](Core::InterfaceLogger& journal) { journal.addIntParameter("index", index, false); },
        [&] { return Core::indexToColor(static_cast<std::uint32_t>(index)); });
}

void crash() {
    plainEntry("crash", [] {
        // The fault the crash handler is installed for; without a handler the
        // system ends the process the same way.
        std::raise(SIGSEGV);
    });
    std::abort();
}

void exportFunctionDialogScreen(const String& moduleName, const String& functionName,
                                const String& OutputFilePath) {
    journalledEntry(
        "core", "exportFunctionDialogScreen", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("moduleName", moduleName, false);
            journal.addStringParameter("functionName", functionName, false);
            journal.addStringParameter("OutputFilePath", OutputFilePath, false);
        },
        [&] { core().exportFunctionDialogScreen(moduleName.str(), functionName.str(), OutputFilePath.str()); });
}

} // namespace Ormel::CoreI
