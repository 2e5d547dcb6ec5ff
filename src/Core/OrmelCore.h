#pragma once
// The Core module object, root of the running engine: it holds the entity
// table, the set of registered module objects, the undo manager, the session
// lock and the session's state flags. Created on first use as a process-wide
// singleton; it registers itself as the first module.

#include "Core/Emitter.h"
#include "Core/EntityTable.h"
#include "Core/Module.h"
#include "Core/Mutex.h"
#include "Core/RWMutex.h"
#include "Core/Singleton.h"
#include "Core/UndoRedoManager.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {

class OrmelCore : public Singleton<OrmelCore>, public Module, public Emitter {
public:
    // What the Core's emitter sends.
    class Message : public Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            SessionCleared = 0,
            SessionLoaded = 1,
            ModifiedStateChanged = 2,
        };
        explicit Message(Kind kind) : kind(kind) {}
        const Kind kind;
    };

    ~OrmelCore() override;

    std::string getModuleName() const override;

    // Module set, ordered by address.
    void registerModule(Module* module);
    void unregisterModule(Module* module);
    // The registered module whose getModuleName is `name`, or null.
    Module* findModule(const std::string& name) const;
    // A copy of the module set.
    std::vector<Module*> getModules() const;
    // The registered modules, each after the modules it depends on.
    std::vector<Module*> getModulesInDependencyOrder() const;

    DataBase& getDataBase() { return dataBase_; }
    UndoRedoManager& getUndoRedoManager() { return undoRedoManager_; }

    // Unsaved changes: setModified raises the flag and, when it was down,
    // sends Message ModifiedStateChanged.
    void setModified();
    bool isModified() const { return modified_.load(std::memory_order_relaxed); }
    // Stores the path of the project the session was last loaded from or
    // saved to, clears the modified flag and sends ModifiedStateChanged.
    void setSessionFile(const std::string& path);
    std::string getSessionFile() const;

    // Set by the project reader while a project loads.
    void setLoading(bool loading) { loading_.store(loading, std::memory_order_relaxed); }
    bool isLoading() const { return loading_.load(std::memory_order_relaxed); }
    // Set while the session is being cleared; entity destructors then leave
    // the released ids and the modified flag alone.
    void setResetting(bool resetting) { resetting_.store(resetting, std::memory_order_relaxed); }
    bool isResetting() const { return resetting_.load(std::memory_order_relaxed); }
    // Set by the undo manager while an undo or redo runs.
    void setUndoing(bool undoing) { undoing_.store(undoing, std::memory_order_relaxed); }
    bool isUndoing() const { return undoing_.load(std::memory_order_relaxed); }

    // Written while the whole session changes (reset, project load, undo,
    // redo); tried for reading by the undo step and the viewer.
    RWMutex& getSessionLock() { return sessionLock_; }

    // Holds the session lock for writing for its lifetime.
    class SessionWriteGuard {
    public:
        explicit SessionWriteGuard(OrmelCore& core) : lock_(core.sessionLock_) {}

    private:
        WriteLock lock_;
    };
    // Tries the session lock for reading without waiting; `acquired` says
    // whether it got it (and will release it).
    class SessionTryReadGuard {
    public:
        explicit SessionTryReadGuard(OrmelCore& core);
        SessionTryReadGuard(const SessionTryReadGuard&) = delete;
        SessionTryReadGuard& operator=(const SessionTryReadGuard&) = delete;
        ~SessionTryReadGuard();
        const bool acquired;

    private:
        RWMutex& lock_;
    };

    // Index (getThreadIndex) of the thread that started the engine; -1
    // before the start.
    int getMainThreadIndex() const;
    void setMainThreadIndex(int index);

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Singleton<OrmelCore>;
    OrmelCore();

    mutable Mutex modulesMutex_;
    std::set<Module*> modules_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> resetting_{false};
    std::atomic<bool> undoing_{false};
    DataBase dataBase_;
    UndoRedoManager undoRedoManager_;
    mutable Mutex sessionFileMutex_;
    std::string sessionFile_;
    std::atomic<bool> modified_{false};
    RWMutex sessionLock_;
};

} // namespace Ormel::Core
