#include "Core/OrmelCore.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Startup/CoreSelfTests.h"
#include "Core/Exception.h"
#include "Core/Utilities/GuizmoProvider.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/MainThread.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"
#include "Core/Xml/XmlLibrary.h"

#include <functional>

namespace Ormel::Core {

namespace {

constexpr const char* COMPILED_VERSION = "2020.2.2.18";
// The maker's web site; a reserved name until the product has its own.
constexpr const char* WEBSITE_URL = "https://www.ormel.example";

// The dot-separated parts of a version text.
std::vector<std::string> versionParts(const std::string& version) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t dot = version.find('.', begin);
        parts.push_back(version.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin));
        if (dot == std::string::npos)
            return parts;
        begin = dot + 1;
    }
}

// A version part read as a number; 0 when it is not one.
long long versionNumber(const std::string& part) {
    long long value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > 1'000'000'000)
            return 0;
    }
    return value;
}

} // namespace

OrmelCore::OrmelCore()
    : threadCount_(static_cast<std::int32_t>(getProcessorCount())), appliedThreadCount_(threadCount_),
      dataBase_(this), catalogue_(std::make_unique<ModuleDescList>()),
      guizmoProvider_(std::make_unique<NullGuizmoProvider>()) {}

OrmelCore::~OrmelCore() = default;

void OrmelCore::initialize() {
    registerModule(this);
    registerTypeName("Core.Entity", 1);
    CoreEventManager::instance()->setCallbackThread(&callbackThread_);
}

void OrmelCore::finalize() {
    detachAll();
    if (CoreEventManager* events = CoreEventManager::existingInstance())
        events->setCallbackThread(nullptr);
    bool holdsXml;
    {
        ThreadLock lock(identityMutex_);
        holdsXml = holdsXml_;
        holdsXml_ = false;
    }
    if (holdsXml)
        releaseXml();
    unregisterModule(this);
    try {
        temporaryDirectory_.remove();
    } catch (const Exception& exception) {
        printException("%s\n", exception.getMessage().c_str());
    }
    callbackThread_.stop();
}

std::string OrmelCore::getModuleName() const {
    return "Core";
}

// ------------------------------------------------------------ modules

void OrmelCore::registerModule(Module* module) {
    ThreadLock lock(modulesMutex_);
    modules_.insert(module);
}

void OrmelCore::unregisterModule(Module* module) {
    ThreadLock lock(modulesMutex_);
    modules_.erase(module);
}

Module* OrmelCore::findModule(const std::string& name) const {
    for (Module* module : getModules()) {
        if (module->getModuleName() == name)
            return module;
    }
    return nullptr;
}

std::vector<Module*> OrmelCore::getModules() const {
    ThreadLock lock(modulesMutex_);
    return {modules_.begin(), modules_.end()};
}

std::vector<Module*> OrmelCore::getModulesInDependencyOrder() const {
    const std::vector<Module*> modules = getModules();
    const std::set<Module*> registered(modules.begin(), modules.end());
    std::vector<Module*> ordered;
    std::set<Module*> visited;
    // Depth first: a module is appended once all its dependencies are. A
    // dependency cycle is cut where the walk meets a module already visited.
    std::function<void(Module*)> visit = [&](Module* module) {
        if (!visited.insert(module).second)
            return;
        for (Module* dependency : module->getDependencies()) {
            if (dependency != nullptr)
                visit(dependency);
        }
        if (registered.count(module) != 0)
            ordered.push_back(module);
    };
    for (Module* module : modules)
        visit(module);
    return ordered;
}

std::vector<UnitTestCase*> OrmelCore::getUnitTests() {
    return getCoreSelfTests();
}

UnitTestCase* OrmelCore::getUnitTest(std::int32_t index) {
    const std::vector<UnitTestCase*>& tests = getCoreSelfTests();
    if (index < 0 || static_cast<std::size_t>(index) >= tests.size())
        return nullptr;
    return tests[static_cast<std::size_t>(index)];
}

// ------------------------------------------------------------ session

void OrmelCore::setModified() {
    bool expected = false;
    if (modified_.compare_exchange_strong(expected, true, std::memory_order_relaxed))
        sendMessage(new Message(Message::ModifiedStateChanged));
}

void OrmelCore::setSessionFile(const std::string& path) {
    {
        ThreadLock lock(sessionFileMutex_);
        sessionFile_ = path;
    }
    modified_.store(false, std::memory_order_relaxed);
    sendMessage(new Message(Message::ModifiedStateChanged));
}

std::string OrmelCore::getSessionFile() const {
    ThreadLock lock(sessionFileMutex_);
    return sessionFile_;
}

void OrmelCore::notifySessionLoaded() {
    sendMessage(new Message(Message::SessionLoaded));
}

OrmelCore::SessionTryReadGuard::SessionTryReadGuard(OrmelCore& core)
    : acquired(core.sessionLock_.tryReadLock()), lock_(core.sessionLock_) {}

OrmelCore::SessionTryReadGuard::~SessionTryReadGuard() {
    if (acquired)
        lock_.readUnlock();
}

int OrmelCore::getMainThreadIndex() const {
    return Ormel::Core::getMainThreadIndex();
}

void OrmelCore::setMainThreadIndex(int index) {
    Ormel::Core::setMainThreadIndex(index);
}

IGuizmoProvider& OrmelCore::getGuizmoProvider() {
    return *guizmoProvider_;
}

void OrmelCore::setGuizmoProvider(IGuizmoProvider* provider) {
    if (provider == nullptr)
        guizmoProvider_ = std::make_unique<NullGuizmoProvider>();
    else
        guizmoProvider_.reset(provider);
}

// ------------------------------------------------ product and folders

std::string OrmelCore::getProductName() const {
    ThreadLock lock(identityMutex_);
    return productName_;
}

std::string OrmelCore::getCustomVersionTag() const {
    ThreadLock lock(identityMutex_);
    return customVersionTag_;
}

std::string OrmelCore::getDisplayProductName() const {
    std::string name = getProductName();
    replaceAll(name, "Ormel", "Ormel ");
    return name;
}

std::string OrmelCore::getVersion(std::int32_t n) const {
    std::string version;
    {
        ThreadLock lock(identityMutex_);
        version = version_;
    }
    const std::vector<std::string> parts = versionParts(version);
    if (n <= 0 || static_cast<std::size_t>(n) >= parts.size())
        return version;
    std::string text = parts[0];
    for (std::int32_t i = 1; i < n; ++i)
        text += "." + parts[static_cast<std::size_t>(i)];
    return text;
}

std::string OrmelCore::getVersionText(bool withRevision) const {
    std::vector<std::string> parts = versionParts(getVersion());
    parts.resize(4);
    std::string text = parts[0];
    if (versionNumber(parts[1]) > 0)
        text += "." + parts[1];
    if (versionNumber(parts[2]) > 0)
        text += " Update " + parts[2];
    if (withRevision)
        text += " r" + parts[3];
    return text;
}

std::string OrmelCore::getCompiledVersion() {
    return COMPILED_VERSION;
}

std::string OrmelCore::getWebsiteURL() const {
    return WEBSITE_URL;
}

std::string OrmelCore::getProductDocumentationURL() const {
    return getWebsiteURL() + "/documentations/" + getProductName() + "/" + getVersion(2);
}

std::string OrmelCore::getSessionId() {
    ThreadLock lock(identityMutex_);
    if (sessionId_.empty())
        sessionId_ = generateSessionId();
    return sessionId_;
}

void OrmelCore::renewSessionId() {
    const std::string id = generateSessionId();
    ThreadLock lock(identityMutex_);
    sessionId_ = id;
}

std::string OrmelCore::getUserDataDirectory() const {
    return Ormel::Core::getUserDirectory(getProductName());
}

std::string OrmelCore::getAllUsersDataDirectory() const {
    return Ormel::Core::getAllUsersDirectory(getProductName());
}

std::string OrmelCore::getPluginsDirectory() const {
    return getUserDataDirectory() + "/plugins";
}

std::string OrmelCore::getInstallDirectory() const {
    return getDirectory(getProgramPath());
}

std::string OrmelCore::getTempDirectory() const {
    return temporaryDirectory_.getPath();
}

std::string OrmelCore::getOutputDirectory() const {
    ThreadLock lock(identityMutex_);
    return outputDirectory_;
}

void OrmelCore::setOutputDirectory(const std::string& directory) {
    ThreadLock lock(identityMutex_);
    outputDirectory_ = directory;
}

std::string OrmelCore::getOutputFilePath(const std::string& fileName, const std::string& data) {
    std::string output;
    {
        ThreadLock lock(identityMutex_);
        outputFileData_[fileName] = data;
        output = outputDirectory_;
    }
    const std::size_t separator = fileName.find_last_of("/\\");
    if (separator != std::string::npos) {
        const std::string folder = separator == 0 ? "/" : fileName.substr(0, separator);
        if (isDirectory(folder))
            return fileName;
    }
    if (output.empty())
        return fileName;
    return output + "/" + fileName;
}

std::string OrmelCore::getOutputFileData(const std::string& fileName) const {
    ThreadLock lock(identityMutex_);
    const auto found = outputFileData_.find(fileName);
    return found == outputFileData_.end() ? std::string() : found->second;
}

// ------------------------------------------------------- call journal

std::string OrmelCore::getCurrentCommand() const {
    ThreadLock lock(identityMutex_);
    return currentCommand_;
}

void OrmelCore::setCurrentCommand(const std::string& command) {
    ThreadLock lock(identityMutex_);
    currentCommand_ = command;
}

// ------------------------------------------------------ script callback

void OrmelCore::setScriptCallBack(ScriptCallBack* callback) {
    scriptCallBack_.reset(callback);
}

bool OrmelCore::runScript(const std::string& code, std::string& errorText, std::int32_t flags) {
    if (!scriptCallBack_) {
        errorText = "No Script callback defined";
        return false;
    }
    return scriptCallBack_->runScript(code, errorText, flags);
}

std::string OrmelCore::evaluateScript(const std::string& code) {
    if (!scriptCallBack_)
        return "";
    return scriptCallBack_->evaluate(code);
}

bool OrmelCore::isInterruptionRequested() {
    if (!scriptCallBack_)
        throw ExceptionCore("No Script callback defined", "", "", 0);
    return scriptCallBack_->interruptionRequested();
}

std::string OrmelCore::getPluginPath(const ModuleDesc* module) {
    if (!scriptCallBack_)
        throw ExceptionCore("No Script callback defined", "", "", 0);
    return scriptCallBack_->getPluginPath(module);
}

// --------------------------------------------------------- GUI callback

namespace {

OrmelCore::CoreGUICallBack& requireGUI(OrmelCore::CoreGUICallBack* callback) {
    if (callback == nullptr)
        throw ExceptionCore("No CoreGUI callback defined", "", "", 0);
    return *callback;
}

} // namespace

void OrmelCore::setGUICallBack(CoreGUICallBack* callback) {
    guiCallBack_.reset(callback);
}

void OrmelCore::exportFunctionIcon(const std::string& moduleName, const std::string& functionName,
                                   const std::string& imagePath) {
    requireGUI(guiCallBack_.get()).exportFunctionIcon(moduleName, functionName, imagePath);
}

void OrmelCore::exportFunctionDialogScreen(const std::string& moduleName, const std::string& functionName,
                                           const std::string& imagePath) {
    requireGUI(guiCallBack_.get()).exportFunctionDialogScreen(moduleName, functionName, imagePath);
}

void OrmelCore::exportTypeWidget(const TypeDesc& type, const std::string& imagePath) {
    requireGUI(guiCallBack_.get()).exportTypeWidget(type, imagePath);
}

void OrmelCore::exportTypeIcon(const TypeDesc& type, const std::string& imagePath) {
    requireGUI(guiCallBack_.get()).exportTypeIcon(type, imagePath);
}

void OrmelCore::updateDocumentation(std::int32_t flag) {
    requireGUI(guiCallBack_.get()).updateDocumentation(flag);
}

void OrmelCore::registerTypeName(const std::string& name, std::int32_t typeCode) {
    ThreadLock lock(typeNamesMutex_);
    typeCodesByName_[name] = typeCode;
    typeNamesByCode_[typeCode] = name;
}

std::int32_t OrmelCore::getTypeCodeOfName(const std::string& name) const {
    ThreadLock lock(typeNamesMutex_);
    const auto found = typeCodesByName_.find(name);
    return found == typeCodesByName_.end() ? 0 : found->second;
}

std::string OrmelCore::getTypeNameOfCode(std::int32_t typeCode) const {
    ThreadLock lock(typeNamesMutex_);
    const auto found = typeNamesByCode_.find(typeCode);
    return found == typeNamesByCode_.end() ? std::string() : found->second;
}

} // namespace Ormel::Core
