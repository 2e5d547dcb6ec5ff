#include "Core/Events/CoreEventManager.h"

#include "Core/Exception.h"
#include "Core/Threads/ThreadCallbacks.h"

namespace Ormel::Core {

template <typename Struct>
uint32_t CoreEventManager::Table<Struct>::add(Mutex& lock, Struct value, uint64_t serial) {
    auto* entry = new Entry<Struct>{value, serial};
    ThreadLock guard(lock);
    uint32_t id;
    if (!released_.empty()) {
        id = released_.back();
        released_.pop_back();
    } else {
        id = ++counter_;
    }
    try {
        entries_.emplace(id, entry);
    } catch (...) {
        released_.push_back(id);
        delete entry;
        throw;
    }
    return id;
}

template <typename Struct>
CoreEventManager::Entry<Struct>* CoreEventManager::Table<Struct>::remove(Mutex& lock, uint32_t id) {
    ThreadLock guard(lock);
    auto found = entries_.find(id);
    if (found == entries_.end())
        throw ExceptionCore("No event callback is registered with the id %u", "", "", 0, id);
    // Room is made first, so that handing the id back cannot fail half-way.
    released_.reserve(released_.size() + 1);
    Entry<Struct>* entry = found->second;
    entries_.erase(found);
    released_.push_back(id);
    return entry;
}

template <typename Struct>
std::vector<CoreEventManager::Snapshot<Struct>> CoreEventManager::Table<Struct>::snapshot(Mutex& lock) const {
    ThreadLock guard(lock);
    std::vector<Snapshot<Struct>> copy;
    copy.reserve(entries_.size());
    for (const auto& [id, entry] : entries_)
        copy.push_back(Snapshot<Struct>{entry, id, entry->serial, entry->value});
    return copy;
}

template <typename Struct>
bool CoreEventManager::Table<Struct>::isLive(Mutex& lock, uint32_t id, uint64_t serial) const {
    ThreadLock guard(lock);
    auto found = entries_.find(id);
    return found != entries_.end() && found->second->serial == serial;
}

template <typename Struct> void CoreEventManager::Table<Struct>::clear() {
    for (auto& [id, entry] : entries_)
        delete entry;
    entries_.clear();
}

template <typename Struct> uint32_t CoreEventManager::add(Table<Struct>& table, Struct value) {
    uint64_t serial;
    {
        ThreadLock lock(mutex_);
        serial = ++nextSerial_;
    }
    return table.add(mutex_, value, serial);
}

template <typename Struct> void CoreEventManager::remove(Table<Struct>& table, uint32_t id) {
    Entry<Struct>* entry = table.remove(mutex_, id);
    // Without a callback thread nothing can have been queued for the entry.
    if (ThreadCallbacks* thread = callbackThread_.load(std::memory_order_acquire))
        thread->forgetOwner(entry);
    delete entry;
}

template <typename Struct, typename Invoke>
void CoreEventManager::fire(const Table<Struct>& table, const Invoke& invoke) {
    const auto entries = table.snapshot(mutex_);
    if (entries.empty())
        return;
    if (!isAsync()) {
        for (const Snapshot<Struct>& entry : entries)
            invoke(entry.value);
        return;
    }
    ThreadCallbacks& thread = getCallbackThread();
    for (const Snapshot<Struct>& entry : entries) {
        // A removal between the snapshot and this post finds nothing queued to
        // forget: the call checks that its registration is still there. It runs
        // under the callback thread's lock, so a removal that comes later waits
        // for it in forgetOwner.
        thread.post(entry.owner, [this, &table, entry, invoke]() {
            if (table.isLive(mutex_, entry.id, entry.serial))
                invoke(entry.value);
        });
    }
}

CoreEventManager::~CoreEventManager() {
    atExit_.clear();
    progressChanged_.clear();
    progressStepStart_.clear();
    progressStepFinished_.clear();
    delete ownCallbackThread_;
}

void CoreEventManager::setCallbackThread(ThreadCallbacks* thread) {
    ThreadLock lock(mutex_);
    callbackThread_.store(thread, std::memory_order_release);
}

ThreadCallbacks& CoreEventManager::getCallbackThread() {
    ThreadLock lock(mutex_);
    ThreadCallbacks* thread = callbackThread_.load(std::memory_order_acquire);
    if (thread == nullptr) {
        if (ownCallbackThread_ == nullptr)
            ownCallbackThread_ = new ThreadCallbacks();
        thread = ownCallbackThread_;
        callbackThread_.store(thread, std::memory_order_release);
    }
    return *thread;
}

uint32_t CoreEventManager::addAtExitCallback(AtExitCallback* callback, void* userData) {
    return add(atExit_, AtExitStruct{callback, userData});
}
void CoreEventManager::removeAtExitCallback(uint32_t id) {
    remove(atExit_, id);
}

uint32_t CoreEventManager::addProgressChangedCallback(ProgressChangedCallback* callback, void* userData) {
    return add(progressChanged_, ProgressChangedStruct{callback, userData});
}
void CoreEventManager::removeProgressChangedCallback(uint32_t id) {
    remove(progressChanged_, id);
}

uint32_t CoreEventManager::addProgressStepStartCallback(ProgressStepStartCallback* callback, void* userData) {
    return add(progressStepStart_, ProgressStepStartStruct{callback, userData});
}
void CoreEventManager::removeProgressStepStartCallback(uint32_t id) {
    remove(progressStepStart_, id);
}

uint32_t CoreEventManager::addProgressStepFinishedCallback(ProgressStepFinishedCallback* callback,
                                                           void* userData) {
    return add(progressStepFinished_, ProgressStepFinishedStruct{callback, userData});
}
void CoreEventManager::removeProgressStepFinishedCallback(uint32_t id) {
    remove(progressStepFinished_, id);
}

void CoreEventManager::fireAtExit() {
    fire(atExit_, [](const AtExitStruct& entry) { entry.callback->invoke(entry.userData); });
}

void CoreEventManager::fireProgressChanged(int32_t percentage) {
    fire(progressChanged_, [percentage](const ProgressChangedStruct& entry) {
        entry.callback->invoke(percentage, entry.userData);
    });
}

void CoreEventManager::fireProgressStepStart(const std::string& stepName) {
    // The name is copied into each posted call.
    fire(progressStepStart_, [stepName](const ProgressStepStartStruct& entry) {
        entry.callback->invoke(stepName, entry.userData);
    });
}

void CoreEventManager::fireProgressStepFinished() {
    fire(progressStepFinished_,
         [](const ProgressStepFinishedStruct& entry) { entry.callback->invoke(entry.userData); });
}

} // namespace Ormel::Core
