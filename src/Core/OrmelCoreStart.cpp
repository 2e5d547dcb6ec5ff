// The ordered start of the engine.

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/Presets.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"
#include "Core/System/ThreadServices.h"
#include "Core/Threads/ThreadIndex.h"
#include "Core/Xml/XmlLibrary.h"

namespace Ormel::Core {

namespace {

constexpr int TEMPORARY_DIRECTORY_ATTEMPTS = 4;
constexpr unsigned TEMPORARY_DIRECTORY_RETRY_MS = 800;

} // namespace

void OrmelCore::start(const std::string& productName, const std::string& version,
                      const std::string& customVersionTag) {
    if (started_.load(std::memory_order_acquire))
        throw ExceptionCore("the Core is already started", "", "", 0);
    {
        ThreadLock lock(identityMutex_);
        productName_ = productName;
        version_ = version;
        customVersionTag_ = customVersionTag;
    }
    setMainThreadIndex(getThreadIndex());
    Parallel::Pool::setDisplayProductName(getDisplayProductName());

    // Presets and plug-ins are loaded from the user data folder and the
    // session log goes there: a folder someone else could change is refused.
    const std::string userFolder = getUserDataDirectory();
    try {
        createPrivateDirectory(userFolder, false);
    } catch (const Exception& exception) {
        throw ExceptionCore("Unable to use the user data folder: %s", "", "", 0, exception.getMessage().c_str());
    }

    const std::string allUsersFolder = getAllUsersDataDirectory();
    try {
        createDirectory(allUsersFolder, true);
    } catch (const Exception&) {
        throw ExceptionCore("Unable to create %s, please run 'OrmelFinishInstall %s' as administrator", "", "", 0,
                            allUsersFolder.c_str(), productName.c_str());
    }

    const std::string sessionLog = customVersionTag.empty()
                                       ? userFolder + "/lastSession.log"
                                       : userFolder + "/[" + customVersionTag + "]lastSession.log";
    Logger::instance().openSessionLog(sessionLog);

    const std::string displayName = getDisplayProductName();
    if (customVersionTag.empty())
        printInfo("%s v%s\n", displayName.c_str(), version.c_str());
    else
        printInfo("%s[%s] v%s\n", displayName.c_str(), customVersionTag.c_str(), version.c_str());
    printLog("%d CPU Cores\n", static_cast<int>(getProcessorCount()));

    makeTemporaryDirectory();

    try {
        const std::string installDirectory = getInstallDirectory();
        printLog("Installation directory = %s\n", installDirectory.c_str());
    } catch (const Exception&) {
        // No program path: the line is left out.
    }

    printLog("Initializing XML API\n");
    acquireXml();
    {
        ThreadLock lock(identityMutex_);
        holdsXml_ = true;
    }
    printLog("XML API initialized\n");

    printLog("Initializing Network API\n");
    initNetwork();
    printLog("Network API initialized\n");

    undoRedoManager_.setEnabled(enableUndoRedo_);
    undoRedoManager_.setStackSize(undoRedoStackSize_);
    // Every journalled call opens and closes its undo step through these.
    setInterfaceLoggerUndoHooks(&undoRedoManager_);

    started_.store(true, std::memory_order_release);
}

void OrmelCore::makeTemporaryDirectory() {
    for (int attempt = 1;; ++attempt) {
        const std::string variable = getEnv("OLM_TMP_DIR");
        const std::string id = getSessionId();
        printLog("Session ID = %s\n", id.c_str());
        if (!variable.empty())
            printLog("OLM_TMP_DIR = %s\n", variable.c_str());
        else
            printLog("OLM_TMP_DIR is empty\n");
        const std::string path = SessionTemporaryDirectory::getUsableRootDirectory(variable) + id;
        try {
            printLog("Creating temporary directory %s\n", path.c_str());
            temporaryDirectory_.create(path);
            printLog("Temporary directory created\n");
            return;
        } catch (const Exception& exception) {
            printException("%s\n", exception.getMessage().c_str());
        }
        if (attempt == TEMPORARY_DIRECTORY_ATTEMPTS)
            throw ExceptionCore("Unable to create temporary directory", "", "", 0);
        sleep(TEMPORARY_DIRECTORY_RETRY_MS);
        // The folder is created only when nothing bears its name yet, so a
        // name taken (by a crashed session or by someone else) is not tried
        // again.
        renewSessionId();
    }
}

void OrmelCore::loadInterfaces() {
    InterfacesLoader loader;
    {
        ThreadLock lock(identityMutex_);
        loader = interfacesLoader_;
    }
    if (loader)
        loader(*catalogue_);
    refreshPlugins();
    reloadPresets();
}

std::string OrmelCore::buildDate() {
    return ::Ormel::Core::buildDate();
}

std::string OrmelCore::buildTime() {
    return ::Ormel::Core::buildTime();
}

void OrmelCore::setInterfacesLoader(InterfacesLoader loader) {
    ThreadLock lock(identityMutex_);
    interfacesLoader_ = std::move(loader);
}

void OrmelCore::refreshPlugins() {
    PluginsRefresher refresher;
    {
        ThreadLock lock(identityMutex_);
        refresher = pluginsRefresher_;
    }
    if (refresher)
        refresher(*this);
}

void OrmelCore::setPluginsRefresher(PluginsRefresher refresher) {
    ThreadLock lock(identityMutex_);
    pluginsRefresher_ = std::move(refresher);
}

void OrmelCore::reloadPresets() {
    loadPresetFolder(*catalogue_, getPresetFolder(getUserDataDirectory()));
}

} // namespace Ormel::Core
