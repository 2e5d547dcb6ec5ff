#include "Core/OrmelCore.h"

#include "Core/MainThread.h"

#include <functional>

namespace Ormel::Core {

OrmelCore::OrmelCore() : dataBase_(this) {}

OrmelCore::~OrmelCore() = default;

void OrmelCore::initialize() {
    registerModule(this);
}

void OrmelCore::finalize() {
    detachAll();
    unregisterModule(this);
}

std::string OrmelCore::getModuleName() const {
    return "Core";
}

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

} // namespace Ormel::Core
