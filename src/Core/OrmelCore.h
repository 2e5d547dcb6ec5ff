#pragma once
// The Core module object, root of the running engine: it holds the entity
// table, the set of registered module objects, the undo manager, the session
// lock and the session's state flags, its identity and temporary folder, and
// the Core settings. Created on first use as a process-wide singleton; it
// registers itself as the first module. The console program starts it once
// (start) and ends the process through quick_exit, which runs only the exit
// routine (runExitRoutine).

#include "Core/Events/Emitter.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Entities/Module.h"
#include "Core/Threads/Mutex.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Threads/RWMutex.h"
#include "Core/Startup/SessionTemporaryDirectory.h"
#include "Core/Memory/Singleton.h"
#include "Core/Threads/ThreadCallbacks.h"
#include "Core/Undo/UndoRedoManager.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Core {

class IGuizmoProvider;
class ModuleDesc;
class ModuleDescList;
class TypeDesc;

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

    // How the Core reaches the script host, which installs one at its
    // initialisation.
    class ScriptCallBack {
    public:
        // Runs code in the interpreter; false with `errorText` set on failure.
        virtual bool runScript(const std::string& code, std::string& errorText, std::int32_t flags) = 0;
        // The text the code printed.
        virtual std::string evaluate(const std::string& code) = 0;
        // True when the user asked to stop the running script.
        virtual bool interruptionRequested() = 0;
        // The folder of the plug-in that provides the module; empty when none.
        virtual std::string getPluginPath(const ModuleDesc* module) = 0;
        // Re-creates the interpreter now, or after the current run step.
        virtual void restart(bool deferred) = 0;
        // True while the interactive prompt runs.
        virtual bool isInteractive() = 0;
        virtual ~ScriptCallBack() = default;
    };

    // How the Core reaches a graphical front end, which installs one; the
    // console program installs none.
    class CoreGUICallBack {
    public:
        // Draw into the image file at `imagePath`.
        virtual void exportFunctionIcon(const std::string& moduleName, const std::string& functionName,
                                        const std::string& imagePath) = 0;
        virtual void exportFunctionDialogScreen(const std::string& moduleName, const std::string& functionName,
                                                const std::string& imagePath) = 0;
        virtual void exportTypeWidget(const TypeDesc& type, const std::string& imagePath) = 0;
        virtual void exportTypeIcon(const TypeDesc& type, const std::string& imagePath) = 0;
        // A documentation request: 0 after a documentation update, 1 after a
        // plug-in installation that asked for documentation.
        virtual void updateDocumentation(std::int32_t flag) = 0;
        virtual ~CoreGUICallBack() = default;
    };

    // Fills the catalogue from the compiled-in interface descriptions;
    // registered by the code that owns those descriptions.
    using InterfacesLoader = std::function<void(ModuleDescList& catalogue)>;
    // Forgets the loaded plug-ins and loads them again from the plug-in
    // folders; registered by the plug-in registry once there is one.
    using PluginsRefresher = std::function<void(OrmelCore& core)>;

    // The Core settings, in listing order (see listProperties).
    ORMEL_PROPERTY(EnableEventManagerAsync, BooleanProperty, true, "", "False");
    ORMEL_PROPERTY(SoftwareUpdateNotifications, BooleanProperty, true, "", "True");
    ORMEL_PROPERTY(ThreadCount, IntegerProperty, true, "", OrmelCore::defaultThreadCountText());
    ORMEL_PROPERTY(EnableDebugLog, BooleanProperty, true, "", "False");
    ORMEL_PROPERTY(EnableUndoRedo, BooleanProperty, true, "", "False");
    ORMEL_PROPERTY(EnableAnalytics, BooleanProperty, true, "", "True");

    ~OrmelCore() override;

    std::string getModuleName() const override;

    // ---------------------------------------------------------- start

    // The ordered start of the engine, called once by the console program
    // after it installed its crash handlers: per-user and all-users folders of
    // the product, the session log, the banner, the session's temporary
    // folder, the XML library and the network layer. An empty tag means none.
    // Throws ExceptionCore "Unable to create %s, please run 'OrmelFinishInstall
    // %s' as administrator" (all-users folder), ExceptionFile "Invalid file
    // path '%s'" (session log), ExceptionCore "Unable to create temporary
    // directory" (after four attempts 800 ms apart), and when already started.
    void start(const std::string& productName, const std::string& version, const std::string& customVersionTag);
    bool isStarted() const { return started_.load(std::memory_order_acquire); }

    // ------------------------------------------------ product and folders

    std::string getProductName() const;
    std::string getCustomVersionTag() const;
    // The product name with a blank after every "Ormel" ("OrmelStudio" shows
    // as "Ormel Studio").
    std::string getDisplayProductName() const;
    // The first n dot-separated parts of the version joined by "."; the whole
    // version for n of 0 or less or more than it has.
    std::string getVersion(std::int32_t n = 0) const;
    // "2020.2 Update 2", with " r18" appended when asked: the first part, then
    // "." and the second when above 0, " Update " and the third when above 0,
    // and " r" and the fourth when withRevision.
    std::string getVersionText(bool withRevision) const;
    // The version this program was built as.
    static std::string getCompiledVersion();
    std::string getWebsiteURL() const;
    // The web site, "/documentations/", the product name, "/" and getVersion(2).
    std::string getProductDocumentationURL() const;

    // 64 lower-case letters, made on the first request.
    std::string getSessionId();
    // The per-user folder of the product (no final separator).
    std::string getUserDataDirectory() const;
    std::string getAllUsersDataDirectory() const;
    std::string getPluginsDirectory() const;
    // The folder of the program file. Throws ExceptionSystem when the program
    // path is not available.
    std::string getInstallDirectory() const;
    // The session's temporary folder; empty before the start and after the
    // exit routine.
    std::string getTempDirectory() const;
    // Removes the temporary folders that ended sessions of this user left
    // under the temporary root (see SessionTemporaryDirectory); the session's
    // own folder and live sessions' folders stay.
    void clearOtherTemporaryDirectories();
    // Removes the session's temporary folder; a failure is logged at ERR.
    void removeTemporaryDirectory();

    // The folder that output file names go to when their own folder does not
    // exist; empty at start (the console program sets none).
    std::string getOutputDirectory() const;
    void setOutputDirectory(const std::string& directory);
    // Records `data` as the file's associated data (replacing an earlier
    // value), then answers `fileName` unchanged when its folder part names an
    // existing folder or no output folder is set, else the output folder, "/"
    // and fileName.
    std::string getOutputFilePath(const std::string& fileName, const std::string& data);
    // The data last recorded for the file; empty when none.
    std::string getOutputFileData(const std::string& fileName) const;

    // ---------------------------------------- catalogue, plug-ins, presets

    // The descriptions of every scripting module.
    ModuleDescList& getCatalogue() { return *catalogue_; }
    // Module name to the XML text of its compiled-in description, filled
    // once at start and kept for the life of the process: every reading of a
    // description, built-in or plug-in, resolves its includes in it.
    std::map<std::string, std::string>& getDescriptionTexts() { return descriptionTexts_; }
    // When the program was built: "Dec 17 2026" and "HH:MM:SS".
    static std::string buildDate();
    static std::string buildTime();
    // Called by the console program once the module objects exist: fills the
    // catalogue through the registered loader (nothing without one), then
    // refreshPlugins and reloadPresets.
    void loadInterfaces();
    void setInterfacesLoader(InterfacesLoader loader);
    // Runs the registered plug-in refresher; nothing without one.
    void refreshPlugins();
    void setPluginsRefresher(PluginsRefresher refresher);
    // Imports every preset file of the per-user folder's "/presets" into the
    // catalogue, when that folder exists; a file that cannot be read is
    // logged at WARNING and skipped.
    void reloadPresets();

    // ----------------------------------------------------- call journal

    // The scripting function being executed ("io.importScene"), set by the
    // call journal; empty between calls.
    std::string getCurrentCommand() const;
    void setCurrentCommand(const std::string& command);
    // Milliseconds of the last journalled call; -1 before the first.
    std::int32_t getLastCallDuration() const { return lastCallDuration_.load(std::memory_order_relaxed); }
    void setLastCallDuration(std::int32_t milliseconds) {
        lastCallDuration_.store(milliseconds, std::memory_order_relaxed);
    }

    // ------------------------------------------------------- settings

    void listProperties(std::vector<PropertyHandle>& list) override;
    // Applies a setting that changed (ThreadCount, EnableDebugLog,
    // EnableUndoRedo, EnableEventManagerAsync); the others are read where
    // they act. A ThreadCount below 1 or above kMaxThreadCount is refused with
    // ExceptionCore and the previous count is put back; one refused by the pool while jobs are
    // queued keeps its new value (ExceptionCore "%s must be restarted ...").
    void propertyChanged(const std::string& name) override;
    static constexpr std::int32_t kMaxThreadCount = 1024;

    bool isEventManagerAsync() const { return enableEventManagerAsync_; }
    bool isSoftwareUpdateNotificationsEnabled() const { return softwareUpdateNotifications_; }
    std::int32_t getThreadCount() const { return threadCount_; }
    bool isDebugLogEnabled() const { return enableDebugLog_; }
    bool isUndoRedoEnabled() const { return enableUndoRedo_; }
    bool isAnalyticsEnabled() const { return enableAnalytics_; }
    // The undo stack size (15 at start), handed to the undo manager; it never
    // shrinks (ExceptionNotYetImplemented from the manager).
    std::int32_t getUndoRedoStackSize() const { return undoRedoStackSize_; }
    void setUndoRedoStackSize(std::int32_t size);

    // -------------------------------------------------------- modules

    // Module set, ordered by address.
    void registerModule(Module* module);
    void unregisterModule(Module* module);

    // The scripting names of entity types ("Polygonal.Vertex") and their type
    // codes, both ways; each module registers its own as it starts. A name
    // registered again takes the new code, a code the new name.
    void registerTypeName(const std::string& name, std::int32_t typeCode);
    // 0 for a name nobody registered.
    std::int32_t getTypeCodeOfName(const std::string& name) const;
    // Empty for a code nobody registered.
    std::string getTypeNameOfCode(std::int32_t typeCode) const;
    // The registered module whose getModuleName is `name`, or null.
    Module* findModule(const std::string& name) const;
    // A copy of the module set.
    std::vector<Module*> getModules() const;
    // The registered modules, each after the modules it depends on.
    std::vector<Module*> getModulesInDependencyOrder() const;

    // The Core's compiled-in self-tests; getUnitTest is null out of range.
    std::vector<UnitTestCase*> getUnitTests() override;
    UnitTestCase* getUnitTest(std::int32_t index) override;

    // -------------------------------------------------------- session

    DataBase& getDataBase() { return dataBase_; }
    UndoRedoManager& getUndoRedoManager() { return undoRedoManager_; }

    // Clears the session under the session lock: every module, last in
    // dependency order first, clears its part; Message SessionCleared; every
    // remaining entity is destroyed and ids start again from 1. With
    // `reinitialize`, every module, first first, initialises its part, then
    // Message SessionLoaded. Undo recording is off meanwhile and follows
    // EnableUndoRedo afterwards.
    void resetSession(bool reinitialize);

    // Unsaved changes: setModified raises the flag and, when it was down,
    // sends Message ModifiedStateChanged.
    void setModified();
    bool isModified() const { return modified_.load(std::memory_order_relaxed); }
    // Stores the path of the project the session was last loaded from or
    // saved to, clears the modified flag and sends ModifiedStateChanged.
    void setSessionFile(const std::string& path);
    std::string getSessionFile() const;
    // Sends Message SessionLoaded (the project reader, after a load).
    void notifySessionLoaded();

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

    // The Core mutex, offered to other modules; only ever tried.
    bool tryLock() { return coreMutex_.tryLock(); }
    void unlock() { coreMutex_.unlock(); }

    // Index (getThreadIndex) of the thread that started the engine; -1
    // before the start.
    int getMainThreadIndex() const;
    void setMainThreadIndex(int index);

    // Runs event callbacks while EnableEventManagerAsync is set.
    ThreadCallbacks& getCallbackThread() { return callbackThread_; }

    // The provider of manipulators: a NullGuizmoProvider until the View
    // module installs its own. setGuizmoProvider takes ownership (null
    // restores the null provider).
    IGuizmoProvider& getGuizmoProvider();
    void setGuizmoProvider(IGuizmoProvider* provider);

    // ------------------------------------------------ script callback

    // Installed by the script host; the Core owns it (null removes it).
    void setScriptCallBack(ScriptCallBack* callback);
    ScriptCallBack* getScriptCallBack() const { return scriptCallBack_.get(); }
    // The callback's answer; without one, false with the error text
    // "No Script callback defined".
    bool runScript(const std::string& code, std::string& errorText, std::int32_t flags);
    // The callback's text; empty without one.
    std::string evaluateScript(const std::string& code);
    // Both throw ExceptionCore "No Script callback defined" without one.
    bool isInterruptionRequested();
    std::string getPluginPath(const ModuleDesc* module);

    // --------------------------------------------------- GUI callback

    // Installed by a graphical front end; the Core owns it (null removes it).
    void setGUICallBack(CoreGUICallBack* callback);
    CoreGUICallBack* getGUICallBack() const { return guiCallBack_.get(); }
    // Forwarded to the GUI callback; each throws ExceptionCore
    // "No CoreGUI callback defined" without one.
    void exportFunctionIcon(const std::string& moduleName, const std::string& functionName,
                            const std::string& imagePath);
    void exportFunctionDialogScreen(const std::string& moduleName, const std::string& functionName,
                                    const std::string& imagePath);
    void exportTypeWidget(const TypeDesc& type, const std::string& imagePath);
    void exportTypeIcon(const TypeDesc& type, const std::string& imagePath);
    void updateDocumentation(std::int32_t flag);

    // ----------------------------------------------------------- exit

    // Runs once, on the thread that ends the process: the at-exit callbacks
    // of the core event manager, in id order and on this thread (also while
    // EnableEventManagerAsync is set: a call handed to the callback thread
    // would be lost to the process end), then removeTemporaryDirectory.
    // Errors are logged at ERR. Later calls do nothing.
    void runExitRoutine();
    // Registers a routine that runs the existing Core's exit routine with
    // atexit and at_quick_exit; only the first call registers.
    static void installExitRoutine();

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Singleton<OrmelCore>;
    OrmelCore();

    // The processor count as "%d", the ThreadCount default text.
    static std::string defaultThreadCountText();
    void makeTemporaryDirectory();
    void renewSessionId();

    // Settings.
    bool enableEventManagerAsync_ = false;
    bool softwareUpdateNotifications_ = true;
    std::int32_t threadCount_;
    bool enableDebugLog_ = false;
    bool enableUndoRedo_ = false;
    bool enableAnalytics_ = true;
    // The thread count last handed to the pool, put back when a count is refused.
    std::int32_t appliedThreadCount_;
    std::int32_t undoRedoStackSize_ = 15;

    mutable Mutex modulesMutex_;
    std::set<Module*> modules_;
    mutable Mutex typeNamesMutex_;
    std::map<std::string, std::int32_t> typeCodesByName_;
    std::map<std::int32_t, std::string> typeNamesByCode_;
    Mutex coreMutex_;
    std::atomic<bool> loading_{false};
    std::atomic<bool> resetting_{false};
    std::atomic<bool> undoing_{false};
    DataBase dataBase_;
    UndoRedoManager undoRedoManager_;
    ThreadCallbacks callbackThread_;
    mutable Mutex sessionFileMutex_;
    std::string sessionFile_;
    std::atomic<bool> modified_{false};
    RWMutex sessionLock_;

    // Identity, folders and start state; written by start (and the session id
    // on first request), read afterwards.
    mutable Mutex identityMutex_;
    std::string productName_;
    std::string version_;
    std::string customVersionTag_;
    std::string sessionId_;
    std::string outputDirectory_;
    std::map<std::string, std::string> outputFileData_;
    std::string currentCommand_;
    std::atomic<std::int32_t> lastCallDuration_{-1};
    SessionTemporaryDirectory temporaryDirectory_;
    bool holdsXml_ = false;
    std::atomic<bool> started_{false};
    std::atomic<bool> exitRoutineRan_{false};

    std::unique_ptr<ModuleDescList> catalogue_;
    std::map<std::string, std::string> descriptionTexts_;
    InterfacesLoader interfacesLoader_;
    PluginsRefresher pluginsRefresher_;
    std::unique_ptr<IGuizmoProvider> guizmoProvider_;
    std::unique_ptr<CoreGUICallBack> guiCallBack_;
    std::unique_ptr<ScriptCallBack> scriptCallBack_;
};

} // namespace Ormel::Core
