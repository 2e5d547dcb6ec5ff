#pragma once
// Registry of the Core's script event callbacks: at exit, progress changed,
// progress step start and progress step finished. Each kind has its own table
// of registrations keyed by 32-bit ids (first id 1; removed ids are reused,
// most recently removed first). Firing calls every registration of the kind in
// ascending id order, at once on the firing thread, or, while asynchronous
// firing is on, through the callback thread, which runs the calls one at a
// time in firing order and drops those of registrations removed meanwhile.

#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Ormel::Core {

class ThreadCallbacks;

// Callback objects stay the registrant's: removing a registration does not
// delete them, and they must outlive it (and its queued asynchronous calls).
class AtExitCallback {
public:
    virtual void invoke(void* userData) = 0;
    virtual ~AtExitCallback() = default;
};

class ProgressChangedCallback {
public:
    // percentage: 0 to 100, or -1 when no progress is active.
    virtual void invoke(int32_t percentage, void* userData) = 0;
    virtual ~ProgressChangedCallback() = default;
};

class ProgressStepStartCallback {
public:
    virtual void invoke(const std::string& stepName, void* userData) = 0;
    virtual ~ProgressStepStartCallback() = default;
};

class ProgressStepFinishedCallback {
public:
    virtual void invoke(void* userData) = 0;
    virtual ~ProgressStepFinishedCallback() = default;
};

class CoreEventManager : public Singleton<CoreEventManager> {
public:
    struct AtExitStruct {
        AtExitCallback* callback;
        void* userData;
    };
    struct ProgressChangedStruct {
        ProgressChangedCallback* callback;
        void* userData;
    };
    struct ProgressStepStartStruct {
        ProgressStepStartCallback* callback;
        void* userData;
    };
    struct ProgressStepFinishedStruct {
        ProgressStepFinishedCallback* callback;
        void* userData;
    };

    // Each add returns the registration's id. Each remove throws ExceptionCore
    // for an id that is not registered for that kind; once it returns, no
    // asynchronous call of the registration runs or will run (unless the
    // caller is itself that call, on the callback thread).
    uint32_t addAtExitCallback(AtExitCallback* callback, void* userData);
    void removeAtExitCallback(uint32_t id);
    uint32_t addProgressChangedCallback(ProgressChangedCallback* callback, void* userData);
    void removeProgressChangedCallback(uint32_t id);
    uint32_t addProgressStepStartCallback(ProgressStepStartCallback* callback, void* userData);
    void removeProgressStepStartCallback(uint32_t id);
    uint32_t addProgressStepFinishedCallback(ProgressStepFinishedCallback* callback, void* userData);
    void removeProgressStepFinishedCallback(uint32_t id);

    // An exception of a callback invoked at once reaches the firing caller and
    // the registrations after it are not called.
    void fireAtExit();
    void fireProgressChanged(int32_t percentage);
    void fireProgressStepStart(const std::string& stepName);
    void fireProgressStepFinished();

    // The Core setting EnableEventManagerAsync (false by default), read at
    // every firing.
    void setAsync(bool async) { async_.store(async, std::memory_order_relaxed); }
    bool isAsync() const { return async_.load(std::memory_order_relaxed); }

    // The callback thread asynchronous calls are posted to: the Core module's
    // own once it is set, before that one made by the registry on first need.
    // A thread set here must outlive its use by the registry.
    void setCallbackThread(ThreadCallbacks* thread);
    ThreadCallbacks& getCallbackThread();

    ~CoreEventManager() override;

private:
    friend class Singleton<CoreEventManager>;
    CoreEventManager() = default;

    // A registration as the table keeps it; its address is the owner of its
    // queued asynchronous calls.
    template <typename Struct> struct Entry {
        Struct value;
        // Unique for the registry's life: tells a registration from a later one
        // that got the same id (or the same address) after it was removed.
        uint64_t serial;
    };

    template <typename Struct> struct Snapshot {
        const void* owner;
        uint32_t id;
        uint64_t serial;
        Struct value;
    };

    template <typename Struct> class Table {
    public:
        uint32_t add(Mutex& lock, Struct value, uint64_t serial);
        // Unregisters the id and returns its entry (still to be forgotten by
        // the callback thread and freed).
        Entry<Struct>* remove(Mutex& lock, uint32_t id);
        // The entries in ascending id order.
        std::vector<Snapshot<Struct>> snapshot(Mutex& lock) const;
        bool isLive(Mutex& lock, uint32_t id, uint64_t serial) const;
        void clear();

    private:
        uint32_t counter_ = 0;
        std::vector<uint32_t> released_;
        std::map<uint32_t, Entry<Struct>*> entries_;
    };

    template <typename Struct> uint32_t add(Table<Struct>& table, Struct value);
    // Unregisters, forgets the queued calls of the entry, then frees it.
    template <typename Struct> void remove(Table<Struct>& table, uint32_t id);
    // Invokes every entry at once, or posts one call per entry.
    template <typename Struct, typename Invoke> void fire(const Table<Struct>& table, const Invoke& invoke);

    mutable Mutex mutex_;
    uint64_t nextSerial_ = 0;
    std::atomic<bool> async_{false};
    std::atomic<ThreadCallbacks*> callbackThread_{nullptr};
    ThreadCallbacks* ownCallbackThread_ = nullptr;
    Table<AtExitStruct> atExit_;
    Table<ProgressChangedStruct> progressChanged_;
    Table<ProgressStepStartStruct> progressStepStart_;
    Table<ProgressStepFinishedStruct> progressStepFinished_;
};

} // namespace Ormel::Core
