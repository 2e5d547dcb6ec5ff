#pragma once
// The scene module object: the process-wide singleton that the Core knows as
// "Scene". It owns the main root occurrence, the scene reader/writer lock and
// the module's setting, makes the module's entities for the Core's factory,
// writes and reads the Scene section of project files and takes part in
// session resets. Its emitter carries the scene messages.

#include "Core/Entities/Module.h"
#include "Core/Events/Emitter.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Memory/Singleton.h"
#include "Core/Startup/UnitTestCase.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/RWMutex.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Ormel::Mtl {
class Material;
}

namespace Ormel::Scene {

class Clipboard;
class IsolateManager;
class Occurrence;

class OrmelScene : public Core::Singleton<OrmelScene>, public Core::Module, public Core::Emitter {
public:
    // Scene messages; no message has type 6.
    class Message : public Core::Emitter::IMessage {
    public:
        virtual std::int32_t getType() const = 0;
    };
    class RootCreatedMessage : public Message {
    public:
        std::int32_t getType() const override { return 0; }
    };
    class RootDeletedMessage : public Message {
    public:
        std::int32_t getType() const override { return 1; }
    };
    class OccurrenceMovedMessage : public Message {
    public:
        OccurrenceMovedMessage(Occurrence* occurrence, Occurrence* newParent, Occurrence* before)
            : occurrence(occurrence), newParent(newParent), before(before) {}
        Occurrence* const occurrence;
        Occurrence* const newParent;
        Occurrence* const before;
    };
    class BeforeOccurrenceMovedMessage : public OccurrenceMovedMessage {
    public:
        using OccurrenceMovedMessage::OccurrenceMovedMessage;
        std::int32_t getType() const override { return 12; }
    };
    class AfterOccurrenceMovedMessage : public OccurrenceMovedMessage {
    public:
        using OccurrenceMovedMessage::OccurrenceMovedMessage;
        std::int32_t getType() const override { return 13; }
    };

    ~OrmelScene() override;

    // "Scene".
    std::string getModuleName() const override;
    // AnimationSampling.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // A new unregistered entity of a class of the module, or null (abstract
    // classes, codes without a class, classes not built yet).
    Core::Entity* createEntity(std::int32_t typeCode) override;
    // The Scene section: root, measurements, trees, active tree, current
    // variant, variants, animations.
    void writeModule(Core::Serializer& serializer) override;
    void readModule(Core::Serializer& serializer) override;
    void clearSession() override;
    // A new root named "Root".
    void initializeSession() override;
    // Fails the load with "Invalid scene structure: %s" when the tree read
    // does not hold together; otherwise keeps the root read (or makes one).
    void afterRead(std::int32_t formatVersion) override;
    // Occurrences drop the materials about to be destroyed.
    void beforeEntitiesDeleted(const Core::EntitiesByType& entities) override;
    // None yet.
    std::vector<Core::UnitTestCase*> getUnitTests() override;
    Core::UnitTestCase* getUnitTest(std::int32_t index) override;

    Occurrence* getRoot() const { return root_; }
    // A new root named "Root" (through the Name setter); the previous root
    // pointer is overwritten, not destroyed.
    Occurrence* createRoot();

    // The scene reader/writer lock (re-entrant; a sole reader may upgrade).
    Core::RWMutex& getLock() { return lock_; }
    void lockWrite() { lock_.writeLock(); }
    void unlockWrite() { lock_.writeUnlock(); }

    bool isVariantRecordingBlocked() const { return variantRecordingBlocked_; }
    void setVariantRecordingBlocked(bool blocked) { variantRecordingBlocked_ = blocked; }

    void notifyBeforeOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before);
    void notifyAfterOccurrenceMoved(Occurrence* occurrence, Occurrence* newParent, Occurrence* before);

    // The current occurrences as text: "0" / "[]" when disabled; else the
    // root's id (single) or "[id]".
    std::string currentOccurrencesText(bool enabled, bool single) const;

    std::int32_t getAnimationSampling() const { return animationSampling_; }

    // The occurrences whose property `name` has a value matching `pattern`
    // as a whole, appended in walk order: below the main root when `roots`
    // is empty, else below each root, each occurrence once. Nothing without
    // a main root.
    void findByPropertyValue(const std::string& name, const std::string& pattern,
                             const std::vector<Occurrence*>& roots, std::vector<Occurrence*>& out);
    // Every occurrence (or prototype) holding `oldMaterial` as the value in
    // effect below the roots (the main root when empty) gets `newMaterial`.
    void replaceMaterial(Mtl::Material* oldMaterial, Mtl::Material* newMaterial,
                         const std::vector<Occurrence*>& roots);

    // Made with the module; the reset empties the isolate set.
    IsolateManager& getIsolateManager() { return *isolateManager_; }
    Clipboard& getClipboard() { return *clipboard_; }

    // An occurrence is being destroyed: the root pointer does not outlive it.
    void occurrenceDestroyed(Occurrence* occurrence);

    ORMEL_PROPERTY(AnimationSampling, Ormel::Core::IntegerProperty, true, "Animation", "1");

protected:
    // Registers the module with the Core, sets AnimationSampling to 10 and
    // makes the root.
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelScene>;
    OrmelScene();

    void send(Message* message);

    Core::Mutex unitTestsMutex_;
    std::vector<std::unique_ptr<Core::UnitTestCase>> unitTests_;
    std::int32_t animationSampling_ = 1;
    Occurrence* root_ = nullptr;
    // The root reference of the Scene section read, until afterRead.
    Occurrence* rootRead_ = nullptr;
    std::uint32_t rootReadId_ = 0;
    // A Scene section holding blocks this build cannot read yet.
    std::string sectionFailure_;
    bool variantRecordingBlocked_ = false;
    Core::RWMutex lock_;
    std::unique_ptr<IsolateManager> isolateManager_;
    std::unique_ptr<Clipboard> clipboard_;
};

// Scoped holds of the scene lock. Structural edits of the tree and of
// components take the write lock; traversals and readers on other threads
// the read lock; code that must never wait the try form.
class SceneReadLock {
public:
    SceneReadLock();
    SceneReadLock(const SceneReadLock&) = delete;
    SceneReadLock& operator=(const SceneReadLock&) = delete;
    ~SceneReadLock();
};

class SceneTryReadLock {
public:
    SceneTryReadLock();
    SceneTryReadLock(const SceneTryReadLock&) = delete;
    SceneTryReadLock& operator=(const SceneTryReadLock&) = delete;
    ~SceneTryReadLock();
    bool isLocked() const { return locked_; }

private:
    bool locked_;
};

class SceneWriteLock {
public:
    SceneWriteLock();
    SceneWriteLock(const SceneWriteLock&) = delete;
    SceneWriteLock& operator=(const SceneWriteLock&) = delete;
    ~SceneWriteLock();
};

// Sets the variant-recording-blocked flag for its extent (nested blockers
// keep it until the outermost ends).
class VariantRecordingBlocker {
public:
    VariantRecordingBlocker();
    VariantRecordingBlocker(const VariantRecordingBlocker&) = delete;
    VariantRecordingBlocker& operator=(const VariantRecordingBlocker&) = delete;
    ~VariantRecordingBlocker();

private:
    bool saved_;
};

class VariantRecordingEnabler {
public:
    VariantRecordingEnabler();
    VariantRecordingEnabler(const VariantRecordingEnabler&) = delete;
    VariantRecordingEnabler& operator=(const VariantRecordingEnabler&) = delete;
    ~VariantRecordingEnabler();

private:
    bool saved_;
};

} // namespace Ormel::Scene
